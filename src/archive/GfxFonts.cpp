/*
 * Loads bitmap fonts from archive records and draws or measures text with them, one textured cell
 * per glyph. A font record holds the glyph sizes followed by an image record, and pattern g of
 * that image is the glyph of character FirstChar + g. Drawing and measuring share walk, so both
 * move the pen and skip colour tags alike. A font draws through the Canvas of its owning
 * collection, which must be set before a loaded font puts out text. The collection owns its fonts
 * and passes device notices on to their images.
 */
#include "GfxFonts.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

TGfxFont::~TGfxFont() {
    Image.reset();
    Loaded = false;
}

// A font loads once: a second call returns false and leaves the first content in place. The key is
// looked up first so that a record of another type is refused before its bytes are unpacked.
bool TGfxFont::LoadFromGfxDb(const std::string& Key, TGfxDb& Archive, TAlphaLevel AlphaLevel, TGfxQuality Quality) {
    if (Loaded) return false;
    if (!Archive.EnsureOpen()) return false;
    const int index = Archive.IndexOfKey(Key);
    if (index < 0 || Archive.RecordType(index) != kRecordFont) return false;
    TMemoryStream s;
    if (!Archive.ReadStream(Key, s)) return false;
    // ReadStream wrote at the stream's position, so the stream must be rewound before parsing.
    s.SetPosition(0);
    if (!LoadFromStream(s, AlphaLevel, Quality)) return false;
    // The image lies inside the font record, so a later Reload needs the offset as well as the
    // key. With 2 glyphs it is 16 + 2 * 8 = 32.
    Image->SetSource(Archive.FileName(), Key, imageOffset_);
    return true;
}

bool TGfxFont::LoadFromStream(TMemoryStream& Stream, TAlphaLevel AlphaLevel, TGfxQuality Quality) {
    if (Loaded) return false;
    int32_t first = 0, spacing = 0, unused = 0, count = 0;
    if (!Stream.ReadI32(first) || !Stream.ReadI32(spacing) || !Stream.ReadI32(unused) || !Stream.ReadI32(count))
        return false;
    // A glyph entry takes 8 bytes, so the count is held against the bytes left before the vector
    // is sized by it. The product is 64-bit because a large count times 8 would overflow an int.
    if (count < 0 || int64_t(count) * 8 > int64_t(Stream.Remaining())) return false;
    std::vector<TGlyphSize> glyphs(static_cast<std::size_t>(count));
    for (TGlyphSize& g : glyphs)
        if (!Stream.ReadI32(g.Width) || !Stream.ReadI32(g.Height)) return false;
    // The members change only after the whole glyph table was read, so a short table leaves the
    // font as it was.
    FirstChar = uint8_t(first);
    Spacing = spacing;
    GlyphCount = count;
    Glyphs = std::move(glyphs);

    // The options are set before the load because the load creates the textures. If it fails, the
    // image is dropped and Loaded stays false, which makes drawing and measuring do nothing.
    Image = std::make_unique<TGfxImage>();
    Image->Quality = Quality;
    Image->AlphaLevel = AlphaLevel;
    Image->MipMapping = true;
    imageOffset_ = Stream.Position();
    Loaded = Image->LoadFromStream(Stream);
    if (!Loaded) Image.reset();
    return Loaded;
}

void TGfxFont::TextOut(const std::string& Text, double X, double Y, uint32_t Color) {
    TextOutEx(Text, X, Y, Color, Color, fxBlend);
}

namespace {

// Eight hexadecimal digits as a 32-bit value.
bool parseHex8(const std::string& S, std::size_t At, uint32_t& Out) {
    // The caller must make sure that eight characters follow At. Out is written only when all
    // eight are valid digits.
    uint32_t v = 0;
    for (std::size_t k = At; k < At + 8; ++k) {
        const char c = S[k];
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else return false;
        v = v << 4 | uint32_t(d);
    }
    Out = v;
    return true;
}

// Two marker characters plus eight digits.
constexpr std::size_t kTagLength = 10;

}  // namespace

