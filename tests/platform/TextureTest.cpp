// A texture's one straight store against the software back ends' copy made from it.
#include <gtest/gtest.h>
#include <pixman.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "Backend.h"
#include "QuadBatch.h"
#include "SoftwareTexture.h"
#include "Texture.h"

namespace {

const std::vector<uint32_t> kWritten{0xFF123456u, 0x80FF8040u, 0x01C8C8C8u, 0x00000000u};

std::vector<uint32_t> pixelsOf(const TGfxTexture& T) { return {T.Pixels().begin(), T.Pixels().end()}; }

void write(TGfxTexture& T, const std::vector<uint32_t>& Pixels) {
    int pitch = 0;
    std::copy(Pixels.begin(), Pixels.end(), T.Lock(pitch));
    T.Unlock();
}

std::vector<uint32_t> draw(TDrawBackend& B, TGfxTexture& T) {
    return DrawnFrame({QuadBatch(&T, 0, 0, T.Width(), 1)}, T.Width(), 1, 0xFF808080u, &B);
}

// Drawing a texture leaves its pixels exactly as written, translucent ones
// too, on every read; the software copy is premultiplied, and a writer gets
// the straight pixels back and its change drawn.
TEST(Texture, PixelsStayExactlyAsWrittenWhileTheSoftwareCopyIsPremultiplied) {
    TGfxTexture t(4, 1);
    write(t, kWritten);
    std::unique_ptr<TDrawBackend> b = CreateSoftwareBackend(nullptr, 4, 1, false, true);
    const std::vector<uint32_t> first = draw(*b, t);
    const TSoftTexture* copy = SoftCopyOf(t);
    ASSERT_NE(copy, nullptr);
    const uint32_t* drawn = pixman_image_get_data(copy->Image());
    EXPECT_EQ(std::vector<uint32_t>(drawn, drawn + 4),
              (std::vector<uint32_t>{0xFF123456u, 0x80804020u, 0x01010101u, 0}));
    EXPECT_TRUE(copy->Opaque(0, 0, 1, 1));
    EXPECT_FALSE(copy->Opaque(0, 0, 2, 1));
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(pixelsOf(t), kWritten) << round;
        EXPECT_EQ(draw(*b, t), first) << round;
    }
    int pitch = 0;
    uint32_t* px = t.Lock(pitch);
    EXPECT_EQ(std::vector<uint32_t>(px, px + 4), kWritten);
    px[0] = 0xFF00FF00u;
    t.Unlock();
    EXPECT_EQ(draw(*b, t)[0], 0xFF00FF00u);
    EXPECT_EQ(SoftCopyOf(t), copy);  // refreshed in place
    EXPECT_EQ(pixelsOf(t)[1], kWritten[1]);
}

// Without KeepPixels the pixels are freed once the copy holds them: the same
// frames follow, from the copy, also on another software back end. A writer
// gets them back from the copy (opaque texels exactly), and the texture keeps
// them from then on, so that a later partial write changes only what it writes.
TEST(Texture, PixelsFreedOnceCopiedComeBackForAWriterAndStay) {
    TGfxTexture t(4, 1);
    write(t, kWritten);
    std::unique_ptr<TDrawBackend> b = CreateSoftwareBackend(nullptr, 4, 1, true, false);
    const std::vector<uint32_t> first = draw(*b, t);
    EXPECT_FALSE(t.HasPixels());
    EXPECT_TRUE(t.Pixels().empty());
    EXPECT_EQ(draw(*b, t), first);
    std::unique_ptr<TDrawBackend> other = CreateSoftwareBackend(nullptr, 4, 1, false, true);
    EXPECT_EQ(draw(*other, t), first);

    int pitch = 0;
    uint32_t* px = t.Lock(pitch);
    EXPECT_EQ(px[0], kWritten[0]);
    EXPECT_EQ(px[3], kWritten[3]);
    for (int s = 0; s < 24; s += 8) EXPECT_NEAR(int(px[1] >> s & 0xFF), int(kWritten[1] >> s & 0xFF), 1) << s;
    EXPECT_EQ(px[1] >> 24, 0x80u);
    px[2] = 0xFF0000FFu;
    t.Unlock();
    const std::vector<uint32_t> second = draw(*b, t);
    EXPECT_TRUE(t.HasPixels());
    EXPECT_EQ(second[0], first[0]);
    EXPECT_EQ(second[2], 0xFF0000FFu);
    px = t.Lock(pitch);
    px[3] = 0xFFFFFFFFu;
    t.Unlock();
    const std::vector<uint32_t> third = draw(*b, t);
    EXPECT_TRUE(std::equal(third.begin(), third.begin() + 3, second.begin()));
    EXPECT_EQ(third[3], 0xFFFFFFFFu);
}

}  // namespace
