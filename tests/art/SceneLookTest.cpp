// The cages, the pause and the end of the game on the compiled pictures and
// effects; frames are saved under the build directory (art-frames/) for review.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "Cages.h"
#include "GameClasses.h"
#include "Harness.h"
#include "PlayStates.h"
#include "Random.h"
#include "SceneryData.h"
#include "States.h"
#include "Unit1.h"
#include "XParticles.h"

namespace {

std::string framesDir() {
    const std::string d = std::string(TALLOWICK_RUN_DIR) + "/../art-frames";
    std::filesystem::create_directories(d);
    return d;
}

std::vector<uint32_t> region(const GameHarness& H, const TRect& R) {
    std::vector<uint32_t> px;
    for (int y = R.Top; y < R.Bottom; ++y)
        for (int x = R.Left; x < R.Right; ++x) px.push_back(H.Pixel(x, y));
    return px;
}

int differing(const std::vector<uint32_t>& A, const std::vector<uint32_t>& B) {
    int n = 0;
    for (std::size_t i = 0; i < A.size() && i < B.size(); ++i) n += A[i] != B[i] ? 1 : 0;
    return n;
}

struct SceneLook : ::testing::Test {
    GameHarness h{TALLOWICK_RUN_DIR};
    TForm1& f = h.Form();
    void SetUp() override {
        ASSERT_TRUE(h.Started());
        h.Step();
        f.Timer1.Enabled = true;
        GameRandom().State = 20261218u;
    }
};

const char* const kAnimals[4] = {"panda", "lion", "begemot", "gorilla"};

}  // namespace

// Once its door is open, nothing of the cage stands in front of the animal: it
// shows as much of itself as it does out of any cage.
TEST_F(SceneLook, AnOpenCageHidesNothingOfItsAnimal) {
    const TRect area{400, 40, 600, 300};
    for (int kind = 0; kind < 4; ++kind) {
        LayCageStage(f, kind);
        TCage* cage = f.Cage;
        ASSERT_NE(cage, nullptr);
        ASSERT_NE(cage->Animal, nullptr);
        const TRect cageArea = area;
        h.Step(2);
        const std::string name = kAnimals[kind];
        h.SaveFrame(framesDir() + "/cage-" + name + "-shut.png");
        cage->Open();
        h.Step(60);
        ASSERT_EQ(cage->DoorFrame, 8);
        h.SaveFrame(framesDir() + "/cage-" + name + "-open.png");
        // the animal inside the open cage, against the open cage alone
        const auto withAnimal = region(h, cageArea);
        cage->Animal->SetImageName("");
        h.Step();
        const int inCage = differing(withAnimal, region(h, cageArea));
        // the same animal over the same scenery with no cage
        cage->Visible = false;
        h.Step();
        const auto bare = region(h, cageArea);
        auto* loose = new TSprite(f.SpriteEngine.get());
        loose->SetImageName(name);
        loose->X = float(cage->Animal->X);
        loose->Y = float(cage->Animal->Y);
        loose->SetZ(130);
        h.Step();
        const int free = differing(region(h, cageArea), bare);
        ASSERT_GT(free, 1000) << name;
        EXPECT_GE(inCage, free * 97 / 100) << name << ": " << inCage << " of " << free << " pixels show";
    }
}

// The pause word is a title: a light face on a dark rim, as big as the others.
TEST_F(SceneLook, PauseIsATitle) {
    LayCageStage(f, -1);
    EnterState(gsPause);
    h.Step(2);
    h.SaveFrame(framesDir() + "/pause.png");
    double darkest = 1, lightest = 0;
    int rows = 0;
    for (int y = 270; y < 360; ++y) {
        bool any = false;
        for (int x = 250; x < 550; ++x) {
            const uint32_t p = h.Pixel(x, y);
            const int r = p >> 16 & 255, g = p >> 8 & 255, b = p & 255;
            // the word's own colours: no sky blue or leaf green
            if (b > r || g > r) continue;
            any = true;
            darkest = std::min(darkest, (r + g + b) / 765.0);
            lightest = std::max(lightest, (r + g + b) / 765.0);
        }
        rows += any ? 1 : 0;
    }
    EXPECT_LT(darkest, 0.12);
    EXPECT_GT(lightest, 0.75);
    EXPECT_GE(rows, 40);
}

// The end of the game: fireworks all over the picture, one burst every 20
// ticks, each still bright a fair while after it went up.
TEST_F(SceneLook, TheEndingCelebratesWithFireworks) {
    LayCageStage(f, -1);
    for (int i = 0; i < f.SpriteEngine->Count(); ++i)
        if (f.SpriteEngine->Items(i) != f.CursorSprite) f.SpriteEngine->Items(i)->Dead();
    f.SpriteEngine->Dead();
    EndGameShow();
    h.Step(1);
    const auto plain = region(h, TRect{0, 0, 800, 600});
    int least = 800 * 600;
    for (int tick = 1; tick <= 360; ++tick) {
        h.Step();
        if (tick % 60 == 0) {
            h.SaveFrame(framesDir() + "/ending" + std::to_string(tick) + ".png");
            least = std::min(least, differing(region(h, TRect{0, 0, 800, 600}), plain));
        }
    }
    EXPECT_GT(least, 6000) << "pixels lit by the fireworks";
    EXPECT_LT(ParticleManager->Count(), 5 + 10);  // the stage's waterfalls and a few bursts
}

// The ball stands out wherever it is over the field: over the sky, the clouds,
// the waterfall, the rock and the jungle its pixels differ well from what they
// cover (the cage, under the blocks of its stages, aside).
TEST_F(SceneLook, TheBallStandsOutOverTheWholeField) {
    LayCageStage(f, -1);
    h.Step(30);
    std::vector<TSprite*> balls;
    for (int y = 4; y < 520; y += 24)
        for (int x = 180; x < 786; x += 24) {
            if (x > 420 && x < 600 && y > 100 && y < 250) continue;
            auto* b = new TSprite(f.SpriteEngine.get());
            b->SetImageName("ball");
            b->X = float(x);
            b->Y = float(y);
            b->SetZ(510);
            b->Visible = false;
            balls.push_back(b);
        }
    h.Step();
    const auto field = region(h, TRect{0, 0, 800, 600});
    for (TSprite* b : balls) b->Visible = true;
    h.Step();
    h.SaveFrame(framesDir() + "/balls.png");
    const auto shown = region(h, TRect{0, 0, 800, 600});
    // the share of each ball's box that differs clearly from what it covers
    int weakest = 144, overWater = 144;
    TPoint at;
    for (TSprite* b : balls) {
        int clear = 0;
        for (int dy = 0; dy < 12; ++dy)
            for (int dx = 0; dx < 12; ++dx) {
                const std::size_t i = std::size_t(int(b->Y) + dy) * 800 + std::size_t(int(b->X) + dx);
                const uint32_t p = shown[i], q = field[i];
                const double dr = double(p >> 16 & 255) - double(q >> 16 & 255),
                             dg = double(p >> 8 & 255) - double(q >> 8 & 255), db = double(p & 255) - double(q & 255);
                clear += std::sqrt(dr * dr + dg * dg + db * db) >= 100 ? 1 : 0;
            }
        if (clear < weakest) weakest = clear, at = {int(b->X), int(b->Y)};
        if (b->X > 260 && b->X < 350 && b->Y > 140 && b->Y < 470) overWater = std::min(overWater, clear);
    }
    EXPECT_GE(weakest, 60) << "at " << at.X << "," << at.Y;
    EXPECT_GE(overWater, 90);
}
