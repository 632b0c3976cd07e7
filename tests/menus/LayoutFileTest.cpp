// The compiled layout file of the game: every screen, button and named control
// with its class, stored hidden, with pictures and fonts at the positions the
// archives give them.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

#include "GfxDb.h"
#include "GuiBase.h"
#include "Harness.h"
#include "LayoutControls.h"
#include "States.h"

namespace {

const std::string kRun = TALLOWICK_RUN_DIR;

// Record keys of one type in archive order.
std::vector<std::string> RecordKeys(const std::vector<std::string>& Archives, int Type) {
    // The result counts records of the wanted type alone, and the count runs on from one archive
    // into the next. If the first archive held 3 fonts, the first font of the second would have
    // index 3, so the order of Archives matters.
    std::vector<std::string> out;
    for (const std::string& a : Archives) {
        TGfxDb db(kRun + "/Data/" + a, opReadOnly);
        EXPECT_TRUE(db.Update()) << a;
        for (int i = 0; i < db.RecordCount(); ++i)
            if (db.RecordType(i) == Type) out.push_back(db.RecordKey(i));
    }
    return out;
}

// An index outside the list, such as -1, becomes "(none)" and can be compared like a key; the main
// menu, which has no picture of its own, is checked that way.
std::string At(const std::vector<std::string>& V, int I) { return I >= 0 && I < int(V.size()) ? V[I] : "(none)"; }

}  // namespace

TEST(LayoutFile, HoldsEveryScreenButtonAndNamedControlWithItsClass) {
    TGuiTaskbar root;
    ASSERT_TRUE(root.LoadFromFile(kRun + "/Data/gfx.zqk"));
    EXPECT_EQ(MissingLayoutControl(root), "");
    std::set<std::string> screens, named;
    for (const TLayoutScreen& s : LayoutScreens()) {
        if (!s.Name.empty()) screens.insert(s.Name);
        for (const TLayoutControl& c : s.Controls) named.insert(c.Name);
    }
    EXPECT_EQ(screens.size() + named.size(), 127u);
    EXPECT_EQ(MenuButtonCount(), 57);
    for (int i = 0; i < MenuButtonCount(); ++i) EXPECT_TRUE(IsLayoutControl(MenuButtonName(i))) << MenuButtonName(i);
    // names are unique over the whole tree (the search takes the first)
    std::multiset<std::string> all;
    std::function<void(TGuiControl*)> walk = [&](TGuiControl* C) {
        if (!C->Name.empty()) all.insert(C->Name);
        for (int i = 0; i < C->ControlCount(); ++i) walk(C->GetControl(i));
    };
    walk(&root);
    for (const std::string& n : all) EXPECT_EQ(all.count(n), 1u) << n;
    // the screens are the top level, all stored hidden; the key edits bind keys
    EXPECT_EQ(root.ControlCount(), 21);
    for (int i = 0; i < root.ControlCount(); ++i) {
        TGuiControl* s = root.GetControl(i);
        EXPECT_TRUE(screens.count(s->Name)) << s->Name;
        EXPECT_FALSE(s->Visible) << s->Name;
    }
    for (const char* e : {"spec1", "spec2", "spec3"}) EXPECT_TRUE(root.FindControl(e)->TagIs(1)) << e;
    EXPECT_FALSE(root.FindControl("b_stagecomplete_next")->Visible);
    auto* gauge = dynamic_cast<TGuiGauge*>(root.FindControl("bar_music"));
    EXPECT_EQ(gauge->MinValue, 0);
    EXPECT_EQ(gauge->MaxValue, 250);
    // ten rows fit the player list without a scroll bar
    auto* list = dynamic_cast<TGuiListBox*>(root.FindControl("players"));
    EXPECT_GE((list->Height() - 2) / list->ItemSize, 10);
}

TEST(LayoutFile, PicturesAndFontsSitAtTheirArchivePositions) {
    TGuiTaskbar root;
    ASSERT_TRUE(root.LoadFromFile(kRun + "/Data/gfx.zqk"));
    const auto images = RecordKeys({"data.zqk"}, kRecordImage);
    // Fonts are numbered through both archives in this order, while the pictures above are
    // numbered in data.zqk alone. Swapping the two names would shift the expected font positions.
    const auto fonts = RecordKeys({"data.zqk", "data1.zqk"}, kRecordFont);
    auto form = [&](const char* N) { return dynamic_cast<TGuiForm*>(root.FindControl(N)); };
    auto button = [&](const char* N) { return dynamic_cast<TGuiButton*>(root.FindControl(N)); };
    EXPECT_EQ(At(images, form("scr_help")->ImageIndex), "scr_help1");
    EXPECT_EQ(At(images, form("scr_highscore")->ImageIndex), "menu_panel_l");
    EXPECT_EQ(At(images, form("scr_mainmenu")->ImageIndex), "(none)");
    EXPECT_EQ(At(images, button("b_mainmenu_startgame")->ImageIndex), "menu_button_green");
    EXPECT_EQ(At(images, button("b_fullscreen")->ImageIndex), "menu_toggle");
    EXPECT_EQ(At(images, button("b_highscore_hard")->ImageIndex), "menu_tab_hard");
    EXPECT_EQ(At(fonts, root.FindControl("hello")->Font.FontIndex), "GuiTitle");
    EXPECT_EQ(At(fonts, root.FindControl("b_mainmenu_exit")->Font.FontIndex), "GuiFont");
}
