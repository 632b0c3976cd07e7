/*
 * Draws a bordered rectangle whose content a callback supplies.
 */
#include "GuiPaint.h"

TGuiPaint::TGuiPaint(TGuiControl* Owner) : TGuiControl(Owner) {
    Border.SetAllColors(0xFFB99D7Fu);
    Bkgrnd.SetAllColors(0xFFFFFFFFu);
    SetBound(2, 120);
    SetBound(3, 120);
}

void TGuiPaint::DescribeProperties() {
    TGuiControl::DescribeProperties();
    SetTypeInfo("TGuiPaint", "This component can be used to paint on.");
    DescribeStdProperty("bkgrnd");
    DescribeStdProperty("border");
}

void TGuiPaint::Draw() {
    const TRect r = GetScreenRect();
    if (Bkgrnd.Visible) GuiFillRect(r, Bkgrnd.Colors, DrawFx);
    // Runs between fill and border, so its drawing covers the background while the border stays on
    // top at the edges.
    if (OnPaint) OnPaint(this, r);
    if (Border.Visible) GuiWireRect(r, Border.Colors, DrawFx);
}
