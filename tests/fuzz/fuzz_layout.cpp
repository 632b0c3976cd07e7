// Layout reader on arbitrary bytes, then routed mouse and keys, a tick and a
// draw of what was read, with a font and an image to draw with.
#include <cstdint>
#include <vector>

#include "Canvas.h"
#include "FontRecord.h"
#include "GfxFonts.h"
#include "GfxImages.h"
#include "GuiBase.h"
#include "ImageRecord.h"
#include "Stream.h"

namespace {

// Drawing resources shared by all inputs. The canvas is declared before the fonts that point at
// it, so it outlives them. The font and image are encoded by the record writers and loaded back
// through the normal readers.
struct Targets {
    TGfxCanvas canvas;
    TGfxFonts fonts;
    TGfxImages images;
    TKeyCodeSet special = SpecialKeyCodes(), printable = BindableKeyCodes();
    Targets() {
        fonts.Canvas = &canvas;
        FontRecordSource f;
        f.Image.PatternWidth = 4;
        f.Image.PatternHeight = 6;
        f.Image.TextureWidth = f.Image.TextureHeight = 64;
        // One glyph for each character from 32 to 126, each with 4 x 6 = 24 pixels to match the
        // pattern size.
        for (int c = 32; c < 127; ++c) {
            f.GlyphSizes.emplace_back(4, 6);
            f.Image.Patterns.emplace_back(24, 0xFFFFFFFFu);
        }
        TMemoryStream fs(WriteFontRecord(f));
        fonts.Add()->LoadFromStream(fs);
        ImageRecordSource i;
        i.PatternWidth = i.PatternHeight = 8;
        i.TextureWidth = i.TextureHeight = 16;
        for (int p = 0; p < 3; ++p) i.Patterns.emplace_back(64, 0xFF808080u);
        TMemoryStream is(WriteImageRecord(i));
        images.Add()->LoadFromStream(is);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    // Built on the first input only, and static so that the Gui pointers set below stay valid
    // between calls.
    static Targets t;
    GuiCanvas = &t.canvas;
    GuiFonts = &t.fonts;
    GuiImages = &t.images;
    GuiFreeSpecialKeys = &t.special;
    GuiFreePrintableKeys = &t.printable;
    TMemoryStream s(std::vector<uint8_t>(Data, Data + Size));
    {
        TGuiTaskbar root;
        root.SetBound(2, 800);
        root.SetBound(3, 600);
        GuiRegistry().LoadFromFileStream(&root, s);
        // The second pass meets whatever state the first one left in the tree. In each, the mouse
        // moves between press and release, from 400,300 to 420,340.
        for (int pass = 0; pass < 2; ++pass) {
            root.MouseMove(0, 400, 300);
            root.MouseDown(0, 0, 400, 300);
            root.KeyDown(40, 0);
            root.KeyPress('a');
            root.KeyDown(8, 0);
            root.KeyDown(39, 0);
            root.Click();
            root.MouseMove(0, 420, 340);
            root.MouseUp(0, 0, 420, 340);
            root.UpdateTree();
            root.DrawTree();
        }
    }
    // The canvas lives on to the next input, so this input's drawing is dropped here, after the
    // tree is gone.
    t.canvas.Discard();
    return 0;
}
