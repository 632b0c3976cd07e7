/*
 * Paints an image pattern with a caption over it and tracks whether the left mouse button is held.
 * DoMouseEvent sets Pressed, the base class keeps MouseOver, and the next Draw reads both to pick
 * the pattern, so no event paints by itself. DescribeProperties pairs property names with codes,
 * and the get and set methods resolve those codes, passing on to TGuiControl the ones they don't
 * know. Plain values go through GetProperty and SetProperty, while OutFill goes through GetFill
 * and SetFill.
 */
#include "GuiButton.h"

#include <cmath>

#include "GfxFonts.h"

namespace {
// Numbering starts at kClassCodes, 40960, so pcGlyphPosition is 40969. Other control classes reuse
// the same range, so a code has meaning only together with the class that declared it. The base
// layers start at 0x70000 and 0x80000, clear of this range.
enum : int32_t {
    pcOutFill = kClassCodes,
    pcCaption,
    pcImageIndex,
    pcNormalGlyph,
    pcDisabledGlyph,
    pcClickedGlyph,
    pcGlyphSpacer,
    pcGlyphWidth,
    pcGlyphHeight,
    pcGlyphPosition
};
}  // namespace

TGuiButton::TGuiButton(TGuiControl* Owner) : TGuiControl(Owner) {
    OutFill.SetColors(0xFFF6DBD0u, 0xFFF7DFD6u, 0xFFFCF1EDu, 0xFFF7DFD6u);
    Bkgrnd.SetColors(0xFFFCFCFCu, 0xFFFBFCFCu, 0xFFE1E8E9u, 0xFFE5EBEBu);
    Border.SetAllColors(0xFFB99D7Fu);
    Font.SetColors(0xFFC65D21u);
    DisabledFont.SetColors(0xFF5F6B70u);
    SetBound(2, 90);
    SetBound(3, 24);
}

void TGuiButton::DescribeProperties() {
    TGuiControl::DescribeProperties();
    SetTypeInfo("TGuiButton", "This component is a clickable button.");
    DescribeStdProperty("bkgrnd");
    DescribeStdProperty("border");
    DescribeStdProperty("font");
    DescribeStdProperty("disabledfont");
    AddProperty("OutFill", ptFill, pcOutFill, "The fill style of outer border");
    AddProperty("Caption", ptText, pcCaption, "The caption of the button");
    AddProperty("ImageIndex", ptInteger, pcImageIndex, "The index of glyph image");
    AddProperty("NormalGlyph", ptInteger, pcNormalGlyph, "The number of sub-image for normal state");
    AddProperty("DisabledGlyph", ptInteger, pcDisabledGlyph, "The sub-image number for disabled state");
    AddProperty("ClickedGlyph", ptInteger, pcClickedGlyph, "The sub-image number for clicked glyph");
    AddProperty("GlyphSpacer", ptInteger, pcGlyphSpacer, "The space between glyph and the text");
    AddProperty("GlyphWidth", ptInteger, pcGlyphWidth, "The width of button glyph");
    AddProperty("GlyphHeight", ptInteger, pcGlyphHeight, "The height of button glyph");
    AddProperty("GlyphPosition", ptGlyphPosition, pcGlyphPosition, "The position of the glyph in relation to text");
}

TGuiVariant TGuiButton::GetProperty(int32_t Code) const {
    switch (Code) {
        case pcCaption: return Caption;
        case pcImageIndex: return ImageIndex;
        case pcNormalGlyph: return NormalGlyph;
        case pcDisabledGlyph: return DisabledGlyph;
        case pcClickedGlyph: return ClickedGlyph;
        case pcGlyphSpacer: return GlyphSpacer;
        case pcGlyphWidth: return GlyphWidth;
        case pcGlyphHeight: return GlyphHeight;
        case pcGlyphPosition: return int32_t(GlyphPosition);
        default: return TGuiControl::GetProperty(Code);
    }
}

void TGuiButton::SetProperty(int32_t Code, const TGuiVariant& V) {
    switch (Code) {
        case pcCaption: Caption = V.AsText(); break;
        case pcImageIndex: ImageIndex = V.AsInteger(); break;
        case pcNormalGlyph: NormalGlyph = V.AsInteger(); break;
        case pcDisabledGlyph: DisabledGlyph = V.AsInteger(); break;
        case pcClickedGlyph: ClickedGlyph = V.AsInteger(); break;
        case pcGlyphSpacer: GlyphSpacer = V.AsInteger(); break;
        case pcGlyphWidth: GlyphWidth = V.AsInteger(); break;
        case pcGlyphHeight: GlyphHeight = V.AsInteger(); break;
        // Keeps the low byte, so 257 is stored as 1 and -1 as 255.
        case pcGlyphPosition: GlyphPosition = uint8_t(V.AsInteger() & 0xFF); break;
        default: TGuiControl::SetProperty(Code, V);
    }
}

TGuiFill* TGuiButton::GetFill(int32_t Code) { return Code == pcOutFill ? &OutFill : TGuiControl::GetFill(Code); }

void TGuiButton::SetFill(int32_t Code, const TGuiFill& Source) {
    if (Code == pcOutFill)
        OutFill.Assign(Source);
    else
        TGuiControl::SetFill(Code, Source);
}

void TGuiButton::Draw() {
    const TRect r = GetScreenRect();
    const TGuiFont& f = StateFont();
    TGfxFont* rf = f.Setup();
    // Without a font the method leaves before the image is drawn too, so the button paints
    // nothing.
    if (!rf) return;
    const int32_t tw = safe_trunc(std::ceil(rf->TextWidth(Caption)));
    const int32_t th = safe_trunc(std::ceil(rf->TextHeight(Caption)));
    // Centres the text: edges 10 and 100 with a 41 pixel caption give (110 - 41) / 2 = 34. The sum
    // is made in 64 bits so that large edges can't overflow.
    int32_t x = DivTrunc(int64_t(r.Left) + r.Right - tw, 2);
    int32_t y = DivTrunc(int64_t(r.Top) + r.Bottom - th, 2);
    int32_t p = NormalGlyph;
    // Later tests override earlier ones, so a pressed button under the mouse shows ClickedGlyph.
    // Pressing also moves the caption, but not the image, one pixel right and down.
    if (MouseOver) p = DisabledGlyph;
    if (Pressed) {
        x = WrapAdd(x, 1);
        y = WrapAdd(y, 1);
        p = ClickedGlyph;
    }
    // The image goes first because it spans the whole rectangle and could hide the caption.
    if (TGfxImage* img = GuiImage(ImageIndex)) GuiTexMap(img, p, r, clWhite4, fxBlend);
    rf->TextOutEx(Caption, x, y, f.TopColor, f.BottomColor, fxBlend);
}

void TGuiButton::DoMouseEvent(TPoint, uint8_t EventType, uint8_t Button, uint8_t) {
    if (Button != gmbLeft) return;
    if (EventType == meDown) Pressed = true;
    // A left release clears the state wherever the pointer is; OnClick is raised separately by
    // TGuiControl::MouseEvent.
    if (EventType == meUp) Pressed = false;
}
