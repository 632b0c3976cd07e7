// Deferred drawing must give the frames that composing every frame gives: in
// the back end alone, with a frame skipped and one drawn on top of the last,
// and in the real game.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Backend.h"
#include "DeferredDrawing.h"
#include "Harness.h"
#include "Random.h"
#include "XParticles.h"
#include "menus/MenuFixture.h"

namespace {

// A solid quad of one colour (0xAABBGGRR).
TDrawBatch quad(float X0, float Y0, float X1, float Y1, uint32_t Color) {
    TDrawBatch b;
    b.Blend = 1;
    b.Clip = TRect{0, 0, 64, 32};
    b.Vertices = {{X0, Y0, Color, 0, 0}, {X1, Y0, Color, 1, 0}, {X1, Y1, Color, 1, 1}, {X0, Y1, Color, 0, 1}};
    b.Indices = {0, 1, 2, 0, 2, 3};
    b.Shapes = {4};
    return b;
}

// Four frames: the first looked at, the second and third not, the fourth
// drawn on top of the third and looked at after its present.
std::vector<std::vector<uint32_t>> backendFrames(bool Deferred) {
    DeferredSwitch mode(Deferred);
    std::unique_ptr<TDrawBackend> b = MakeSoftwareBackend(nullptr, 64, 32);
    EXPECT_EQ(IsDeferring(b.get()), Deferred);
    std::vector<std::vector<uint32_t>> looks;
    // A look reads the frame before its present, as a device keeping its frames
    // does, or (Later) after it, as the harness does when drawing is deferred.
    auto frame = [&](bool Clear, std::vector<TDrawBatch> Batches, bool Look, bool Later = false) {
        b->Begin(0xFF000000u, Clear);
        b->Submit(Batches);
        std::vector<uint32_t> px;
        if (Look && !(Later && Deferred)) b->ReadFrame(px);
        b->Present();
        if (Look && Later && Deferred) {
            EXPECT_TRUE(ReadPresentedFrame(b.get(), px));
        }
        if (Look) looks.push_back(px);
    };
    frame(true, {quad(0, 0, 16, 16, 0xFF0000FFu)}, true);
    frame(true, {quad(8, 4, 24, 20, 0xFF00FF00u)}, false);
    frame(true, {quad(0, 0, 16, 16, 0xFF0000FFu), quad(30, 8, 40, 30, 0xFFFF0000u)}, false);
    frame(false, {quad(4, 4, 36, 12, 0x80FFFFFFu)}, true, true);
    return looks;
}

TEST(DeferredDrawing, BackEndFramesReadAreTheFramesComposedEveryTime) {
    const auto direct = backendFrames(false);
    const auto deferred = backendFrames(true);
    ASSERT_EQ(direct.size(), 2u);
    EXPECT_EQ(deferred, direct);
    // The last frame blends over the third: its blue square, not the green one of the second.
    const uint32_t overBlue = direct[1][10 * 64 + 35], overBlack = direct[1][10 * 64 + 26];
    EXPECT_EQ(direct[1][20 * 64 + 35], 0xFF0000FFu);
    EXPECT_EQ(direct[1][16 * 64 + 20], 0xFF000000u);
    EXPECT_NE(overBlue, overBlack);
    EXPECT_NE(overBlue, 0xFFFFFFFFu);
    EXPECT_EQ(overBlue & 0xFFu, 0xFFu);
}

// The real game on its compiled data: logos, the main menu and its effects,
// the difficulty screen; frames looked at now and then, the same both ways.
std::vector<std::vector<uint32_t>> menuFrames(bool Deferred) {
    DeferredSwitch mode(Deferred);
    MenuRunDir run;
    GameHarness h(run.Path());
    EXPECT_TRUE(h.Started());
    GameRandom().State = 20261218u;
    ParticleSeed = 0;
    std::vector<std::vector<uint32_t>> frames;
    for (int ticks : {1, 59, 180, 190, 55}) {
        h.Step(ticks);
        frames.push_back(h.Frame());
    }
    ClickAt(h, 400, 300);
    h.Step(30);
    frames.push_back(h.Frame());
    return frames;
}

TEST(DeferredDrawing, GameFramesLookedAtAreTheFramesDrawnEveryTick) {
    const auto direct = menuFrames(false);
    const auto deferred = menuFrames(true);
    ASSERT_EQ(deferred.size(), direct.size());
    for (std::size_t i = 0; i < direct.size(); ++i) {
        ASSERT_EQ(direct[i].size(), 800u * 600u) << "look " << i;
        EXPECT_TRUE(deferred[i] == direct[i]) << "look " << i;
    }
}

}  // namespace
