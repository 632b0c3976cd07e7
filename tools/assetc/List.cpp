// assetc list ARCHIVE: every record of an archive, read and checked with the
// game's own reader. Exits 1 when the archive or any record fails.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "Commands.h"
#include "GfxDb.h"
#include "GfxFonts.h"
#include "GfxImages.h"
#include "Stream.h"

namespace {

const char* typeName(int Type) {
    switch (Type) {
    case kRecordImage: return "image";
    case kRecordFont: return "font";
    case 5: return "particle";
    default: return "other";
    }
}

int64_t texelsOf(const TGfxImage& Img) { return int64_t(Img.TextureWidth) * Img.TextureHeight * Img.Textures(); }

// "ok", or what failed: the record itself, or the image or font inside it.
// Texels gets the texture pixels an image or a font holds.
const char* checkRecord(TGfxDb& Db, const std::string& Key, int Type, int64_t& Texels) {
    Texels = 0;
    TMemoryStream s;
    if (!Db.ReadStream(Key, s)) return "FAILED (read or digest)";
    s.SetPosition(0);
    if (Type == kRecordImage) {
        TGfxImage img;
        if (!img.LoadFromStream(s)) return "FAILED (image record)";
        Texels = texelsOf(img);
    } else if (Type == kRecordFont) {
        TGfxFont font(nullptr);
        if (!font.LoadFromStream(s)) return "FAILED (font record)";
        if (font.Image) Texels = texelsOf(*font.Image);
    }
    return "ok";
}

int listArchive(const std::vector<std::string>& Args) {
    if (Args.size() != 1) {
        std::fprintf(stderr, "usage: assetc list ARCHIVE\n");
        return 2;
    }
    TGfxDb db(Args[0], opReadOnly);
    if (!db.Update()) {
        std::fprintf(stderr, "assetc list: %s: not a readable archive\n", Args[0].c_str());
        return 1;
    }
    std::vector<TGfxDbRecord> records;
    for (int i = 0; i < db.RecordCount(); ++i) records.push_back(*db.Record(i));
    std::printf("%-32s %-12s %10s %10s %10s  %s\n", "key", "type", "unpacked", "stored", "texels", "check");
    int failures = 0;
    int64_t texels = 0;
    for (const TGfxDbRecord& r : records) {
        int64_t n = 0;
        const char* result = checkRecord(db, r.Key, r.RecordType, n);
        if (std::string(result) != "ok") ++failures;
        texels += n;
        std::printf("%-32s %-3d %-8s %10d %10d %10lld  %s%s\n", r.Key.c_str(), r.RecordType, typeName(r.RecordType),
                    r.UnpackedSize, r.StoredSize, static_cast<long long>(n), result, r.Secure ? " (secure)" : "");
    }
    std::printf("%zu records, %d failed, %lld texels\n", records.size(), failures, static_cast<long long>(texels));
    return failures ? 1 : 0;
}

}  // namespace

REGISTER_ASSET_COMMAND("list", "ARCHIVE  list and check every record", listArchive);
