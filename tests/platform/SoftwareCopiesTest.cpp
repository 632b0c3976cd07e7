// What the software back end keeps from frame to frame to draw faster: the
// copies of small scaled sprites resampled once for each whole-pixel size, the
// turn of large turned pictures snapped to half-pixel steps and their samples
// kept while it stays, the opaque tiles of a still picture copied rather than
// blended, and the opacity of its tiles.
#include <gtest/gtest.h>

#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "Backend.h"
#include "Compositor.h"
#include "DeferredDrawing.h"
#include "FrameSurface.h"
#include "QuadGeometry.h"
#include "SoftwareScene.h"
#include "SoftwareTexture.h"
#include "SpriteSampler.h"
#include "Texture.h"

namespace {

constexpr int kW = 160, kH = 120;

void paint(TGfxTexture& T, uint32_t Seed, bool Translucent) {
    std::mt19937 rng(Seed);
    int pitch = 0;
    uint32_t* px = T.Lock(pitch);
    for (int y = 0; y < T.Height(); ++y)
        for (int x = 0; x < T.Width(); ++x) {
            const uint32_t c = uint32_t(rng()) & 0xFFFFFFu;
            const uint32_t a = !Translucent ? 255u : (x + y) % 7 == 0 ? 0u : 40u + (x * 13 + y * 7) % 216u;
            px[y * pitch + x] = a << 24 | c;
        }
    T.Unlock();
}

TDrawBatch quad(TGfxTexture* T, const float (&P)[4][2], uint32_t Color, int Blend, bool MirrorU = false) {
    TDrawBatch b;
    b.Texture = T;
    b.Blend = Blend;
    b.Linear = true;
    b.Clip = TRect{0, 0, kW, kH};
    const float u0 = MirrorU ? 1 : 0, u1 = MirrorU ? 0 : 1;
    const float uv[4][2] = {{u0, 0}, {u1, 0}, {u1, 1}, {u0, 1}};
    for (int i = 0; i < 4; ++i) b.Vertices.push_back({P[i][0], P[i][1], Color, uv[i][0], uv[i][1]});
    b.Indices = {0, 1, 2, 0, 2, 3};
    b.Shapes = {4};
    return b;
}

TDrawBatch rect(TGfxTexture* T, float X, float Y, float W, float H, uint32_t Color = 0xFFFFFFFFu, int Blend = 1,
                bool MirrorU = false) {
    const float p[4][2] = {{X, Y}, {X + W, Y}, {X + W, Y + H}, {X, Y + H}};
    return quad(T, p, Color, Blend, MirrorU);
}

TDrawBatch turned(TGfxTexture* T, float Cx, float Cy, float W, float H, double Degrees) {
    float p[4][2];
    TurnedCorners(Cx, Cy, W, H, Degrees * M_PI / 180, p);
    return quad(T, p, 0xFFFFFFFFu, 1);
}

int largestGap(const std::vector<uint32_t>& A, const std::vector<uint32_t>& B) {
    int worst = 0;
    for (std::size_t i = 0; i < A.size(); ++i)
        for (int s = 0; s < 24; s += 8) worst = std::max(worst, std::abs(int(A[i] >> s & 0xFF) - int(B[i] >> s & 0xFF)));
    return worst;
}

std::vector<uint32_t> drawn(std::vector<TDrawBatch> Batches, TDrawBackend* Backend = nullptr) {
    return DrawnFrame(std::move(Batches), kW, kH, 0xFF304050u, Backend);
}

// A small filtered sprite drawn at a scale other than 1 comes out as the sampler
// draws it over the whole pixels its centres cover: shrunk and grown, tinted,
// added, mirrored, at fractional places, and through a clip that cuts it.
TEST(SoftwareCopies, AScaledSpriteIsTheSamplersOwnOverTheWholePixelsItCovers) {
    TGfxTexture drop(32, 32);
    paint(drop, 3, true);
    struct Case {
        float X, Y, W, H;
        uint32_t Color;
        int Blend;
        bool Mirror;
        int ClipX;  // the clip's left edge
    } cases[] = {
        {10.4f, 20.7f, 17.3f, 17.3f, 0xFFFFFFFFu, 1, false, 0}, {30.5f, 8.5f, 45.6f, 40.2f, 0xD0FFF8E8u, 1, false, 0},
        {5.2f, 60.9f, 12.0f, 21.5f, 0xC0FFE9BFu, 2, false, 0},  {70.8f, 50.1f, 19.9f, 19.9f, 0xFFFFFFFFu, 1, true, 0},
        {40.3f, 70.6f, 33.3f, 25.0f, 0x80FF8040u, 1, false, 57},
    };
    for (const Case& c : cases) {
        TDrawBatch b = rect(&drop, c.X, c.Y, c.W, c.H, c.Color, c.Blend, c.Mirror);
        b.Clip.Left = c.ClipX;
        int x0, x1, y0, y1;
        CentreSpan(c.X, c.X + c.W, x0, x1);
        CentreSpan(c.Y, c.Y + c.H, y0, y1);
        TDrawBatch whole = rect(&drop, float(x0), float(y0), float(x1 - x0), float(y1 - y0), c.Color, c.Blend, c.Mirror);
        whole.Clip.Left = c.ClipX;
        // The sampler itself, without the copies, over the whole pixels.
        TFrameSurface exact(kW, kH), fast(kW, kH);
        pixman_region32_t clip;
        pixman_region32_init_rect(&clip, c.ClipX, 0, unsigned(kW - c.ClipX), kH);
        const pixman_box32_t all{c.ClipX, 0, kW, kH};
        TSpriteStamps stamps;
        DrawShape(exact, whole, whole.Vertices.data(), 4, all, clip);
        DrawShape(fast, b, b.Vertices.data(), 4, all, clip, &stamps);
        DrawShape(fast, b, b.Vertices.data(), 4, all, clip, &stamps);  // a second time from the copy kept
        DrawShape(exact, whole, whole.Vertices.data(), 4, all, clip);
        pixman_region32_fini(&clip);
        EXPECT_LE(largestGap(exact.Bits, fast.Bits), 1) << "sprite at " << c.X << ", " << c.Y;
        EXPECT_GT(std::count_if(fast.Bits.begin(), fast.Bits.end(), [](uint32_t p) { return (p & 0xFFFFFF) != 0; }), 100);
        EXPECT_GT(stamps.Texels(), 0u);
    }
}

// Copies follow their texture: new texels, or a new texture where a freed one
// was, are drawn anew (a small scaled sprite, and a large turned picture).
TEST(SoftwareCopies, ACopyIsMadeAnewWhenItsTextureChanges) {
    for (bool large : {false, true}) {
        TGfxTexture t(32, 32);
        paint(t, 1, true);
        auto scene = [&] {
            return std::vector<TDrawBatch>{large ? turned(&t, 80, 60, 120, 70, 20) : rect(&t, 20.5f, 30.2f, 21, 21)};
        };
        std::unique_ptr<TDrawBackend> kept = CreateSoftwareBackend(nullptr, kW, kH, true);
        const std::vector<uint32_t> first = drawn(scene(), kept.get());
        paint(t, 2, true);
        const std::vector<uint32_t> second = drawn(scene(), kept.get());
        EXPECT_NE(first, second);
        EXPECT_EQ(second, drawn(scene())) << (large ? "turned" : "scaled");
    }
}

// A large filtered turned rectangle snaps to the same corners for turns that
// move them by less than about half a pixel, stays a rectangle of its size
// within a quarter pixel of where it was asked for; other quads are left alone.
TEST(SoftwareCopies, TurnedPicturesSnapTheirTurnToHalfPixelSteps) {
    auto corners = [](float Cx, float Cy, float W, float H, double Radians, TCanvasVertex (&V)[4]) {
        float p[4][2];
        TurnedCorners(Cx, Cy, W, H, Radians, p);
        for (int i = 0; i < 4; ++i) V[i] = {p[i][0], p[i][1], 0, 0, 0};
    };
    TCanvasVertex a[4], b[4], asked[4];
    // 200 by 100: the corners are 112 pixels out, a step of 1/224 turns them by half a pixel.
    const double base = 1.0472 + 0.5 / 224;
    corners(240, 620, 200, 100, base + 0.0004, a);
    corners(240, 620, 200, 100, base - 0.0004, b);
    std::copy(a, a + 4, asked);
    ASSERT_TRUE(SnapTurn(a));
    ASSERT_TRUE(SnapTurn(b));
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(a[i].X, b[i].X);
        EXPECT_EQ(a[i].Y, b[i].Y);
        EXPECT_LE(std::hypot(a[i].X - asked[i].X, a[i].Y - asked[i].Y), 0.26f) << "corner " << i;
    }
    EXPECT_NEAR(std::hypot(a[1].X - a[0].X, a[1].Y - a[0].Y), 200, 1e-3);
    EXPECT_NEAR(std::hypot(a[3].X - a[0].X, a[3].Y - a[0].Y), 100, 1e-3);
    EXPECT_NEAR((a[1].X - a[0].X) * (a[3].X - a[0].X) + (a[1].Y - a[0].Y) * (a[3].Y - a[0].Y), 0, 0.05);
    // A turn over a step on: other corners.
    corners(240, 620, 200, 100, base + 0.0004 + 1.0 / 224, b);
    ASSERT_TRUE(SnapTurn(b));
    EXPECT_NE(a[1].X, b[1].X);

