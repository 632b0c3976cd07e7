// The software back end redraws only what changed: frames built from small
// scenes, replayed through it and through a back end that redraws every frame
// whole, must come out the same.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "Backend.h"
#include "DeferredDrawing.h"
#include "SoftwareScene.h"
#include "Texture.h"

namespace {

constexpr int kW = 160, kH = 120;

void fill(TGfxTexture& T, uint32_t Argb, int HoleX = -1, int HoleY = -1, int HoleSize = 0) {
    int pitch = 0;
    uint32_t* px = T.Lock(pitch);
    for (int y = 0; y < T.Height(); ++y)
        for (int x = 0; x < T.Width(); ++x) {
            const bool hole = x >= HoleX && x < HoleX + HoleSize && y >= HoleY && y < HoleY + HoleSize;
            px[y * pitch + x] = hole ? 0u : Argb;
        }
    T.Unlock();
}

// A quad of texture T (or of a solid colour) with its corners at P, in frame order.
TDrawBatch quad(TGfxTexture* T, const float (&P)[4][2], uint32_t Color = 0xFFFFFFFFu) {
    TDrawBatch b;
    b.Texture = T;
    b.Linear = true;
    static const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) b.Vertices.push_back({P[i][0], P[i][1], Color, uv[i][0], uv[i][1]});
    b.Indices = {0, 1, 2, 0, 2, 3};
    b.Shapes = {4};
    return b;
}

TDrawBatch rect(TGfxTexture* T, float X, float Y, float W, float H, uint32_t Color = 0xFFFFFFFFu) {
    const float p[4][2] = {{X, Y}, {X + W, Y}, {X + W, Y + H}, {X, Y + H}};
    return quad(T, p, Color);
}

// A W by H rectangle about (Cx, Cy) turned by Degrees.
TDrawBatch turned(TGfxTexture* T, float Cx, float Cy, float W, float H, double Degrees) {
    float p[4][2];
    TurnedCorners(Cx, Cy, W, H, Degrees * M_PI / 180, p);
    return quad(T, p);
}

struct Pair {
    DeferredSwitch direct{false};  // the back end's own damage tracking
    std::unique_ptr<TDrawBackend> damage = CreateSoftwareBackend(nullptr, kW, kH, true);
    std::unique_ptr<TDrawBackend> whole = CreateSoftwareBackend(nullptr, kW, kH, false);
    int frames = 0;
    // Draws one frame through both; false when they differ. Shown: the pixels presented anew.
    bool frame(const std::vector<TDrawBatch>& Batches, int64_t* Shown = nullptr) {
        ++frames;
        std::vector<uint32_t> a, b;
        for (TDrawBackend* x : {damage.get(), whole.get()}) {
            std::vector<TDrawBatch> copy = Batches;
            x->Begin(0xFF204060u, true);
            x->Submit(copy);
            x->ReadFrame(x == damage.get() ? a : b);
            x->Present();
        }
        if (Shown) *Shown = damage->PresentedPixels();
        return a == b;
    }
};

TEST(SoftwareDamage, AChangeUnderAnOpaquePictureShowsNothingAndComesBackWhenItGoes) {
    TGfxTexture cover(kW, kH);
    fill(cover, 0xFF808080u, 40, 16, 32);  // opaque but for a 32 by 32 hole
    Pair p;
    int64_t shown = 0;
    auto scene = [&](float X, bool Covered) {
        std::vector<TDrawBatch> s{rect(nullptr, X, 20, 12, 12, 0xFF00FF00u)};
        if (Covered) s.push_back(rect(&cover, 0, 0, kW, kH));
        return s;
    };
    ASSERT_TRUE(p.frame(scene(100, true)));
    // Moved beneath the opaque part: nothing to show.
    ASSERT_TRUE(p.frame(scene(110, true), &shown));
    EXPECT_EQ(shown, 0);
    // Into the hole: shown, and only around it.
    ASSERT_TRUE(p.frame(scene(50, true), &shown));
    EXPECT_GT(shown, 0);
    EXPECT_LE(shown, 4 * 16 * 16 * 4);
    // The cover taken away, and the shape moved back under where it was.
    ASSERT_TRUE(p.frame(scene(110, false), &shown));
    EXPECT_GT(shown, 0);
    ASSERT_TRUE(p.frame(scene(110, true)));
}

TEST(SoftwareDamage, APictureInTheMemoryOfAFreedOneIsDrawnAnew) {
    std::optional<TGfxTexture> t;
    t.emplace(32, 32);
    fill(*t, 0xFFFF0000u);
    Pair p;
    ASSERT_TRUE(p.frame({rect(&*t, 10, 10, 32, 32)}));
    t.reset();
    t.emplace(32, 32);  // the same address, fresh content
    fill(*t, 0xFF0000FFu);
    EXPECT_TRUE(p.frame({rect(&*t, 10, 10, 32, 32)}));
}

