#include <gtest/gtest.h>

#include <zlib.h>

#include <map>
#include <string>
#include <tuple>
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

struct TGifFrame {
    uint16_t W, H;
};

// A GIF of one-colour frames, each behind a graphic control extension, with
// the extra blocks put before the first frame.
std::vector<uint8_t> gif(uint16_t ScreenW, uint16_t ScreenH, const std::vector<TGifFrame>& Frames,
                         const std::vector<uint8_t>& Before = {}) {
    std::vector<uint8_t> b{'G', 'I', 'F', '8', '9', 'a'};
    Put16(b, ScreenW);
    Put16(b, ScreenH);
    b.insert(b.end(), {0x80, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF});  // a global table of two colours
    b.insert(b.end(), Before.begin(), Before.end());
    for (const TGifFrame& f : Frames) {
        b.insert(b.end(), {0x21, 0xF9, 4, 0, 0, 0, 0, 0, 0x2C, 0, 0, 0, 0});
        Put16(b, f.W);
        Put16(b, f.H);
        // No local table; code size 2: clear, colour 0, end.
        b.insert(b.end(), {0, 2, 2, 0x44, 0x01, 0});
    }
    b.push_back(0x3B);
    return b;
}

// Colour I of the fixtures' tables.
uint32_t tableColour(uint32_t I) { return 0xFF000000u | (I * 3 & 0xFF) << 16 | (255 - I) << 8 | (I * 7 & 0xFF); }

// The indexes LZW-coded as an encoder does with Size-bit roots, in sub-blocks;
// the table is never cleared once full. Damage, when given, is a code put
// after that many codes.
std::vector<uint8_t> lzwBlocks(const std::vector<uint8_t>& Indexes, unsigned Size, int DamageAt = -1,
                               unsigned Damage = 0) {
    std::vector<uint8_t> bytes;
    uint32_t acc = 0;
    unsigned held = 0, width = Size + 1, next = (1u << Size) + 2;
    int codes = 0;
    const auto put = [&](unsigned Code) {
        acc |= Code << held;
        for (held += width; held >= 8; held -= 8, acc >>= 8) bytes.push_back(uint8_t(acc));
    };
    const auto emit = [&](unsigned Code) {
        if (codes++ == DamageAt) put(Damage);
        put(Code);
    };
    const auto grow = [&] {
        if (next < 4096 && ++next - 1 == 1u << width && width < 12) ++width;
    };
    std::map<std::pair<int, int>, int> table;
    emit(1u << Size);
    int current = -1;
    for (uint8_t k : Indexes) {
        if (current < 0) {
            current = k;
            continue;
        }
        const auto it = table.find({current, k});
        if (it != table.end()) {
            current = it->second;
            continue;
        }
        emit(unsigned(current));
        if (next < 4096) table[{current, k}] = int(next);
        grow();
        current = k;
    }
    emit(unsigned(current));
    grow();
    emit((1u << Size) + 1);
    if (held) bytes.push_back(uint8_t(acc));
    std::vector<uint8_t> blocks;
    for (std::size_t i = 0; i < bytes.size(); i += 255) {
        const std::size_t n = std::min<std::size_t>(255, bytes.size() - i);
        blocks.push_back(uint8_t(n));
        blocks.insert(blocks.end(), bytes.begin() + long(i), bytes.begin() + long(i + n));
    }
    blocks.push_back(0);
    return blocks;
}

struct TGifOptions {
    bool Interlaced = false;
    int Transparent = -1;
    bool LocalTable = false;  // a local table of the fixture colours behind a global one of black
    int DamageAt = -1;
    unsigned Damage = 0;
};

