// Every screen of the compiled layout shown in the running game, saved as PNG
// under the build directory (menu-frames/) for review.
#include <gtest/gtest.h>

#include "GuiBase.h"
#include "MenuFixture.h"
#include "MenuStates.h"
#include "States.h"
#include "Unit1.h"

namespace {

// The screens over a running stage show on the menu background here.
struct Shot {
    const char* File;
    TGameState State;
    const char* Screen;  // shown by hand for the states of a game
};

}  // namespace

TEST(MenuLook, EveryScreenIsSavedForReview) {
    MenuRunDir run;
    GameHarness h(run.Path());
    ASSERT_TRUE(h.Started());
    TForm1& f = h.Form();
    const std::string dir = MenuFramesDir();
    h.Step(120);
    h.SaveFrame(dir + "/logo1.png");
    h.Step(250);
    h.SaveFrame(dir + "/logo2.png");
    h.Step(120);
    ASSERT_EQ(GameState, gsEnterName);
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
            f.GuiBase->FindControl("scr_mainmenu")->SetVisible(false);
            extra->SetVisible(true);
            extra->BringToFront();
            for (int i = 0; i < extra->ControlCount(); ++i) extra->GetControl(i)->SetVisible(true);
        }
        h.Step(40);
        EXPECT_TRUE(h.SaveFrame(dir + "/" + s.File + ".png")) << s.File;
        if (extra) extra->SetVisible(false);
    }
    LeaveState(GameState);
    EnterState(gsHelp);
    for (int page = 2; page <= 5; ++page) {
        HelpNextClick(nullptr);
        h.Step(2);
        EXPECT_TRUE(h.SaveFrame(dir + "/help" + std::to_string(page) + ".png"));
    }
}
