// Writes image records: the 33-byte header and the pixels of every texture
// in the stored format.
#pragma once

#include <cstdint>
#include <vector>

struct ImageRecordSource {
    int Format = 5;  // stored pixel format 0..11
    // Pattern cell and visible size; 0 lets the reader use the texture size.
    // A visible size of 0 with a pattern size set is written as the pattern size.
    int PatternWidth = 0, PatternHeight = 0, VisibleWidth = 0, VisibleHeight = 0;
    int TextureWidth = 256, TextureHeight = 256;
    // Each pattern is PatternWidth*PatternHeight pixels 0xAARRGGBB, row by row
    // (missing pixels are transparent). Laid out row by row into as many
    // textures as needed.
    std::vector<std::vector<uint32_t>> Patterns;
};

// Throws std::invalid_argument for a format outside 0..11, a texture size
// below 1 or a pattern larger than the texture.
std::vector<uint8_t> WriteImageRecord(const ImageRecordSource& S);

// Packs a 0xAARRGGBB pixel into a stored format (each channel keeps its top
// bits) and appends its bytes.
void EncodePixel(std::vector<uint8_t>& Out, uint32_t Pixel, int Format);
