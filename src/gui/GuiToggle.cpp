/*
 * Turns left-button events into a press and release pair for a two-state control. A press counts
 * only if it began inside, and its end goes to Released, where the subclass decides what happens
 * to Checked. State changes made through SetChecked, including those by property code, raise
 * OnChange.
 */
#include "GuiToggle.h"

#include <utility>

#include "GfxFonts.h"

TGuiToggle::TGuiToggle(TGuiControl* Owner, std::string ACaption, bool AChecked, uint32_t ACheckColor,
                       int32_t AHorizSpace)
    : TGuiControl(Owner), CheckColor(ACheckColor), HorizSpace(AHorizSpace), Checked(AChecked),
      Caption(std::move(ACaption)) {}

TGuiVariant TGuiToggle::GetProperty(int32_t Code) const {
    switch (Code) {
        case pcChecked: return Checked;
        case pcCaption: return Caption;
        case pcTextAdjust: return TextAdjust;
        case pcCheckColor: return CheckColor;
        case pcHorizSpace: return HorizSpace;
        default: return TGuiControl::GetProperty(Code);
    }
}

void TGuiToggle::SetProperty(int32_t Code, const TGuiVariant& V) {
    switch (Code) {
        case pcChecked: SetChecked(V.AsBoolean()); break;
        case pcCaption: Caption = V.AsText(); break;
        case pcTextAdjust: TextAdjust = V.AsInteger(); break;
        case pcCheckColor: CheckColor = V.AsLow32(); break;
        case pcHorizSpace: HorizSpace = V.AsInteger(); break;
        default: TGuiControl::SetProperty(Code, V);
    }
}

// Setting the value already held returns early, so OnChange fires once per real change. The
// constructor writes Checked directly and fires nothing.
void TGuiToggle::SetChecked(bool Value) {
    if (Value == Checked) return;
    Checked = Value;
    if (OnChange) OnChange(this);
}

void TGuiToggle::DoMouseEvent(TPoint P, uint8_t E, uint8_t B, uint8_t) {
    if (B != gmbLeft) return;
    const bool inside = PointInRectIncl(P, GetScreenRect());
    if (E == meDown && inside) {
        Pressed = true;
    } else if (E == meUp && Pressed) {
        // Cleared before Released runs, so the handler already sees the control as unpressed.
        Pressed = false;
        Released(inside);
    }
}

void TGuiToggle::DrawCaption(int32_t X, int32_t Base, double Span) {
    const TGuiFont& f = StateFont();
    // With Span 20 and a text height of 14 the caption starts 3 below Base, plus TextAdjust.
    if (TGfxFont* rf = f.Setup()) f.TextOut(Caption, X, Base + TextAdjust + safe_round((Span - rf->TextHeight(Caption)) / 2));
}