// Walks Text as drawing and measuring do: colour tags change Top and Bottom
// and are skipped; OnGlyph(g, x) runs for each character with a glyph at
// pen position x. The result is the pen position after the text.
template <typename Glyph>
double TGfxFont::walk(const std::string& Text, double StartX, uint32_t& Top, uint32_t& Bottom, Glyph&& OnGlyph) const {
    const std::size_t len = Text.size();
    // Characters without a glyph advance by a share of this cell width.
    const double visibleWidth = Image ? Image->VisibleSize.X : 0;
    double x = StartX;
    std::size_t i = 0;  // 0-based; a tag is taken while (i + 1) < len - 10
    while (i < len) {
        // Tags may follow one another directly, hence the inner loop. The bound asks for two
        // characters after the tag: "#$FF0000FFAB" has length 12 and 0 + 11 < 12 holds, while with
        // one letter less the tag is drawn as text. It also keeps Text[i] valid after the skip.
        while (TextTags && i + 1 + kTagLength < len) {
            const char a = Text[i], b = Text[i + 1];
            uint32_t v;
            if (a == '#' && b == '$') {
                // A marker with bad digits is still skipped in full, but the colour stays as it
                // was.
                if (parseHex8(Text, i + 2, v)) Top = v;
            } else if (a == '&' && b == '$') {
                if (parseHex8(Text, i + 2, v)) Bottom = v;
            } else if (a == '0' && b == 'x') {
                // This form sets both colours; with bad digits Top takes the current Bottom.
                Top = Bottom = parseHex8(Text, i + 2, v) ? v : Bottom;
            } else {
                break;
            }
            i += kTagLength;
        }
        // The cast to uint8_t keeps bytes above 127 positive. With FirstChar 32, 'A' (65) gives
        // glyph 33.
        const int g = int(uint8_t(Text[i])) - int(FirstChar);
        if (g >= 0 && g < GlyphCount && std::size_t(g) < Glyphs.size()) {
            OnGlyph(g, x);
            // Width 10, Spacing 1, Interleave 0 and Scale 2 move the pen by 22.
            x += (double(Glyphs[std::size_t(g)].Width) + double(Spacing) + Interleave) * Scale;
        } else {
            // A blank in a cell 20 wide, with BlankSpacing 0.3 and Scale 1, moves the pen by 6.
            // Spacing is not added here.
            x += (visibleWidth * BlankSpacing + Interleave) * Scale;
        }
        ++i;
    }
    return x;
}

void TGfxFont::TextOutEx(const std::string& Text, double X, double Y, uint32_t TopColor, uint32_t BottomColor,
                         int DrawFx) {
    if (!Loaded || !Image) return;
    if (!Owner) throw std::runtime_error(std::string(ClassName()) + ": Unassigned Owner property.");
    if (!Owner->Canvas) throw std::runtime_error(std::string(ClassName()) + ": Unassigned Owner.Canvas property.");
    TGfxCanvas& canvas = *Owner->Canvas;
    uint32_t top = TopColor, bottom = BottomColor;
    // The lambda holds top and bottom by reference, and walk changes them before it reports a
    // glyph, so a tag colours the glyphs after it.
    walk(Text, X, top, bottom, [&](int g, double x) { drawGlyph(canvas, g, x, Y, top, bottom, DrawFx); });
}

void TGfxFont::drawGlyph(TGfxCanvas& Canvas, int G, double X, double Y, uint32_t Top, uint32_t Bottom,
                         int DrawFx) {
    // The quad covers the visible cell, not the glyph's own width; Glyphs only steers the pen.
    const TPoint vis = Image->VisibleSize;
    const double x0 = safe_trunc(X), y0 = safe_trunc(Y);
    const double w = safe_round(vis.X * Scale), h = safe_round(vis.Y * Scale);
    TPoint4 box = QuadFromBounds(float(x0), float(y0), float(w), float(h));
    if (Style.Has(feItalic)) {
        // The top corners move right and the bottom ones left, so a cell 16 wide leans by 2 each
        // way.
        const double skew = vis.X / 8.0;
        box[0].X = float(safe_trunc(box[0].X + skew));
        box[1].X = float(safe_trunc(box[1].X + skew));
        box[2].X = float(safe_trunc(box[2].X - skew));
        box[3].X = float(safe_trunc(box[3].X - skew));
    }
    const TPatternDesc desc = MakePatternDesc(G);
    const TColor4 colors = {Top, Top, Bottom, Bottom};
    auto draw = [&](double dx, double dy, const TColor4& c) {
        TPoint4 q = box;
        for (TPoint2& p : q) {
            p.X = float(p.X + dx);
            p.Y = float(p.Y + dy);
        }
        Canvas.TexMap(Image.get(), q, c, desc, DrawFx);
    };
    const bool bold = Style.Has(feBold);
    // The shadow is drawn first so that the glyph covers it. Its alpha comes from ShadowIntensity
    // (0.2 gives 51) and replaces the high byte of ShadowColor. With Scale 2 and ShadowDistance 1
    // it lies 4 right and 4 down, or 6 right when bold.
    if (Style.Has(feShadow)) {
        const double f = Scale * ShadowDistance;
        const uint32_t alpha = uint32_t(safe_round(ShadowIntensity * 255));
        draw((bold ? 3 : 2) * f, 2 * f, Color4(alpha << 24 | (ShadowColor & 0xFFFFFFu)));
    }
    // Embossing moves the face one pixel up and left, which puts the emboss copy at e + 1 = 0, the
    // unshifted place.
    const double e = Style.Has(feEmboss) ? -1 : 0;
    draw(e, e, colors);
    // Bold is two more copies, one pixel to either side.
    if (bold) {
        draw(e - 1, e, colors);
        draw(e + 1, e, colors);
    }
    if (Style.Has(feEmboss)) {
        // Bold draws the emboss copy three times, each with less alpha: strength 0.8 gives 204
        // plain and about 133 bold.
        const double strength = bold ? EmbossStrength * 255 * 0.65 : EmbossStrength * 255;
        const TColor4 c = Color4(uint32_t(safe_round(strength)) << 24 | (EmbossColor & 0xFFFFFFu));
        draw(e + 1, e + 1, c);
        if (bold) {
            draw(e, e + 1, c);
            draw(e + 2, e + 1, c);
        }
    }
}