    TCanvasVertex upright[4], small[4], skewed[4];
    corners(50, 50, 100, 40, 0, upright);
    corners(50, 50, 40, 30, 0.3, small);
    corners(50, 50, 100, 40, 0.3, skewed);
    skewed[2].X += 3;
    for (TCanvasVertex* v : {upright, small, skewed}) {
        TCanvasVertex before[4];
        std::copy(v, v + 4, before);
        EXPECT_FALSE(SnapTurn(v));
        for (int i = 0; i < 4; ++i) EXPECT_TRUE(v[i].X == before[i].X && v[i].Y == before[i].Y);
    }
}

// A large picture turning slowly over things that move beneath it, its texels
// changed half way: the frames redrawn where they changed, from the picture's
// kept samples, are those drawn whole.
TEST(SoftwareCopies, ASlowlyTurningPictureOverMovingThingsDrawsAlikeEveryFrame) {
    DeferredSwitch direct{false};
    TGfxTexture leaf(100, 50), spot(16, 16);
    paint(leaf, 4, true);
    paint(spot, 5, false);
    std::unique_ptr<TDrawBackend> damage = CreateSoftwareBackend(nullptr, kW, kH, true);
    for (int i = 0; i < 30; ++i) {
        if (i == 15) paint(leaf, 6, true);
        std::vector<TDrawBatch> s{rect(&spot, float(20 + i * 3), 50, 16, 16), rect(&spot, 60, float(10 + i * 2), 24, 24),
                                  turned(&leaf, 80, 60, 100, 50, 25 + 3 * std::sin(i * 0.05))};
        ASSERT_EQ(drawn(s, damage.get()), drawn(s)) << "frame " << i;
    }
}

