/*
 * Plays a whole stage through the game harness with a bot at the keys, and does it twice to show
 * that the same seeds give the same game. Each tick reads the bot's wishes from the form, turns
 * changes into key events and steps the game once. The first run also saves pictures at chosen
 * ticks; the second saves none and must still match it in ticks, points and lost balls.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "GameClasses.h"
#include "Harness.h"
#include "Random.h"
#include "TestStage.h"
#include "Unit1.h"

namespace {

struct TRunResult {
    int Ticks = 0;
    int Points = 0;
    int BallsLost = 0;
    bool Cleared = false;
};

// Upper bound on the steps of one run, so that a bot that gets stuck ends in a failed check
// instead of an endless loop.
constexpr int kTickBudget = 40000;

// Plays the hand-laid stage in the real game, the bat driven by the bound keys
// through SDL key events, until every breakable block is gone.
TRunResult playStage(const std::string& FramesDir) {
    TRunResult out;
    TempDir dir;
    EXPECT_TRUE(WriteTestStageData(dir.Path()));
    GameHarness h(dir.Path());
    EXPECT_TRUE(h.Started());
    // ASSERT macros need a void function, so the early exit is written out. The result returned
    // has Cleared false, which fails the caller's check.
    if (!h.Started()) return out;
    TForm1& f = h.Form();
    h.Step();
    // Both seeds are set after the first step and before the stage is built, so that each run lays
    // and plays the stage from the same random state.
    GameRandom().State = 20261218u;
    ParticleSeed = 0;
    BuildTestStage(f, !FramesDir.empty());
    f.Timer1.Enabled = true;
    GameState = gsPlay;

    bool left = false, right = false, fire = false;
    auto press = [&](bool& Held, bool Want, SDL_Scancode Code) {
        // An event is sent only when the wish changes, as with a real key that goes down once and
        // up once.
        if (Held == Want) return;
        Want ? h.KeyDown(Code) : h.KeyUp(Code);
        Held = Want;
    };
    // Ticks to save; the loop adds more once it knows when the first capsule falls and the first
    // bonus is caught.
    std::vector<int> shots{1, 130};
    int firstCapsule = -1, firstCatch = -1;
    // The count goes up after the step that clears the stage, so Ticks ends as the number of steps
    // played.
    for (out.Ticks = 0; out.Ticks < kTickBudget && !f.LevelCleared; ++out.Ticks) {
        if (f.LifeLost || f.LastLifeLost) {
            // Stands in for the life-lost state: a new ball held on the bat.
            f.LifeLost = f.LastLifeLost = false;
            ++out.BallsLost;
            f.Balls[0] = new TBall(f.SpriteEngine.get(), 0, f.Bat->X + 40, f.Bat->Y - 12, false, false);
            f.Balls[0]->Held = true;
        }
        const TBotKeys k = BotKeys(f);
        press(left, k.Left, SDL_SCANCODE_LEFT);
        press(right, k.Right, SDL_SCANCODE_RIGHT);
        press(fire, k.Fire, SDL_SCANCODE_SPACE);
        // Must be read before the step, since the catch is recognised by the icon going from
        // hidden to shown within one step.
        const bool wasShown = f.BonusIconShown;
        h.Step();
        // Frames of a falling capsule, the icon's flight and the burning fuse.
        if (firstCapsule < 0 && f.FallingBonuses > 0) {
            firstCapsule = out.Ticks;
            shots.push_back(out.Ticks + 40);
        }
        if (firstCatch < 0 && !wasShown && f.BonusIconShown) {
            firstCatch = out.Ticks;
            shots.push_back(out.Ticks + 12);
            shots.push_back(out.Ticks + 150);
        }
        if (!FramesDir.empty() && std::find(shots.begin(), shots.end(), out.Ticks) != shots.end())
            h.SaveFrame(FramesDir + "/tick" + std::to_string(out.Ticks) + ".png");
    }
    if (!FramesDir.empty()) h.SaveFrame(FramesDir + "/cleared.png");
    out.Points = f.Points;
    out.Cleared = f.LevelCleared;
    // Gold blocks must still be there at the end, so clearing the stage did not depend on removing
    // them.
    EXPECT_GT(f.GoldBlocks, 0);
    return out;
}

TEST(StageRun, BotClearsTheStageTheSameWayTwice) {
    const std::string frames = std::string(TALLOWICK_RUN_DIR) + "/../stage-frames";
    std::filesystem::create_directories(frames);
    const TRunResult a = playStage(frames);
    // Without a cleared first run there is nothing to compare, so the second is not started.
    ASSERT_TRUE(a.Cleared) << "not cleared within " << kTickBudget << " ticks";
    const TRunResult b = playStage("");
    EXPECT_TRUE(b.Cleared);
    EXPECT_EQ(a.Ticks, b.Ticks);
    EXPECT_EQ(a.Points, b.Points);
    EXPECT_EQ(a.BallsLost, b.BallsLost);
    std::printf("stage cleared in %d ticks, %d points, %d balls lost\n", a.Ticks, a.Points, a.BallsLost);
}

}  // namespace
