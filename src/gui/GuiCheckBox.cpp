/*
 * Draws a small box with a tick and a caption beside it, and flips the tick when a left press and
 * its release both land on the control. DoMouseEvent holds the press in Pressed, which Draw shows
 * as reversed background colours and two inner rings. User clicks and the Checked property both
 * end in SetChecked, so OnChange is raised the same way for either.
 */
#include "GuiCheckBox.h"

#include "GfxFonts.h"

namespace {
enum : int32_t { pcChecked = kClassCodes, pcCaption, pcTextAdjust, pcCheckColor, pcHorizSpace };
}  // namespace

TGuiCheckBox::TGuiCheckBox(TGuiControl* Owner) : TGuiControl(Owner) {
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

TGuiVariant TGuiCheckBox::GetProperty(int32_t Code) const {
    switch (Code) {
        case pcChecked: return Checked;
        case pcCaption: return Caption;
        case pcTextAdjust: return TextAdjust;
        case pcCheckColor: return CheckColor;
        case pcHorizSpace: return HorizSpace;
        default: return TGuiControl::GetProperty(Code);
    }
}

void TGuiCheckBox::SetProperty(int32_t Code, const TGuiVariant& V) {
    switch (Code) {
        case pcChecked: SetChecked(V.AsBoolean()); break;
        case pcCaption: Caption = V.AsText(); break;
        case pcTextAdjust: TextAdjust = V.AsInteger(); break;
        case pcCheckColor: CheckColor = V.AsLow32(); break;
        case pcHorizSpace: HorizSpace = V.AsInteger(); break;
        default: TGuiControl::SetProperty(Code, V);
    }
}

void TGuiCheckBox::SetChecked(bool Value) {
    // Setting the current value again is silent. Otherwise the field is stored before OnChange
    // runs, so the handler reads the new state.
    if (Value == Checked) return;
    Checked = Value;
    if (OnChange) OnChange(this);
}

void TGuiCheckBox::DrawCheckMark(int Left, int Top, int W, int V) {
    if (!GuiCanvas) return;
    auto px = [&](int X, int Y) { GuiCanvas->PutPixel(float(X), float(Y), CheckColor, int(DrawFx)); };
    // The short stroke runs up and to the left in columns three pixels tall. With W and V of 7 it
    // fills column Left + 1 at rows 5 to 3 and column Left at rows 4 to 2, counted from Top.
    int y0 = V - 1;
    for (int i = 0; i <= W / 3 - 1; ++i) {
        for (int j = 0; j < 3; ++j) px(Left + 1 - i, Top + y0 - 1 - j);
        if (--y0 < 2) break;
    }
    // The long stroke restarts at the bottom row and rises to the right, over columns Left + 2 to
    // Left + 6 for a 7 by 7 mark. Stopping once y0 falls below 2 keeps y0 - 2, the top pixel of a
    // column, from going above Top.
    y0 = V - 1;
    for (int i = W / 3 - 1; i <= W; ++i) {
        for (int j = 0; j < 3; ++j) px(Left + i + 1, Top + y0 - j);
        if (--y0 < 2) break;
    }
}

void TGuiCheckBox::Draw() {
    const TRect r = GetScreenRect();
    const int32_t h = r.Bottom - r.Top;
    // The same offset is used across and down, so the box sits as far from the left edge as from
    // the top. A height of 15 gives 1.
    const int32_t off = DivTrunc(int64_t(h) - 13, 2);
    const TRect b{r.Left + off, r.Top + off, r.Left + off + 13, r.Top + off + 13};
    if (Bkgrnd.Visible) GuiFillRect(b, Pressed ? ReverseColors(Bkgrnd.Colors) : Bkgrnd.Colors, DrawFx);
    if (Border.Visible) GuiWireRect(b, Border.Colors, DrawFx);
    // An inset of 3 on both sides of the 13 pixel box leaves the 7 by 7 mark.
    if (Checked) DrawCheckMark(b.Left + 3, b.Top + 3, 7, 7);
    if (Pressed && Selected.Visible) {
        const uint32_t e = DrawFx == 1 ? uint32_t(fxBlend) : DrawFx;
        GuiWireRect(InsetRect(b, 1, 1), Selected.Colors, e);
        GuiWireRect(InsetRect(b, 2, 2), Selected.Colors, e);
    }
    const TGuiFont& f = StateFont();
    if (TGfxFont* rf = f.Setup()) {
        // 15 is the box width plus a gap of 2, which HorizSpace widens.
        const int32_t x = r.Left + off + 15 + HorizSpace;
        const int32_t y = safe_round((double(r.Top) + r.Bottom - rf->TextHeight(Caption)) / 2) + TextAdjust;
        f.TextOut(Caption, x, y);
    }
}

void TGuiCheckBox::DoMouseEvent(TPoint P, uint8_t E, uint8_t B, uint8_t) {
    if (B != gmbLeft) return;
    // The test takes the whole control, caption included, and not just the box.
    const bool inside = PointInRectIncl(P, GetScreenRect());
    if (E == meDown && inside) {
        Pressed = true;
    } else if (E == meUp && Pressed) {
        // Reached only if the press began inside. Releasing outside drops the press and leaves
        // Checked alone.
        Pressed = false;
        if (inside) SetChecked(!Checked);
    }
}
