#include "FontRecord.h"

#include "ArchiveWriter.h"

std::vector<uint8_t> WriteFontRecord(const FontRecordSource& S) {
    std::vector<uint8_t> out;
    PutI32(out, S.FirstChar);
    PutI32(out, S.Spacing);
    PutI32(out, 0);
    PutI32(out, int32_t(S.GlyphSizes.size()));
    for (const auto& [w, h] : S.GlyphSizes) {
        PutI32(out, w);
        PutI32(out, h);
    }
    const std::vector<uint8_t> image = WriteImageRecord(S.Image);
    out.insert(out.end(), image.begin(), image.end());
    return out;
}
