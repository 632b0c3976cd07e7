// assetc sheet ARCHIVE OUT.png: a contact sheet of every image record's
// patterns and every font's glyphs, with their names, decoded by the game's
// own image and font readers.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Commands.h"
#include "GfxDb.h"
#include "GfxFonts.h"
#include "GfxImages.h"
#include "Sheet.h"
#include "Stream.h"

namespace {

// The visible area of each pattern, cut from the image's textures.
bool ReadPatterns(TGfxImage& Img, SheetImage& Out) {
    // All patterns share this one size, so each pixel buffer below is Width times Height.
    Out.Width = Img.VisibleSize.X;
    Out.Height = Img.VisibleSize.Y;
    if (Out.Width < 1 || Out.Height < 1) return false;
    for (int p = 0; p < Img.PatternCount; ++p) {
        int tex = 0;
        TPoint4 uv;
        // One pattern without coordinates or without its texture rejects the whole image, not just
        // that pattern.
        if (!Img.PatternTexCoords(MakePatternDesc(p), tex, uv) || !Img.Texture(tex)) return false;
        const TGfxTexture& t = *Img.Texture(tex);
        // Texture coordinates are fractions of the texture size: 0.25 on a 256 pixel wide texture
        // is column 64. Rounding, not truncating, keeps a product of 63.9999 from starting one
        // pixel early.
        const int left = static_cast<int>(std::lround(uv[0].X * t.Width()));
        const int top = static_cast<int>(std::lround(uv[0].Y * t.Height()));
        // Starts fully transparent, which is what remains where the texture has no pixel to copy.
        std::vector<uint32_t> px(static_cast<size_t>(Out.Width) * Out.Height, 0);
        for (int y = 0; y < Out.Height; ++y)
            for (int x = 0; x < Out.Width; ++x) {
                int sx = left + x, sy = top + y;
                // The visible area may run past the right or bottom edge of the texture; those
                // pixels must not be read.
                if (sx < t.Width() && sy < t.Height())
                    px[static_cast<size_t>(y) * Out.Width + x] = t.Pixels()[static_cast<size_t>(sy) * t.Width() + sx];
            }
        Out.Patterns.push_back(std::move(px));
    }
    return true;
}

int RunSheet(const std::vector<std::string>& Args) {
    if (Args.size() < 2) {
        std::fprintf(stderr, "usage: assetc sheet ARCHIVE OUT.png [KEY...]\n");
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
        const int type = db.RecordType(i);
        if (type != kRecordImage && type != kRecordFont) continue;
        const std::string key = db.RecordKey(i);
        // Keys after OUT.png act as a filter; with none given, every image and font record is
        // taken.
        if (Args.size() > 2 && std::find(Args.begin() + 2, Args.end(), key) == Args.end()) continue;
        TMemoryStream s;
        TGfxImage img;
        TGfxFont font(nullptr);
        SheetImage si;
        si.Name = type == kRecordFont ? "font " + key : key;
        bool ok = db.ReadStream(key, s);
        // Decoding has to begin at the first byte, wherever filling the stream left the position.
        if (ok) s.SetPosition(0);
        if (ok && type == kRecordImage) ok = img.LoadFromStream(s) && ReadPatterns(img, si);
        // A font's glyphs are the patterns of its Image, so they go through the same cutting code
        // once the pointer is known to be set.
        if (ok && type == kRecordFont) ok = font.LoadFromStream(s) && font.Image && ReadPatterns(*font.Image, si);
        if (!ok) {
            std::fprintf(stderr, "assetc sheet: image '%s' does not load\n", key.c_str());
            // A bad record is counted and skipped, so the others still reach the sheet; the count
            // only turns the exit code into 1 at the end.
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

REGISTER_ASSET_COMMAND("sheet", "ARCHIVE OUT.png [KEY...]   contact sheet of the images and fonts of an archive", RunSheet);
