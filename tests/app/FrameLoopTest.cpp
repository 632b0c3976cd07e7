/*
 * Checks the frame step, the state dispatch, the 100 ms power-up timer and the drawing order on a
 * form without a window. The fixture puts a manual clock and a fresh form behind the globals the
 * code reads, and each group of tests uses it under its own name. Tests set GameState directly
 * where only the current state matters, which avoids the screens that entering a state would open.
 * The drawing order is tested twice: as a table of steps for each state number, and by a probe
 * sprite that logs what really happens to it.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Clock.h"
#include "FrameLoop.h"
#include "GameClasses.h"
#include "States.h"
#include "Unit1.h"

namespace {

// A main form without a window, with the sprite engine of start-up.
struct FormFixture : ::testing::Test {
    // Starts away from 0 because a LastRenderTick of 0 stands for no frame yet.
    ManualClock clock{5000};
    TForm1 form;
    void SetUp() override {
        SetCurrentClock(&clock);
        Form1 = &form;
        form.SpriteEngine = std::make_unique<TSpriteEngine>();
        form.SpriteEngine->Images = form.Images.get();
        form.SpriteEngine->SetCanvas(form.MyCanvas.get());
        // GameState and LastRenderTick are globals, so they are reset before and after each test
        // to keep one test from steering the next.
        GameState = 0;
        LastRenderTick = 0;
    }
    void TearDown() override {
        // The engine goes first, while Form1 is still set and the images and canvas it was given
        // still exist.
        form.SpriteEngine.reset();
        Form1 = nullptr;
        GameState = 0;
        LastRenderTick = 0;
        SetCurrentClock(nullptr);
    }
};

using FrameStep = FormFixture;

TEST_F(FrameStep, FirstFrameSameTickAndCap) {
    EXPECT_EQ(form.FrameStep(), 0.0f);  // first frame
    EXPECT_EQ(form.FrameStep(), 0.0f);  // same millisecond
    clock.Advance(1);
    EXPECT_FLOAT_EQ(form.FrameStep(), 0.001f);
    clock.Advance(250);
    EXPECT_FLOAT_EQ(form.FrameStep(), 0.001f);  // capped however long the frame took
}

TEST_F(FrameStep, TickCounterWrap) {
    // The 32-bit tick wraps between the two frames: from 0xFFFFFFF0 to 5 is 16 + 5 = 21 ms in
    // unsigned arithmetic. The step is then capped at 0.001 and does not turn negative.
    clock.Set(0xFFFFFFF0u);
    form.FrameStep();
    clock.Set(0x00000005u);
    EXPECT_FLOAT_EQ(form.FrameStep(), 0.001f);
    EXPECT_EQ(LastRenderTick, 5u);
}

using Dispatch = FormFixture;

TEST_F(Dispatch, EmptyValuesDoNothingAndHighBitsAreIgnored) {
    // Numbers without a state of their own, up to 127, the largest value the 7-bit mask lets
    // through.
    for (int v : {2, 5, 11, 16, 21, 40, 127}) {
        GameState = gsMainMenu;
        EnterState(static_cast<uint8_t>(v));
        ProcessState(static_cast<uint8_t>(v));
        LeaveState(static_cast<uint8_t>(v));
        EXPECT_EQ(GameState, gsMainMenu) << v;
    }
    EnterState(160);  // 160 & 0x7F = 32
    EXPECT_EQ(GameState, gsShare);
    EnterState(128 + gsHelp);
    EXPECT_EQ(GameState, gsHelp);
}

TEST(MenuButtons, AllFiftySevenNamesInOrder) {
    ASSERT_EQ(MenuButtonCount(), 57);
    EXPECT_STREQ(MenuButtonName(0), "b_mainmenu_startgame");
    EXPECT_STREQ(MenuButtonName(41), "b_exitmm_yes");
    EXPECT_STREQ(MenuButtonName(56), "b_speech_next");
    // Valid indexes end at 56; one past the end gives null instead of a name.
    EXPECT_EQ(MenuButtonName(57), nullptr);
}

// ---- the 100 ms timer ----

using PowerUpClock = FormFixture;

// The tick (1-based) on which each fire goes out, for a power-up of Total ticks.
std::vector<int> fuseSchedule(TForm1& form, int Total) {
    GameState = gsPlay;
    form.BonusTicksTotal = Total;
    form.BonusTicksLeft = Total;
    // Only the flags are set, with no particle systems behind them, so the test follows the timing
    // alone.
    for (int i = 0; i <= 8; ++i) form.FuseFireOn[i] = true;
    std::vector<int> out(9, -1);
    // Runs five ticks past the expiry, so a fire that goes out late is recorded with its tick. A
    // -1 in the result means it never went out.
    for (int tick = 1; tick <= Total + 5; ++tick) {
        form.Timer1Timer();
        for (int i = 0; i <= 8; ++i)
            if (out[static_cast<std::size_t>(i)] < 0 && !form.FuseFireOn[i]) out[static_cast<std::size_t>(i)] = tick;
    }
    return out;
}

TEST_F(PowerUpClock, FuseFiresGoOutOnePerQTicks) {
    // 100 ticks: q = 11; fire 8 goes out with 98 ticks left (the third tick), fire 1 with 21 left,
    // fire 0 at the expiry on the 100th tick.
    std::vector<int> s100 = fuseSchedule(form, 100);
    EXPECT_EQ(s100[8], 3);
    EXPECT_EQ(s100[1], 80);
    EXPECT_EQ(s100[0], 100);
    EXPECT_EQ(form.BonusTicksLeft, 0);
    // 130 ticks: q = 14; fire i goes out on the tick that finds fewer than (i + 1) * 14 left.
    std::vector<int> s130 = fuseSchedule(form, 130);
    // Tick k finds 131 - k ticks left. Fire 8 waits for fewer than 9 * 14 = 126, which first holds
    // at k = 6, and the formula gives 130 - 126 + 2 = 6.
    for (int i = 1; i <= 8; ++i) EXPECT_EQ(s130[static_cast<std::size_t>(i)], 130 - (i + 1) * 14 + 2) << i;
    EXPECT_EQ(s130[0], 130);
}

TEST_F(PowerUpClock, CountsOnlyInPlay) {
    form.BonusTicksTotal = form.BonusTicksLeft = 50;
    // These states lie over a running stage, and a power-up must not run down while the player
    // cannot use it.
    for (TGameState s : {gsPause, gsExitToMenu, gsLostLife, gsStageComplete}) {
        GameState = s;
        form.Timer1Timer();
        EXPECT_EQ(form.BonusTicksLeft, 50) << int(s);
    }
    GameState = gsPlay;
    form.Timer1Timer();
    EXPECT_EQ(form.BonusTicksLeft, 49);
}

TEST_F(PowerUpClock, ExpiryUndoesEachKind) {
    TSpriteEngine* e = form.SpriteEngine.get();
    // Switches on every effect at once and lets the power-up of the given code run out. Whatever
    // has changed afterwards was undone by that code alone.
    auto expire = [&](int code) {
        GameState = gsPlay;
        form.Bat = new TBita(e, "", 440, 530);
        form.Bat->Kind = 3;
        form.BallCount = 0;
        for (int i = 0; i < 2; ++i) {
            form.Balls[i] = new TBall(e, i, 480, 518, false, false);
            form.Balls[i]->Held = true;
            form.Balls[i]->Superball = true;
            form.Balls[i]->TrailOn = true;
            form.Balls[i]->SetImageName("ball_big");
            form.Balls[i]->Shadow = new TShadow(e, "ball_big", 0, 0, 498);
        }
        form.BonusIcon = new TBonusImage(e, 80, 475, code);
        form.BonusIconShown = true;
        form.BananasMode = true;
        form.ThrowDelay = 7;
        form.BonusTicksTotal = 100;
        // With one tick left, a single timer call brings the expiry.
        form.BonusTicksLeft = 1;
        form.Timer1Timer();
        EXPECT_EQ(form.BonusTicksLeft, 0);
        EXPECT_FALSE(form.BonusIconShown);
        // The icon can still be read here because Dead() marks a sprite and does not delete it at
        // once.
        EXPECT_TRUE(form.BonusIcon->IsDead);
    };
    struct Row {
        int Code;
        int BatKind;
        bool Held;
        const char* BallImage;
        bool Superball;
        bool Bananas;
    };
    // The values expected after the expiry. Each run starts with bat kind 3, held balls,
    // "ball_big", superball and bananas on, so a column that differs from this shows what the code
    // undoes. Code 2 resets the bat and frees the balls; code 4 undoes none of these.
    const Row rows[] = {
        {0, 0, true, "ball_big", true, true},   {1, 0, true, "ball_big", true, true},
        {2, 0, false, "ball_big", true, true},  {5, 3, true, "ball", true, true},
        {7, 3, true, "ball_big", false, true},  {8, 3, true, "ball_big", true, false},
        {4, 3, true, "ball_big", true, true},
    };
    for (const Row& r : rows) {
        expire(r.Code);
        EXPECT_EQ(form.Bat->Kind, r.BatKind) << r.Code;
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(form.Balls[i]->Held, r.Held) << r.Code;
            EXPECT_EQ(form.Balls[i]->ImageName, r.BallImage) << r.Code;
            EXPECT_EQ(form.Balls[i]->Shadow->ImageName, r.BallImage) << r.Code;
            EXPECT_EQ(form.Balls[i]->Superball, r.Superball) << r.Code;
            EXPECT_EQ(form.Balls[i]->TrailOn, r.Superball) << r.Code;
        }
        EXPECT_EQ(form.BananasMode, r.Bananas) << r.Code;
        EXPECT_EQ(form.ThrowDelay, r.Bananas ? 7 : 0) << r.Code;
        if (r.Code == 2) {
            EXPECT_EQ(form.Bat->PatternIndex, 3);
            EXPECT_EQ(form.Bat->BodyTargetPattern, 3);
        }
    }
    // The form drops its pointers before TearDown destroys the engine these sprites were made in.
    form.Bat = nullptr;
    form.BonusIcon = nullptr;
    for (int i = 0; i < 3; ++i) form.Balls[i] = nullptr;
}


// ---- drawing order ----


TEST(DrawingTable, StepsOfEveryState) {
    using S = TRenderStep;
    // Expected for each state number that has no entry in the map below.
    const std::vector<S> other{S::Collision, S::Dead, S::Draw, S::Move, S::Gui, S::PUpdate, S::PDraw, S::CDraw};
    const std::vector<S> playLike{S::Dead, S::Draw, S::Move, S::PUpdate, S::Panel, S::PDrawPlay};
    const std::vector<S> scoreScreen{S::PictureBackGame, S::Collision, S::Dead, S::Draw, S::Fuse,
                                     S::Move,            S::Gui,       S::PUpdate, S::Panel, S::CDraw};
    // Whole lists are compared, so order and repeats count too, as with state 29, where PUpdate
    // comes twice.
    std::map<int, std::vector<S>> expected{
        {0, {S::Collision, S::Dead, S::Draw, S::Fuse, S::CMove, S::Gui, S::PUpdate, S::Panel, S::CDraw}},
        {4, {S::PictureBack, S::PictureLogo, S::Collision, S::Dead, S::Draw, S::Move, S::Gui, S::PUpdate, S::PDraw,
             S::CDraw}},
        {12, playLike},
        {28, playLike},
        {13, {S::Collision, S::Dead, S::Draw, S::Fuse, S::Move, S::Gui, S::PUpdate, S::Panel, S::PDrawPlay}},
        {15, {S::Collision, S::Dead, S::Draw, S::Fuse, S::Move, S::Gui, S::PUpdate, S::Panel, S::PDrawNoCursor,
              S::CDrawIfVisible}},
        {17, {S::Collision, S::Dead, S::Draw, S::Fuse, S::CMove, S::Gui, S::PUpdate, S::Panel, S::PauseText,
              S::CDraw}},
        {22, scoreScreen},
        {23, scoreScreen},
        {31, scoreScreen},
        {24, {S::Collision, S::Dead, S::Draw, S::Move, S::PUpdate, S::Panel, S::PDrawPlay}},
        {29, {S::Collision, S::Dead, S::Draw, S::Fuse, S::Move, S::Gui, S::PUpdate, S::Panel, S::SpeechText,
              S::PDrawNoCursor, S::CMove, S::PUpdate, S::CDraw}},
        {30, {S::CMove, S::PUpdate, S::CDraw, S::PDrawSalut}},
        {32, {S::Move, S::PUpdate, S::Share, S::CDraw}},
    };
    // The sweep also covers numbers without a state, which must fall back to the common list.
    for (int state = 0; state <= 40; ++state) {
        auto it = expected.find(state);
        const std::vector<S>& want = it != expected.end() ? it->second : other;
        EXPECT_EQ(RenderSteps(static_cast<uint8_t>(state), false), want) << state;
    }
    const std::vector<S> finished{S::PictureEndGame, S::Gui, S::CMove, S::PUpdate, S::CDraw, S::PDrawSalut};
    // Once the game is finished the three score screens draw the end picture instead of the stage.
    // State 12 below must ignore the flag.
    for (int state : {22, 23, 31}) EXPECT_EQ(RenderSteps(static_cast<uint8_t>(state), true), finished) << state;
    EXPECT_EQ(RenderSteps(12, true), playLike);
}

// A sprite that notes what the engine's passes do with it.
struct ProbeSprite : TSprite {
    // Not owned: the vector belongs to the test and must outlive the last pass that moves or draws
    // the probe.
    std::vector<std::string>* Log;
    ProbeSprite(TSpriteEngine* E, std::vector<std::string>* L) : TSprite(E), Log(L) {}
    void DoMove(float) override { Log->push_back("move"); }
    void DoDraw() override { Log->push_back("draw"); }
};

using DrawingOrder = FormFixture;

TEST_F(DrawingOrder, PassesFollowTheState) {
    std::vector<std::string> log;
    // Handed to the engine through the TSprite constructor, so the test keeps no pointer. The
    // probe writes to the log only from DoMove and DoDraw, and neither is called by the test after
    // its loop.
    new ProbeSprite(form.SpriteEngine.get(), &log);
    struct Case {
        TGameState State;
        std::vector<std::string> Want;
    };
    const Case cases[] = {
        {gsPlay, {"draw", "move"}},      // sprites move in play
        {gsPause, {"draw"}},             // frozen in the pause
        {gsExitToMenu, {"draw"}},        // and under the exit question
        {gsEndGame, {}},                 // the end screen draws no sprite but the cursor
        {gsShare, {"move"}},
        {gsMainMenu, {"draw", "move"}},
    };
    for (const Case& c : cases) {
        // One probe serves all cases, so the log has to be emptied before each frame.
        log.clear();
        GameState = c.State;
        // Renders one frame. The order "draw", "move" means that a frame shows the positions left
        // by the move before it.
        form.DeviceRender();
        EXPECT_EQ(log, c.Want) << int(c.State);
    }
}

}  // namespace
