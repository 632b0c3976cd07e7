// Small worlds for GUI tests: a canvas, a font whose glyphs are solid 6 x 8
// blocks (so a text of n characters is 6n wide and 8 high), and an image of
// solid 10 x 10 patterns (red, green, blue), all set as the GUI's drawing
// targets; optionally on an offscreen software renderer for pixel checks.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "FontRecord.h"
#include "GfxFonts.h"
#include "GfxImages.h"
#include "GuiBase.h"
#include "ImageRecord.h"
#include "LayoutWriter.h"
#include "archive/RenderFixture.h"

constexpr int kGlyphW = 6, kGlyphH = 8;
// Texture pixels (0xAARRGGBB) of the three patterns of image 0.
constexpr uint32_t kPatternRed = 0xFFFF0000u, kPatternGreen = 0xFF00FF00u, kPatternBlue = 0xFF0000FFu;

inline std::vector<uint8_t> BlockFontRecord() {
    FontRecordSource f;
    f.FirstChar = 32;
    f.Image.PatternWidth = kGlyphW;
    f.Image.PatternHeight = kGlyphH;
    f.Image.TextureWidth = 64;
    f.Image.TextureHeight = 128;
    for (int c = 32; c < 127; ++c) {
        f.GlyphSizes.emplace_back(kGlyphW, kGlyphH);
        f.Image.Patterns.emplace_back(std::size_t(kGlyphW * kGlyphH), 0xFFFFFFFFu);
    }
    return WriteFontRecord(f);
}

inline std::vector<uint8_t> PatternImageRecord() {
    ImageRecordSource s;
    s.PatternWidth = 10;
    s.PatternHeight = 10;
    s.TextureWidth = 32;
    s.TextureHeight = 32;
    for (uint32_t c : {kPatternRed, kPatternGreen, kPatternBlue}) s.Patterns.emplace_back(100, c);
    return WriteImageRecord(s);
}

// The drawing targets without a renderer: canvas calls are only recorded.
struct GuiTargets {
    TGfxDevice* device;
    TGfxCanvas canvas;
    TGfxFonts fonts;
    TGfxImages images;

    explicit GuiTargets(TGfxDevice* Device = nullptr) : device(Device), canvas(Device), fonts(Device), images(Device) {
        fonts.Canvas = &canvas;
        TMemoryStream fs(BlockFontRecord());
        fonts.Add()->LoadFromStream(fs);
        TMemoryStream is(PatternImageRecord());
        images.Add()->LoadFromStream(is);
        GuiCanvas = &canvas;
        GuiFonts = &fonts;
        GuiImages = &images;
        canvas.Recording = true;
    }
    ~GuiTargets() {
        GuiCanvas = nullptr;
        GuiFonts = nullptr;
        GuiImages = nullptr;
    }
    // Recorded calls of one kind.
    std::vector<TCanvasCommand> Ops(const std::string& Op) const {
        std::vector<TCanvasCommand> out;
        for (const auto& c : canvas.Recorded)
            if (c.Op == Op) out.push_back(c);
        return out;
    }
};

// The whole GUI on an offscreen software renderer.
struct GuiScreen {
    RenderFixture render;
    TFormBase form;
    std::unique_ptr<GuiTargets> targets;
    std::unique_ptr<TGuiBase> gui;

    GuiScreen() {
        targets = std::make_unique<GuiTargets>(&render.Device());
        gui = std::make_unique<TGuiBase>(&render.Device(), &form);
        gui->SetCanvas(&targets->canvas);
        gui->SetFonts(&targets->fonts);
        gui->SetImages(&targets->images);
        targets->canvas.Recording = false;
    }
    ~GuiScreen() {
        gui.reset();
        targets.reset();
    }
    TGuiTaskbar* Root() { return gui->Root(); }
    // Clears to black and draws the GUI.
    void Frame() {
        render.Device().OnRender = [&](TGfxDevice*) { gui->Draw(); };
        render.Device().Render(0xFF000000u, true);
        render.Device().Flip();
        render.Device().OnRender = nullptr;
    }
    uint32_t Pixel(int X, int Y) const { return render.Pixel(X, Y) | 0xFF000000u; }
};

// A layout read into a fresh root; the root is returned with the load's result.
inline bool LoadLayoutInto(TGuiControl* Root, const std::vector<uint8_t>& Bytes) {
    TMemoryStream s(Bytes);
    return GuiRegistry().LoadFromFileStream(Root, s);
}

// Top-left corners of the glyphs drawn with the block font, in drawing order.
inline std::vector<TPoint> GlyphOrigins(const GuiTargets& T) {
    std::vector<TPoint> out;
    const TGfxMultiTexture* glyphs = T.fonts.Items(0)->Image.get();
    for (const auto& c : T.canvas.Recorded)
        if (c.Op == "TexMap" && c.Image == glyphs) out.push_back(TPoint{int32_t(c.X), int32_t(c.Y)});
    return out;
}
