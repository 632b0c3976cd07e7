// A texture's one store against the software back end's drawing copy made from it.
#include <gtest/gtest.h>
#include <pixman.h>

#include <memory>
#include <vector>

#include "Backend.h"
#include "QuadBatch.h"
#include "Texture.h"

namespace {

std::vector<uint32_t> pixelsOf(const TGfxTexture& T) { return {T.Pixels().begin(), T.Pixels().end()}; }

// Reading the pixels of a texture the software back end draws gives straight
// values, the same on every read, and leaves the drawing copy and the frames
// as they were; a writer gets the straight pixels back.
TEST(Texture, ReadingPixelsLeavesTheSoftwareCopyAsItIs) {
    const std::vector<uint32_t> written{0xFF123456u, 0x80FF8040u, 0x01C8C8C8u, 0x00000000u};
    TGfxTexture t(4, 1);
    int pitch = 0;
    std::copy(written.begin(), written.end(), t.Lock(pitch));
    t.Unlock();
    EXPECT_EQ(pixelsOf(t), written);

    std::unique_ptr<TDrawBackend> b = CreateSoftwareBackend(nullptr, 4, 1, false);
    auto draw = [&] {
        std::vector<TDrawBatch> batches{QuadBatch(&t, 0, 0, 4, 1)};
        b->Begin(0xFF808080u, true);
        b->Submit(batches);
        std::vector<uint32_t> frame;
        b->ReadFrame(frame);
        b->Present();
        return frame;
    };
    const std::vector<uint32_t> first = draw();
    pixman_image_t* copy = t.Image();
    ASSERT_NE(copy, nullptr);
    const uint32_t* drawn = pixman_image_get_data(copy);
    const std::vector<uint32_t> premultiplied(drawn, drawn + 4);
    EXPECT_EQ(premultiplied[1], 0x80804020u);

    const std::vector<uint32_t> read = pixelsOf(t);
    EXPECT_EQ(read[0], written[0]);  // opaque and empty pixels exactly
    EXPECT_EQ(read[3], written[3]);
    for (int s = 0; s < 24; s += 8) EXPECT_NEAR(int(read[1] >> s & 0xFF), int(written[1] >> s & 0xFF), 1) << s;
    EXPECT_EQ(read[1] >> 24, 0x80u);
    EXPECT_EQ(read[2] >> 24, 0x01u);
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(std::vector<uint32_t>(drawn, drawn + 4), premultiplied) << round;
        EXPECT_EQ(pixelsOf(t), read) << round;
        EXPECT_EQ(draw(), first) << round;
    }

    uint32_t* px = t.Lock(pitch);
    EXPECT_EQ(std::vector<uint32_t>(px, px + 4), read);
    px[0] = 0xFF00FF00u;
    t.Unlock();
    EXPECT_EQ(draw()[0], 0xFF00FF00u);
    EXPECT_EQ(pixelsOf(t)[0], 0xFF00FF00u);
}

}  // namespace
