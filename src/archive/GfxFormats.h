// Stored pixel formats of image records (index 0..11) and their decoding to
// 32-bit texture pixels 0xAARRGGBB (blue in the low byte).
//
// A stored pixel is a little-endian integer of its byte width; its channels
// lie from bit 0 upward as blue, green, red, alpha with the widths below
// (0 = not stored, decodes as 255).
#pragma once

#include <cstdint>

constexpr int kStoredFormatCount = 12;

struct TStoredFormat {
    int Bytes;
    int Blue, Green, Red, Alpha;  // channel widths in bits
};

// The layout of a format index; null outside 0..11.
const TStoredFormat* StoredFormat(int Format);
// Bytes per stored pixel; 0 for format 11 and for an unknown index.
int StoredBytesPerPixel(int Format);

uint32_t DecodePixel(const uint8_t* Source, int Format);
void DecodePixelRow(const uint8_t* Source, uint32_t* Dest, int Count, int Format);