// A large picture copied texel for pixel, moved by fractions of a pixel: drawn
// at the whole pixels its centres fall on as before, and found changed only when
// those move.
TEST(SoftwareCopies, APictureMovingByFractionsOfAPixelChangesWhenItsPixelsDo) {
    DeferredSwitch direct{false};
    TGfxTexture strip(200, 130);
    paint(strip, 10, false);
    std::unique_ptr<TDrawBackend> damage = CreateSoftwareBackend(nullptr, kW, kH, true);
    struct Step {
        float X;
        bool Changes;
    } steps[] = {{-20.5f, true}, {-20.25f, true}, {-20.0f, false}, {-19.5f, false}, {-19.25f, true}};
    for (const Step& st : steps) {
        const TDrawBatch b = rect(&strip, st.X, -5, 200, 130);
        const std::vector<uint32_t> frame = drawn({b}, damage.get());
        EXPECT_EQ(damage->PresentedPixels() > 0, st.Changes) << "at " << st.X;
        // The compositor itself, given the corners as they were asked for.
        TFrameSurface exact(kW, kH);
        pixman_region32_t clip;
        pixman_region32_init_rect(&clip, 0, 0, kW, kH);
        FillFrame(exact, 0xFF304050u);
        DrawShape(exact, b, b.Vertices.data(), 4, pixman_box32_t{0, 0, kW, kH}, clip);
        pixman_region32_fini(&clip);
        for (uint32_t& p : exact.Bits) p |= 0xFF000000u;
        EXPECT_EQ(frame, exact.Bits) << "at " << st.X;
    }
}

