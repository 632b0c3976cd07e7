#include <gtest/gtest.h>

#include "GfxFormats.h"
#include "ImageRecord.h"

TEST(PixelFormats, DecodeValues) {
    struct Case {
        int format;
        std::vector<uint8_t> bytes;
        uint32_t expected;
    };
    const Case cases[] = {
        {0, {0xFF}, 0xFFFFFFFFu},
        {0, {0x07}, 0xFF0000FFu},        // blue holds the low three bits
        {0, {0xC0}, 0xFFFF0000u},        // red the top two
        {6, {0x00, 0x80}, 0xFF000000u},  // black, alpha bit set
        {6, {0xFF, 0x7F}, 0x00FFFFFFu},  // white, alpha bit clear
        {9, {0x55}, 0x55555555u},
        {10, {0x80}, 0x80FFFFFFu},
        {1, {0x10, 0x00}, 0xFF000084u},                // 5-bit 16 becomes 132
        {2, {0x11, 0x22, 0x33, 0x00}, 0xFF332211u},    // top byte ignored
        {3, {0x00, 0x80}, 0xFF000000u},                // top bit ignored
        {4, {0x00, 0xF0}, 0xFF000000u},                // top nibble ignored
        {5, {0x11, 0x22, 0x33, 0x44}, 0x44332211u},
        {7, {0x21, 0x43}, 0x44332211u},
        {8, {0x00, 0x80}, 0x80000000u},
        {11, {}, 0xFFFFFFFFu},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> row = c.bytes;
        row.resize(4, 0);
        EXPECT_EQ(DecodePixel(row.data(), c.format), c.expected) << "format " << c.format;
        // The row shortcuts agree with the per-pixel rule.
        std::vector<uint8_t> two = c.bytes;
        two.insert(two.end(), c.bytes.begin(), c.bytes.end());
        two.resize(8, 0);
        uint32_t out[2] = {};
        DecodePixelRow(two.data(), out, 2, c.format);
        EXPECT_EQ(out[0], c.expected) << "row, format " << c.format;
        EXPECT_EQ(out[1], c.expected) << "row, format " << c.format;
    }
}

// The writer's packer keeps each channel's top bits, so full and empty
// channels survive every format; channels a format does not store read 255.
TEST(PixelFormats, EncodeThenDecodeKeepsFullAndEmptyChannels) {
    for (int f = 0; f < kStoredFormatCount; ++f) {
        const TStoredFormat& sf = *StoredFormat(f);
        const int widths[4] = {sf.Blue, sf.Green, sf.Red, sf.Alpha};
        for (uint32_t p : {0xFFFFFFFFu, 0xFF000000u, 0x00FFFFFFu, 0x00FF00FFu, 0xFF00FF00u}) {
            std::vector<uint8_t> bytes;
            EncodePixel(bytes, p, f);
            ASSERT_EQ(int(bytes.size()), StoredBytesPerPixel(f));
            bytes.resize(4, 0);
            uint32_t want = p;
            for (int c = 0; c < 4; ++c)
                if (widths[c] == 0) want |= 0xFFu << (8 * c);
            EXPECT_EQ(DecodePixel(bytes.data(), f), want) << "format " << f << " pixel " << std::hex << p;
        }
    }
}

TEST(PixelFormats, UnknownFormatIndex) {
    EXPECT_EQ(StoredFormat(12), nullptr);
    EXPECT_EQ(StoredFormat(-1), nullptr);
    EXPECT_EQ(StoredBytesPerPixel(255), 0);
}
