/*
 * Draws a window's caption bar and background picture, moves the window while its caption is
 * dragged, and offers its settings as coded properties. DescribeProperties registers the codes;
 * plain values then pass through GetProperty and SetProperty, fills and fonts through their own
 * accessors, and codes not handled here go on to TGuiControl. The drag state is kept between mouse
 * events in Dragging, DragMouse and DragOrigin. CaptSize links drawing and input, as it sets both
 * the height of the bar and the strip in which a drag can start.
 */
#include "GuiForms.h"

#include "GfxImages.h"

namespace {
// Values follow from the order and start at kClassCodes, so inserting a code in the middle
// renumbers those after it. A new code needs an entry in DescribeProperties and a case in the
// accessors of its kind.
enum : int32_t {
    pcCaption = kClassCodes,
    pcCaptSize,
    pcCaptAdjust,
    pcCaptActive,
    pcCaptUnactive,
    pcFontActive,
    pcFontUnactive,
    pcIconFill,
    pcIconIndex,
    pcIconPattern,
    pcIconWidth,
    pcIconHeight,
    pcImageIndex,
    pcImagePattern,
    pcShadowSize,
    pcShadowColor
};
}  // namespace

TGuiForm::TGuiForm(TGuiControl* Owner) : TGuiControl(Owner) {
    CaptActive.SetColors(0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFF7D3C6u, 0xFFF7D3C6u);
    CaptUnactive.SetColors(0xFFE8DFDCu, 0xFFE8DFDCu, 0xFFE0C2B7u, 0xFFE0C2B7u);
    IconFill.SetAllColors(0xFFE59F79u);
    FontActive.SetColors(0xFFCE5D29u);
    FontUnactive.SetColors(0xFFB34624u);
    Bkgrnd.SetAllColors(0xFFF7DFD6u);
    Border.SetAllColors(0xFFFFFFFFu);
    // Bounds 0 and 1 are the left and top, as the drag code in DoMouseEvent uses them; 2 and 3
    // give the starting size.
    SetBound(2, 300);
    SetBound(3, 200);
}

void TGuiForm::DescribeProperties() {
    TGuiControl::DescribeProperties();
    SetTypeInfo("TGuiForm", "TGuiForm represents a standard window.");
    DescribeStdProperty("bkgrnd");
    DescribeStdProperty("border");
    AddProperty("Caption", ptText, pcCaption, "Windows' caption");
    AddProperty("CaptSize", ptInteger, pcCaptSize, "The height of window's caption");
    AddProperty("CaptAdjust", ptInteger, pcCaptAdjust, "The vertical adjustment of caption text");
    AddProperty("CaptActive", ptFill, pcCaptActive, "The caption's fill style in focused window");
    AddProperty("CaptUnactive", ptFill, pcCaptUnactive, "The caption's fill style in non-focused window");
    AddProperty("FontActive", ptFont, pcFontActive, "The caption's font style in focused window");
    AddProperty("FontUnactive", ptFont, pcFontUnactive, "The caption's font style in non-focused window");
    AddProperty("IconFill", ptFill, pcIconFill, "The fill style of simple window's icon");
    AddProperty("IconIndex", ptInteger, pcIconIndex, "The index of window's icon");
    AddProperty("IconPattern", ptInteger, pcIconPattern, "The patern number of window's icon");
    AddProperty("IconWidth", ptInteger, pcIconWidth, "The width of window's icon in pixels");
    AddProperty("IconHeight", ptInteger, pcIconHeight, "The height of window's icon in pixels");
    AddProperty("ImageIndex", ptInteger, pcImageIndex, "The image index of window's background");
    AddProperty("ImagePattern", ptInteger, pcImagePattern, "The pattern number of window's background image");
    AddProperty("ShadowSize", ptInteger, pcShadowSize, "The size of window's shadow (in pixels)");
    AddProperty("ShadowColor", ptColor, pcShadowColor, "The color of window's shadow");
}

// Has no cases for fill and font codes, which are read through GetFill and GetFont.
TGuiVariant TGuiForm::GetProperty(int32_t Code) const {
    switch (Code) {
        case pcCaption: return Caption;
        case pcCaptSize: return CaptSize;
        case pcCaptAdjust: return CaptAdjust;
        case pcIconIndex: return IconIndex;
        case pcIconPattern: return IconPattern;
        case pcIconWidth: return IconWidth;
        case pcIconHeight: return IconHeight;
        case pcImageIndex: return ImageIndex;
        case pcImagePattern: return ImagePattern;
        case pcShadowSize: return ShadowSize;
        case pcShadowColor: return ShadowColor;
        default: return TGuiControl::GetProperty(Code);
    }
}

