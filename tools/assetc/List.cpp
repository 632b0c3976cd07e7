// assetc list ARCHIVE: every record of an archive, read and checked with the
// game's own reader. Exits 1 when the archive or any record fails.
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

// "ok", or what failed: the record itself, or the image or font inside it.
const char* checkRecord(TGfxDb& Db, const std::string& Key, int Type) {
    TMemoryStream s;
    if (!Db.ReadStream(Key, s)) return "FAILED (read or digest)";
    s.SetPosition(0);
    if (Type == kRecordImage) {
        TGfxImage img;
        if (!img.LoadFromStream(s)) return "FAILED (image record)";
    } else if (Type == kRecordFont) {
        TGfxFont font(nullptr);
        if (!font.LoadFromStream(s)) return "FAILED (font record)";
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
    std::printf("%-32s %-12s %10s %10s  %s\n", "key", "type", "unpacked", "stored", "check");
    int failures = 0;
    for (const TGfxDbRecord& r : records) {
        const char* result = checkRecord(db, r.Key, r.RecordType);
        if (std::string(result) != "ok") ++failures;
        std::printf("%-32s %-3d %-8s %10d %10d  %s%s\n", r.Key.c_str(), r.RecordType, typeName(r.RecordType),
                    r.UnpackedSize, r.StoredSize, result, r.Secure ? " (secure)" : "");
    }
    std::printf("%zu records, %d failed\n", records.size(), failures);
    return failures ? 1 : 0;
}

}  // namespace

REGISTER_ASSET_COMMAND("list", "ARCHIVE  list and check every record", listArchive);
