#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "ArchiveWriter.h"
#include "GuiFixtures.h"
#include "GameClasses.h"
#include "GameData.h"
#include "Harness.h"
#include "Unit1.h"

namespace {

// Both archives (two pointers, a two-pattern button picture, one font) and a
// layout with one visible screen holding a picture button before the bare screens.
void writeRunDir(const std::string& Dir) {
    std::filesystem::create_directories(Dir + "/Data");
    auto solid = [](uint32_t C) {
        ImageRecordSource s;
        s.PatternWidth = s.PatternHeight = 16;
        s.TextureWidth = s.TextureHeight = 32;
        s.Patterns.emplace_back(256, C);
        return s;
    };
    ImageRecordSource button = solid(kPatternRed);
    button.Patterns.emplace_back(256, kPatternGreen);
    ArchiveWriter main;
    main.Add("cursor", kArchiveImage, WriteImageRecord(solid(0xFFFFFFFFu)));
    main.Add("cursor1", kArchiveImage, WriteImageRecord(solid(0xFFFFFFFFu)));
    main.Add("button", kArchiveImage, WriteImageRecord(button));
    main.Add("ParamFont", kArchiveFont, BlockFontRecord());
    ASSERT_TRUE(main.Save(Dir + "/Data/data.zqk"));
    ASSERT_TRUE(ArchiveWriter().Save(Dir + "/Data/data1.zqk"));

    LayoutControl screen("TGuiForm");
    screen.Set("Name", "scr_test").SetBounds(100, 100, 300, 200).SetInt("CaptSize", 0).SetInt("ShadowSize", 0);
    screen.Add(LayoutControl("TGuiButton"))
        .Set("Name", "b_test")
        .SetBounds(50, 30, 60, 30)
        .SetInt("ImageIndex", 2)
        .Set("Caption", "");
    std::vector<LayoutControl> screens = BareLayout();
    screens.insert(screens.begin(), screen);
    ASSERT_TRUE(SaveLayout(Dir + "/Data/gfx.zqk", screens));
}

TEST(GuiInTheGame, AScriptedClickOnALoadedButtonRunsItsHandler) {
    TempDir dir;
    writeRunDir(dir.Path());
    GameHarness h(dir.Path());
    ASSERT_TRUE(h.Started());
    TGuiBase& gui = *h.Form().GuiBase;
    ASSERT_NE(gui.FindControl("scr_test"), nullptr);
    EXPECT_TRUE(gui.FindControl("b_exit_no")->OnClick);  // bound by name at start-up
    TGuiControl* b = gui.FindControl("b_test");
    ASSERT_NE(b, nullptr);
    int clicks = 0;
    b->OnClick = [&](TGuiControl* Sender) {
        EXPECT_EQ(Sender, b);
        ++clicks;
    };
    h.Step(2);
    EXPECT_EQ(h.Pixel(205, 155), kPatternRed);  // the normal pattern, stretched over 150..209 x 130..159
    h.MouseMove(160, 135);
    h.Step();
    EXPECT_EQ(h.Pixel(205, 155), kPatternGreen);  // the hover pattern
    h.MouseDown(160, 135);
    h.Step();
    EXPECT_EQ(h.Pixel(205, 155), kPatternRed);  // pressed
    EXPECT_EQ(clicks, 0);
    h.MouseUp(160, 135);
    h.Step();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(dynamic_cast<TGuiButton*>(b)->Pressed);
    // Dragged off and released outside: no click.
    h.MouseDown(160, 135);
    h.MouseMove(400, 400);
    h.MouseUp(400, 400);
    h.Step();
    EXPECT_EQ(clicks, 1);
}

// An error in a click handler reaches the error box, and the mouse-up still
// arrives: the GUI lets the mouse go, controls answer again and the close
// rules still work.
TEST(GuiInTheGame, AnErrorInAClickDoesNotKeepTheMouseCaptured) {
    TempDir dir;
    writeRunDir(dir.Path());
    GameHarness h(dir.Path());
    ASSERT_TRUE(h.Started());
    TGuiBase& gui = *h.Form().GuiBase;
    TGuiControl* b = gui.FindControl("b_test");
    ASSERT_NE(b, nullptr);
    int clicks = 0;
    b->OnClick = [&](TGuiControl*) {
        if (++clicks == 1) throw std::runtime_error("no such file");
    };
    h.Step(2);
    h.MouseMove(160, 135);
    h.MouseDown(160, 135);
    h.MouseUp(160, 135);
    h.Step();
    EXPECT_EQ(clicks, 1);
    ASSERT_EQ(h.Messages().size(), 1u);
    EXPECT_EQ(h.Messages()[0], "no such file");
    EXPECT_EQ(gui.Root()->CaptureCount, 0);
    EXPECT_EQ(gui.Root()->Captured, nullptr);
    EXPECT_FALSE(dynamic_cast<TGuiButton*>(b)->Pressed);
    EXPECT_EQ(h.Form().CursorSprite->ImageName, "cursor");
    h.MouseDown(160, 135);
    h.MouseUp(160, 135);
    h.Step();
    EXPECT_EQ(clicks, 2);
    GameState = gsMainMenu;
    h.CloseWindow();
    h.Step();
    EXPECT_EQ(GameState, gsExitGame);
}

}  // namespace
