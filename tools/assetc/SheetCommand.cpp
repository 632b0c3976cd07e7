// assetc sheet ARCHIVE OUT.png: a contact sheet of every image record's
// patterns with their names, decoded by the game's own image reader.
#include <cmath>
#include <cstdio>

#include "Commands.h"
#include "GfxDb.h"
#include "GfxImages.h"
#include "Sheet.h"
#include "Stream.h"

namespace {

// The visible area of each pattern, cut from the image's textures.
bool ReadPatterns(TGfxImage& Img, SheetImage& Out) {
    Out.Width = Img.VisibleSize.X;
    Out.Height = Img.VisibleSize.Y;
    if (Out.Width < 1 || Out.Height < 1) return false;
    for (int p = 0; p < Img.PatternCount; ++p) {
        int tex = 0;
        TPoint4 uv;
        if (!Img.PatternTexCoords(MakePatternDesc(p), tex, uv) || !Img.Texture(tex)) return false;
        const TGfxTexture& t = *Img.Texture(tex);
        const int left = static_cast<int>(std::lround(uv[0].X * t.Width()));
        const int top = static_cast<int>(std::lround(uv[0].Y * t.Height()));
        std::vector<uint32_t> px(static_cast<size_t>(Out.Width) * Out.Height, 0);
        for (int y = 0; y < Out.Height; ++y)
            for (int x = 0; x < Out.Width; ++x) {
                int sx = left + x, sy = top + y;
                if (sx < t.Width() && sy < t.Height())
                    px[static_cast<size_t>(y) * Out.Width + x] = t.Pixels()[static_cast<size_t>(sy) * t.Width() + sx];
            }
        Out.Patterns.push_back(std::move(px));
    }
    return true;
}

int RunSheet(const std::vector<std::string>& Args) {
    if (Args.size() != 2) {
        std::fprintf(stderr, "usage: assetc sheet ARCHIVE OUT.png\n");
        return 2;
    }
    TGfxDb db(Args[0], opReadOnly);
    if (!db.Update()) {
        std::fprintf(stderr, "assetc sheet: %s: not a readable archive\n", Args[0].c_str());
        return 1;
    }
    std::vector<SheetImage> sheet;
    int failures = 0;
    for (int i = 0; i < db.RecordCount(); ++i) {
        if (db.RecordType(i) != kRecordImage) continue;
        const std::string key = db.RecordKey(i);
        TMemoryStream s;
        TGfxImage img;
        SheetImage si;
        si.Name = key;
        if (!db.ReadStream(key, s) || (s.SetPosition(0), !img.LoadFromStream(s)) || !ReadPatterns(img, si)) {
            std::fprintf(stderr, "assetc sheet: image '%s' does not load\n", key.c_str());
            ++failures;
            continue;
        }
        sheet.push_back(std::move(si));
    }
    if (!WriteSheetPng(sheet, Args[1])) {
        std::fprintf(stderr, "assetc sheet: cannot write %s\n", Args[1].c_str());
        return 1;
    }
    return failures ? 1 : 0;
}

}  // namespace

REGISTER_ASSET_COMMAND("sheet", "ARCHIVE OUT.png   contact sheet of every image in an archive", RunSheet);