TEST(SoftwareDamage, ASwayingSlantedPictureMarksLessThanItsBoundsAndDrawsAlike) {
    TGfxTexture stem(8, 100);
    fill(stem, 0xC0A0FF40u);
    Pair p;
    int64_t shown = 0, most = 0;
    for (int i = 0; i < 12; ++i) {
        const double angle = 30 + 4 * std::sin(i * 0.7);
        ASSERT_TRUE(p.frame({turned(&stem, 80, 60, 8, 100, angle)}, &shown)) << "frame " << i;
        if (i > 0) most = std::max(most, shown);
    }
    // The outline's bounds are some 60 by 95 pixels; its tiles along the rows far fewer.
    EXPECT_GT(most, 0);
    EXPECT_LT(most, 48 * 112);
}

TEST(SoftwareDamage, ScenesOfManyShapesDrawAlikeEveryFrame) {
    TGfxTexture back(kW, kH), leaf(40, 24), spot(8, 8);
    fill(back, 0xFF336699u, 64, 32, 48);
    fill(leaf, 0x80FFCC00u);
    fill(spot, 0xFFFFFFFFu);
    Pair p;
    for (int i = 0; i < 40; ++i) {
        std::vector<TDrawBatch> s;
        s.push_back(rect(nullptr, float(i % 7) * 0.5f, 0, kW, 40, 0xFF102030u));  // a sky band moving by half pixels
        s.push_back(rect(&back, 0, 0, kW, kH));
        s.push_back(turned(&leaf, 70, 50, 40, 24, i * 9.0));
        for (int k = 0; k < 5; ++k) s.push_back(rect(&spot, float((i * 3 + k * 29) % kW), float(k * 23), 8, 8, 0x80FF8040u));
        if (i % 10 < 5) s.push_back(rect(nullptr, 0, 0, kW, kH, uint32_t(i * 20) << 24));  // a fade
        ASSERT_TRUE(p.frame(s)) << "frame " << i;
    }
}

}  // namespace

// Two different shapes whose descriptions mix to the same 64 bits: the colour's
// low half and the texture position's high half overlap in one word, so red at
// u = 0 and another colour at u = 1 (ignored without a texture) once gave one key.
TEST(SoftwareDamage, ShapesAreComparedByWhatTheyDrawNotByTheirKey) {
    auto square = [](uint32_t Color, float U) {
        TDrawBatch b = rect(nullptr, 40, 40, 32, 32, Color);
        for (TCanvasVertex& v : b.Vertices) v.U = U, v.V = 0;
        return b;
    };
    const uint32_t red = 0xFF0000FFu, other = red ^ 0x3F80u;  // 1.0f is 0x3F800000
    Pair p;
    int64_t shown = 0;
    ASSERT_TRUE(p.frame({square(red, 0)}));
    EXPECT_TRUE(p.frame({square(other, 1.0f)}, &shown));
    EXPECT_GE(shown, 32 * 32);
}

// Positions and texture positions far beyond any int (damaged data: a huge text
// offset or glyph width) are cut before they become integers: nothing is drawn
// for them, and the frame around them is drawn alike with and without damage.
TEST(SoftwareDamage, ShapesFarBeyondTheFrameAreCutBeforeTheyBecomeIntegers) {
    TGfxTexture t(16, 16);
    fill(t, 0xFF40C080u);
    const float big = 2147483648.0f, huge = 1e30f, inf = INFINITY;
    const struct {
        float X, Y, W, H, U;
    } cases[] = {
        {big, 10, 20, 20, 1},     {-big, 10, 20, 20, 1},    {10, big, 20, 20, 1},  {-huge, -huge, 2 * huge, 2 * huge, 1},
        {10, 10, huge, huge, 1},  {10, 10, 20, 20, huge},   {10, 10, 20, 20, -huge}, {-inf, 10, inf, 20, 1},
        {10, 10, 20, 20, NAN},    {big, big, big, big, huge},
    };
    Pair p;
    for (bool textured : {false, true})
        for (const auto& c : cases) {
            TDrawBatch b = rect(textured ? &t : nullptr, c.X, c.Y, c.W, c.H, 0xFFFFFFFFu);
            b.Vertices[1].U = b.Vertices[2].U = c.U;
            TDrawBatch slanted = b;
            slanted.Vertices[2].X += 7;  // not upright
            EXPECT_TRUE(p.frame({rect(nullptr, 40, 40, 30, 30, 0xFF0000FFu), b, slanted}))
                << c.X << " " << c.Y << " " << c.W << " " << c.H << " " << c.U << " textured " << textured;
            EXPECT_TRUE(p.frame({rect(nullptr, 44, 40, 30, 30, 0xFF0000FFu)}));
        }
}
