/*
 * Turns a font list into equal glyph cells of ARGB pixels. LoadFontList checks the entries, and
 * CompileFont rasterises one entry's character range with FreeType in two passes. The first pass
 * renders the fill and rim of each glyph and finds the widest cell; the second paints them into
 * cells of that common width, so no pixel can be placed before all glyphs are measured.
 */
#include "FontCompiler.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "Files.h"
#include "ImageManifest.h"

std::vector<FontEntry> LoadFontList(const std::string& Path) {
    nlohmann::json j = ReadJsonFile(Path);
    if (!j.contains("fonts") || !j["fonts"].is_array()) throw std::runtime_error(Path + ": 'fonts' list missing");
    std::vector<FontEntry> out;
    for (const nlohmann::json& jf : j["fonts"]) {
        FontEntry e;
        e.Name = jf.value("name", std::string());
        e.File = ResolvePath(FolderOf(Path), jf.value("file", std::string()));
        e.Size = jf.value("size", 16);
        e.First = jf.value("first", 32);
        e.Last = jf.value("last", 126);
        e.Outline = jf.value("outline", 0);
        e.Spacing = jf.value("spacing", 0);
        if (e.Name.empty() || e.Size < 4 || e.Size > 200 || e.First < 0 || e.Last > 255 || e.First > e.Last ||
            e.Outline < 0 || e.Outline > 8)
            throw std::runtime_error(Path + ": font '" + e.Name + "' has a bad name, size, range or outline");
        out.push_back(e);
    }
    return out;
}

namespace {

// One rendered shape and its place around the pen origin. Left is negative when the ink starts
// before the pen. Alpha holds packed rows of Width bytes, and a default object has no pixels, so
// painting it does nothing.
struct Coverage {
    int Left = 0, Top = 0, Width = 0, Height = 0;  // Top: rows above the baseline
    std::vector<uint8_t> Alpha;
};

// The last argument 0 keeps the caller's glyph alive: FreeType puts a new bitmap glyph in g, which
// is freed here, while the caller still frees its own. A failed conversion gives an empty
// Coverage.
Coverage Render(FT_Glyph Glyph) {
    Coverage c;
    FT_Glyph g = Glyph;
    if (FT_Glyph_To_Bitmap(&g, FT_RENDER_MODE_NORMAL, nullptr, 0) != 0) return c;
    auto* bg = reinterpret_cast<FT_BitmapGlyph>(g);
    const FT_Bitmap& b = bg->bitmap;
    c.Left = bg->left;
    c.Top = bg->top;
    c.Width = static_cast<int>(b.width);
    c.Height = static_cast<int>(b.rows);
    c.Alpha.resize(static_cast<size_t>(c.Width) * c.Height);
    // Source rows are b.pitch bytes apart, which can exceed the width, so they are copied into
    // packed rows.
    for (int y = 0; y < c.Height; ++y)
        for (int x = 0; x < c.Width; ++x) c.Alpha[static_cast<size_t>(y) * c.Width + x] = b.buffer[y * b.pitch + x];
    FT_Done_Glyph(g);
    return c;
}

// Owns the FreeType handles, so a throw at any point in CompileFont releases those already made.
// The stroker and face must go before the library they came from.
struct Library {
    FT_Library Lib = nullptr;
    FT_Face Face = nullptr;
    FT_Stroker Stroker = nullptr;
    ~Library() {
        if (Stroker) FT_Stroker_Done(Stroker);
        if (Face) FT_Done_Face(Face);
        if (Lib) FT_Done_FreeType(Lib);
    }
};

}  // namespace

