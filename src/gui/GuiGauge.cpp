/*
 * Turns Theta's place between MinValue and MaxValue into a picture of progress. Draw picks one of
 * two looks by Tag: drawStandard gets its bar from BarLength and its label from ValueText, while
 * drawImages places a knob with KnobOffset. Nothing is cached, so a changed property shows at the
 * next Draw. The fills have two roles, as image mode reads image numbers from their first colours.
 */
#include "GuiGauge.h"

#include <algorithm>

#include "GfxFonts.h"
#include "GfxImages.h"

namespace {
enum : int32_t { pcCaption = kClassCodes, pcTheta, pcMinValue, pcMaxValue, pcShowText, pcAlignment };
}  // namespace

TGuiGauge::TGuiGauge(TGuiControl* Owner) : TGuiControl(Owner) {
    Border.SetAllColors(0xFFB99D7Fu);
    Bkgrnd.SetColors(0xFFFFEAD5u, 0xFFFFEAD5u, 0xFFFFFFFFu, 0xFFFFFFFFu);
    Selected.SetColors(0xFFFFEEDDu, 0xFFFFEEDDu, 0xFFFFAE5Eu, 0xFFFFAE5Eu);
    Font.SetColors(0xFFC56A31u);
    DisabledFont.SetColors(0xFF5F6B70u);
    SetBound(2, 120);
    SetBound(3, 20);
}

void TGuiGauge::DescribeProperties() {
    TGuiControl::DescribeProperties();
    SetTypeInfo("TGuiGauge", "This component is a simple progress bar");
    for (const char* k : {"bkgrnd", "border", "selected", "font", "disabledfont"}) DescribeStdProperty(k);
    AddProperty("Caption", ptText, pcCaption, "The caption of gauge");
    AddProperty("Theta", ptInteger, pcTheta, "The current position of gauge");
    AddProperty("MinValue", ptInteger, pcMinValue, "The minimal allowed value for the gauge");
    AddProperty("MaxValue", ptInteger, pcMaxValue, "The maximum allowed value for the gauge");
    // Switches the caption and value text of the standard look; drawImages does not read it.
    AddProperty("ShowText", ptBoolean, pcShowText, "The visible style of text selector");
    AddProperty("Alignment", ptAlignment, pcAlignment, "The alignment of gauge's caption");
}

TGuiVariant TGuiGauge::GetProperty(int32_t Code) const {
    switch (Code) {
        case pcCaption: return Caption;
        case pcTheta: return Theta;
        case pcMinValue: return MinValue;
        case pcMaxValue: return MaxValue;
        case pcShowText: return ShowText;
        case pcAlignment: return int32_t(Alignment);
        default: return TGuiControl::GetProperty(Code);
    }
}

void TGuiGauge::SetProperty(int32_t Code, const TGuiVariant& V) {
    switch (Code) {
        case pcCaption: Caption = V.AsText(); break;
        case pcTheta: Theta = V.AsInteger(); break;
        case pcMinValue: MinValue = V.AsInteger(); break;
        case pcMaxValue: MaxValue = V.AsInteger(); break;
        case pcShowText: ShowText = V.AsBoolean(); break;
        // Only the low byte is kept, so 258 is stored as 2.
        case pcAlignment: Alignment = uint8_t(V.AsInteger() & 0xFF); break;
        default: TGuiControl::SetProperty(Code, V);
    }
}

// Scales Theta to the width less one pixel at each side, dropping fractions. With the defaults and
// a width of 120, 50 * 118 / 100 gives 59. A range that runs downwards works too, as both
// differences change sign. Theta is not limited to the range, so the result can be negative.
int32_t TGuiGauge::BarLength() const {
    // In 64 bits: a wide range cannot overflow the product.
    const int64_t range = int64_t(MaxValue) - MinValue;
    // Equal limits would otherwise divide by zero.
    if (range == 0) return 0;
    const int64_t l = (int64_t(Theta) - MinValue) * (int64_t(Width()) - 2) / range;
    // Theta far outside a narrow range can give a length that does not fit in 32 bits, so it is
    // limited before the cast.
    return static_cast<int32_t>(std::clamp<int64_t>(l, INT32_MIN, INT32_MAX));
}

