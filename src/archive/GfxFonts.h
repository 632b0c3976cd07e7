// Bitmap fonts and the font collection.
//
// Font record (little-endian): first character code (low byte used), letter
// spacing, an unused word, glyph count G, G pairs of glyph width and height
// (signed 32-bit each), then an image record whose pattern i is glyph i.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Canvas.h"
#include "Device.h"
#include "GfxDb.h"
#include "GfxImages.h"

class TGfxFonts;

enum TFontStyleFx { feBold, feItalic, feShadow, feEmboss };

// A set of TFontStyleFx.
struct TFontStyles {
    uint8_t Bits = 0;
    bool Has(TFontStyleFx F) const { return Bits >> F & 1; }
    void Include(TFontStyleFx F) { Bits = uint8_t(Bits | 1u << F); }
    void Exclude(TFontStyleFx F) { Bits = uint8_t(Bits & ~(1u << F)); }
    bool operator==(const TFontStyles&) const = default;
};

struct TGlyphSize {
    int32_t Width = 0;
    int32_t Height = 0;
};

class TGfxFont {
public:
    explicit TGfxFont(TGfxFonts* Owner) : Owner(Owner) {}
    virtual ~TGfxFont();
    virtual const char* ClassName() const { return "TGfxFont"; }

    std::vector<TGlyphSize> Glyphs;
    TGfxFonts* Owner;
    TFontStyles Style;
    double Scale = 1.0;
    bool TextTags = true;
    std::unique_ptr<TGfxImage> Image;
    int32_t Spacing = 0;
    bool Loaded = false;
    uint8_t FirstChar = 32;
    double Interleave = 0;
    int32_t GlyphCount = 0;
    std::string Name;
    double BlankSpacing = 0.3;
    double ShadowIntensity = 0.5;
    uint32_t ShadowColor = 0;
    double EmbossStrength = 0.8;
    uint32_t EmbossColor = 0;
    double ShadowDistance = 1.0;

    bool LoadFromGfxDb(const std::string& Key, TGfxDb& Archive, TAlphaLevel AlphaLevel, TGfxQuality Quality);
    // Reads a font record from the stream's position.
    bool LoadFromStream(TMemoryStream& Stream, TAlphaLevel AlphaLevel = alFull, TGfxQuality Quality = aqHigh);
    // Draws Text with its top-left corner at (X, Y); colours are 0xAABBGGRR,
    // the top one at the glyphs' top edge, the bottom one at their bottom.
    // Throws std::runtime_error when there is no owner or no canvas.
    void TextOutEx(const std::string& Text, double X, double Y, uint32_t TopColor, uint32_t BottomColor, int DrawFx);
    void TextOut(const std::string& Text, double X, double Y, uint32_t Color);
    double TextWidth(const std::string& Text) const;
    double TextHeight(const std::string& Text) const;

private:
    template <typename Glyph>
    double walk(const std::string& Text, double StartX, uint32_t& Top, uint32_t& Bottom, Glyph&& OnGlyph) const;
    void drawGlyph(TGfxCanvas& Canvas, int G, double X, double Y, uint32_t Top, uint32_t Bottom, int DrawFx);
    std::size_t imageOffset_ = 0;  // where the image record starts in the font record
};

class TGfxFonts : public TGfxDeviceSubscriber {
public:
    explicit TGfxFonts(TGfxDevice* Publisher = nullptr);
    ~TGfxFonts() override;

    TGfxCanvas* Canvas = nullptr;

    int Count() const { return static_cast<int>(items_.size()); }
    TGfxFont* Items(int Index) const;
    // A new empty font named Font00, Font01, ... (names are never reused).
    TGfxFont* Add();
    int IndexOfName(const std::string& Name) const;
    TGfxFont* Font(const std::string& Name) const;
    void RemoveAll();
    // Every font record (type 3) of the archive, in archive order.
    bool LoadFromGfxDb(TGfxDb& Archive);
    bool HandleNotice(int Notice) override;

private:
    TGfxDevice* device_;
    std::vector<std::unique_ptr<TGfxFont>> items_;
    int nameCounter_ = 0;
};
