// The menu states and their buttons in the running game on the compiled layout.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Application.h"
#include "GuiBase.h"
#include "KeyboardLayouts.h"
#include "MenuFixture.h"
#include "MenuStates.h"
#include "PlayObjects.h"
#include "Settings.h"
#include "SettingsCode.h"
#include "Share.h"
#include "States.h"
#include "Unit1.h"

namespace {

// Moves a started game from menu to menu and checks what each move leaves in the globals, the form
// and the controls. The fixture starts a fresh game for each test and lets it run to the main menu
// with one player, Ann. Tests then change state with Go, call a button's handler directly, or send
// keys, text and clicks through the harness. The current player, the key bindings and the volumes
// are globals, while player names and high scores belong to the form, so tests set both sides
// before entering a state. Input sent through the harness needs a step before its effect is
// checked.
class MenuStates : public ::testing::Test {
protected:
    // A failed ASSERT in here makes GoogleTest skip the test body, so each test can rely on a
    // started game in the main menu.
    void SetUp() override {
        run_ = std::make_unique<MenuRunDir>();
        h_ = std::make_unique<GameHarness>(run_->Path());
        ASSERT_TRUE(h_->Started());
        Players({"Ann"});
        // No input is sent: the game gets from start-up to the main menu by itself within these
        // steps, and the next line catches a start-up that takes longer.
        h_->Step(485);
        ASSERT_EQ(GameState, gsMainMenu);
    }
    // The game goes first, because it was started on the folder that run_ stands for.
    void TearDown() override {
        h_.reset();
        run_.reset();
    }
    TForm1& F() { return h_->Form(); }
    TGuiControl* C(const char* Name) { return F().GuiBase->FindControl(Name); }
    // The cast gives null for a control of another type, and the tests use the result unchecked,
    // so a name passed here must belong to a control of type T in the layout.
    template <class T>
    T* As(const char* Name) {
        return dynamic_cast<T*>(C(Name));
    }
    // Current must be an index into Names unless Names is empty, and Names may hold ten entries at
    // most. The list box is not touched; it takes the new names when gsChangePlayer is next
    // entered.
    void Players(std::vector<std::string> Names, int Current = 0) {
        // All ten entries are written, so no name from a longer earlier list stays behind the new
        // one.
        for (int i = 0; i < 10; ++i) F().Players[i].Name = i < int(Names.size()) ? Names[i] : "";
        PlayerCount = int(Names.size());
        CurrentPlayer = Current;
        PlayerName = Names.empty() ? "" : Names[Current];
    }
    std::vector<std::string> PlayerList() {
        std::vector<std::string> v;
        for (int i = 0; i < PlayerCount; ++i) v.push_back(F().Players[i].Name);
        return v;
    }
    // The old state's leaving work runs too, such as taking the selected player, binding the
    // edited keys or saving. A test that sets such values must therefore mind which state it is
    // leaving.
    void Go(TGameState S) {
        LeaveState(GameState);
        EnterState(S);
    }
    // The step after the key lets the game run a frame before the caller looks at GameState.
    void Esc() {
        h_->Tap(SDL_SCANCODE_ESCAPE);
        h_->Step();
    }
    std::unique_ptr<MenuRunDir> run_;
    std::unique_ptr<GameHarness> h_;
};

TEST_F(MenuStates, EscLeavesEachMenuForItsParent) {
    // Main menu and exit question lead to each other, so a second Esc takes the question back.
    // Name entry is the one state here that Esc does not leave.
    const struct {
        TGameState From, To;
    } cases[] = {
        {gsMainMenu, gsExitGame}, {gsExitGame, gsMainMenu},   {gsHelp, gsMainMenu},      {gsOptions, gsMainMenu},
        {gsHighScore, gsMainMenu}, {gsClearScores, gsHighScore}, {gsChangePlayer, gsMainMenu},
        {gsDeletePlayer, gsChangePlayer}, {gsCreatePlayer, gsChangePlayer}, {gsSound, gsOptions},
        {gsGraphics, gsOptions},  {gsControls, gsOptions},    {gsEnterName, gsEnterName},
    };
    for (const auto& c : cases) {
        // Each case enters its own start state, so it does not depend on where the case before it
        // ended.
        Go(c.From);
        h_->Step();
        Esc();
        EXPECT_EQ(GameState, c.To) << "from " << int(c.From);
    }
    // with no player left the list cannot be left with Esc
    Players({});
    Go(gsChangePlayer);
    Esc();
    EXPECT_EQ(GameState, gsChangePlayer);
}

TEST_F(MenuStates, GreetingAndHelpPagesStopAtBothEnds) {
    for (const char* name : {"Ann", ""}) {
        // The name is set before the main menu is entered, since entering is what writes the
        // greeting. An empty name gives "Hello, !".
        PlayerName = name;
        Go(gsMainMenu);
        EXPECT_EQ(As<TGuiLabel>("hello")->Text, std::string("Hello, ") + name + "!");
    }
    auto page = [&] { return As<TGuiForm>("scr_help")->ImageIndex; };
    // Picture names count from 1 and HelpPage from 0: HelpPage 0 shows "scr_help1" and HelpPage 4
    // shows "scr_help5".
    auto image = [&](int P) { return F().Images->IndexOfName("scr_help" + std::to_string(P)); };
    // A page left over from an earlier visit; entering the help must go back to the first one.
    F().HelpPage = 3;
    Go(gsHelp);
    EXPECT_EQ(F().HelpPage, 0);
    EXPECT_EQ(page(), image(1));
    // Page is the picture's number. The first step back stays on 1, the second step forward from 5
    // stays on 5, and the last step back gives 4, which shows that the extra click at the end was
    // not counted.
    const struct {
        void (*Click)(TGuiControl*);
        int Page;
    } steps[] = {{HelpPreviousClick, 1}, {HelpNextClick, 2}, {HelpNextClick, 3}, {HelpNextClick, 4},
                 {HelpNextClick, 5},     {HelpNextClick, 5}, {HelpPreviousClick, 4}};
    for (const auto& s : steps) {
        s.Click(nullptr);
        EXPECT_EQ(page(), image(s.Page));
        EXPECT_EQ(F().HelpPage, s.Page - 1);
    }
}

TEST_F(MenuStates, HighScoreTabsSetGlyphsTintAndRows) {
    // Ranks and difficulties count from 1 in the table, while HighScoreView counts from 0. Each
    // difficulty gets its own values, so a tab showing the wrong column is noticed: view 2 must
    // show "top3" and "3000".
    for (int d = 1; d <= 3; ++d) {
        F().HighScores[1].Name[d] = "top" + std::to_string(d);
        F().HighScores[1].Score[d] = std::to_string(1000 * d);
    }
    F().HighScores[2].Name[1] = "";
    // Starting from the hard tab makes the reset to 0 visible.
    HighScoreView = 2;
    HighScoreClick(nullptr);  // the main menu always opens the easy tab
    EXPECT_EQ(HighScoreView, 0);
    EXPECT_EQ(As<TGuiLabel>("n10")->Text, "10");
    EXPECT_EQ(As<TGuiLabel>("name2")->Text, "");
    // Medium is clicked twice in a row: a click on the tab already shown must leave everything as
    // it is.
    const struct {
        void (*Click)(TGuiControl*);
        int View;
        uint32_t Tint;
    } tabs[] = {{HighScoreHardClick, 2, 0x25040AEAu}, {HighScoreMediumClick, 1, 0x2504EAE0u},
                {HighScoreMediumClick, 1, 0x2504EAE0u}, {HighScoreEasyClick, 0, 0x2504EA70u}};
    for (const auto& t : tabs) {
        t.Click(nullptr);
        EXPECT_EQ(HighScoreView, t.View);
        EXPECT_EQ(As<TGuiLabel>("name1")->Text, "top" + std::to_string(t.View + 1));
        EXPECT_EQ(As<TGuiLabel>("score1")->Text, std::to_string(1000 * (t.View + 1)));
        for (const char* ts : {"ts_1", "ts_2", "ts_3"})
            for (uint32_t c : C(ts)->Bkgrnd.Colors) EXPECT_EQ(c, t.Tint) << ts;
        const char* names[3] = {"b_highscore_easy", "b_highscore_medium", "b_highscore_hard"};
        for (int i = 0; i < 3; ++i) {
            TGuiButton* b = As<TGuiButton>(names[i]);
            // Pattern 1 marks the shown tab and 0 the other two. All three glyph fields must
            // agree, or the mark would change while the button is pressed or disabled.
            const int want = i == t.View ? 1 : 0;
            EXPECT_EQ(b->NormalGlyph, want);
            EXPECT_EQ(b->ClickedGlyph, want);
            EXPECT_EQ(b->DisabledGlyph, want);
        }
    }
    // the clear question returns to the tab that was shown
    HighScoreHardClick(nullptr);
    // Asked from the hard tab on purpose: a return that went through HighScoreClick would end on
    // view 0 instead of 2.
    HighScoreClearClick(nullptr);
    ClearNoClick(nullptr);
    EXPECT_EQ(GameState, gsHighScore);
    EXPECT_EQ(HighScoreView, 2);
}

TEST_F(MenuStates, DeletingKeepsThePositionOrSelectsTheEntryAbove) {
    // With Bob at 1 deleted, Cleo moves up to 1 and becomes current. With Cleo at 2 deleted,
    // nothing follows, so the selection falls back to 1. Deleting the sole player leaves index 0
    // with an empty name. Of two players called Ann just one may go, so the entry counts, not the
    // name.
    const struct {
        std::vector<std::string> Before;
        int Current;
        std::vector<std::string> After;
        int NowCurrent;
        std::string Greeting;
    } cases[] = {
        {{"Ann", "Bob", "Cleo"}, 1, {"Ann", "Cleo"}, 1, "Cleo"},
        {{"Ann", "Bob", "Cleo"}, 2, {"Ann", "Bob"}, 1, "Bob"},
        {{"Ann", "Bob", "Cleo"}, 0, {"Bob", "Cleo"}, 0, "Bob"},
        {{"Ann"}, 0, {}, 0, ""},
        {{"Ann", "Ann"}, 0, {"Ann"}, 0, "Ann"},
    };
    for (const auto& c : cases) {
        Go(gsMainMenu);  // leaving the list would take its row
        Players(c.Before, c.Current);
        Go(gsChangePlayer);
        ChangeDeleteClick(nullptr);
        ASSERT_EQ(GameState, gsDeletePlayer);
        EXPECT_EQ(As<TGuiLabel>("delete_name")->Text, c.Before[c.Current]);
        DeleteYesClick(nullptr);
        EXPECT_EQ(GameState, gsChangePlayer);
        EXPECT_EQ(PlayerList(), c.After);
        // The entries behind the deleted one move up by one, so the freed entry is the last one
        // used before: index 2 for three players, whichever of them was deleted.
        EXPECT_EQ(F().Players[int(c.Before.size()) - 1].Name, "");  // the freed entry is empty
        EXPECT_EQ(CurrentPlayer, c.NowCurrent);
        EXPECT_EQ(PlayerName, c.Greeting);
    }
}

TEST_F(MenuStates, PlayerListButtonsAndTheSelectionTakenOnLeaving) {
    // The counts sit at the limits. With no player the list can be left just by creating one; with
    // nine there is room for one more; with ten the table is full and creating is off.
    const struct {
        int Count;
        bool Back, Delete, Create;
    } enabled[] = {{0, false, false, true}, {1, true, true, true}, {9, true, true, true}, {10, true, true, false}};
    for (const auto& e : enabled) {
        std::vector<std::string> names;
        for (int i = 0; i < e.Count; ++i) names.push_back("P" + std::to_string(i));
        Players(names);
        Go(gsChangePlayer);
        EXPECT_EQ(C("b_change_back")->Enabled, e.Back) << e.Count;
        EXPECT_EQ(C("b_change_delete")->Enabled, e.Delete) << e.Count;
        EXPECT_EQ(C("b_change_create")->Enabled, e.Create) << e.Count;
        EXPECT_EQ(As<TGuiListBox>("players")->Items, names);
    }
    // only a row of an existing player becomes current
    const struct {
        int Players, Row, Current;
        std::string Name;
    } rows[] = {{3, 2, 2, "P2"}, {3, -1, 0, "P0"}, {3, 3, 0, "P0"}, {0, -1, 0, ""}, {0, 0, 0, ""}};
    for (const auto& r : rows) {
        std::vector<std::string> names;
        for (int i = 0; i < r.Players; ++i) names.push_back("P" + std::to_string(i));
        Players(names);
        Go(gsChangePlayer);
        // Setting the row changes no global yet; leaving the list on the next line takes it over.
        As<TGuiListBox>("players")->ItemIndex = r.Row;
        Go(gsCreatePlayer);
        EXPECT_EQ(CurrentPlayer, r.Current) << r.Row;
        EXPECT_EQ(PlayerName, r.Name) << r.Row;
    }
}

TEST_F(MenuStates, CreatingTrimsTheNameAndNeedsOne) {
    Players({"Ann"});
    Go(gsChangePlayer);
    ChangeCreateClick(nullptr);
    ASSERT_EQ(GameState, gsCreatePlayer);
    EXPECT_TRUE(C("edit_name")->IsFocused());
    // Blanks alone trim to an empty name, so the button stays disabled and Return must not get
    // round it.
    h_->Text("   ");
    h_->Step();
    EXPECT_FALSE(C("b_create_create")->Enabled);
    h_->Tap(SDL_SCANCODE_RETURN);
    h_->Step();
    EXPECT_EQ(GameState, gsCreatePlayer);
    // Blanks around the name go and the one inside stays, which gives "Bo b".
    h_->Text(" Bo b  ");
    h_->Step();
    EXPECT_TRUE(C("b_create_create")->Enabled);
    h_->Tap(SDL_SCANCODE_RETURN);
    h_->Step();
    EXPECT_EQ(GameState, gsChangePlayer);
    EXPECT_EQ(PlayerList(), (std::vector<std::string>{"Ann", "Bo b"}));
    // The new player is added at the end and becomes current at once, in the global and in the
    // list box.
    EXPECT_EQ(CurrentPlayer, 1);
    EXPECT_EQ(As<TGuiListBox>("players")->ItemIndex, 1);
    // Esc returns to the list without a new player
    ChangeCreateClick(nullptr);
    h_->Text("Cleo");
    Esc();
    EXPECT_EQ(GameState, gsChangePlayer);
    EXPECT_EQ(PlayerCount, 2);
}

// A change to the player list or of the current player is in "Config.cfg"
// at once, so a killed run loses none of it.
TEST_F(MenuStates, PlayerChangesAreSavedAtOnce) {
    // The names and the current player as the file holds them.
    auto saved = [&] {
        std::vector<std::string> t;
        std::ifstream in(run_->File("Config.cfg"), std::ios::binary);
        for (std::string line; std::getline(in, line);) {
            // The lines end in CR LF and getline removes just the LF, so the CR has to go before
            // decoding.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            t.push_back(StripTrailing(DecodeText(line), '%'));
        }
        std::vector<std::string> out;
        // A file too short to hold the counts gives an empty result, which fails the comparison
        // instead of reading past the end.
        if (t.size() < 68) return out;
        // Two flags, two volumes, country and name, then 10 ranks x 3 difficulties x 2 cells make
        // 66 lines. Index 66 is therefore the player count, 67 the current player and 68 the first
        // name.
        const int n = std::stoi(t[66]);
        for (int i = 0; i < n && 68 + i < int(t.size()); ++i) out.push_back(t[68 + i]);
        out.push_back("current " + t[67]);
        return out;
    };
    // The cases build on one another and must run in this order: Bob is added to Ann, then Ann is
    // chosen again, then Ann is deleted and Bob moves to index 0.
    const struct {
        const char* what;
        std::function<void()> change;
        std::vector<std::string> file;
    } cases[] = {
        {"created and chosen",
         [&] {
             Go(gsChangePlayer);
             ChangeCreateClick(nullptr);
             h_->Text("Bob");
             h_->Tap(SDL_SCANCODE_RETURN);
             h_->Step();
         },
         {"Ann", "Bob", "current 1"}},
        {"another chosen",
         [&] {
             // The first case ended in the player list, so the row can be set right away; leaving
             // with Back takes it and saves it.
             As<TGuiListBox>("players")->ItemIndex = 0;
             ChangeBackClick(nullptr);
         },
         {"Ann", "Bob", "current 0"}},
        {"deleted",
         [&] {
             Go(gsChangePlayer);
             ChangeDeleteClick(nullptr);
             DeleteYesClick(nullptr);
         },
         {"Bob", "current 0"}},
    };
    for (const auto& c : cases) {
        c.change();
        EXPECT_EQ(saved(), c.file) << c.what;
    }
}

// A save that fails when the options screen is left is reported as the
// window's close reports it, and the old file stays whole.
TEST_F(MenuStates, FailedOptionsSaveIsReported) {
    // This first visit makes a good save, which gives the test a file to compare with and shows
    // that a save that works reports nothing.
    Go(gsOptions);
    Esc();
    ASSERT_EQ(GameState, gsMainMenu);
    ASSERT_TRUE(h_->Messages().empty());
    std::ifstream in(run_->File("Config.cfg"), std::ios::binary);
    const std::string before((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(before.empty());
    // A folder where the save's temporary file goes: the save cannot be made.
    std::filesystem::create_directory(run_->File("Config.cfg.tmp"));
    Go(gsOptions);
    Esc();
    // A failed save does not hold the player in the options screen.
    EXPECT_EQ(GameState, gsMainMenu);
    // Comparing the whole list also checks that the message comes once and alone.
    EXPECT_EQ(h_->Messages(), std::vector<std::string>{kSettingsNotSaved});
    std::ifstream again(run_->File("Config.cfg"), std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>()), before);
}

TEST_F(MenuStates, VolumeButtonsStepBy25AndStopAtTheEnds) {
    // A click steps by 25 as long as the volume has not reached the limit, and the limit is tested
    // before the step. So 240 is below 250 and goes to 265, 10 goes to -15, and 250 up or 0 down
    // stay as they are. Ten clicks from 0 end at exactly 250.
    const struct {
        int Start;
        bool Up;
        int Clicks, End;
        bool DownEnabled, UpEnabled;
    } cases[] = {
        {250, false, 1, 225, true, true}, {25, false, 1, 0, false, true},  {0, false, 1, 0, false, true},
        {225, true, 1, 250, true, false}, {250, true, 1, 250, true, false}, {240, true, 1, 265, true, false},
        {10, false, 1, -15, false, true}, {0, true, 10, 250, true, false},
    };
    for (bool music : {true, false}) {
        // A reference to the game's own global, so the same loop can set and check either volume.
        int32_t& volume = music ? MusicVolume : EffectsVolume;
        const char* down = music ? "b_sound_musicmin" : "b_sound_fxmin";
        const char* up = music ? "b_sound_musicmax" : "b_sound_fxmax";
        for (const auto& c : cases) {
            // Set before the screen is entered, because entering sets the two buttons from the
            // volume.
            volume = c.Start;
            Go(gsSound);
            EXPECT_EQ(C(up)->Enabled, c.Start < 250);
            EXPECT_EQ(C(down)->Enabled, c.Start > 0);
            for (int i = 0; i < c.Clicks; ++i) {
                if (music)
                    (c.Up ? MusicUpClick : MusicDownClick)(nullptr);
                else
                    (c.Up ? EffectsUpClick : EffectsDownClick)(nullptr);
            }
            EXPECT_EQ(volume, c.End) << c.Start;
            // The gauge shows the volume as it stands, also when the last step went past 0 or 250.
            EXPECT_EQ(As<TGuiGauge>(music ? "bar_music" : "bar_fx")->Theta, c.End);
            EXPECT_EQ(C(down)->Enabled, c.DownEnabled) << c.Start;
            EXPECT_EQ(C(up)->Enabled, c.UpEnabled) << c.Start;
        }
    }
}

TEST_F(MenuStates, FullScreenAndAntialiasTogglesShowPatternZeroWhileOn) {
    Go(gsGraphics);
    auto glyph = [&](const char* N) { return As<TGuiButton>(N)->NormalGlyph; };
    // The game runs in a window at this point, so the button shows pattern 1.
    EXPECT_EQ(glyph("b_fullscreen"), 1);
    EXPECT_EQ(glyph("b_antialias"), AntialiasOption ? 0 : 1);
    const bool before = AntialiasOption;
    // Two clicks switch the option and switch it back, so it ends as it began.
    for (int i = 0; i < 2; ++i) {
        AntialiasClick(nullptr);
        EXPECT_EQ(AntialiasOption, i == 0 ? !before : before);
        // The canvas must follow the global at once, not at the next start.
        EXPECT_EQ(F().MyCanvas->Antialias, AntialiasOption);
        EXPECT_EQ(glyph("b_antialias"), AntialiasOption ? 0 : 1);
    }
    FullScreenClick(nullptr);
    EXPECT_TRUE(FullScreen);
    EXPECT_FALSE(F().Device->Windowed());
    EXPECT_EQ(glyph("b_fullscreen"), 0);
    EXPECT_EQ(WindowOffset.X, 0);
    FullScreenClick(nullptr);
    EXPECT_FALSE(FullScreen);
    EXPECT_TRUE(F().Device->Windowed());
    EXPECT_EQ(As<TGuiButton>("b_fullscreen")->ClickedGlyph, 1);
}

TEST_F(MenuStates, DefaultKeysAreRestoredAndLeaveTheFreeSets) {
    // Stands for a player who bound D, A and Ctrl. Writing Keys does not change the free sets, so
    // the test takes these three codes out and puts Left (37) and Space (32) back in by hand.
    Keys[0] = 'D';
    Keys[1] = 'A';
    Keys[2] = 17;
    F().FreePrintableKeys.reset('D');
    F().FreePrintableKeys.reset('A');
    F().FreeSpecialKeys.reset(17);
    F().FreeSpecialKeys.set(37);
    F().FreeSpecialKeys.set(32);
    // Entering the screen copies the bindings into the edits, so Keys has to be filled before.
    Go(gsControls);
    EXPECT_EQ(As<TGuiEdit>("spec1")->Text, "D");
    EXPECT_EQ(As<TGuiEdit>("spec3")->Text, "Ctrl");
    ControlsDefaultClick(nullptr);
    const char* texts[3] = {"Right", "Left", "Space"};
    const int codes[3] = {39, 37, 32};
    for (int i = 0; i < 3; ++i) {
        TGuiEdit* e = As<TGuiEdit>(("spec" + std::to_string(i + 1)).c_str());
        EXPECT_EQ(e->Text, texts[i]);
        // The text and the code behind it are checked apart, since leaving the screen binds the
        // code, not the text.
        EXPECT_EQ(*e->KeyCode, codes[i]);
        EXPECT_EQ(Keys[i], codes[i]);
        EXPECT_FALSE(F().FreeSpecialKeys.test(std::size_t(codes[i])));
    }
    EXPECT_TRUE(F().FreePrintableKeys.test('D'));
    EXPECT_TRUE(F().FreePrintableKeys.test('A'));
    EXPECT_TRUE(F().FreeSpecialKeys.test(17));
    // leaving takes the edits' codes, also from an edit that still waits for a key
    *As<TGuiEdit>("spec2")->KeyCode = 'J';
    // Focus makes this field wait for a new key. It gets none, so the 32 it held must still be
    // bound after leaving.
    C("spec3")->SetFocus();
    ControlsBackClick(nullptr);
    EXPECT_EQ(Keys[1], 'J');
    EXPECT_EQ(Keys[2], 32);
    EXPECT_EQ(GameState, gsOptions);
}

// A field left waiting for a key, however the screen is left, keeps its key bound:
// that key can be given to no other action afterwards.
TEST_F(MenuStates, AFieldLeftWaitingKeepsItsKeyOutOfTheFreeKeys) {
    // A real click in the middle of the control, so focus and button handling run as they do for a
    // player, unlike a direct call of the handler.
    auto clickOn = [&](const char* Name) {
        const TRect r = C(Name)->GetScreenRect();
        ClickAt(*h_, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    };
    const struct {
        const char* way;
        std::function<void()> leave;
    } ways[] = {
        {"Esc", [&] { Esc(); }},
        {"close box", [&] {
             h_->CloseWindow();
             h_->Step();
         }},
        {"Back pressed and released in one frame", [&] { clickOn("b_controls_back"); }},
    };
    for (const auto& w : ways) {
        Go(gsControls);
        clickOn("spec1");  // the move-right field waits; Right is free meanwhile
        // An empty text is the sign that the field is waiting for a key.
        ASSERT_EQ(As<TGuiEdit>("spec1")->Text, "") << w.way;
        w.leave();
        ASSERT_NE(GameState, gsControls) << w.way;
        EXPECT_EQ(Keys[0], 39) << w.way;
        Go(gsControls);
        clickOn("spec2");
        // Had leaving not taken Right out of the free keys again, this press would bind it to
        // moving left as well.
        h_->Tap(SDL_SCANCODE_RIGHT);  // bound to move right: refused
        h_->Step();
        EXPECT_EQ(As<TGuiEdit>("spec2")->Text, "") << w.way;
        // The second field is itself left waiting here, so it must keep Left (37) in the same way.
        Esc();
        EXPECT_EQ((std::array<int32_t, 3>{Keys[0], Keys[1], Keys[2]}), (std::array<int32_t, 3>{39, 37, 32})) << w.way;
        for (int k : {39, 37, 32}) EXPECT_FALSE(F().FreeSpecialKeys.test(std::size_t(k))) << w.way << " " << k;
    }
}

// Each punctuation key of three layouts, bound in Controls, is held in play by its own
// code, and no two keys of one layout share one.
TEST_F(MenuStates, EveryPunctuationKeyBoundIsHeldInPlay) {
    // The code follows what a key types in the layout, not where it sits. The key at
    // SDL_SCANCODE_COMMA binds 188 on the US layout, 186 on AZERTY and the letter 'W' on Dvorak.
    const struct {
        const TestLayout& layout;
        std::vector<std::pair<SDL_Scancode, int>> keys;  // the key, the code it binds
    } cases[] = {
        {UsLayout(),
         {{SDL_SCANCODE_COMMA, 188}, {SDL_SCANCODE_PERIOD, 190}, {SDL_SCANCODE_SEMICOLON, 186}, {SDL_SCANCODE_MINUS, 189},
          {SDL_SCANCODE_APOSTROPHE, 222}, {SDL_SCANCODE_SLASH, 191}, {SDL_SCANCODE_EQUALS, 187}, {SDL_SCANCODE_GRAVE, 192},
          {SDL_SCANCODE_LEFTBRACKET, 219}, {SDL_SCANCODE_BACKSLASH, 220}, {SDL_SCANCODE_RIGHTBRACKET, 221}}},
        {AzertyLayout(),
         {{SDL_SCANCODE_M, 188}, {SDL_SCANCODE_COMMA, 186}, {SDL_SCANCODE_PERIOD, 190}, {SDL_SCANCODE_SLASH, 191},
          {SDL_SCANCODE_EQUALS, 187}, {SDL_SCANCODE_MINUS, 189}, {SDL_SCANCODE_BACKSLASH, 220},
          {SDL_SCANCODE_RIGHTBRACKET, 221}, {SDL_SCANCODE_SEMICOLON, 'M'}}},
        {DvorakLayout(),
         {{SDL_SCANCODE_Q, 222}, {SDL_SCANCODE_APOSTROPHE, 189}, {SDL_SCANCODE_W, 188}, {SDL_SCANCODE_E, 190},
          {SDL_SCANCODE_Z, 186}, {SDL_SCANCODE_MINUS, 219}, {SDL_SCANCODE_EQUALS, 221}, {SDL_SCANCODE_LEFTBRACKET, 191},
          {SDL_SCANCODE_RIGHTBRACKET, 187}, {SDL_SCANCODE_COMMA, 'W'}}},
    };
    auto clickOn = [&](const char* Name) {
        const TRect r = C(Name)->GetScreenRect();
        ClickAt(*h_, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    };
    for (const auto& c : cases) {
        // New for each layout: two layouts may use the same code, two keys of one layout may not.
        std::set<int> codes;
        for (const auto& [scancode, code] : c.keys) {
            const SDL_Keycode sym = c.layout(scancode);
            const std::string what = std::string(c.layout.Name) + " " + SDL_GetScancodeName(scancode);
            Go(gsControls);
            clickOn("spec1");
            // Key down, text and key up are all sent, as for a real key press. The text is the one
            // character of sym, so the keys in the table must type single-byte characters.
            h_->KeyDown(scancode, sym);
            h_->Text(std::string(1, char(sym)));
            h_->KeyUp(scancode, sym);
            h_->Step();
            Esc();  // leaving the screen binds the key
            ASSERT_EQ(GameState, gsOptions) << what;
            EXPECT_EQ(Keys[0], code) << what;
            // insert reports false when an earlier key of this layout has already bound the same
            // code.
            EXPECT_TRUE(codes.insert(Keys[0]).second) << what << " shares its code";
            // The key was released before, so a press still counted as held from the binding would
            // show here.
            EXPECT_FALSE(play::BoundKeyHeld(0)) << what;
            h_->KeyDown(scancode, sym);
            h_->Pump();
            // Slot 0 is the move-right key bound above. The check runs in the options screen, so
            // it tests the key state alone and needs no running level.
            EXPECT_TRUE(play::BoundKeyHeld(0)) << what;
            h_->KeyUp(scancode, sym);
            h_->Pump();
            EXPECT_FALSE(play::BoundKeyHeld(0)) << what;
        }
    }
}

// A screen that appears under a still pointer highlights the button under it at once,
// and the hidden one under it lets go of its highlight.
TEST_F(MenuStates, TheButtonUnderAStillPointerIsHighlightedWhenTheScreenChanges) {
    TGuiControl* scores = C("b_mainmenu_highscore");
    const TRect r = scores->GetScreenRect();
    // The one mouse movement in this test. Later changes of the highlight must come from the
    // screen changes, as no further mouse event is sent.
    h_->MouseMove((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    h_->Step();
    ASSERT_TRUE(scores->MouseOver);
    Go(gsHelp);
    h_->Step();
    EXPECT_FALSE(scores->MouseOver);
    // The root keeps its own note of the hovered control, which must let go of the hidden button
    // along with the button's flag.
    EXPECT_NE(F().GuiBase->Root()->Hover, scores);
    Esc();
    h_->Step();
    ASSERT_EQ(GameState, gsMainMenu);
    EXPECT_TRUE(scores->MouseOver);
    EXPECT_EQ(F().GuiBase->Root()->Hover, scores);
    EXPECT_FALSE(C("b_mainmenu_startgame")->MouseOver);
}

// The controls page of the help names the bound keys, the fire key too; other pages
// show none of them.
TEST_F(MenuStates, TheHelpNamesTheBoundKeys) {
    // Codes of three kinds: 188 must read as the comma it types, 'A' as its letter and 17 by the
    // name "Ctrl".
    Keys[0] = 188;
    Keys[1] = 'A';
    Keys[2] = 17;
    Go(gsHelp);
    const char* names[3] = {"l_help_right", "l_help_left", "l_help_fire"};
    for (const char* n : names) EXPECT_FALSE(C(n)->Visible) << n;
    // The second page is the controls page. The labels are checked hidden on the page before it
    // and on the page after it.
    HelpNextClick(nullptr);
    const char* texts[3] = {",", "A", "Ctrl"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(C(names[i])->Visible) << names[i];
        EXPECT_EQ(As<TGuiLabel>(names[i])->Text, texts[i]);
    }
    HelpNextClick(nullptr);
    for (const char* n : names) EXPECT_FALSE(C(n)->Visible) << n;
}

// Every Back button of the menus has the one picture of the options screen's Back.
TEST_F(MenuStates, EveryBackButtonLooksTheSame) {
    const int32_t back = As<TGuiButton>("b_options_back")->ImageIndex;
    // Without this, a negative index, meaning no picture, would let buttons that all lack one pass
    // as alike.
    ASSERT_GE(back, 0);
    int seen = 0;
    // Calls itself for each child, which is why it is a std::function captured by reference. Its
    // parameter C hides the fixture's lookup of the same name.
    std::function<void(TGuiControl*)> walk = [&](TGuiControl* C) {
        // Buttons are found by caption across the whole control tree, so a new Back button is
        // checked without being listed here.
        if (auto* b = dynamic_cast<TGuiButton*>(C); b && b->Caption == "Back") {
            EXPECT_EQ(b->ImageIndex, back) << b->Name;
            ++seen;
        }
        for (int i = 0; i < C->ControlCount(); ++i) walk(C->GetControl(i));
    };
    walk(F().GuiBase->Root());
    // Guards against a search that finds nothing, which would pass without comparing a single
    // button.
    EXPECT_GE(seen, 6);
}

TEST_F(MenuStates, StartGameAndExitButtons) {
    // Values as a finished game leaves them; starting a new one must reset all three, here lives
    // from 0 to 3 and level from 7 to 1.
    F().Lives = 0;
    F().Level = 7;
    F().GameFinished = true;
    StartGameClick(nullptr);
    EXPECT_EQ(GameState, gsChooseDifficulty);
    EXPECT_EQ(F().Level, 1);
    EXPECT_EQ(F().Lives, 3);
    EXPECT_FALSE(F().GameFinished);
    Go(gsMainMenu);
    ExitClick(nullptr);
    EXPECT_EQ(GameState, gsExitGame);
    EXPECT_TRUE(C("scr_exitgame")->Visible);
    EXPECT_FALSE(C("scr_mainmenu")->Visible);
    // without a goodbye screen (no side file here) "yes" ends the program at once
    ASSERT_FALSE(ShareScreen->Ok);
    ExitYesClick(nullptr);
    // The state still changes to gsShare although the program is already ending.
    EXPECT_EQ(GameState, gsShare);
    EXPECT_TRUE(Application().Terminated());
}

}  // namespace