// A GIF of one W x H frame of the indexes (rows in order; stored interlaced
// when asked), with 256-colour tables.
std::vector<uint8_t> codedGif(uint16_t W, uint16_t H, const std::vector<uint8_t>& Indexes, TGifOptions O = {}) {
    std::vector<uint8_t> b{'G', 'I', 'F', '8', '9', 'a'};
    Put16(b, W);
    Put16(b, H);
    b.insert(b.end(), {0x87, 0, 0});
    const auto table = [&](bool Black) {
        for (uint32_t i = 0; i < 256; ++i)
            for (int shift : {16, 8, 0}) b.push_back(Black ? 0 : uint8_t(tableColour(i) >> shift));
    };
    table(O.LocalTable);
    if (O.Transparent >= 0) b.insert(b.end(), {0x21, 0xF9, 4, 1, 0, 0, uint8_t(O.Transparent), 0});
    b.push_back(0x2C);
    Put32(b, 0);
    Put16(b, W);
    Put16(b, H);
    b.push_back(uint8_t((O.Interlaced ? 0x40 : 0) | (O.LocalTable ? 0x87 : 0)));
    if (O.LocalTable) table(false);
    std::vector<uint8_t> stored;
    for (const auto& [from, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}})
        for (int y = O.Interlaced ? from : 0; y < H; y += O.Interlaced ? step : 1) {
            stored.insert(stored.end(), Indexes.begin() + long(y) * W, Indexes.begin() + long(y + 1) * W);
            if (!O.Interlaced && y + 1 == H) break;
        }
    b.push_back(8);
    const std::vector<uint8_t> data = lzwBlocks(O.Interlaced ? stored : Indexes, 8, O.DamageAt, O.Damage);
    b.insert(b.end(), data.begin(), data.end());
    b.push_back(0x3B);
    return b;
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
        {{'G', 'I', 'F', '8', '9', 'a', 0x20, 0x03, 0x58, 0x02, 0, 0, 0, 0x3B}, 800, 600},
        {{'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 40, 0, 0, 0, 0xE0, 0x2E, 0, 0, 0x20, 0xD1, 0xFF, 0xFF}, 12000, 12000},
        {{0xFF, 0xD8, 0xFF, 0xE0, 0, 4, 0, 0, 0xFF, 0xC0, 0, 11, 8, 0x2E, 0xE0, 0x2E, 0xE0, 1}, 12000, 12000},
    };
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

// A GIF's frames may be larger than its logical screen: every frame's size
// counts, and a huge one is refused before anything is decoded. The walk
// steps over the extension blocks by their lengths, whatever they hold.
TEST(PictureFiles, EveryFrameOfAGifIsMeasured) {
    // A comment whose text looks like a huge frame's descriptor.
    const std::vector<uint8_t> comment{0x21, 0xFE, 10, 0x2C, 0, 0, 0, 0, 0x30, 0x75, 0x30, 0x75, 0, 0};
    // A 35-byte GIF: a 1 x 1 screen holding one 30000 x 30000 frame.
    std::vector<uint8_t> lying{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF,
                               0x2C, 0, 0, 0, 0, 0x30, 0x75, 0x30, 0x75, 0};
    lying.insert(lying.end(), {2, 2, 0x44, 0x01, 0, 0x3B});
    const struct {
        const char* What;
        std::vector<uint8_t> Bytes;
        bool Header;
        int W, H;
        bool Read;
    } cases[] = {
        {"one frame", gif(1, 1, {{1, 1}}), true, 1, 1, true},
        {"the largest that fits", gif(800, 600, {{800, 600}}), true, 800, 600, true},
        {"a lying frame", lying, true, 30000, 30000, false},
        {"a huge second frame", gif(10, 10, {{10, 10}, {30000, 30000}}), true, 30000, 30000, false},
        {"frames wider or taller than the screen", gif(800, 1, {{1, 600}, {801, 1}}), true, 801, 600, false},
        {"a comment before the frame", gif(2, 2, {{2, 2}}, comment), true, 2, 2, true},
        {"a stray byte before the frame", gif(2, 2, {{2, 2}}, {0x00}), false, 0, 0, false},
        {"a cut descriptor", std::vector<uint8_t>(lying.begin(), lying.begin() + 24), false, 0, 0, false},
    };
    TempDir dir;
    for (const auto& c : cases) {
        int w = 0, h = 0;
        EXPECT_EQ(PictureHeaderSize(c.Bytes, w, h), c.Header) << c.What;
        if (c.Header) {
            EXPECT_EQ(w, c.W) << c.What;
            EXPECT_EQ(h, c.H) << c.What;
        }
        // Told by its content, not by its name.
        const std::string path = dir.File("back.png");
        ASSERT_TRUE(SaveBytes(path, c.Bytes));
        TBitmap32 bmp;
        EXPECT_EQ(LoadPictureFile(path, bmp), c.Read) << c.What;
    }
    EXPECT_EQ(lying.size(), 35u);
}

// Only PNG, JPEG, GIF and BMP files are decoded: the other formats the picture
// library knows were decoded before any size was checked, so they are refused
// by their content, small ones included.
TEST(PictureFiles, OtherFormatsAreRefused) {
    auto text = [](const std::string& S) { return std::vector<uint8_t>(S.begin(), S.end()); };
    std::vector<uint8_t> qoi = text("qoif");
    putBE(qoi, 20000);
    putBE(qoi, 15000);
    qoi.insert(qoi.end(), {4, 0, 0, 0, 0, 0, 0, 0, 0, 1});
    std::vector<uint8_t> tga{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 32, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    const struct {
        const char* Name;
        std::vector<uint8_t> Bytes;
    } cases[] = {
        {"big.pnm", text("P5\n30000 30000\n255\n")},
        {"small.pgm", text("P5\n1 1\n255\n\x7f")},
        {"big.qoi", qoi},
        {"big.svg", text("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16000\" height=\"16000\"/>")},
        {"big.xcf", text(std::string("gimp xcf file\0\0\0\x75\x30\0\0\x75\x30", 22))},
        {"small.tga", tga},
    };
    TempDir dir;
    for (const auto& c : cases) {
        int w = 0, h = 0;
        EXPECT_FALSE(PictureHeaderSize(c.Bytes, w, h)) << c.Name;
        ASSERT_TRUE(SaveBytes(dir.File(c.Name), c.Bytes));
        TBitmap32 bmp;
        EXPECT_FALSE(LoadPictureFile(dir.File(c.Name), bmp)) << c.Name;
    }
    // A PNG is read whatever its name.
    ASSERT_TRUE(SaveBytes(dir.File("p.gif"), greyPng(2, 2)));
    TBitmap32 bmp;
    EXPECT_TRUE(LoadPictureFile(dir.File("p.gif"), bmp));
}

// The oldest bitmap header holds 16-bit sizes: read as such, not as 32-bit ones.
TEST(PictureFiles, OldBitmapHeadersAreMeasured) {
    auto bmp = [](uint16_t W, uint16_t H) {
        std::vector<uint8_t> b{'B', 'M'};
        Put32(b, 26 + 4);
        Put32(b, 0);
        Put32(b, 26);
        Put32(b, 12);
        Put16(b, W);
        Put16(b, H);
        Put16(b, 1);
        Put16(b, 24);
        b.insert(b.end(), {0x00, 0x00, 0xFF, 0x00});  // one red pixel, padded
        return b;
    };
    TempDir dir;
    for (const auto& [w, h, read] :
         {std::tuple{1, 1, true}, std::tuple{30000, 1, false}, std::tuple{1, 30000, false}}) {
        const std::vector<uint8_t> b = bmp(uint16_t(w), uint16_t(h));
        int hw = 0, hh = 0;
        ASSERT_TRUE(PictureHeaderSize(b, hw, hh));
        EXPECT_EQ(hw, w);
        EXPECT_EQ(hh, h);
        ASSERT_TRUE(SaveBytes(dir.File("p.bmp"), b));
        TBitmap32 pic;
        EXPECT_EQ(LoadPictureFile(dir.File("p.bmp"), pic), read) << w << "x" << h;
        if (read) {
            EXPECT_EQ(pic.Pixels, std::vector<uint32_t>{0xFFFF0000u});
        }
    }
}

// GIF frames are decoded by the game's own reader: the first frame at its own
// size, interlaced rows put back in order, the transparent colour of alpha 0, and
// codes that name no string yet end the frame there.
TEST(PictureFiles, GifFramesDecode) {
    // Runs of one colour (strings that repeat their own start), bands and
    // noise; the large one fills the code table.
    const auto pattern = [](int W, int H) {
        std::vector<uint8_t> p(std::size_t(W) * H);
        uint32_t r = 12345;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                r = r * 1103515245u + 12345u;
                p[std::size_t(y) * W + x] = uint8_t(y < H / 3 ? 7 : y < 2 * H / 3 ? (x / 5) % 4 : (r >> 16) % 256);
            }
        return p;
    };
    const std::vector<uint8_t> small = pattern(37, 23), large = pattern(800, 600);
    const auto colours = [](const std::vector<uint8_t>& Indexes, int Transparent = -1, std::size_t Upto = SIZE_MAX) {
        std::vector<uint32_t> c;
        for (std::size_t i = 0; i < Indexes.size(); ++i)
            c.push_back(i >= Upto ? 0 : tableColour(Indexes[i]) & (Indexes[i] == Transparent ? 0x00FFFFFFu : ~0u));
        return c;
    };
    const struct {
        const char* What;
        std::vector<uint8_t> Bytes;
        int W, H;
        std::vector<uint32_t> Pixels;
    } cases[] = {
        {"plain", codedGif(37, 23, small), 37, 23, colours(small)},
        {"interlaced", codedGif(37, 23, small, {.Interlaced = true}), 37, 23, colours(small)},
        {"a transparent colour", codedGif(37, 23, small, {.Transparent = 7}), 37, 23, colours(small, 7)},
        {"a local table", codedGif(37, 23, small, {.LocalTable = true}), 37, 23, colours(small)},
        {"a full code table", codedGif(800, 600, large), 800, 600, colours(large)},
        // After the clear code and one colour, a code past the table.
        {"a code past the table", codedGif(37, 23, small, {.DamageAt = 2, .Damage = 300}), 37, 23,
         colours(small, -1, 1)},
    };
    TempDir dir;
    for (const auto& c : cases) {
        ASSERT_TRUE(SaveBytes(dir.File("p.gif"), c.Bytes));
        TBitmap32 bmp;
        ASSERT_TRUE(LoadPictureFile(dir.File("p.gif"), bmp)) << c.What;
        EXPECT_EQ(bmp.Width, c.W) << c.What;
        EXPECT_EQ(bmp.Height, c.H) << c.What;
        EXPECT_TRUE(bmp.Pixels == c.Pixels) << c.What;
    }
}
