/*
 * Feeds made-up SDL events to a main form without a window and checks the key flags, the answers
 * to close requests, the pause on minimising, the cursor picture and the clicks on the promotion
 * screen. Events go straight into the application's dispatcher, so a test can check their effect
 * on the next line. Only Tick moves the manual clock and runs a loop turn, whose timer callback
 * notes KeyHit and then runs the form's tick. The suites are aliases of one fixture, which sets
 * the globals the form works with (application, Form1, ShareScreen, GameState, clock) before each
 * test and resets them afterwards.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "Clock.h"
#include "GameClasses.h"
#include "Harness.h"
#include "Share.h"
#include "States.h"
#include "Unit1.h"

namespace {

// A main form without a window, driven through the application loop: SDL events
// are dispatched to the form's handlers and each turn runs one frame tick.
struct InputFixture : ::testing::Test {
    // Declared before the form, so it is destroyed after it; TearDown has detached it from the
    // global clock by then.
    ManualClock clock{5000};
    TempDir dir;
    std::string oldDir;
    TForm1 form;
    // KeyHit as each tick saw it.
    std::vector<std::vector<bool>> hitsSeen;

    // A failed ASSERT here skips the test body, but googletest still runs TearDown, which
    // therefore has to cope with a half-finished setup.
    void SetUp() override {
        char buf[4096];
        // If the current directory can't be read, oldDir stays empty and TearDown doesn't try to
        // go back.
        if (getcwd(buf, sizeof buf)) oldDir = buf;
        ASSERT_EQ(chdir(dir.Path().c_str()), 0);
        SetCurrentClock(&clock);
        // A new application object drops the main form, timers and terminated flag that an earlier
        // test may have left.
        Application() = TApplication();
        Form1 = &form;
        form.SpriteEngine = std::make_unique<TSpriteEngine>();
        // The engine gets raw pointers to the images and canvas the form owns, so TearDown drops
        // the engine while the form is still alive.
        form.SpriteEngine->Images = form.Images.get();
        form.SpriteEngine->SetCanvas(form.MyCanvas.get());
        form.CursorSprite = new TCursor(form.SpriteEngine.get());
        form.Timer.Enabled = true;
        // The flags are copied before TimerTimer runs, because the tick uses them up: afterwards a
        // hit could no longer be seen.
        form.Timer.OnTimer = [this] {
            hitsSeen.emplace_back(256);
            for (int k = 0; k < 256; ++k) hitsSeen.back()[static_cast<std::size_t>(k)] = form.KeyHit[k];
            form.TimerTimer();
        };
        Application().SetMainForm(&form);
        Application().AddFrameTimer(&form.Timer);
        ShareScreen = new TShareScreen();
        GameState = gsMainMenu;
    }
    // The application is replaced first, so it no longer refers to the form and its timer when the
    // engine and Form1 go.
    void TearDown() override {
        delete ShareScreen;
        ShareScreen = nullptr;
        Application() = TApplication();
        form.SpriteEngine.reset();
        Form1 = nullptr;
        GameState = 0;
        SetCurrentClock(nullptr);
        if (!oldDir.empty()) {
            EXPECT_EQ(chdir(oldDir.c_str()), 0);
        }
    }

    void Send(SDL_Event E) { Application().DispatchEvent(E); }
    void Key(Uint32 Type, SDL_Scancode S) {
        SDL_Event e{};
        e.type = Type;
        e.key.keysym.scancode = S;
        // The key code is taken from SDL's key map for the same scancode, so both fields of the
        // event name one key.
        e.key.keysym.sym = SDL_GetKeyFromScancode(S);
        Send(e);
    }
    void Window(SDL_WindowEventID Id) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = static_cast<Uint8>(Id);
        Send(e);
    }
    // The pointer position is fixed at (100, 100); the promotion test places its buttons around
    // that point.
    void Button(Uint32 Type, uint8_t B) {
        SDL_Event e{};
        e.type = Type;
        e.button.button = B;
        e.button.clicks = 1;
        e.button.x = 100;
        e.button.y = 100;
        Send(e);
    }
    // One turn of the loop with a frame due.
    void Tick() {
        // Time passes only here, so the number of ticks in a test doesn't depend on how fast the
        // machine is.
        clock.Advance(10);
        Application().RunOnce(false);
    }
};

using KeyFlags = InputFixture;

// Both events arrive before any tick. The release sets KeyHit, the first tick sees it and clears
// it, and the second sees nothing, so a quick tap is neither lost nor counted twice.
TEST_F(KeyFlags, PressAndReleaseWithinOneTickIsOneHit) {
    Key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
    EXPECT_TRUE(form.KeyDown[27]);
    Key(SDL_KEYUP, SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(form.KeyDown[27]);
    Tick();
    Tick();
    // Two turns must give two records, which also shows that each turn ran one tick.
    ASSERT_EQ(hitsSeen.size(), 2u);
    EXPECT_TRUE(hitsSeen[0][27]);
    EXPECT_FALSE(hitsSeen[1][27]);
    EXPECT_FALSE(form.KeyHit[27]);
}

// A hit comes from the release, not from the press or its repeats: the three ticks with the key
// held see no hit, the fourth, after the release, does. KeyDown has to outlast the state changes,
// or a held direction would stop after a pause.
TEST_F(KeyFlags, HeldKeySurvivesStateChangesUntilReleased) {
    Key(SDL_KEYDOWN, SDL_SCANCODE_RIGHT);
    Key(SDL_KEYDOWN, SDL_SCANCODE_RIGHT);  // auto-repeat
    EnterState(gsPlay);
    Tick();
    EnterState(gsPause);
    Tick();
    LeaveState(gsPause);
    GameState = gsPlay;
    Tick();
    EXPECT_TRUE(form.KeyDown[39]);
    for (const auto& seen : hitsSeen) EXPECT_FALSE(seen[39]);
    Key(SDL_KEYUP, SDL_SCANCODE_RIGHT);
    Tick();
    EXPECT_FALSE(form.KeyDown[39]);
    EXPECT_TRUE(hitsSeen.back()[39]);
}

// The flag tables have 256 entries, so 255 is the last code with a place of its own; 256 is the
// first that must be dropped and 0xFFFF the largest a 16-bit code can hold.
TEST_F(KeyFlags, CodesPastTheTablesAreIgnored) {
    for (uint16_t code : {uint16_t(256), uint16_t(300), uint16_t(0xFFFF)}) {
        uint16_t k = code;
        EXPECT_NO_THROW(form.FormKeyDown(k, 0));
        EXPECT_NO_THROW(form.FormKeyUp(k, 0));
    }
    uint16_t last = 255;
    form.FormKeyUp(last, 0);
    EXPECT_TRUE(form.KeyHit[255]);
}

using CloseRules = InputFixture;

// Each close request, from the window's close box, gives the state's answer.
TEST_F(CloseRules, CloseTableStateByState) {
    struct Case {
        TGameState State;
        TGameState After;
    };
    // Eleven menu states lead to the exit question, play and pause to the question about leaving
    // for the menu, and fourteen states ignore the request. gsShare is left out because there a
    // close can really end the program; it has its own test below.
    std::vector<Case> cases;
    for (TGameState s : {gsMainMenu, gsHelp, gsOptions, gsHighScore, gsClearScores, gsChooseDifficulty,
                         gsChangePlayer, gsDeletePlayer, gsSound, gsGraphics, gsControls})
        cases.push_back({s, gsExitGame});
    cases.push_back({gsPlay, gsExitToMenu});
    cases.push_back({gsPause, gsExitToMenu});
    for (TGameState s : {gsExitToMenu, gsEnterName, gsLogos, gsExitGame, gsGameOver, gsStageComplete,
                         gsCreatePlayer, gsYourScore, gsSendScore, gsLostLife, gsLevelStart, gsSpeech, gsEndGame,
                         gsYourCountry})
        cases.push_back({s, s});
    for (const Case& c : cases) {
        GameState = c.State;
        Window(SDL_WINDOWEVENT_CLOSE);
        EXPECT_EQ(GameState, c.After) << int(c.State);
        EXPECT_FALSE(form.Closed()) << int(c.State);
        EXPECT_FALSE(Application().Terminated()) << int(c.State);
    }
    // A second close while the exit question is shown does nothing.
    GameState = gsMainMenu;
    Window(SDL_WINDOWEVENT_CLOSE);
    Window(SDL_WINDOWEVENT_CLOSE);
    EXPECT_EQ(GameState, gsExitGame);
}

// The window's close box and form.Close() obey the same countdown: at 3 both are refused, at 0 the
// form closes and the application terminates.
TEST_F(CloseRules, PromotionScreenClosesOnlyAfterItsCountdown) {
    GameState = gsShare;
    ShareScreen->Countdown = 3;
    Window(SDL_WINDOWEVENT_CLOSE);
    form.Close();  // the screen's own exit buttons
    EXPECT_FALSE(form.Closed());
    EXPECT_EQ(GameState, gsShare);
    ShareScreen->Countdown = 0;
    Window(SDL_WINDOWEVENT_CLOSE);
    EXPECT_TRUE(form.Closed());
    EXPECT_TRUE(Application().Terminated());
}

using Minimise = InputFixture;

TEST_F(Minimise, PausesPlayOnlyAndOnce) {
    GameState = gsPlay;
    Window(SDL_WINDOWEVENT_MINIMIZED);  // both messages of one minimise
    EXPECT_EQ(GameState, gsPause);
    // gsPause is in the list too: minimising a paused game must leave it paused, not start or
    // resume anything.
    for (TGameState s : {gsMainMenu, gsExitToMenu, gsPause, gsShare, gsLevelStart}) {
        GameState = s;
        Window(SDL_WINDOWEVENT_MINIMIZED);
        EXPECT_EQ(GameState, s);
    }
    // The system command is masked; other commands and size types do nothing.
    const std::pair<uint32_t, TGameState> commands[] = {{0xF020, gsPause}, {0xF023, gsPause}, {0xF030, gsPlay},
                                                        {0xF060, gsPlay}};
    // The low four bits of a system command belong to the system, so 0xF023 has to act like
    // 0xF020.
    for (auto [cmd, after] : commands) {
        GameState = gsPlay;
        form.WMSysCommand(cmd);
        EXPECT_EQ(GameState, after) << std::hex << cmd;
    }
    for (auto [type, after] : {std::pair<uint32_t, TGameState>{1, gsPause}, {0, gsPlay}, {2, gsPlay}}) {
        GameState = gsPlay;
        form.WMSize(type);
        EXPECT_EQ(GameState, after) << type;
    }
}

using Mouse = InputFixture;

TEST_F(Mouse, PointerPictureFollowsTheButtonWhileVisible) {
    form.CursorSprite->SetImageName("cursor");
    Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
    EXPECT_EQ(form.CursorSprite->ImageName, "cursor1");
    Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT);
    EXPECT_EQ(form.CursorSprite->ImageName, "cursor");
    Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT);
    EXPECT_EQ(form.CursorSprite->ImageName, "cursor1");
    // With the pointer hidden neither a release nor a press changes the picture: it stays
    // "cursor1" after the release and, once set back by hand, "cursor" after the press.
    form.CursorSprite->Visible = false;
    Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT);
    EXPECT_EQ(form.CursorSprite->ImageName, "cursor1");
    form.CursorSprite->SetImageName("cursor");
    Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
    EXPECT_EQ(form.CursorSprite->ImageName, "cursor");
}

// The buttons share one log by reference, so it shows the order of clicks across them and must
// outlive them.
struct RecordingButton : TShareButton {
    RecordingButton(std::vector<int>& Log, int Id) : log(Log), id(Id) {}
    void Click() override { log.push_back(id); }
    std::vector<int>& log;
    int id;
};

// On the promotion screen a left press clicks every button under the pointer in list
// order, whatever the hover of the last frame said.
TEST_F(Mouse, LeftPressClicksEveryHoveredPromotionButton) {
    std::vector<int> clicks;
    RecordingButton a(clicks, 1), b(clicks, 2), c(clicks, 3), d(clicks, 4);
    // The left edges are 91, 93 and 94 and each button is 20 wide, so all three cover x = 100;
    // from y = 95 they also cover y = 100.
    for (RecordingButton* r : {&a, &c, &d}) {  // overlapping under the press at (100, 100)
        r->X = 90 + r->id;
        r->Y = 95;
        r->Width = r->Height = 20;
    }
    // A stale hover flag: if the press trusted it instead of testing the position, 2 would turn up
    // in the log.
    b.X = 200;  // elsewhere, though hovered at the last frame
    b.Hover = true;
    ShareScreen->Buttons = {&a, &b, &c, &d};
    GameState = gsShare;
    Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT);
    Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE);
    EXPECT_TRUE(clicks.empty());
    Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
    EXPECT_EQ(clicks, (std::vector<int>{1, 3, 4}));
    Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT);  // the release clicks nothing more
    EXPECT_EQ(clicks.size(), 3u);
    // The same buttons under the same pointer stay silent in another state.
    GameState = gsMainMenu;
    clicks.clear();
    Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
    EXPECT_TRUE(clicks.empty());
    // The list points at buttons on this function's stack, so it is emptied before they and, in
    // TearDown, the screen are destroyed.
    ShareScreen->Buttons.clear();
}

}  // namespace
