// Every screen of the compiled layout shown in the running game, saved as PNG
// under the build directory (menu-frames/) for review.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Canvas.h"
#include "GuiBase.h"
#include "GuiEdit.h"
#include "GfxFonts.h"
#include "GuiLabel.h"
#include "MenuFixture.h"
#include "MenuStates.h"
#include "States.h"
#include "Unit1.h"

namespace {

// The screens over a running stage show on the menu background here.
struct Shot {
    const char* File;
    TGameState State;
    // Null when entering State brings up the right screen by itself.
    const char* Screen;  // shown by hand for the states of a game
};

}  // namespace

TEST(MenuLook, EveryScreenIsSavedForReview) {
    MenuRunDir run;
    GameHarness h(run.Path());
    ASSERT_TRUE(h.Started());
    TForm1& f = h.Form();
    const std::string dir = MenuFramesDir();
    // The three waits make 490 ticks. The logos end after 485, so the first two pictures, at 120
    // and 370, fall inside them and the last wait ends in the name entry.
    h.Step(120);
    h.SaveFrame(dir + "/logo1.png");
    h.Step(250);
    h.SaveFrame(dir + "/logo2.png");
    h.Step(120);
    ASSERT_EQ(GameState, gsEnterName);
    // Typed but not confirmed with Enter, so the picture shows a filled field and no player is
    // created.
    h.Text("Ann");
    h.Step(20);
    h.SaveFrame(dir + "/entername.png");
    for (const char* n : {"Ann", "Bob", "Cleo"}) f.Players[PlayerCount++].Name = n;
    PlayerName = "Ann";
    f.HighScores[1].Name[1] = "Ann";
    f.HighScores[1].Score[1] = "12340";
    const Shot shots[] = {
        {"mainmenu", gsMainMenu, nullptr},   {"help", gsHelp, nullptr},
        {"options", gsOptions, nullptr},     {"highscore", gsHighScore, nullptr},
        {"clear", gsClearScores, nullptr},   {"exitgame", gsExitGame, nullptr},
        {"create", gsCreatePlayer, nullptr}, {"change", gsChangePlayer, nullptr},
        {"delete", gsDeletePlayer, nullptr}, {"sound", gsSound, nullptr},
        {"graphics", gsGraphics, nullptr},   {"controls", gsControls, nullptr},
        {"choosedif", gsMainMenu, "scr_choosedif"},   {"exittomm", gsMainMenu, "scr_exittomm"},
        {"gameover", gsMainMenu, "scr_gameover"},     {"stagecomplete", gsMainMenu, "scr_stagecomplete"},
        {"yourscoreis", gsMainMenu, "scr_yourscoreis"}, {"sendscore", gsMainMenu, "scr_sendscore"},
        {"ycountry", gsMainMenu, "scr_ycountry"},     {"speech", gsMainMenu, "scr_speech"},
    };
    for (const Shot& s : shots) {
        LeaveState(GameState);
        EnterState(s.State);
        TGuiControl* extra = s.Screen ? f.GuiBase->FindControl(s.Screen) : nullptr;
        if (s.Screen) {
            ASSERT_NE(extra, nullptr) << s.Screen;
            // Entering the main menu state has just shown its screen; it is hidden so that the
            // picture holds the extra screen without the menu behind it.
            f.GuiBase->FindControl("scr_mainmenu")->SetVisible(false);
            extra->SetVisible(true);
            extra->BringToFront();
            // Controls the layout stores hidden, such as the next button of the stage screen, are
            // shown too, so the picture covers the full screen.
            for (int i = 0; i < extra->ControlCount(); ++i) extra->GetControl(i)->SetVisible(true);
        }
        h.Step(40);
        EXPECT_TRUE(h.SaveFrame(dir + "/" + s.File + ".png")) << s.File;
        // The screen was shown by hand, outside the states, so it is also hidden by hand before
        // the next picture.
        if (extra) extra->SetVisible(false);
    }
    LeaveState(GameState);
    EnterState(gsHelp);
    // Entering help starts at page 1, which the loop above has already saved as help.png, so four
    // clicks give pages 2 to 5.
    for (int page = 2; page <= 5; ++page) {
        HelpNextClick(nullptr);
        h.Step(2);
        EXPECT_TRUE(h.SaveFrame(dir + "/help" + std::to_string(page) + ".png"));
    }
}

