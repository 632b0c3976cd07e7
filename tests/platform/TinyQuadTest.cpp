// A textured quad far smaller than its texels still draws the pixel whose
// centre it holds, and nothing else (pixman's fixed-point transform cannot
// hold its scale).
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Backend.h"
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
