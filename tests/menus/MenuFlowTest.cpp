// The real game on the compiled data, driven by keys and clicks: first start,
// the options screens, and the way out through the goodbye screen.
#include <gtest/gtest.h>

#include "Application.h"
#include "GuiBase.h"
#include "MenuFixture.h"
#include "Share.h"
#include "Unit1.h"

namespace {

TGuiLabel* Label(TForm1& F, const char* Name) { return dynamic_cast<TGuiLabel*>(F.GuiBase->FindControl(Name)); }
bool Shown(TForm1& F, const char* Name) {
    TGuiControl* c = F.GuiBase->FindControl(Name);
    return c && c->Visible;
}

}  // namespace

TEST(MenuFlow, FirstStartRunsTheLogosThenTheTypedNameGreetsInTheMainMenu) {
    MenuRunDir run;
    GameHarness h(run.Path());
    ASSERT_TRUE(h.Started());
    TForm1& f = h.Form();
    ASSERT_EQ(GameState, gsLogos);
    // keys and clicks do not cut the logos short
    h.Tap(SDL_SCANCODE_ESCAPE);
    ClickAt(h, 400, 280);
    h.Step(100);
    EXPECT_NE(h.Pixel(400, 280) & 0xFFFFFF, 0u) << "the first logo shows";
    h.Step(484 - f.StateCounter);
    EXPECT_EQ(f.StateCounter, 484);
    EXPECT_EQ(GameState, gsLogos);
    h.Step();
    ASSERT_EQ(GameState, gsEnterName);
    EXPECT_TRUE(Shown(f, "scr_entername"));
    EXPECT_FALSE(Shown(f, "scr_mainmenu"));
    // Esc does not leave the name entry, and blanks create nobody
    h.Text("   ");
    h.Tap(SDL_SCANCODE_ESCAPE);
    h.Tap(SDL_SCANCODE_RETURN);
    h.Step(2);
    EXPECT_EQ(GameState, gsEnterName);
    EXPECT_EQ(PlayerCount, 0);
    h.Text("Ann ");
    h.Step();
    h.Tap(SDL_SCANCODE_RETURN);
    h.Step(2);
    ASSERT_EQ(GameState, gsMainMenu);
    EXPECT_EQ(PlayerCount, 1);
    EXPECT_EQ(f.Players[0].Name, "Ann");
    ASSERT_NE(Label(f, "hello"), nullptr);
    EXPECT_EQ(Label(f, "hello")->Text, "Hello, Ann!");
    h.SaveFrame(MenuFramesDir() + "/flow_mainmenu.png");
}

TEST(MenuFlow, OptionsScreensAreReachedByClicks) {
    MenuRunDir run;
    GameHarness h(run.Path());
    ASSERT_TRUE(h.Started());
    TForm1& f = h.Form();
    f.Players[0].Name = "Ann";
    PlayerCount = 1;
    h.Step(485);
    ASSERT_EQ(GameState, gsMainMenu);
    const struct {
        int X, Y;
        TGameState To;
    } clicks[] = {
        {400, 353, gsOptions}, {400, 249, gsSound},    {400, 427, gsOptions}, {400, 311, gsGraphics},
        {400, 427, gsOptions}, {400, 373, gsControls}, {505, 427, gsOptions}, {400, 459, gsMainMenu},
    };
    for (const auto& c : clicks) {
        ClickAt(h, c.X, c.Y);
        EXPECT_EQ(GameState, c.To) << "click at " << c.X << "," << c.Y;
    }
    // the volume buttons: a click on "-" of the music lowers it by one step
    ClickAt(h, 400, 353);
    ClickAt(h, 400, 249);
    ASSERT_EQ(GameState, gsSound);
    ClickAt(h, 232, 280);
    EXPECT_EQ(MusicVolume, 225);
    EXPECT_EQ(dynamic_cast<TGuiGauge*>(f.GuiBase->FindControl("bar_music"))->Theta, 225);
}

TEST(MenuFlow, ExitGoesThroughTheQuestionAndTheGoodbyeScreenUntilItsCountdownEnds) {
    MenuRunDir run(true);
    GameHarness h(run.Path());
    ASSERT_TRUE(h.Started());
    TForm1& f = h.Form();
    ASSERT_TRUE(ShareScreen->Ok);
    ASSERT_EQ(ShareScreen->Buttons.size(), 3u);
    f.Players[0].Name = "Ann";
    PlayerCount = 1;
    h.Step(485);
    ClickAt(h, 400, 473);
    ASSERT_EQ(GameState, gsExitGame);
    h.Tap(SDL_SCANCODE_ESCAPE);
    h.Step();
    ASSERT_EQ(GameState, gsMainMenu);
    ClickAt(h, 400, 473);
    ClickAt(h, 300, 307);
    ASSERT_EQ(GameState, gsShare);
    EXPECT_EQ(ShareScreen->Countdown, 50);
    // locked: neither Esc, the close box nor the exit button ends the program
    h.MouseMove(660, 530);
    h.Step(1, 100);
    h.SaveFrame(MenuFramesDir() + "/share_locked.png");
    h.Tap(SDL_SCANCODE_ESCAPE);
    h.CloseWindow();
    ClickAt(h, 660, 530);
    EXPECT_FALSE(Application().Terminated());
    EXPECT_FALSE(ShareScreen->Buttons.back()->Enabled);
    h.Step(60, 100);
    EXPECT_EQ(ShareScreen->Countdown, 0);
    EXPECT_TRUE(ShareScreen->Buttons.back()->Enabled);
    EXPECT_TRUE(ShareScreen->Buttons.back()->Hover);
    h.SaveFrame(MenuFramesDir() + "/share_open.png");
    // A pointer that reaches the exit button and presses it before the next frame (as
    // when the window comes back from behind another): one click ends the program.
    h.MouseMove(100, 100);
    h.Step();
    EXPECT_FALSE(ShareScreen->Buttons.back()->Hover);
    h.MouseMove(660, 530);
    h.MouseDown(660, 530);
    h.MouseUp(660, 530);
    h.Pump();
    EXPECT_TRUE(Application().Terminated());
}

TEST(MenuFlow, OneCloseRequestEndsTheUnlockedGoodbyeScreen) {
    MenuRunDir run(true);
    GameHarness h(run.Path());
    ASSERT_TRUE(h.Started());
    h.Form().Players[0].Name = "Ann";
    PlayerCount = 1;
    h.Step(485);
    ClickAt(h, 400, 473);
    ClickAt(h, 300, 307);
    ASSERT_EQ(GameState, gsShare);
    h.Step(51, 100);
    ASSERT_TRUE(ShareScreen->Buttons.back()->Enabled);
    h.CloseWindow();
    h.Pump();
    EXPECT_TRUE(Application().Terminated());
}