// Works in double, so the subtraction cannot overflow and the result is rounded, not cut. With a
// travel of 100 and limits of 0 and 100, a Theta of 25 puts the knob 25 pixels in.
int32_t TGuiGauge::KnobOffset() const {
    const double range = double(MaxValue) - MinValue;
    if (range == 0) return 0;
    const int32_t travel = Width() - safe_round(GuiPatternSize(GuiImage(kGaugeTravelImage)).Y);
    return safe_round(travel * ((double(Theta) - MinValue) / range));
}

// Gives "Gauge: 50" with the default caption and "50" with an empty one.
std::string TGuiGauge::ValueText() const {
    const std::string v = std::to_string(Theta);
    return Caption.empty() ? v : Caption + ": " + v;
}

void TGuiGauge::Draw() {
    const TRect r = GetScreenRect();
    if (TagIs(0))
        drawStandard(r);
    else
        drawImages(r);
}

// Paints from back to front: background, bar, text, border. The bar covers the full height, so the
// border has to come last to stay visible along its top and bottom.
void TGuiGauge::drawStandard(const TRect& R) {
    const int32_t w = R.Right - R.Left, h = R.Bottom - R.Top;
    if (Bkgrnd.Visible) {
        GuiFillRect(R, Bkgrnd.Colors, DrawFx);
        GuiWireRect(InsetRect(R, 1, 1), ReverseColors(Bkgrnd.Colors), DrawFx);
    }
    if (Selected.Visible) {
        const int32_t l = BarLength();
        // Skips empty and negative lengths, whose edge lines would otherwise still be drawn.
        if (l > 0) {
            // A full bar in a gauge 120 wide is 118 long and runs from Left + 1 to Left + 119,
            // which leaves one pixel free at each side.
            const TRect b{R.Left + 1, R.Top, WrapAdd(R.Left + 1, l), R.Bottom};
            GuiFillRect(b, Selected.Colors, DrawFx);
            GuiLine(float(b.Right - 1), float(R.Top), float(b.Right - 1), float(R.Bottom), Selected.Colors[2], DrawFx);
            GuiLine(float(b.Left), float(R.Top), float(b.Left), float(R.Bottom), Selected.Colors[0], DrawFx);
        }
    }
    if (ShowText) {
        const TGuiFont& f = StateFont();
        if (TGfxFont* rf = f.Setup()) {
            const std::string s = ValueText();
            const int32_t tw = safe_round(rf->TextWidth(s));
            int32_t x;
            // 2 centres the text and 1 sets it 5 pixels from the right edge; other values set it 5
            // pixels from the left. With a width of 120 and text 50 wide, centring starts it at
            // Left + 35.
            if (Alignment == 2)
                x = R.Left + DivTrunc(int64_t(w) - tw, 2);
            else if (Alignment == 1)
                x = R.Right - tw - 5;
            else
                x = R.Left + 5;
            const int32_t y = R.Top + DivTrunc(int64_t(h) - safe_round(rf->TextHeight(s)), 2);
            rf->TextOutEx(s, x, y, f.TopColor, f.BottomColor, fxBlend);
        }
    }
    if (Border.Visible) GuiWireRect(R, Border.Colors, DrawFx);
}

// The first colour of Bkgrnd and of Selected is taken as an image number, so both must be set to
// image numbers before a gauge gets a Tag other than 0. The track is stretched over the whole
// control, and the knob is drawn over it at its own pattern size.
void TGuiGauge::drawImages(const TRect& R) {
    if (TGfxImage* track = GuiImage(Bkgrnd.GetColor(0))) GuiTexMap(track, 0, R, clWhite4, fxBlend);
    if (TGfxImage* knob = GuiImage(Selected.GetColor(0))) {
        const TPoint s = GuiPatternSize(knob);
        const int32_t x = R.Left + KnobOffset();
        GuiTexMap(knob, 0, TRect{x, R.Top, x + s.X, R.Top + s.Y}, clWhite4, fxBlend);
    }
}