// The walk starts at 0, so its end position is the width, including the spacing after the last
// character. The colours are needed only as places for tags to write to.
double TGfxFont::TextWidth(const std::string& Text) const {
    if (!Loaded) return 0;
    uint32_t top = 0, bottom = 0;
    return walk(Text, 0, top, bottom, [](int, double) {});
}

double TGfxFont::TextHeight(const std::string& Text) const {
    if (!Loaded) return 0;
    uint32_t top = 0, bottom = 0;
    double h = 0;
    // The index is in range because walk checks it before calling. Text without any glyph has
    // height 0.
    walk(Text, 0, top, bottom, [&](int g, double) { h = std::max(h, Glyphs[std::size_t(g)].Height * Scale); });
    return h;
}

TGfxFonts::TGfxFonts(TGfxDevice* Publisher) : device_(Publisher) {
    if (device_) device_->Subscribe(this);
}
// The destructor calls the device, so the device must outlive this collection.
TGfxFonts::~TGfxFonts() {
    if (device_) device_->Unsubscribe(this);
    RemoveAll();
}
TGfxFont* TGfxFonts::Items(int Index) const {
    return Index >= 0 && Index < Count() ? items_[static_cast<std::size_t>(Index)].get() : nullptr;
}
// The collection owns the font. The returned pointer stays valid while more fonts are added, until
// RemoveAll.
TGfxFont* TGfxFonts::Add() {
    items_.push_back(std::make_unique<TGfxFont>(this));
    char name[24];
    std::snprintf(name, sizeof name, "Font%02d", nameCounter_++);
    items_.back()->Name = name;
    return items_.back().get();
}
int TGfxFonts::IndexOfName(const std::string& Name) const {
    for (int i = 0; i < Count(); ++i)
        if (SameText(items_[static_cast<std::size_t>(i)]->Name, Name)) return i;
    return -1;
}
// An unknown name gives index -1, which Items turns into null.
TGfxFont* TGfxFonts::Font(const std::string& Name) const { return Items(IndexOfName(Name)); }
void TGfxFonts::RemoveAll() { items_.clear(); }

bool TGfxFonts::LoadFromGfxDb(TGfxDb& Archive) {
    if (!Archive.EnsureOpen()) return false;
    // The keys are copied first because loading a record re-reads the archive's table. The first
    // failure ends the run, and the fonts loaded before it stay.
    std::vector<std::string> keys;
    for (int i = 0; i < Archive.RecordCount(); ++i)
        if (Archive.RecordType(i) == kRecordFont) keys.push_back(Archive.RecordKey(i));
    for (const std::string& k : keys) {
        TGfxFont* f = Add();
        if (!f->LoadFromGfxDb(k, Archive, alFull, aqHigh)) return false;
        f->Name = k;
    }
    return true;
}

bool TGfxFonts::HandleNotice(int Notice) {
    // The glyph pictures follow the device's lost and reset states like every texture.
    for (auto& f : items_) {
        // A font that has not been loaded has no image.
        if (!f->Image) continue;
        if (Notice == msgDeviceLost && f->Image->State() == tsReady) f->Image->LoseTextures();
        if (Notice == msgDeviceReset && f->Image->State() == tsLost) f->Image->RestoreTextures();
    }
    // This destroys the fonts, so pointers taken from Add, Items or Font end here.
    if (Notice == msgDeviceFinalize) RemoveAll();
    return true;
}