FontRecordSource CompileFont(const FontEntry& E) {
    auto fail = [&](const std::string& Why) { return std::runtime_error("font '" + E.Name + "': " + Why); };
    Library ft;
    if (FT_Init_FreeType(&ft.Lib) != 0) throw fail("FreeType did not start");
    if (FT_New_Face(ft.Lib, E.File.c_str(), 0, &ft.Face) != 0) throw fail("cannot open " + E.File);
    if (FT_Set_Pixel_Sizes(ft.Face, 0, static_cast<FT_UInt>(E.Size)) != 0) throw fail("size not available");
    if (E.Outline > 0) {
        FT_Stroker_New(ft.Lib, &ft.Stroker);
        // The radius is in 1/64 pixel: an outline of 2 passes 128.
        FT_Stroker_Set(ft.Stroker, E.Outline * 64, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
    }
    // Face metrics are in 1/64 pixel and the descender is negative below the baseline. With
    // ascender 1500, descender -400 and outline 2: ascent 24, descent 7, baseline 26 and cell
    // height 24 + 7 + 4 = 35.
    const int ascent = static_cast<int>(std::ceil(ft.Face->size->metrics.ascender / 64.0));
    const int descent = static_cast<int>(std::ceil(-ft.Face->size->metrics.descender / 64.0));
    const int o = E.Outline;
    const int baseline = ascent + o;
    const int cellH = ascent + descent + 2 * o;

    struct Glyph {
        Coverage Fill, Rim;
        int Advance = 0;
    };
    std::vector<Glyph> glyphs;
    // Starts at 1 because TextureFor divides by the width, even if each glyph is blank.
    int cellW = 1;
    for (int ch = E.First; ch <= E.Last; ++ch) {
        Glyph gl;
        if (FT_Load_Char(ft.Face, static_cast<FT_ULong>(ch), FT_LOAD_NO_BITMAP) != 0) throw fail("missing glyph");
        gl.Advance = static_cast<int>(std::lround(ft.Face->glyph->advance.x / 64.0)) + o;
        FT_Glyph g;
        if (FT_Get_Glyph(ft.Face->glyph, &g) != 0) throw fail("cannot read glyph");
        gl.Fill = Render(g);
        if (ft.Stroker) {
            FT_Glyph s;
            // Stroking replaces the glyph it is given, so it works on a second copy. The outer
            // border is a filled shape that also covers the glyph itself. If stroking fails, the
            // rim stays empty and the glyph is kept without it.
            if (FT_Get_Glyph(ft.Face->glyph, &s) == 0) {
                if (FT_Glyph_StrokeBorder(&s, ft.Stroker, 0, 1) == 0) gl.Rim = Render(s);
                FT_Done_Glyph(s);
            }
        }
        FT_Done_Glyph(g);
        // every glyph starts at x = outline, its left bearing kept when positive
        int right = o + std::max(0, gl.Fill.Left) + gl.Fill.Width + o;
        cellW = std::max({cellW, right, gl.Advance});
        glyphs.push_back(std::move(gl));
    }

    FontRecordSource out;
    out.FirstChar = E.First;
    out.Spacing = E.Spacing;
    out.Image.PatternWidth = out.Image.VisibleWidth = cellW;
    out.Image.PatternHeight = out.Image.VisibleHeight = cellH;
    const TextureSize page = TextureFor(cellW, cellH, static_cast<int>(glyphs.size()));
    out.Image.TextureWidth = page.Width;
    out.Image.TextureHeight = page.Height;
    for (const Glyph& gl : glyphs) {
        std::vector<float> fill(static_cast<size_t>(cellW) * cellH, 0), rim(fill.size(), 0);
        // Fill and rim share this shift, so they stay aligned. With outline 2, a fill at Left 3
        // gets shift 2 and starts at column 5; one at Left -1 gets shift 3 and starts at column 2,
        // leaving room for the rim.
        const int shift = o + std::max(0, gl.Fill.Left) - gl.Fill.Left;  // cell x of the pen origin
        auto put = [&](const Coverage& c, std::vector<float>& dst) {
            for (int y = 0; y < c.Height; ++y)
                for (int x = 0; x < c.Width; ++x) {
                    int cx = shift + c.Left + x, cy = baseline - c.Top + y;
                    // Ink outside the cell is cut off; it would otherwise land in another row or
                    // outside the buffer.
                    if (cx < 0 || cy < 0 || cx >= cellW || cy >= cellH) continue;
                    float& d = dst[static_cast<size_t>(cy) * cellW + cx];
                    d = std::max(d, c.Alpha[static_cast<size_t>(y) * c.Width + x] / 255.0f);
                }
        };
        put(gl.Fill, fill);
        put(gl.Rim, rim);
        std::vector<uint32_t> px(fill.size());
        for (size_t i = 0; i < px.size(); ++i) {
            // white fill over a black rim
            float a = fill[i] + rim[i] * (1 - fill[i]);
            // Colour is not premultiplied, so the white share is divided by the total alpha. Fill
            // 0.5 over rim 1 gives alpha 255 and grey 128; fill 0.5 without a rim gives alpha 128
            // and grey 255, still pure white.
            uint32_t grey = a > 0 ? static_cast<uint32_t>(std::lround(255 * fill[i] / a)) : 0;
            uint32_t alpha = static_cast<uint32_t>(std::lround(255 * a));
            px[i] = alpha ? (alpha << 24) | (grey << 16) | (grey << 8) | grey : 0;
        }
        out.Image.Patterns.push_back(std::move(px));
        // The width stored is the advance, which can be less than the cell width. Entry i belongs
        // to character First + i, as in Patterns.
        out.GlyphSizes.emplace_back(gl.Advance, cellH);
    }
    return out;
}
