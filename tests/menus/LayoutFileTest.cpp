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
#include "States.h"

namespace {

const std::string kRun = TALLOWICK_RUN_DIR;

enum class K { Form, Button, Label, Paint, Edit, List, Gauge };

// dynamic_cast gives null for another class and for a null C, and the pointer turned to bool is
// the answer. A control of a derived class also counts as its base, so this is no test for the
// exact class.
bool IsClass(TGuiControl* C, K Kind) {
    switch (Kind) {
        case K::Form: return dynamic_cast<TGuiForm*>(C);
        case K::Button: return dynamic_cast<TGuiButton*>(C);
        case K::Label: return dynamic_cast<TGuiLabel*>(C);
        case K::Paint: return dynamic_cast<TGuiPaint*>(C);
        case K::Edit: return dynamic_cast<TGuiEdit*>(C);
        case K::List: return dynamic_cast<TGuiListBox*>(C);
        case K::Gauge: return dynamic_cast<TGuiGauge*>(C);
    }
    return false;
}

// Every control the game finds by name, with its class.
std::map<std::string, K> NamedControls() {
    // Keyed by name, so a name listed in two groups would silently keep the later class. The size
    // check in the first test catches that, as the map would then hold fewer than 124 entries.
    std::map<std::string, K> m;
    for (const char* s : {"scr_exittomm", "scr_entername", "scr_mainmenu", "scr_help", "scr_options", "scr_highscore",
                          "scr_clear", "scr_exitgame", "scr_gameover", "scr_choosedif", "scr_stagecomplete",
                          "scr_create", "scr_change", "scr_delete", "scr_yourscoreis", "scr_sendscore", "scr_sound",
                          "scr_graphics", "scr_controls", "scr_ycountry", "scr_speech"})
        m[s] = K::Form;
    // The button names come from the program's own table, so a button added there is looked for in
    // the layout without a change here; the two counts in the first test must then be raised.
    for (int i = 0; i < MenuButtonCount(); ++i) m[MenuButtonName(i)] = K::Button;
    for (const char* s : {"hello", "sc_score", "yourscore", "delete_name"}) m[s] = K::Label;
    for (int r = 1; r <= 10; ++r)
        for (const char* p : {"n", "name", "score"}) m[p + std::to_string(r)] = K::Label;
    for (const char* s : {"ts_1", "ts_2", "ts_3"}) m[s] = K::Paint;
    for (const char* s : {"edit_name", "edit_name1", "spec1", "spec2", "spec3", "e_ycountry"}) m[s] = K::Edit;
    m["players"] = K::List;
    m["bar_music"] = m["bar_fx"] = K::Gauge;
    return m;
}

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
    const auto named = NamedControls();
    // 21 screens, 57 buttons, 34 labels, 3 paint areas, 6 edits, 1 list and 2 gauges make 124.
    EXPECT_EQ(named.size(), 124u);
    EXPECT_EQ(MenuButtonCount(), 57);
    for (const auto& [name, kind] : named) {
        TGuiControl* c = root.FindControl(name);
        ASSERT_NE(c, nullptr) << name;
        EXPECT_TRUE(IsClass(c, kind)) << name;
    }
    // names are unique over the whole tree (the search takes the first)
    std::multiset<std::string> all;
    // A std::function, because the lambda has to call itself by name through the captured
    // reference.
    std::function<void(TGuiControl*)> walk = [&](TGuiControl* C) {
        // Controls without a name cannot be searched for, so they may repeat and stay out of the
        // count.
        if (!C->Name.empty()) all.insert(C->Name);
        for (int i = 0; i < C->ControlCount(); ++i) walk(C->GetControl(i));
    };
    walk(&root);
    for (const std::string& n : all) EXPECT_EQ(all.count(n), 1u) << n;
    // the screens are the top level, all stored hidden; the key edits bind keys
    EXPECT_EQ(root.ControlCount(), 21);
    for (int i = 0; i < root.ControlCount(); ++i) {
        TGuiControl* s = root.GetControl(i);
        // A name missing from the map is treated as a button, so the comparison with Form fails
        // and prints the name, where a plain at() would throw.
        EXPECT_EQ(named.count(s->Name) ? named.at(s->Name) : K::Button, K::Form) << s->Name;
        EXPECT_FALSE(s->Visible) << s->Name;
    }
    for (const char* e : {"spec1", "spec2", "spec3"}) EXPECT_TRUE(root.FindControl(e)->TagIs(1)) << e;
    // This button is hidden on its own account, apart from its hidden screen, so showing the
    // screen does not by itself bring it up.
    EXPECT_FALSE(root.FindControl("b_stagecomplete_next")->Visible);
    auto* gauge = dynamic_cast<TGuiGauge*>(root.FindControl("bar_music"));
    EXPECT_EQ(gauge->MinValue, 0);
    EXPECT_EQ(gauge->MaxValue, 250);
    // ten rows fit the player list without a scroll bar
    auto* list = dynamic_cast<TGuiListBox*>(root.FindControl("players"));
    // Whole division after 2 pixels are taken off: with rows of 20 a height of 202 gives 10, while
    // 201 gives 9 and fails.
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
