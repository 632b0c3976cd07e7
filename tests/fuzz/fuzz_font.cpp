// Font record reader on arbitrary bytes, then measuring and drawing a text.
#include <cstdint>
#include <vector>

#include "Canvas.h"
#include "GfxFonts.h"
#include "Stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    TMemoryStream s(std::vector<uint8_t>(Data, Data + Size));
    TGfxFonts fonts;
    TGfxCanvas canvas;
    // Set before the text is drawn, since the font has no other canvas here.
    fonts.Canvas = &canvas;
    TGfxFont* font = fonts.Add();
    if (!font->LoadFromStream(s)) return 0;
    // Mixes plain letters with # and 0x followed by hex digits, and ends in $zz, which are not hex
    // digits.
    const std::string text = "#$FF00FF00Ab 0x12345678c&$zz";
    font->TextWidth(text);
    font->TextHeight(text);
    font->Style.Include(feBold);
    font->Style.Include(feShadow);
    font->TextOut(text, 1.5, 2.5, 0xFFFFFFFFu);
    canvas.Discard();
    return 0;
}
