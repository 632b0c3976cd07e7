/*
 * Draws a round button with a caption and clears its group when it becomes checked. A left press
 * inside sets Pressed, and the release passes the outcome to SetChecked, which calls UncheckGroup
 * and reports a change through OnChange. The Checked property takes the same path, so setting it
 * by code also clears the group. Draw only reads this state.
 */
#include "GuiRadioButton.h"

#include "GfxFonts.h"

namespace {
enum : int32_t {
    pcChecked = kClassCodes,
    pcCaption,
    pcTextAdjust,
    pcBorderColor,
    pcCheckColor,
    pcOverColor,
    pcHorizSpace,
    pcGroupIndex
};
}  // namespace

TGuiRadioButton::TGuiRadioButton(TGuiControl* Owner) : TGuiControl(Owner) {
    DrawFx = fxBlend;
    Bkgrnd.SetColors(0xFFFFFFFFu, 0xFFFCFCFCu, 0xFFDEE5E6u, 0xFFE6EBECu);
    Font.SetColors(0xFFC56A31u);
    SetBound(2, 120);
    SetBound(3, 15);
}

void TGuiRadioButton::DescribeProperties() {
    TGuiControl::DescribeProperties();
    SetTypeInfo("TGuiRadioButton", "This component represents a simple radio button");
    for (const char* k : {"bkgrnd", "font", "disabledfont"}) DescribeStdProperty(k);
    AddProperty("Checked", ptBoolean, pcChecked, "Whether the radio button is checked or not");
    AddProperty("Caption", ptText, pcCaption, "The caption for this radio button");
    AddProperty("TextAdjust", ptInteger, pcTextAdjust, "The vertical adjustment of visible caption");
    AddProperty("BorderColor", ptColor, pcBorderColor, "The color of radio button's outer border");
    AddProperty("CheckColor", ptColor, pcCheckColor, "The color of inner circle for checked state");
    AddProperty("OverColor", ptColor, pcOverColor, "The color of inner circle for pressed button");
    AddProperty("HorizSpace", ptInteger, pcHorizSpace, "The horizontal space between outer circe and caption text");
    AddProperty("GroupIndex", ptInteger, pcGroupIndex, "The group to which this button belongs");
}

TGuiVariant TGuiRadioButton::GetProperty(int32_t Code) const {
    switch (Code) {
        case pcChecked: return Checked;
        case pcCaption: return Caption;
        case pcTextAdjust: return TextAdjust;
        case pcBorderColor: return BorderColor;
        case pcCheckColor: return CheckColor;
        case pcOverColor: return OverColor;
        case pcHorizSpace: return HorizSpace;
        case pcGroupIndex: return GroupIndex;
        default: return TGuiControl::GetProperty(Code);
    }
}

void TGuiRadioButton::SetProperty(int32_t Code, const TGuiVariant& V) {
    switch (Code) {
        case pcChecked: SetChecked(V.AsBoolean()); break;
        case pcCaption: Caption = V.AsText(); break;
        case pcTextAdjust: TextAdjust = V.AsInteger(); break;
        case pcBorderColor: BorderColor = V.AsLow32(); break;
        case pcCheckColor: CheckColor = V.AsLow32(); break;
        case pcOverColor: OverColor = V.AsLow32(); break;
        case pcHorizSpace: HorizSpace = V.AsInteger(); break;
        case pcGroupIndex: GroupIndex = V.AsInteger(); break;
        default: TGuiControl::SetProperty(Code, V);
    }
}

// Checked is stored before the group is cleared, so handlers of the other buttons already see this
// one checked, and they run before its own OnChange. Checking a checked button clears the group
// again but does not fire its own event.
void TGuiRadioButton::SetChecked(bool Value) {
    const bool old = Checked;
    Checked = Value;
    if (Value) UncheckGroup();
    if (Value != old && OnChange) OnChange(this);
}

// The group is made of direct children of the same Owner; without an Owner nothing happens. The
// calls pass false, which does not lead back here, so the recursion ends after one level.
void TGuiRadioButton::UncheckGroup() {
    if (!Owner) return;
    for (int i = 0; i < Owner->ControlCount(); ++i) {
        auto* r = dynamic_cast<TGuiRadioButton*>(Owner->GetControl(i));
        if (r && r != this && r->GroupIndex == GroupIndex) r->SetChecked(false);
    }
}

void TGuiRadioButton::Draw() {
    if (!GuiCanvas) return;
    const TRect r = GetScreenRect();
    const int32_t h = r.Bottom - r.Top;
    // For a height of 15 rad is 13 / 2 = 6, which puts the centre 7 pixels right of and below the
    // corner.
    const int32_t rad = DivTrunc(int64_t(h) - 2, 2);
    const float cx = float(r.Left + 1 + rad), cy = float(r.Top + 1 + rad);
    const int fx = int(DrawFx);
    if (Bkgrnd.Visible) GuiCanvas->GradientCircle(cx, cy, float(rad), Pressed ? ReverseColors(Bkgrnd.Colors) : Bkgrnd.Colors, fx);
    GuiCanvas->Circle(cx, cy, float(rad), BorderColor, fx);
    GuiCanvas->Circle(cx, cy, float(rad - 0.15), BorderColor, fx);
    // Four rings close together form a thick band: a rad of 6 gives radii 4.8, 4.3, 3.8 and 3.3.
    if (Pressed && !Checked)
        for (double d : {0.0, 0.5, 1.0, 1.5}) GuiCanvas->Circle(cx, cy, float(0.8 * rad - d), OverColor, fx);
    if (Checked) {
        // Whole-number division: a rad of 6 gives 2, and so does 7.
        const float dot = float(rad / 3);
        GuiCanvas->FillCircle(cx, cy, dot, CheckColor, fx);
        GuiCanvas->Circle(cx, cy, dot, CheckColor, fx);
    }
    const TGuiFont& f = StateFont();
    if (TGfxFont* rf = f.Setup()) {
        // The circle takes a square as wide as the control is high, so a height of 15 and a
        // HorizSpace of 2 start the caption 17 pixels in.
        const int32_t x = r.Left + h + HorizSpace;
        const int32_t y = r.Top + TextAdjust + safe_round((h - rf->TextHeight(Caption)) / 2);
        f.TextOut(Caption, x, y);
    }
}

void TGuiRadioButton::DoMouseEvent(TPoint P, uint8_t E, uint8_t B, uint8_t) {
    if (B != gmbLeft) return;
    const bool inside = PointInRectIncl(P, GetScreenRect());
    if (E == meDown && inside) {
        Pressed = true;
    } else if (E == meUp && Pressed) {
        Pressed = false;
        // Releasing outside keeps the current state, and a click never unchecks a checked button.
        SetChecked(Checked || inside);
    }
}
