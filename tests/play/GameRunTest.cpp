// Whole games in the real program on the compiled data: a new game into
// stage 1 with its story scene, a stage played by a scripted bat to its end,
// and three lost lives through game over and the score screens. Frames are
// saved under the build directory (play-frames/) for review.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "GameClasses.h"
#include "GuiBase.h"
#include "Harness.h"
#include "MenuStates.h"
#include "PlayStates.h"
#include "Random.h"
#include "ScoreStore.h"
#include "Sound.h"
#include "States.h"
#include "TestStage.h"
#include "menus/MenuFixture.h"
#include "Unit1.h"

namespace {

std::string framesDir() {
    const std::string d = std::string(TALLOWICK_RUN_DIR) + "/../play-frames";
    std::filesystem::create_directories(d);
    return d;
}

struct GameRun : ::testing::Test {
    MenuRunDir run;
    GameHarness h{run.Path()};
    TForm1& f = h.Form();

    void SetUp() override {
        ASSERT_TRUE(h.Started());
        f.Players[0].Name = "Pat";
        PlayerCount = 1;
        PlayerName = "Pat";
        h.Step(485);
        ASSERT_EQ(GameState, gsMainMenu);
        GameRandom().State = 20261218u;
        ParticleSeed = 0;
    }
    void TearDown() override { PlayerCount = 0; }
    bool click(const char* Name) { return ClickControl(h, Name); }
    bool stepUntil(const std::function<bool()>& Done, int Budget) { return StepUntil(h, Done, Budget); }
    // From the main menu's start button through the easy difficulty.
    void newGame() {
        ASSERT_TRUE(click("b_mainmenu_startgame"));
        ASSERT_EQ(GameState, gsChooseDifficulty);
        save("choosedifficulty");
        ASSERT_TRUE(click("b_choosedif_easy"));
    }
    // A new game whose first scene is skipped at its first line: stage 1 in play.
    void playStageOne() {
        newGame();
        ASSERT_TRUE(stepUntil([&] { return f.SpeechWaiting; }, 200));
        h.Tap(SDL_SCANCODE_ESCAPE);
        ASSERT_TRUE(stepUntil([&] { return GameState == gsPlay; }, 400));
    }
    void save(const std::string& Name) { h.SaveFrame(framesDir() + "/" + Name + ".png"); }
    // The bat follows the balls by the bound keys. A new ball is launched only
    // once it sits on the bat: fired in its first frame it would start inside it.
    void steer() {
        TBotKeys k = BotKeys(f);
        if (f.BallCount == 1 && f.Balls[0]->Held && heldTicks_++ < 5) k.Fire = false;
        if (f.BallCount > 0 && !f.Balls[0]->Held) heldTicks_ = 0;
        press(left_, k.Left, SDL_SCANCODE_LEFT);
        press(right_, k.Right, SDL_SCANCODE_RIGHT);
        press(fire_, k.Fire, SDL_SCANCODE_SPACE);
    }
    void dodgeKeys(bool Left, bool Right, bool Fire) {
        press(left_, Left, SDL_SCANCODE_LEFT);
        press(right_, Right, SDL_SCANCODE_RIGHT);
        press(fire_, Fire, SDL_SCANCODE_SPACE);
    }
    void releaseKeys() {
        press(left_, false, SDL_SCANCODE_LEFT);
        press(right_, false, SDL_SCANCODE_RIGHT);
        press(fire_, false, SDL_SCANCODE_SPACE);
    }

private:
    void press(bool& Held, bool Want, SDL_Scancode Code) {
        if (Held == Want) return;
        Want ? h.KeyDown(Code) : h.KeyUp(Code);
        Held = Want;
    }
    bool left_ = false, right_ = false, fire_ = false;
    int heldTicks_ = 0;
};

TEST_F(GameRun, NewGameGoesThroughTheStoryAndTheTitleIntoStageOne) {
    newGame();
    EXPECT_EQ(f.Difficulty, 0);
    EXPECT_EQ(SongPlaying(), GameSong);
    ASSERT_EQ(GameState, gsSpeech);
    EXPECT_EQ(f.Level, 1);
    EXPECT_GT(f.BlocksLeft, 0);
    // Seven lines, each waiting for a key.
    int lines = 0;
    while (GameState == gsSpeech && lines < 10) {
        ASSERT_TRUE(stepUntil([&] { return f.SpeechWaiting || GameState != gsSpeech; }, 800));
        if (GameState != gsSpeech) break;
        const int at = f.StateCounter;
        h.Step(20);
        if (lines == 0 || lines == 1) save("scene0-line" + std::to_string(lines));
        EXPECT_EQ(f.StateCounter, at) << "the clock waits";
        h.Tap(SDL_SCANCODE_RETURN);
        h.Step();
        ++lines;
    }
    EXPECT_EQ(lines, 7);
    ASSERT_TRUE(stepUntil([&] { return GameState == gsLevelStart; }, 200));
    // P does not pause the title; the title hands over to play by itself.
    h.Step(120);
    save("stage1-title");
    h.Tap(SDL_SCANCODE_P);
    h.Step();
    EXPECT_EQ(GameState, gsLevelStart);
    ASSERT_TRUE(stepUntil([&] { return GameState == gsPlay; }, 300));
    EXPECT_TRUE(f.Balls[0]->Visible);
    EXPECT_TRUE(f.Balls[0]->Held);
    h.Step(5);
    save("stage1-play");
}

TEST_F(GameRun, PauseFreezesTheStageAndResumesIt) {
    playStageOne();
    const TBita* bat = f.Bat;
    for (int i = 0; i < 200; ++i) {
        steer();
        h.Step();
    }
    releaseKeys();
    f.BonusTicksLeft = f.BonusTicksTotal = 120;
    h.Step();
    ASSERT_EQ(GameState, gsPlay);
    // The pausing tick still plays its frame; from then on nothing moves.
    h.Tap(SDL_SCANCODE_P);
    h.Step();
    ASSERT_EQ(GameState, gsPause);
    std::vector<std::pair<float, float>> before;
    for (int i = 0; i < f.SpriteEngine->Count(); ++i)
        before.emplace_back(f.SpriteEngine->Items(i)->X, f.SpriteEngine->Items(i)->Y);
    const int points = f.Points, score = GetScore(), ticksLeft = f.BonusTicksLeft;
    h.Step(100);  // a second of game time
    save("stage1-pause");
    std::vector<std::pair<float, float>> during;
    for (int i = 0; i < f.SpriteEngine->Count(); ++i)
        during.emplace_back(f.SpriteEngine->Items(i)->X, f.SpriteEngine->Items(i)->Y);
    EXPECT_EQ(during, before);
    EXPECT_EQ(f.Points, points);
    EXPECT_EQ(GetScore(), score);
    EXPECT_EQ(f.BonusTicksLeft, ticksLeft);
    h.Tap(SDL_SCANCODE_F1);
    h.Step();
    EXPECT_EQ(GameState, gsPlay);
    EXPECT_EQ(f.Bat, bat);
    h.Step(20);
    EXPECT_LT(f.BonusTicksLeft, ticksLeft);
}

TEST_F(GameRun, ScriptedBatClearsStageOneAndGoesOnToStageTwo) {
    playStageOne();
    int t = 0;
    for (; t < 60000 && GameState != gsStageComplete; ++t) {
        if (GameState == gsPlay)
            steer();
        else
            releaseKeys();
        h.Step();
        if (t == 1500) save("stage1-midway");
    }
    releaseKeys();
    ASSERT_EQ(GameState, gsStageComplete) << "not cleared in " << t << " ticks";
    const int score = GetScore();
    EXPECT_GT(score, 0);
    EXPECT_EQ(score, f.Points);
    EXPECT_EQ(f.KeyPartType, 11);
    ASSERT_TRUE(stepUntil([&] {
        TGuiControl* b = f.GuiBase->FindControl("b_stagecomplete_next");
        return f.StateCounter >= score + 300 || (b && b->Visible);
    }, score + 400));
    save("stage1-complete");
    ASSERT_TRUE(click("b_stagecomplete_next"));
    EXPECT_EQ(f.Level, 2);
    EXPECT_EQ(GameState, gsLevelStart);
    EXPECT_EQ(f.Points, score);
    EXPECT_EQ(f.KeyImageState, 11);
    EXPECT_EQ(f.BallCount, 1);
    ASSERT_TRUE(stepUntil([&] { return GameState == gsPlay; }, 400));
    save("stage2-play");
    std::printf("stage 1 cleared in %d ticks, %d points\n", t, score);
}

TEST_F(GameRun, ThreeLostLivesEndInGameOverAndTheScoreScreens) {
    playStageOne();
    // Launch each ball, then keep the bat out of its way: the lives run out.
    int lifeLostTicks = 0, held = 0;
    bool savedWalk = false;
    for (int t = 0; t < 60000 && GameState != gsGameOver; ++t) {
        held = GameState == gsPlay && f.BallCount > 0 && f.Balls[0]->Held ? held + 1 : 0;
        const bool dodge = GameState == gsPlay && held == 0 && f.BallCount > 0;
        const bool ballRight = dodge && f.Balls[0]->X > f.Bat->X + 50;
        dodgeKeys(dodge && ballRight, dodge && !ballRight, held >= 5);
        h.Step();
        if (GameState == gsLostLife) {
            ++lifeLostTicks;
            if (!savedWalk && f.StateCounter == 50) {
                save("lostlife");
                savedWalk = true;
            }
        }
    }
    releaseKeys();
    ASSERT_EQ(GameState, gsGameOver);
    EXPECT_EQ(f.Lives, 0);  // what the side panel shows: none left
    EXPECT_GE(lifeLostTicks, 2 * 101);
    EXPECT_EQ(SongPlaying(), ScoreSong);
    h.Step(100);
    save("gameover");
    ASSERT_TRUE(stepUntil([&] { return GameState == gsYourScore; }, 300));
    ASSERT_TRUE(stepUntil([&] { return f.StateCounter > 101; }, 200));
    save("yourscore");
    h.Tap(SDL_SCANCODE_RETURN);
    h.Step();
    ASSERT_EQ(GameState, gsYourCountry);
    auto* edit = dynamic_cast<TGuiEdit*>(f.GuiBase->FindControl("e_ycountry"));
    if (edit) {
        h.Text("Elbonia");
        h.Step();
        h.Tap(SDL_SCANCODE_RETURN);
        h.Step();
    } else {
        // Without the layout there is no field to type into.
        PlayerCountry = "Elbonia";
        YourCountryNextClick(nullptr);
    }
    ASSERT_EQ(GameState, gsSendScore);
    EXPECT_NE(f.Bat, nullptr);
    h.Tap(SDL_SCANCODE_ESCAPE);
    h.Step();
    EXPECT_TRUE(GameState == gsMainMenu || GameState == gsHighScore);
    EXPECT_EQ(f.Bat, nullptr);
    EXPECT_EQ(f.BallCount, 0);
    EXPECT_EQ(PlayerCountry, "Elbonia");
    EXPECT_EQ(SongPlaying(), MenuSong);
}

}  // namespace
