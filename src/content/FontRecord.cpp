/*
 * Serialises a font as four 32-bit words, a width and height per glyph and a complete image
 * record, which therefore starts at byte 16 + 8 * glyph count.
 */
#include "FontRecord.h"

#include "LittleEndian.h"

std::vector<uint8_t> WriteFontRecord(const FontRecordSource& S) {
    std::vector<uint8_t> out;
    Put32(out, uint32_t(S.FirstChar));
    Put32(out, uint32_t(S.Spacing));
    Put32(out, uint32_t(0));
    Put32(out, uint32_t(int32_t(S.GlyphSizes.size())));
    for (const auto& [w, h] : S.GlyphSizes) {
        Put32(out, uint32_t(w));
        Put32(out, uint32_t(h));
    }
    const std::vector<uint8_t> image = WriteImageRecord(S.Image);
    out.insert(out.end(), image.begin(), image.end());
    return out;
}
