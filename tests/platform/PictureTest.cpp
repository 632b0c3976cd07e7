/*
 * Builds PNG files in memory with zlib and gives them to the header reader and the picture loader,
 * to pin the size limit at its edges. The helpers assemble the file chunk by chunk, and the test
 * saves each result to a temporary directory before loading it. Hand-written GIF, BMP and JPEG
 * starts go to the header reader alone, as they hold no picture data.
 */
#include <gtest/gtest.h>

#include <zlib.h>

#include <string>
#include <vector>

#include "Harness.h"
#include "LittleEndian.h"
#include "Picture.h"

namespace {

// Most significant byte first, as PNG stores its numbers: 800 (0x320) goes out as 00 00 03 20.
void putBE(std::vector<uint8_t>& B, uint32_t V) {
    for (int s = 24; s >= 0; s -= 8) B.push_back(uint8_t(V >> s));
}

void chunk(std::vector<uint8_t>& Png, const char* Type, const std::vector<uint8_t>& Data) {
    putBE(Png, uint32_t(Data.size()));
    // The checksum covers type and data but not the length, so its start is marked after the
    // length is written.
    const std::size_t start = Png.size();
    Png.insert(Png.end(), Type, Type + 4);
    Png.insert(Png.end(), Data.begin(), Data.end());
    putBE(Png, uint32_t(crc32(0, Png.data() + start, uInt(Png.size() - start))));
}

// A valid grey PNG of W x H black pixels: small on disk, W * H * 4 bytes decoded.
std::vector<uint8_t> greyPng(uint32_t W, uint32_t H) {
    std::vector<uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}, head;
    putBE(head, W);
    putBE(head, H);
    head.insert(head.end(), {8, 0, 0, 0, 0});
    chunk(png, "IHDR", head);
    z_stream z{};
    deflateInit(&z, 9);
    // A row is one filter byte (0, no filter) and W grey bytes; being all zero, one buffer serves
    // every row.
    std::vector<uint8_t> row(W + 1, 0), out(1 << 16), idat;
    for (uint32_t y = 0; y < H; ++y) {
        z.next_in = row.data();
        z.avail_in = uInt(row.size());
        const int flush = y + 1 == H ? Z_FINISH : Z_NO_FLUSH;
        // A full output buffer means deflate may hold more, so it is called again until it leaves
        // room.
        do {
            z.next_out = out.data();
            z.avail_out = uInt(out.size());
            deflate(&z, flush);
            idat.insert(idat.end(), out.data(), out.data() + (out.size() - z.avail_out));
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    chunk(png, "IDAT", idat);
    chunk(png, "IEND", {});
    return png;
}

}  // namespace

// A picture file is shown on the 800 x 600 screen: a larger one is refused,
// the huge ones by their header before anything is decoded.
TEST(PictureFiles, NoPictureLargerThanTheScreenIsRead) {
    TempDir dir;
    const struct {
        uint32_t W, H;
        bool Read;
    } cases[] = {{800, 600, true}, {1, 1, true}, {801, 1, false}, {1, 601, false}, {12000, 12000, false}};
    for (const auto& c : cases) {
        const std::string path = dir.File("p.png");
        const std::vector<uint8_t> png = greyPng(c.W, c.H);
        ASSERT_TRUE(SaveBytes(path, png));
        int w = 0, h = 0;
        ASSERT_TRUE(PictureHeaderSize(png, w, h));
        EXPECT_EQ(uint32_t(w), c.W);
        EXPECT_EQ(uint32_t(h), c.H);
        TBitmap32 bmp;
        EXPECT_EQ(LoadPictureFile(path, bmp), c.Read) << c.W << "x" << c.H;
        EXPECT_EQ(bmp.Pixels.size(), c.Read ? std::size_t(c.W) * c.H : 0u);
    }
    // The header sizes of the other formats.
    const struct {
        std::vector<uint8_t> Bytes;
        int W, H;
    } heads[] = {
        {{'G', 'I', 'F', '8', '9', 'a', 0x20, 0x03, 0x58, 0x02}, 800, 600},
        {{'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 40, 0, 0, 0, 0xE0, 0x2E, 0, 0, 0x20, 0xD1, 0xFF, 0xFF}, 12000, 12000},
        {{0xFF, 0xD8, 0xFF, 0xE0, 0, 4, 0, 0, 0xFF, 0xC0, 0, 11, 8, 0x2E, 0xE0, 0x2E, 0xE0, 1}, 12000, 12000},
    };
    // The BMP stores its height as -12000 (0xFFFFD120, rows from the top down) and must still
    // report 12000; the JPEG has another segment to step over before the one with its size.
    for (const auto& h : heads) {
        int w = 0, hh = 0;
        ASSERT_TRUE(PictureHeaderSize(h.Bytes, w, hh));
        EXPECT_EQ(w, h.W);
        EXPECT_EQ(hh, h.H);
    }
    int w = 0, h = 0;
    EXPECT_FALSE(PictureHeaderSize({'x', 'y'}, w, h));
    TBitmap32 bmp;
    EXPECT_FALSE(LoadPictureFile(dir.Path(), bmp));  // a directory
}
