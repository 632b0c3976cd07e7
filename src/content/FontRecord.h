// Writes font records: first character, spacing, an unused word, the glyph
// count and sizes, then the glyph picture as an image record.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "ImageRecord.h"

struct FontRecordSource {
    int FirstChar = 32;
    int Spacing = 0;
    std::vector<std::pair<int, int>> GlyphSizes;  // width, height of glyph i
    ImageRecordSource Image;                      // pattern i is glyph i
};

std::vector<uint8_t> WriteFontRecord(const FontRecordSource& S);
