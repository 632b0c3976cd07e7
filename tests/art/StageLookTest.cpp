// The hand-laid stage played on the compiled pictures and effects, with the
// scenery placed where the level build puts it; frames are saved under the
// build directory (art-frames/) for review.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "GameClasses.h"
#include "Harness.h"
#include "menus/MenuFixture.h"
#include "Random.h"
#include "TestStage.h"
#include "Unit1.h"
#include "XParticles.h"

namespace {

// The sign of AngleDeg picks one of two modes. The default of -1 leaves the sprite unrotated and
// not centred, while 0 or more centres it, sets draw mode 1 and turns degrees into radians, so
// even a plain 0 differs from leaving the argument out. The engine owns the new sprite and frees
// it.
TSprite* Place(TForm1& F, const char* Image, float X, float Y, int Z, int Pattern = 0, double AngleDeg = -1) {
    auto* s = new TSprite(F.SpriteEngine.get());
    s->SetImageName(Image);
    s->SetPatternIndex(Pattern);
    s->SetZ(Z);
    s->X = X;
    s->Y = Y;
    s->Centred = AngleDeg >= 0;
    if (AngleDeg >= 0) {
        s->SetDrawMode(1);
        s->Angle = static_cast<float>(AngleDeg * M_PI / 180);
    }
    return s;
}

// Lower depths are drawn first: sky 1, background 2, leaves 10, panel 100. Among equal depths the
// newest sprite is drawn first, so the leafer, created after the leaves at the same depth, lies
// beneath them.
void AddScenery(TForm1& F) {
    for (float x : {-600.0f, 200.0f, 1000.0f}) Place(F, "sky", x, 0, 1);
    Place(F, "backgame", 0, 0, 2);
    const struct {
        int Kind;
        float X, Y, Angle;
    } leaves[] = {{0, 240, 620, 60}, {1, 710, 580, 0}, {2, 450, 620, 330}, {3, 190, 174, 90}, {4, 185, 52, 130}};
    for (const auto& l : leaves) Place(F, "leafs", l.X, l.Y, 10, l.Kind, l.Angle);
    Place(F, "leafer", 150, 450, 10, 0, 0);
    Place(F, "panel", 0, 0, 100);
    Place(F, "k1el4", 83 - 32, 84 - 16, 720);
    for (TPoint2 p : {TPoint2{310, 140}, TPoint2{290, 140}, TPoint2{330, 140}, TPoint2{270, 140}, TPoint2{350, 150}})
        ParticleManager->Spawn("Waterfall.pss", p);
}

}  // namespace

TEST(StageLook, SceneryPanelAndPlayOnTheCompiledData) {
    const std::string frames = std::string(TALLOWICK_RUN_DIR) + "/../art-frames";
    std::filesystem::create_directories(frames);
    // The run directory is declared before the harness that works in it, so it is destroyed after
    // it.
    MenuRunDir run(true);
    GameHarness h(run.Path());
    ASSERT_TRUE(h.Started());
    TForm1& f = h.Form();
    h.Step();
    // A fixed seed, set before the stage is built, makes the random draws repeat from run to run.
    GameRandom().State = 20261218u;
    BuildTestStage(f, false);
    AddScenery(f);
    f.Timer1.Enabled = true;
    GameState = gsPlay;
    bool left = false, right = false, fire = false;
    // Sends an event only when the wanted state changes: a key wanted on ticks 5 to 7 gives one
    // KeyDown at 5 and one KeyUp at 8.
    auto press = [&](bool& Held, bool Want, SDL_Scancode Code) {
        if (Held == Want) return;
        Want ? h.KeyDown(Code) : h.KeyUp(Code);
        Held = Want;
    };
    for (int tick = 1; tick <= 900; ++tick) {
        // A lost life must not end the run: both flags are cleared and a held ball is put on the
        // bat before BotKeys looks at the stage.
        if (f.LifeLost || f.LastLifeLost) {
            f.LifeLost = f.LastLifeLost = false;
            f.Balls[0] = new TBall(f.SpriteEngine.get(), 0, f.Bat->X + 40, f.Bat->Y - 12, false, false);
            f.Balls[0]->Held = true;
        }
        const TBotKeys k = BotKeys(f);
        press(left, k.Left, SDL_SCANCODE_LEFT);
        press(right, k.Right, SDL_SCANCODE_RIGHT);
        press(fire, k.Fire, SDL_SCANCODE_SPACE);
        h.Step();
        if (tick == 2 || tick % 150 == 0) h.SaveFrame(frames + "/tick" + std::to_string(tick) + ".png");
    }
    // the panel is wood, the sky shows above the jungle, the waterfall is light
    auto rgb = [&](int X, int Y) {
        uint32_t p = h.Pixel(X, Y);
        return std::array<int, 3>{int(p >> 16 & 255), int(p >> 8 & 255), int(p & 255)};
    };
    auto wood = rgb(80, 420);
    EXPECT_TRUE(wood[0] > wood[1] && wood[1] > wood[2]) << wood[0] << " " << wood[1] << " " << wood[2];
    auto sky = rgb(440, 8);
    EXPECT_GT(sky[2], sky[0]);
    auto water = rgb(310, 300);
    // The three channels must average more than 170, a sum above 510.
    EXPECT_GT(water[0] + water[1] + water[2], 3 * 170);
}

// Every effect at once over the stage scenery, a few frames after it started.
TEST(StageLook, EveryEffectSpawnsAndShows) {
    const std::string frames = std::string(TALLOWICK_RUN_DIR) + "/../art-frames";
    std::filesystem::create_directories(frames);
    MenuRunDir run(true);
    GameHarness h(run.Path());
    ASSERT_TRUE(h.Started());
    TForm1& f = h.Form();
    h.Step();
    BuildTestStage(f, false);
    AddScenery(f);
    GameState = gsPlay;
    // Order matters: the last check expects the first 15 names, up to GetLife, to have ended and
    // the five from KeyPart on to be alive. A name added or moved across that border needs the 15
    // changed too.
    const char* effects[] = {"GoldExp",  "2PartExp", "5PartExp",  "RedExp",    "GreenExp",  "BlueExp",   "YellowExp",
                             "BrownExp", "MagentaExp", "3Balls",  "Crush",     "Bonus2Exp", "Bonus3Exp", "BitkaExp",
                             "GetLife",  "KeyPart",  "BallSuper", "Bonus",     "FireSmall", "StLevelTail"};
    std::vector<TParticleHandle> spawned;
    int i = 0;
    for (const char* e : effects) {
        // Five columns 110 apart and rows 100 apart; i = 7 gives column 2, row 1, so the point
        // 450,220.
        TPoint2 at{230.0f + 110 * (i % 5), 120.0f + 100 * (i / 5)};
        spawned.push_back(ParticleManager->Spawn(std::string(e) + ".pss", at));
        EXPECT_TRUE(spawned.back()) << e;
        ++i;
    }
    h.Step(12);
    h.SaveFrame(frames + "/effects12.png");
    h.Step(20);
    h.SaveFrame(frames + "/effects32.png");
    // the bursts are short; the kept trails and flames still burn
    h.Step(120);
    for (size_t k = 0; k < spawned.size(); ++k) EXPECT_EQ(static_cast<bool>(spawned[k]), k >= 15) << effects[k];
}