namespace {

// Relative luminance as WCAG defines it, from 0 for black to 1 for white. Red is in bits 16 to 23,
// green in 8 to 15, blue in 0 to 7, and the top byte is ignored.
double luminance(uint32_t P) {
    auto lin = [](uint32_t C) {
        const double c = C / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(P >> 16 & 255) + 0.7152 * lin(P >> 8 & 255) + 0.0722 * lin(P & 255);
}

// Runs from 1 for equal colours to 21 for black on white, (1 + 0.05) / (0 + 0.05). The order of
// the two colours does not matter.
double contrast(uint32_t A, uint32_t B) {
    const double a = luminance(A), b = luminance(B);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// The strongest contrast of any pixel inside R against the pixel at Back.
double bestContrast(const GameHarness& H, const TRect& R, TPoint Back) {
    const uint32_t back = H.Pixel(Back.X, Back.Y);
    // 1 is the lowest contrast there is, so an empty rectangle gives 1 and fails the limits set by
    // the tests. Right and Bottom lie outside the area.
    double best = 1;
    for (int y = R.Top; y < R.Bottom; ++y)
        for (int x = R.Left; x < R.Right; ++x) best = std::max(best, contrast(H.Pixel(x, y), back));
    return best;
}

// The members are built in the order they stand: the harness needs the folder's path, and f needs
// the harness. They are destroyed the other way round, so the game ends before its folder goes.
struct MenuScreens : ::testing::Test {
    MenuRunDir run;
    GameHarness h{run.Path()};
    TForm1& f = h.Form();

    void SetUp() override {
        ASSERT_TRUE(h.Started());
        // A player must exist before the logos run out; with none the game would go to the name
        // entry and the check below would fail.
        f.Players[0].Name = "Ann";
        PlayerCount = 1;
        PlayerName = "Ann";
        h.Step(485);
        ASSERT_EQ(GameState, gsMainMenu);
    }
    // The count is a global and outlives the harness, so it is put back here for the next test.
    void TearDown() override { PlayerCount = 0; }
    TGuiControl* find(const char* Name) {
        TGuiControl* c = f.GuiBase->FindControl(Name);
        EXPECT_NE(c, nullptr) << Name;
        return c;
    }
    void click(const char* Name) {
        const TRect r = find(Name)->GetScreenRect();
        ClickAt(h, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }
};

}  // namespace

// Each table's tint is translucent, and the names and scores read well on it.
TEST_F(MenuScreens, HighScoreTintsAreTranslucentAndTheRowsReadable) {
    click("b_mainmenu_highscore");
    ASSERT_EQ(GameState, gsHighScore);
    const char* tabs[] = {"b_highscore_easy", "b_highscore_medium", "b_highscore_hard"};
    for (int t = 0; t < 3; ++t) {
        click(tabs[t]);
        // The pointer is parked in the corner, away from the tabs and rows, so that it does not
        // change how they are drawn. The other tests here use the same spot.
        h.MouseMove(790, 590);
        h.Step(3);
        h.SaveFrame(MenuFramesDir() + "/highscore_" + std::to_string(t) + ".png");
        for (const char* n : {"ts_1", "ts_2", "ts_3"}) EXPECT_EQ(find(n)->DrawFx, uint32_t(fxBlend)) << n;
        // a blank spot of the name column, right of the longest name
        const TRect name = find("name2")->GetScreenRect(), score = find("score2")->GetScreenRect();
        const TPoint back{name.Right - 12, (name.Top + name.Bottom) / 2};
        // This one pixel serves as the background for both the name and the score, which lie on
        // the same row.
        const uint32_t tint = h.Pixel(back.X, back.Y);
        // A light tint calls for dark letters. At luminance 0.6 a ratio of 4.5 needs letters of at
        // most 0.65 / 4.5 - 0.05, about 0.09; even pure white would reach no more than 1.05 /
        // 0.65, about 1.6.
        EXPECT_GT(luminance(tint), 0.6) << "tab " << t << " tint " << std::hex << tint;
        EXPECT_GE(bestContrast(h, name, back), 4.5) << "tab " << t;
        EXPECT_GE(bestContrast(h, score, back), 4.5) << "tab " << t;
    }
}

// The greeting holds the longest name the name fields take, in the widest letter.
TEST_F(MenuScreens, GreetingFitsTheLongestName) {
    // A lower bound: a name field with a larger limit raises it, one with a smaller limit leaves
    // it at 18.
    int longest = 18;
    for (const char* e : {"edit_name1", "edit_name"})
        if (auto* edit = dynamic_cast<TGuiEdit*>(find(e))) longest = std::max(longest, int(edit->MaxLength));
    PlayerName = f.Players[0].Name = std::string(std::size_t(longest), 'W');
    // The greeting is written when the main menu is entered, so the state is left and entered
    // again to take up the new name.
    LeaveState(GameState);
    EnterState(gsMainMenu);
    h.Step(3);
    h.SaveFrame(MenuFramesDir() + "/mainmenu_longname.png");
    auto* hello = dynamic_cast<TGuiLabel*>(find("hello"));
    ASSERT_NE(hello, nullptr);
    ASSERT_EQ(hello->Text, "Hello, " + PlayerName + "!");
    TGfxFont* font = hello->Font.Setup();
    ASSERT_NE(font, nullptr);
    const TRect r = hello->GetScreenRect();
    // The 8 pixels keep the text off the label's edges: a label 400 wide may hold a text of up to
    // 392.
    EXPECT_LE(font->TextWidth(hello->Text), r.Right - r.Left - 8);
    EXPECT_GE(r.Left, 0);
    EXPECT_LE(r.Right, 800);
    EXPECT_LE(font->TextHeight(hello->Text), r.Bottom - r.Top);
}

// No help page puts its text under the page's buttons.
TEST_F(MenuScreens, HelpPagesKeepTheirTextClearOfTheButtons) {
    click("b_mainmenu_help");
    ASSERT_EQ(GameState, gsHelp);
    const char* buttons[] = {"b_help_previous", "b_help_next", "b_help_back"};
    for (int page = 1; page <= 5; ++page) {
        if (page > 1) HelpNextClick(nullptr);
        // Hidden after the page is turned, so the pixels read below are those of the page that the
        // buttons would cover.
        for (const char* b : buttons) find(b)->SetVisible(false);
        h.MouseMove(790, 590);
        h.Step(2);
        for (const char* b : buttons) {
            // inside the button's rounded edge, clear of the frame's corners
            TRect r = find(b)->GetScreenRect();
            // A button of 100 by 30 leaves an area of 80 by 20 to search.
            r.Left += 10, r.Right -= 10, r.Top += 4, r.Bottom -= 6;
            // Pixels with a luminance below 0.3 count as text. ink++ runs for dark pixels alone,
            // so first keeps the place of the first one for the message.
            int ink = 0;
            TPoint first;
            for (int y = r.Top; y < r.Bottom; ++y)
                for (int x = r.Left; x < r.Right; ++x)
                    if (luminance(h.Pixel(x, y)) < 0.3 && ink++ == 0) first = {x, y};
            EXPECT_EQ(ink, 0) << "page " << page << " under " << b << " from " << first.X << "," << first.Y;
        }
        for (const char* b : buttons) find(b)->SetVisible(true);
    }
}

// The caret lets the letter under it show.
TEST_F(MenuScreens, CaretShowsTheLetterUnderIt) {
    click("b_mainmenu_presshere");
    click("b_change_create");
    ASSERT_EQ(GameState, gsCreatePlayer);
    h.Text("WW");
    h.Step();
    auto* edit = dynamic_cast<TGuiEdit*>(find("edit_name"));
    ASSERT_NE(edit, nullptr);
    // Home moves the caret from the end of the text back onto the first W, so there is a letter
    // under it to look for.
    h.Tap(SDL_SCANCODE_HOME);
    h.MouseMove(790, 590);
    h.Step();
    ASSERT_EQ(edit->CaretPos, 0);
    const TRect field = edit->GetScreenRect(), c = edit->CharRect(0);
    // CharRect is relative to the field, so the field's corner on the screen is added: 300 and 5
    // give 305.
    const TRect cell{field.Left + c.Left, field.Top + c.Top, field.Left + c.Right, field.Top + c.Bottom};
    bool seen = false;
    // The caret blinks, so up to 80 ticks are tried until one shows it.
    for (int i = 0; i < 80 && !seen; ++i) {
        h.Step();
        const uint32_t corner = h.Pixel(cell.Left + 1, cell.Top + 1);
        // The caret is known by red being at least 60 above blue in the corner of the cell. With
        // red 200, blue 150 is skipped (200 < 210) and blue 140 goes on.
        if ((corner >> 16 & 255) < (corner & 255) + 60) continue;  // the caret blinked off
        seen = true;
        h.SaveFrame(MenuFramesDir() + "/create_caret.png");
        EXPECT_GE(bestContrast(h, cell, {cell.Left + 1, cell.Top + 1}), 3.0);
    }
    // Without this the test would pass when the loop never met the caret.
    EXPECT_TRUE(seen) << "no caret over the first letter";
}

// The player-list link under the greeting is light letters on a dark rim, so it
// reads over the waterfall as well as over the rocks.
TEST_F(MenuScreens, PlayerLinkReadsOverTheScenery) {
    TGuiControl* link = find("b_mainmenu_presshere");
    const TRect r = link->GetScreenRect();
    h.MouseMove(790, 590);
    h.Step(2);
    h.SaveFrame(MenuFramesDir() + "/mainmenu_link.png");
    // Stored row by row. The second pass must walk the rectangle in the same order, as i is its
    // sole link to these pixels.
    std::vector<uint32_t> shown;
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x) shown.push_back(h.Pixel(x, y));
    // A pixel that differs once the link is hidden belongs to the link, so letters and rim are
    // measured without the scenery between them.
    link->SetVisible(false);
    h.Step();
    // Each starts at the far end of its range, so if hiding the link changed no pixel both checks
    // below fail.
    double darkest = 1, lightest = 0;
    std::size_t i = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x, ++i)
            if (shown[i] != h.Pixel(x, y)) {
                darkest = std::min(darkest, luminance(shown[i]));
                lightest = std::max(lightest, luminance(shown[i]));
            }
    EXPECT_LT(darkest, 0.05);
    EXPECT_GT(lightest, 0.7);
}
