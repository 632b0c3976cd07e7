// A busy stage in the headless game: the hand-laid stage with three
// superballs and their trails, a burning fuse, block explosions and, every few
// seconds, a bomb chain through a field of bomb blocks that spawns a burst of
// explosions; then a level file whose every cell is a bomb, set off in its
// middle, until the chain has burnt out. Measures per tick the logic and particle update, and the drawing
// on the software renderer; a fixed geometry workload in the same run is the
// baseline. The run alternates between two ways of storing particles, in
// blocks of ticks: "eager" makes each new system's storage for its full
// capacity at once (the cost a spawn had before the storage grew with the
// births), "growing" is the game's own.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "GameClasses.h"
#include "GameProcedures.h"
#include "Harness.h"
#include "Level.h"
#include "LevelWriter.h"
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

long minorFaults() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_minflt;
}

// A field of bomb blocks below the stage grid, close enough that each blast
// reaches its neighbours; the centre block is returned to set it off.
TBlock* layBombField(TForm1& F) {
    constexpr int kColumns = 15, kRows = 5;
    TBlock* centre = nullptr;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            auto* b = new TBlock(F.SpriteEngine.get(), 19 + (r + c) % 6, 209.0 + 37.0 * c, 150.0 + 20.0 * r);
            if (r == kRows / 2 && c == kColumns / 2) centre = b;
        }
    return centre;
}

struct ModeFigures {
    std::vector<double> Logic, Work, ChainLogic, ChainWork;
    long Faults = 0;
    int Bursts = 0, OverGoal = 0;
};

}  // namespace

