/*
 * Draws a round toggle with a caption and keeps at most one button of a group checked when a check
 * goes through SetChecked. That call clears the siblings through their own SetChecked(false),
 * which never clears a group in turn, so the calls stop one level down. Property codes that are
 * not handled here pass on to TGuiToggle.
 */
#include "GuiRadioButton.h"

namespace {
enum : int32_t { pcBorderColor = TGuiToggle::kToggleCodes, pcOverColor, pcGroupIndex };
}  // namespace

TGuiRadioButton::TGuiRadioButton(TGuiControl* Owner) : TGuiToggle(Owner, "TGuiRadioButton", false, 0xFFD82F3Au, 2) {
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
        case pcBorderColor: return BorderColor;
        case pcOverColor: return OverColor;
        case pcGroupIndex: return GroupIndex;
        default: return TGuiToggle::GetProperty(Code);
    }
}

void TGuiRadioButton::SetProperty(int32_t Code, const TGuiVariant& V) {
    switch (Code) {
        case pcBorderColor: BorderColor = V.AsLow32(); break;
        case pcOverColor: OverColor = V.AsLow32(); break;
        case pcGroupIndex: GroupIndex = V.AsInteger(); break;
        default: TGuiToggle::SetProperty(Code, V);
    }
}

// Checked is stored and the group cleared before OnChange fires, so a handler finds the group
// settled; the siblings that lost their check have fired theirs earlier. Checking a checked button
// clears the group again but fires nothing for itself.
void TGuiRadioButton::SetChecked(bool Value) {
    const bool old = Checked;
    Checked = Value;
    if (Value) UncheckGroup();
    if (Value != old && OnChange) OnChange(this);
}

// Looks only at direct children of Owner; the cast skips other kinds of control.
void TGuiRadioButton::UncheckGroup() {
    if (!Owner) return;
    for (int i = 0; i < Owner->ControlCount(); ++i) {
        auto* r = dynamic_cast<TGuiRadioButton*>(Owner->GetControl(i));
        if (r && r != this && r->GroupIndex == GroupIndex) r->SetChecked(false);
    }
}

// A release inside checks the button, one outside leaves it as it was; a checked button cannot be
// unchecked this way.
void TGuiRadioButton::Released(bool Inside) { SetChecked(Checked || Inside); }

void TGuiRadioButton::Draw() {
    if (!GuiCanvas) return;
    const TRect r = GetScreenRect();
    const int32_t h = r.Bottom - r.Top;
    // A height of 15 gives (15 - 2) / 2 = 6, which puts the centre 7 pixels in from the left and
    // top.
    const int32_t rad = DivTrunc(int64_t(h) - 2, 2);
    const float cx = float(r.Left + 1 + rad), cy = float(r.Top + 1 + rad);
    const int fx = int(DrawFx);
    if (Bkgrnd.Visible) GuiCanvas->GradientCircle(cx, cy, float(rad), Pressed ? ReverseColors(Bkgrnd.Colors) : Bkgrnd.Colors, fx);
    GuiCanvas->Circle(cx, cy, float(rad), BorderColor, fx);
    GuiCanvas->Circle(cx, cy, float(rad - 0.15), BorderColor, fx);
    // For a radius of 6 the rings have radii 4.8, 4.3, 3.8 and 3.3, which together look like one
    // thick ring.
    if (Pressed && !Checked)
        for (double d : {0.0, 0.5, 1.0, 1.5}) GuiCanvas->Circle(cx, cy, float(0.8 * rad - d), OverColor, fx);
    if (Checked) {
        // Integer division: a radius of 6 gives a dot of 2, a radius below 3 gives 0.
        const float dot = float(rad / 3);
        GuiCanvas->FillCircle(cx, cy, dot, CheckColor, fx);
        GuiCanvas->Circle(cx, cy, dot, CheckColor, fx);
    }
    DrawCaption(r.Left + h + HorizSpace, r.Top, h);
}