void TGuiForm::SetProperty(int32_t Code, const TGuiVariant& V) {
    switch (Code) {
        case pcCaption: Caption = V.AsText(); break;
        case pcCaptSize: CaptSize = V.AsInteger(); break;
        case pcCaptAdjust: CaptAdjust = V.AsInteger(); break;
        case pcIconIndex: IconIndex = V.AsInteger(); break;
        case pcIconPattern: IconPattern = V.AsInteger(); break;
        case pcIconWidth: IconWidth = V.AsInteger(); break;
        case pcIconHeight: IconHeight = V.AsInteger(); break;
        case pcImageIndex: ImageIndex = V.AsInteger(); break;
        case pcImagePattern: ImagePattern = V.AsInteger(); break;
        case pcShadowSize: ShadowSize = V.AsInteger(); break;
        // Colours do not go through AsInteger like the other numbers: an opaque colour such as
        // 0xFF000000 is above the int32_t maximum.
        case pcShadowColor: ShadowColor = V.AsLow32(); break;
        default: TGuiControl::SetProperty(Code, V);
    }
}

// Hands out the form's own member, not a copy, so writing through the pointer changes the form,
// and the pointer must not outlive it.
TGuiFill* TGuiForm::GetFill(int32_t Code) {
    switch (Code) {
        case pcCaptActive: return &CaptActive;
        case pcCaptUnactive: return &CaptUnactive;
        case pcIconFill: return &IconFill;
        default: return TGuiControl::GetFill(Code);
    }
}

// The codes tested here are the ones GetFill answers with a member of this form, so its result
// needs no null check. Keep the two lists the same when adding a fill.
void TGuiForm::SetFill(int32_t Code, const TGuiFill& Source) {
    if (Code == pcCaptActive || Code == pcCaptUnactive || Code == pcIconFill)
        GetFill(Code)->Assign(Source);
    else
        TGuiControl::SetFill(Code, Source);
}

TGuiFont* TGuiForm::GetFont(int32_t Code) {
    if (Code == pcFontActive) return &FontActive;
    if (Code == pcFontUnactive) return &FontUnactive;
    return TGuiControl::GetFont(Code);
}

// Relies on GetFont knowing both codes, in the same way as SetFill relies on GetFill.
void TGuiForm::SetFont(int32_t Code, const TGuiFont& Source) {
    if (Code == pcFontActive || Code == pcFontUnactive)
        GetFont(Code)->Assign(Source);
    else
        TGuiControl::SetFont(Code, Source);
}

void TGuiForm::SetFocus() {
    BringToFront();
    TGuiControl::SetFocus();
}

// The bar and the picture both stop ShadowSize pixels short of the right edge, and the picture
// also stops short of the bottom. With a width of 300 and a ShadowSize of 4, they end at Left +
// 296.
void TGuiForm::Draw() {
    const TRect s = GetScreenRect();
    const int32_t w = Width(), h = Height(), d = ShadowSize, c = CaptSize;
    if (c > 0) {
        const TRect bar{s.Left, s.Top, WrapAdd(s.Left, int64_t(w) - d), WrapAdd(s.Top, c)};
        const bool focused = IsFocused();
        if (CaptActive.Visible && focused) GuiFillRect(bar, CaptActive.Colors, fxBlend);
        if (CaptUnactive.Visible && !focused) GuiFillRect(bar, CaptUnactive.Colors, fxBlend);
    }
    // The body starts on the bar's last row and is drawn after it, so the two overlap by one
    // pixel: with a CaptSize of 20 it begins at Top + 19. Without a caption it begins at Top.
    const TRect body{s.Left, c > 0 ? WrapAdd(s.Top, int64_t(c) - 1) : s.Top, WrapAdd(s.Left, int64_t(w) - d),
                     WrapAdd(s.Top, int64_t(h) - d)};
    // An index of -1 means no picture, and an index for which GuiImage returns null is skipped
    // too. Bkgrnd only lends its colours to the picture here.
    if (ImageIndex != -1)
        if (TGfxImage* img = GuiImage(ImageIndex)) GuiTexMap(img, ImagePattern, body, Bkgrnd.Colors, fxBlend);
}

// A left press on the caption starts a drag, moves follow the mouse, and a left release ends it.
// With a CaptSize of 0 no point passes the test, so such a form cannot be dragged.
void TGuiForm::DoMouseEvent(TPoint P, uint8_t E, uint8_t B, uint8_t) {
    const TPoint l = ScreenToClient(P);
    if (l.X >= 0 && l.X < Width() && l.Y >= 0 && l.Y < CaptSize && B == gmbLeft && E == meDown && !Dragging) {
        // The start values stay fixed for the whole drag, and P is kept in screen coordinates
        // because client coordinates would shift as the form moves.
        DragOrigin = TPoint{BoundsRect.Left, BoundsRect.Top};
        DragMouse = P;
        Dragging = true;
    }
    // Tested without the caption area, so a release ends the drag wherever the mouse is by then.
    if (Dragging && B == gmbLeft && E == meUp) Dragging = false;
    if (Dragging && E == meMove) {
        // Each move is worked out from the start of the drag, so errors cannot add up. A form at
        // (100, 50) pressed at (110, 55) and moved to (130, 60) goes to (120, 60).
        SetBound(0, WrapAdd(WrapSub(P.X, DragMouse.X), DragOrigin.X));
        SetBound(1, WrapAdd(WrapSub(P.Y, DragMouse.Y), DragOrigin.Y));
    }
}
