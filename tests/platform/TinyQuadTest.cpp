// A textured quad far smaller than its texels still draws the pixel whose
// centre it holds, and nothing else (pixman's fixed-point transform cannot
// hold its scale).
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "Backend.h"
#include "SoftwareScene.h"
#include "Texture.h"

namespace {

TEST(SoftwareBackendQuads, AQuadTooSmallForPixmansTransformDrawsItsPixel) {
    TGfxTexture tex(1024, 1024);
    int pitch = 0;
    uint32_t* px = tex.Lock(pitch);
    for (int y = 0; y < 1024; ++y)
        for (int x = 0; x < 1024; ++x) px[y * pitch + x] = 0xFFFF0000u;
    tex.Unlock();
    std::unique_ptr<TDrawBackend> b = CreateSoftwareBackend(nullptr, 32, 32);
    ASSERT_TRUE(b);
    // Blended and opaque, each around the centre of pixel (10, 10) and 1/50000 of the texture's size.
    for (int blend : {1, 0}) {
        TDrawBatch q;
        q.Texture = &tex;
        q.Blend = blend;
        q.Clip = TRect{0, 0, 32, 32};
        const float a = 10.49f, z = 10.51f;
        q.Vertices = {{a, a, 0xFFFFFFFFu, 0, 0}, {z, a, 0xFFFFFFFFu, 1, 0}, {z, z, 0xFFFFFFFFu, 1, 1},
                      {a, z, 0xFFFFFFFFu, 0, 1}};
        q.Indices = {0, 1, 2, 0, 2, 3};
        q.Shapes = {4};
        std::vector<TDrawBatch> batches{q};
        b->Begin(0xFF000000u, true);
        b->Submit(batches);
        std::vector<uint32_t> frame;
        b->ReadFrame(frame);
        b->Present();
        ASSERT_EQ(frame.size(), 32u * 32u);
        EXPECT_EQ(frame[10 * 32 + 10], 0xFFFF0000u) << "blend " << blend;
        int lit = 0;
        for (uint32_t p : frame) lit += p != 0xFF000000u;
        EXPECT_EQ(lit, 1) << "blend " << blend;
    }
}

}  // namespace

namespace {

// Small quads of each kind the sampler tells apart (texel-aligned, upright at
// half pixels, scaled up and down, mirrored, a quarter turn) drawn over the
// whole frame and again through clip strips of odd widths: with steps that
// 16.16 fixed point holds exactly, a pixel must not depend on where its run
// starts.
TEST(SoftwareBackendQuads, SmallQuadsGiveTheSamePixelsWhereverTheirRunsStart) {
    constexpr int kW = 96, kH = 64;
    std::mt19937 rng(5);
    std::vector<std::unique_ptr<TGfxTexture>> textures;
    for (bool opaque : {true, false}) {
        auto& t = textures.emplace_back(std::make_unique<TGfxTexture>(40, 12));
        int pitch = 0;
        uint32_t* px = t->Lock(pitch);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 40; ++x) {
                const uint32_t c = uint32_t(rng());
                px[y * pitch + x] = opaque ? c | 0xFF000000u : (x + y) % 5 == 0 ? 0 : c;
            }
        t->Unlock();
    }
    // Edges to corners 1 and 3 of a quad over the 32 by 8 texels at (4, 2), and its inset in texels.
    struct Shape {
        float Ex, Ey, Fx, Fy, Inset;
        bool Mirror;
    };
    const Shape shapes[] = {{32, 0, 0, 8, 0, false},  {32, 0, 0, 8, 1, false},  {64, 0, 0, 12, 0, false},
                            {8, 0, 0, 3, 0, false},   {32, 0, 0, 8, 0, true},   {0, 32, -8, 0, 0, false},
                            {0, 16, -16, 0, 0, true}};
    for (int blend : {0, 1, 2})
        for (bool linear : {false, true})
            for (const auto& tex : textures) {
                if (blend == 0 && tex != textures[0]) continue;  // drawn by the triangle path
                TDrawBatch all;
                all.Texture = tex.get();
                all.Blend = blend;
                all.Linear = linear;
                all.Clip = TRect{0, 0, kW, kH};
                for (const Shape& s : shapes) {
                    const float u0 = (4 + s.Inset) / 40, u1 = (36 - s.Inset) / 40, v0 = 2.0f / 12, v1 = 10.0f / 12;
                    const float ua = s.Mirror ? u1 : u0, ub = s.Mirror ? u0 : u1;
                    const float x = float(rng() % 60) + (rng() & 1 ? 0.5f : 0), y = float(rng() % 40) + 10;
                    const uint32_t col = rng() & 1 ? 0xFFFFFFFFu : uint32_t(rng()) | 0x80000000u;
                    const int first = int(all.Vertices.size());
                    all.Vertices.push_back({x, y, col, ua, v0});
                    all.Vertices.push_back({x + s.Ex, y + s.Ey, col, ub, v0});
                    all.Vertices.push_back({x + s.Ex + s.Fx, y + s.Ey + s.Fy, col, ub, v1});
                    all.Vertices.push_back({x + s.Fx, y + s.Fy, col, ua, v1});
                    for (int i : {0, 1, 2, 0, 2, 3}) all.Indices.push_back(first + i);
                    all.Shapes.push_back(4);
                }
                auto draw = [&](std::vector<TDrawBatch> Batches) { return DrawnFrame(std::move(Batches), kW, kH, 0xFF336699u); };
                std::vector<TDrawBatch> strips;
                for (int x0 = 0, width = 1; x0 < kW; x0 += width, width += 2) {
                    strips.push_back(all);
                    strips.back().Clip = TRect{x0, 0, std::min(kW, x0 + width), kH};
                }
                const std::vector<uint32_t> whole = draw({all}), cut = draw(strips);
                ASSERT_EQ(whole.size(), cut.size());
                int differ = 0, lit = 0;
                for (std::size_t i = 0; i < whole.size(); ++i) {
                    differ += whole[i] != cut[i];
                    lit += whole[i] != 0xFF996633u;
                }
                EXPECT_EQ(differ, 0) << "blend " << blend << ", linear " << linear << ", opaque " << (tex == textures[0]);
                EXPECT_GT(lit, kW * kH / 10);
            }
}

}  // namespace