int main() {
    constexpr int kTicks = 4000;
    constexpr int kModeBlock = 500;   // ticks per block of one storage mode
    constexpr int kBurstEvery = 250;  // ticks between bomb chains
    constexpr int kChainTicks = 12;   // a chain has burnt out by then
    constexpr double kFrameGoalMs = 10;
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

    // The systems alive after the last tick: any other one was spawned since.
    std::vector<const TXParticleSystem*> known;
    auto fillNewSystems = [&] {
        for (int i = 0; i < ParticleManager->Count(); ++i) {
            TXParticleSystem* s = ParticleManager->Items(i);
            if (std::find(known.begin(), known.end(), s) == known.end())
                s->Particles.resize(std::size_t(s->Capacity()));
        }
    };

    ModeFigures modes[2];  // 0 eager, 1 growing
    std::vector<double> logic, render, baseline;
    int maxSystems = 0, maxSprites = 0, explosions = 0, chainSpawnsMax = 0;
    TBlock* fuseBlock = nullptr;
    int chainTick = kChainTicks;
    for (int t = 0; t < kTicks; ++t) {
        ModeFigures& mode = modes[(t / kModeBlock) % 2 == 0 ? 0 : 1];
        const bool eager = &mode == &modes[0];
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
        if (t % kBurstEvery == kBurstEvery / 2) {
            fuseBlock = layBombField(f);
            chainTick = 0;
            ++mode.Bursts;
        }

        const long faults0 = minorFaults();
        const int systems0 = ParticleManager->Count();
        auto t0 = BenchClock::now();
        // A steady stream of explosions besides those of the blocks.
        if (t % 8 == 0) {
            ParticleManager->Spawn(t % 16 ? "RedExp.pss" : "3Balls.pss",
                                   TPoint2{float(250 + (t * 37) % 500), float(80 + (t * 13) % 120)});
            ++explosions;
        }
        if (fuseBlock) {
            fuseBlock->Hit(200);
            fuseBlock = nullptr;
        }
        e->Dead();
        e->Move(0.001f);
        if (eager) fillNewSystems();
        const int spawned = ParticleManager->Count() - systems0;
        ParticleManager->Update(0.01f);
        auto t1 = BenchClock::now();
        f.Device->Render(0, true);
        f.Device->Flip();
        auto t2 = BenchClock::now();
        mode.Faults += minorFaults() - faults0;
        baselineWork();
        auto t3 = BenchClock::now();
        known.clear();
        for (int i = 0; i < ParticleManager->Count(); ++i) known.push_back(ParticleManager->Items(i));

        const double work = ms(t2 - t0);
        logic.push_back(ms(t1 - t0));
        render.push_back(ms(t2 - t1));
        baseline.push_back(ms(t3 - t2));
        mode.Logic.push_back(ms(t1 - t0));
        mode.Work.push_back(work);
        mode.OverGoal += work > kFrameGoalMs;
        if (chainTick < kChainTicks) {
            mode.ChainLogic.push_back(ms(t1 - t0));
            mode.ChainWork.push_back(work);
            chainSpawnsMax = std::max(chainSpawnsMax, spawned);
            ++chainTick;
        }
        maxSystems = std::max(maxSystems, ParticleManager->Count());
        maxSprites = std::max(maxSprites, e->Count());
    }
    int superballs = 0;
    for (int i = 0; i < f.BallCount; ++i) superballs += f.Balls[i]->TrailOn;
    int fuse = 0;
    for (int i = 0; i <= 8; ++i) fuse += f.FuseFireOn[i];

    // A level file may fill the whole 41 x 41 grid: the logic of such a stage.
    for (int x = 0; x <= 40; ++x)
        for (int y = 0; y <= 40; ++y) new TBlock(e, 9, 172.0 + 37.0 * x, 20.0 * y);
    std::vector<double> fullGrid;
    for (int t = 0; t < 200; ++t) {
        auto t0 = BenchClock::now();
        e->Dead();
        e->Move(0.001f);
        ParticleManager->Update(0.01f);
        fullGrid.push_back(ms(BenchClock::now() - t0));
    }

    // A level file whose every cell is a bomb, set off in the middle: the whole
    // grid goes up ring by ring. A tick's work is its logic, particle update and drawing.
    for (int i = 0; i < e->Count(); ++i)
        if (TSprite* s = e->Items(i); s->Name == "block" || s->Name == "bomb") s->Dead();
    e->Dead();
    f.BlocksLeft = 0;
    LevelGrid bombs;
    bombs.Rows.assign(LevelMaxCells, std::vector<int32_t>(LevelMaxCells, 0));
    for (int y = 0; y < LevelMaxCells; ++y)
        for (int x = 0; x < LevelMaxCells; ++x) bombs.Rows[std::size_t(y)][std::size_t(x)] = 20 + (x + y) % 6;
    const std::string bombLevel = dir.File("bombs");
    if (!WriteLevel(bombLevel, bombs) || !LoadLevelFile(bombLevel)) {
        std::fprintf(stderr, "cannot write or read the bomb level\n");
        return 1;
    }
    CreateBlocks();
    const int bombBlocks = f.BlocksLeft;
    TBlock* middle = nullptr;
    for (int i = 0; i < e->Count() && !middle; ++i)
        if (auto* b = dynamic_cast<TBlock*>(e->Items(i)); b && b->X == 172 + 37 * 20 && b->Y == 20 * 20) middle = b;
    if (middle) middle->Hit(200);
    std::vector<double> bombTicks;
    for (int t = 0; t < 400 && (f.BlocksLeft > 0 || bombTicks.size() < 60); ++t) {
        f.LifeLost = f.LastLifeLost = false;
        auto t0 = BenchClock::now();
        e->Dead();
        e->Move(0.001f);
        ParticleManager->Update(0.01f);
        f.Device->Render(0, true);
        f.Device->Flip();
        bombTicks.push_back(ms(BenchClock::now() - t0));
    }
    const int bombsLeft = f.BlocksLeft;

    const double logicMedian = percentile(logic, 0.5), base = percentile(baseline, 0.5);
    std::printf("ticks: %d count\n", kTicks);
    std::printf("sprites_max: %d count\n", maxSprites);
    std::printf("particle_systems_max: %d count\n", maxSystems);
    std::printf("balls_with_trail_at_end: %d count\n", superballs);
    std::printf("fuse_fires_at_end: %d count\n", fuse);
    std::printf("extra_explosions: %d count\n", explosions);
    std::printf("bomb_chain_spawns_in_one_tick_max: %d count\n", chainSpawnsMax);
    std::printf("logic_update_median: %.4f ms\n", logicMedian);
    std::printf("logic_update_p99: %.4f ms\n", percentile(logic, 0.99));
    std::printf("render_software_median: %.4f ms\n", percentile(render, 0.5));
    std::printf("render_software_p99: %.4f ms\n", percentile(render, 0.99));
    std::printf("full_grid_logic_median: %.4f ms\n", percentile(fullGrid, 0.5));
    std::printf("baseline_hit_tests_median: %.4f ms\n", base);
    std::printf("logic_vs_baseline: %.2f ratio\n", base > 0 ? logicMedian / base : 0.0);
    // Goal: a tick's logic and particle update under 0.5 ms; below 1 meets it.
    std::printf("logic_update_p99_vs_goal: %.2f ratio\n", percentile(logic, 0.99) / 0.5);
    // Per storage mode: a tick's work is its logic, particle update and drawing.
    const char* names[2] = {"eager", "growing"};
    auto maxOf = [](const std::vector<double>& V) { return *std::max_element(V.begin(), V.end()); };
    for (int m = 0; m < 2; ++m) {
        const ModeFigures& x = modes[m];
        std::printf("%s_bomb_chains: %d count\n", names[m], x.Bursts);
        std::printf("%s_logic_p99: %.4f ms\n", names[m], percentile(x.Logic, 0.99));
        std::printf("%s_logic_max: %.4f ms\n", names[m], maxOf(x.Logic));
        std::printf("%s_bomb_chain_logic_p99: %.4f ms\n", names[m], percentile(x.ChainLogic, 0.99));
        std::printf("%s_bomb_chain_logic_max: %.4f ms\n", names[m], maxOf(x.ChainLogic));
        std::printf("%s_tick_work_p99: %.4f ms\n", names[m], percentile(x.Work, 0.99));
        std::printf("%s_tick_work_max: %.4f ms\n", names[m], maxOf(x.Work));
        std::printf("%s_bomb_chain_tick_work_p99: %.4f ms\n", names[m], percentile(x.ChainWork, 0.99));
        std::printf("%s_bomb_chain_tick_work_max: %.4f ms\n", names[m], maxOf(x.ChainWork));
        std::printf("%s_ticks_over_10ms: %d count\n", names[m], x.OverGoal);
        std::printf("%s_minor_page_faults_per_tick: %.2f count\n", names[m], double(x.Faults) / double(x.Work.size()));
    }
    // Goal: no tick over 10 ms of work during a bomb chain; below 1 meets it.
    std::printf("growing_bomb_chain_tick_work_max_vs_goal: %.2f ratio\n", maxOf(modes[1].ChainWork) / kFrameGoalMs);
    std::printf("growing_vs_eager_bomb_chain_logic_max: %.2f ratio\n",
                maxOf(modes[1].ChainLogic) / maxOf(modes[0].ChainLogic));
    std::printf("bomb_level_blocks: %d count\n", bombBlocks);
    std::printf("bomb_level_blocks_left: %d count\n", bombsLeft);
    std::printf("bomb_level_ticks: %zu count\n", bombTicks.size());
    std::printf("bomb_level_tick_work_median: %.4f ms\n", percentile(bombTicks, 0.5));
    std::printf("bomb_level_tick_work_max: %.4f ms\n", maxOf(bombTicks));
    std::printf("bomb_level_ticks_over_10ms: %d count\n",
                int(std::count_if(bombTicks.begin(), bombTicks.end(), [&](double v) { return v > kFrameGoalMs; })));
    // Goal: no tick of the bomb level over 10 ms; below 1 meets it.
    std::printf("bomb_level_tick_work_max_vs_goal: %.2f ratio\n", maxOf(bombTicks) / kFrameGoalMs);
    return 0;
}
