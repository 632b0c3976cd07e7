/*
 * Turns stored pixels of twelve layouts into 32-bit texture pixels, driven by a table of channel
 * widths. DecodePixelRow converts whole rows; its direct loops for formats 5, 10 and 2 must give
 * what DecodePixel, the general path, would give.
 */
#include "GfxFormats.h"

#include <algorithm>

#include <bit>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "stored rows are copied as host words");

namespace {

// The row number is the format index, so the order must not change. The columns are bytes, blue,
// green, red and alpha.
constexpr TStoredFormat kFormats[kStoredFormatCount] = {
    {1, 3, 3, 2, 0},  // 0 R3G3B2 (blue holds the wider field)
    {2, 5, 6, 5, 0},  // 1 R5G6B5
    {4, 8, 8, 8, 0},  // 2 X8R8G8B8
    {2, 5, 5, 5, 0},  // 3 X1R5G5B5
    {2, 4, 4, 4, 0},  // 4 X4R4G4B4
    {4, 8, 8, 8, 8},  // 5 A8R8G8B8
    {2, 5, 5, 5, 1},  // 6 A1R5G5B5
    {2, 4, 4, 4, 4},  // 7 A4R4G4B4
    {2, 3, 3, 2, 8},  // 8 A8R3G3B2
    {1, 2, 2, 2, 2},  // 9
    {1, 0, 0, 0, 8},  // 10 A8
    {0, 0, 0, 0, 0},  // 11 undefined: nothing stored
};

// v of n bits -> floor(v * 255 / (2^n - 1) + 0.5); 0 bits -> 255.
uint32_t expand(uint32_t v, int bits) {
    if (bits == 0) return 255;
    // The added max rounds to nearest: 16 of 5 bits gives (8160 + 31) / 62 = 132.
    uint32_t max = (1u << bits) - 1;
    return (v * 255 * 2 + max) / (2 * max);
}

}  // namespace

const TStoredFormat* StoredFormat(int Format) {
    return Format >= 0 && Format < kStoredFormatCount ? &kFormats[Format] : nullptr;
}

int StoredBytesPerPixel(int Format) {
    const TStoredFormat* f = StoredFormat(Format);
    return f ? f->Bytes : 0;
}

uint32_t DecodePixel(const uint8_t* Source, int Format) {
    const TStoredFormat* f = StoredFormat(Format);
    if (!f) return 0;
    uint32_t raw = 0;
    for (int i = 0; i < f->Bytes; ++i) raw |= uint32_t(Source[i]) << (8 * i);
    int shift = 0;
    uint32_t out = 0;
    // Channels are peeled off from bit 0 upward. In format 1, 0xF800 has blue 0, green 0 and red
    // 31, which gives 0xFFFF0000.
    const int widths[4] = {f->Blue, f->Green, f->Red, f->Alpha};
    for (int c = 0; c < 4; ++c) {
        int n = widths[c];
        uint32_t v = n ? (raw >> shift) & ((1u << n) - 1) : 0;
        out |= expand(v, n) << (8 * c);
        shift += n;
    }
    return out;
}

void DecodePixelRow(const uint8_t* Source, uint32_t* Dest, int Count, int Format) {
    if (Count <= 0) return;
    switch (Format) {
    case 5:
        std::memcpy(Dest, Source, std::size_t(Count) * 4);
        return;
    case 10:
        for (int i = 0; i < Count; ++i) Dest[i] = uint32_t(Source[i]) << 24 | 0xFFFFFFu;
        return;
    case 2:
        for (int i = 0; i < Count; ++i) {
            uint32_t w;
            // memcpy is used because a row can start at any byte address. The stored high byte is
            // then overridden with full alpha.
            std::memcpy(&w, Source + 4 * i, 4);
            Dest[i] = w | 0xFF000000u;
        }
        return;
    default: {
        // No bytes means format 11, which fills the row with 0xFFFFFFFF, or an unknown index,
        // which fills it with 0. Source is not read in either case.
        const int bpp = StoredBytesPerPixel(Format);
        if (bpp == 0) {
            // A format without bytes decodes every pixel alike.
            std::fill(Dest, Dest + Count, DecodePixel(Source, Format));
            return;
        }
        for (int i = 0; i < Count; ++i) Dest[i] = DecodePixel(Source + std::size_t(i) * std::size_t(bpp), Format);
    }
    }
}