// A still picture with opaque and translucent tiles, copied texel for pixel
// over what lies beneath, gives exactly what blending it all would.
TEST(SoftwareCopies, OpaqueTilesOfABlendedPictureAreCopiesOfIt) {
    TGfxTexture under(kW, kH), picture(kW, kH);
    paint(under, 7, false);
    paint(picture, 8, false);
    int pitch = 0;
    uint32_t* px = picture.Lock(pitch);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            if (y >= 40 || x >= 100) px[y * pitch + x] = (y > 80 ? 0u : 0x60u + uint32_t(x % 90)) << 24 | (px[y * pitch + x] & 0xFFFFFF);
    picture.Unlock();
    const std::vector<uint32_t> beneath = drawn({rect(&under, 0, 0, kW, kH)});
    const std::vector<uint32_t> both = drawn({rect(&under, 0, 0, kW, kH), rect(&picture, 0, 0, kW, kH)});
    // The picture blended over all of what lay beneath, by pixman itself.
    std::vector<uint32_t> expect = beneath;
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_x8r8g8b8, kW, kH, expect.data(), kW * 4);
    pixman_image_composite32(PIXMAN_OP_OVER, SoftCopyOf(picture)->Image(), nullptr, dst, 0, 0, 0, 0, 0, 0, kW, kH);
    pixman_image_unref(dst);
    int differ = 0;
    for (std::size_t i = 0; i < both.size(); ++i) differ += (both[i] & 0xFFFFFF) != (expect[i] & 0xFFFFFF);
    EXPECT_EQ(differ, 0);
}

// Tiles a picture hides are known from its texels as they are now: a hole made
// in it shows the moving thing beneath, and closing it hides it again.
TEST(SoftwareCopies, TilesAPictureHidesFollowItsTexels) {
    DeferredSwitch direct{false};
    TGfxTexture cover(kW, kH);
    paint(cover, 9, false);
    std::unique_ptr<TDrawBackend> damage = CreateSoftwareBackend(nullptr, kW, kH, true);
    auto hole = [&](bool Open) {
        int pitch = 0;
        uint32_t* px = cover.Lock(pitch);
        for (int y = 32; y < 64; ++y)
            for (int x = 48; x < 96; ++x) px[y * pitch + x] = (Open ? 0u : 0xFF000000u) | (px[y * pitch + x] & 0xFFFFFF);
        cover.Unlock();
    };
    // A corner always open: the picture is never opaque all over.
    int pitch = 0;
    uint32_t* px = cover.Lock(pitch);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) px[y * pitch + x] = 0;
    cover.Unlock();
    for (int i = 0; i < 12; ++i) {
        if (i == 3) hole(true);
        if (i == 8) hole(false);
        // A large shape beneath, drawn only where it is not hidden, in a new colour each frame.
        std::vector<TDrawBatch> s{rect(nullptr, 0, 16, kW, 80, 0xFF000000u | uint32_t(i * 0x151515)),
                                  rect(&cover, 0, 0, kW, kH)};
        ASSERT_EQ(drawn(s, damage.get()), drawn(s)) << "frame " << i;
    }
}

}  // namespace
