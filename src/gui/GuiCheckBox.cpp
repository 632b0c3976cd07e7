/*
 * Draws a square box with a caption and flips its checked state when a press is released inside
 * it. The state, the caption and the press tracking come from TGuiToggle; this class adds colours,
 * property descriptions and the picture. Everything drawn is placed from the control's screen
 * rectangle.
 */
#include "GuiCheckBox.h"

TGuiCheckBox::TGuiCheckBox(TGuiControl* Owner) : TGuiToggle(Owner, "TGuiCheckBox", true, 0xFFBD4F62u, 0) {
    Bkgrnd.SetColors(0xFFFFFFFFu, 0xFFFCFCFCu, 0xFFDEE5E6u, 0xFFE6EBECu);
    Border.SetAllColors(0xFFB99D7Fu);
    Selected.SetColors(0x80FFCFDEu, 0x80FB6399u, 0x80F8307Du, 0x80FB6395u);
    Font.SetColors(0xFFC56A31u);
    SetBound(2, 100);
    SetBound(3, 15);
}

void TGuiCheckBox::DescribeProperties() {
    TGuiControl::DescribeProperties();
    SetTypeInfo("TGuiCheckBox", "This component represents a simple checkable box");
    for (const char* k : {"bkgrnd", "border", "selected", "font", "disabledfont"}) DescribeStdProperty(k);
    AddProperty("Checked", ptBoolean, pcChecked, "Whether this box is checked or not");
    AddProperty("Caption", ptText, pcCaption, "The caption for this check button");
    AddProperty("TextAdjust", ptInteger, pcTextAdjust, "The vertical adjustment of visible caption");
    AddProperty("CheckColor", ptColor, pcCheckColor, "The color of inner circle for checked state");
    AddProperty("HorizSpace", ptInteger, pcHorizSpace, "The horizontal space between check box and caption text");
}

void TGuiCheckBox::Released(bool Inside) {
    // A press that is dragged off the control and released outside leaves the state as it was.
    if (Inside) SetChecked(!Checked);
}

// Two strokes, each three pixels thick. With W and V 7, the short one fills columns Left+1 and
// Left, and the long one climbs from column Left+2, rows 6 to 4, to column Left+6, rows 2 to 0,
// where y0 falls below 2.
void TGuiCheckBox::DrawCheckMark(int Left, int Top, int W, int V) {
    if (!GuiCanvas) return;
    auto px = [&](int X, int Y) { GuiCanvas->PutPixel(float(X), float(Y), CheckColor, int(DrawFx)); };
    int y0 = V - 1;
    for (int i = 0; i <= W / 3 - 1; ++i) {
        for (int j = 0; j < 3; ++j) px(Left + 1 - i, Top + y0 - 1 - j);
        if (--y0 < 2) break;
    }
    y0 = V - 1;
    for (int i = W / 3 - 1; i <= W; ++i) {
        for (int j = 0; j < 3; ++j) px(Left + i + 1, Top + y0 - j);
        if (--y0 < 2) break;
    }
}

void TGuiCheckBox::Draw() {
    const TRect r = GetScreenRect();
    const int32_t h = r.Bottom - r.Top;
    // Centres the box vertically and indents it equally from the left: height 15 gives 1, so the
    // box spans 1 to 14.
    const int32_t off = DivTrunc(int64_t(h) - 13, 2);
    const TRect b{r.Left + off, r.Top + off, r.Left + off + 13, r.Top + off + 13};
    if (Bkgrnd.Visible) GuiFillRect(b, Pressed ? ReverseColors(Bkgrnd.Colors) : Bkgrnd.Colors, DrawFx);
    if (Border.Visible) GuiWireRect(b, Border.Colors, DrawFx);
    if (Checked) DrawCheckMark(b.Left + 3, b.Top + 3, 7, 7);
    if (Pressed && Selected.Visible) {
        // The default effect 1 is swapped for fxBlend here, as the Selected colours are half
        // transparent.
        const uint32_t e = DrawFx == 1 ? uint32_t(fxBlend) : DrawFx;
        GuiWireRect(InsetRect(b, 1, 1), Selected.Colors, e);
        GuiWireRect(InsetRect(b, 2, 2), Selected.Colors, e);
    }
    DrawCaption(r.Left + off + 15 + HorizSpace, 0, double(r.Top) + r.Bottom);
}
