// A busy stage in the headless game: the hand-laid stage with three
// superballs and their trails, a burning fuse and block explosions. Measures
// per tick the logic and particle update, and the drawing on the software
// renderer; a fixed geometry workload in the same run is the baseline.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "GameClasses.h"
#include "GameProcedures.h"
#include "Harness.h"
#include "Random.h"
#include "TestStage.h"
#include "Unit1.h"

namespace {

using BenchClock = std::chrono::steady_clock;

double ms(BenchClock::duration D) { return std::chrono::duration<double, std::milli>(D).count(); }

double percentile(std::vector<double> V, double P) {
    std::sort(V.begin(), V.end());
    const std::size_t i = std::min(V.size() - 1, std::size_t(P * double(V.size() - 1) + 0.5));
    return V[i];
}

// The reference workload: the hit tests of one full frame of 40 blocks against 3 balls.
double baselineWork() {
    static volatile double sink = 0;
    int hits = 0;
    for (int b = 0; b < 40; ++b)
        for (int j = 0; j < 3; ++j) {
            const double bx = 209 + 37 * (b % 15), by = 60 + 20 * (b / 15);
            const double px = bx + 10 + j * 5, py = by + 12;
            hits += QuadsOverlap(HitQuad(bx, by, 37, 20), HitQuad(px, py, 12, 12));
        }
    sink = sink + hits;
    return sink;
}

}  // namespace

int main() {
    constexpr int kTicks = 3000;
    TempDir dir;
    if (!WriteTestStageData(dir.Path())) {
        std::fprintf(stderr, "cannot write the stage data\n");
        return 1;
    }
    GameHarness h(dir.Path());
    if (!h.Started()) {
        std::fprintf(stderr, "the game did not start\n");
        return 1;
    }
    TForm1& f = h.Form();
    f.Device->KeepFrames = false;
    h.Step();
    GameRandom().State = 1;
    BuildTestStage(f, true);
    GameState = gsPlay;
    TSpriteEngine* e = f.SpriteEngine.get();

    // Three balls, then all of them superballs: both capsules land on the bat at once.
    f.Balls[0]->Held = false;
    new TBonus(e, f.Bat->X + 30, f.Bat->Y - 2, bkFireball);
    new TBonus(e, f.Bat->X + 30, f.Bat->Y - 2, bkThreeBalls);
    f.BonusChance = 0;  // no further capsules: the power-up keeps running

    // Drawing only, in the play state's order, for the render timing.
    f.Device->OnRender = [&](TGfxDevice*) {
        e->Draw();
        for (int i = 0; i < ParticleManager->Count(); ++i) {
            TXParticleSystem* s = ParticleManager->Items(i);
            if (s->Name != "Bonus" && s->Name != "waterfall" && s->Name != "dontpaint")
                s->Draw(f.MyCanvas.get(), 0, 0);
        }
    };

    std::vector<double> logic, render, baseline;
    int maxSystems = 0, maxSprites = 0, explosions = 0;
    for (int t = 0; t < kTicks; ++t) {
        const TBotKeys k = BotKeys(f);
        f.KeyDown[Keys[0]] = k.Right;
        f.KeyDown[Keys[1]] = k.Left;
        f.KeyDown[Keys[2]] = k.Fire;
        // Lost balls come back as superballs, so that three trails keep burning.
        f.LifeLost = f.LastLifeLost = false;
        if (t > 0 && f.BallCount < 3) {
            const int i = f.BallCount;
            f.Balls[i] = new TBall(e, i, 480, 400, false, true);
        }
        if (f.BlocksLeft < 6) LayTestStageBlocks(f);
        // A steady stream of explosions besides those of the blocks.
        if (t % 8 == 0) {
            ParticleManager->Spawn(t % 16 ? "RedExp.pss" : "3Balls.pss",
                                   TPoint2{float(250 + (t * 37) % 500), float(80 + (t * 13) % 120)});
            ++explosions;
        }

        auto t0 = BenchClock::now();
        e->Dead();
        e->Move(0.001f);
        ParticleManager->Update(0.01f);
        auto t1 = BenchClock::now();
        f.Device->Render(0, true);
        f.Device->Flip();
        auto t2 = BenchClock::now();
        baselineWork();
        auto t3 = BenchClock::now();
        logic.push_back(ms(t1 - t0));
        render.push_back(ms(t2 - t1));
        baseline.push_back(ms(t3 - t2));
        maxSystems = std::max(maxSystems, ParticleManager->Count());
        maxSprites = std::max(maxSprites, e->Count());
    }
    int superballs = 0;
    for (int i = 0; i < f.BallCount; ++i) superballs += f.Balls[i]->TrailOn;
    int fuse = 0;
    for (int i = 0; i <= 8; ++i) fuse += f.FuseFireOn[i];

    const double logicMedian = percentile(logic, 0.5), base = percentile(baseline, 0.5);
    std::printf("ticks: %d count\n", kTicks);
    std::printf("sprites_max: %d count\n", maxSprites);
    std::printf("particle_systems_max: %d count\n", maxSystems);
    std::printf("balls_with_trail_at_end: %d count\n", superballs);
    std::printf("fuse_fires_at_end: %d count\n", fuse);
    std::printf("extra_explosions: %d count\n", explosions);
    std::printf("logic_update_median: %.4f ms\n", logicMedian);
    std::printf("logic_update_p99: %.4f ms\n", percentile(logic, 0.99));
    std::printf("render_software_median: %.4f ms\n", percentile(render, 0.5));
    std::printf("render_software_p99: %.4f ms\n", percentile(render, 0.99));
    std::printf("baseline_hit_tests_median: %.4f ms\n", base);
    std::printf("logic_vs_baseline: %.2f ratio\n", base > 0 ? logicMedian / base : 0.0);
    // Goal: a tick's logic and particle update under 0.5 ms; below 1 meets it.
    std::printf("logic_update_p99_vs_goal: %.2f ratio\n", percentile(logic, 0.99) / 0.5);
    return 0;
}
