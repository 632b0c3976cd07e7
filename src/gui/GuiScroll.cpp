/*
 * Keeps one number, Position, in step with a thumb drawn between two arrow buttons, and turns
 * mouse presses and drags into changes of it. Painting and hit testing take their geometry from
 * the same rectangle helpers, which derive everything from the control's current screen rectangle.
 * A left press sets the pressed flags, applies a step and stores an anchor. Later moves drag from
 * that anchor, and the release clears the flags.
 */
#include "GuiScroll.h"

#include <algorithm>
#include <cstdlib>

#include "GfxImages.h"

TGuiScroll::TGuiScroll(TGuiControl* Owner) : TGuiControl(Owner) {
    ButtonFill.SetColors(0xFFFFFFFFu, 0xFFFCFCFCu, 0xFFE6EBECu, 0xFFDEE5E6u);
    TrackFill.SetAllColors(0xFFEBBCB3u);
    // The light and dark corners trade places against ButtonFill, so a pressed button shades the
    // other way round.
    PressedFill.SetColors(0xFFDEE5E6u, 0xFFE6EBECu, 0xFFFFFFFFu, 0xFFFCFCFCu);
    SetBound(2, 16);
    SetBound(3, 100);
}

void GuiOutline(const TRect& R, uint32_t Color, uint32_t Fx) {
    if (Color >> 24) GuiWireRect(R, Color4(Color), Fx);
}

// Buttons and thumb are squares with a one-pixel margin at each side: a width of 16 gives a side
// of 14.
int32_t TGuiScroll::ButtonSide() const { return Width() - 2; }

TRect TGuiScroll::UpRect() const {
    const TRect r = GetScreenRect();
    const int32_t b = ButtonSide();
    return TRect{r.Left + 1, r.Top + 1, r.Left + 1 + b, r.Top + 1 + b};
}

TRect TGuiScroll::DownRect() const {
    const TRect r = GetScreenRect();
    const int32_t b = ButtonSide();
    return TRect{r.Left + 1, r.Bottom - b - 1, r.Left + 1 + b, r.Bottom - 1};
}

TRect TGuiScroll::TrackRect() const {
    const TRect r = GetScreenRect();
    const int32_t b = ButtonSide();
    return TRect{r.Left, r.Top + b + 1, r.Right, r.Bottom - b - 1};
}

// Two buttons, the thumb and four spare pixels come off the height: height 100 and side 14 leave
// 100 - 46 = 54. A short bar gives zero or less.
int32_t TGuiScroll::Travel() const { return WrapSub(Height(), WrapAdd(3 * int64_t(ButtonSide()), 4)); }

TRect TGuiScroll::ThumbRect() const {
    const TRect r = GetScreenRect();
    const int32_t b = ButtonSide();
    // With the bar's top at 0, side 14 and travel 54, Position 0.5 puts the thumb at 16 + 27 = 43.
    const int32_t top = WrapAdd(r.Top + b + 2, safe_round(Travel() * Position));
    return TRect{r.Left + 1, top, r.Left + 1 + b, WrapAdd(top, b)};
}

void TGuiScroll::drawButton(const TRect& R, bool Pressed, int Arrow) {
    // This flag hides the arrow buttons and the thumb alike, pressed or not; PressedFill.Visible
    // is not consulted.
    if (!ButtonFill.Visible) return;
    const TColor4& c = Pressed ? PressedFill.Colors : ButtonFill.Colors;
    GuiFillRect(R, c, DrawFx);
    const float l = float(R.Left), t = float(R.Top), rr = float(R.Right), bb = float(R.Bottom);
    GuiLine(l, t, l, bb - 1, c[0], DrawFx);
    GuiLine(l, t, rr - 1, t, c[0], DrawFx);
    GuiLine(l + 1, bb - 1, rr - 1, bb - 1, c[2], DrawFx);
    GuiLine(rr - 1, t + 1, rr - 1, bb - 1, c[2], DrawFx);
    if (Arrow == 0 || !GuiCanvas) return;
    TRect a = R;
    if (Pressed) a = OffsetRectBy(a, TPoint{1, 1});
    // Arrow proportions follow the button side: 14 gives a half of 7, a stem of 4 and a margin of
    // 2.
    const int32_t w = a.Right - a.Left, h2 = w / 2, t3 = w / 3, s6 = w / 6;
    const int fx = int(DrawFx);
    if (Arrow < 0) {
        GuiCanvas->FillTriangle(TPoint2{float(a.Left + s6), float(a.Top + h2)}, TPoint2{float(a.Left + h2), float(a.Top + s6)},
                                TPoint2{float(a.Right - s6), float(a.Top + h2)}, ArrowColor, ArrowColor, ArrowColor, fx);
        GuiCanvas->FillQuad(QuadFromBounds(float(a.Left + (w - t3) / 2), float(a.Top + h2), float(t3), float(t3)),
                            Color4(ArrowColor), fx);
    } else {
        GuiCanvas->FillTriangle(TPoint2{float(a.Right - s6 - 1), float(a.Top + h2)},
                                TPoint2{float(a.Left + h2), float(a.Bottom - s6 - 1)},
                                TPoint2{float(a.Left + s6 + 1), float(a.Top + h2)}, ArrowColor, ArrowColor, ArrowColor, fx);
        // For side 14 the stem covers rows 3 to 7, so it ends where the triangle's base begins.
        GuiCanvas->FillQuad(QuadFromBounds(float(a.Left + (w - t3) / 2), float(a.Top + t3 - 1), float(t3), float(t3)),
                            Color4(ArrowColor), fx);
    }
}

void TGuiScroll::Draw() {
    const TRect r = GetScreenRect();
    if (TagIs(0)) {
        GuiOutline(r, BorderColor, DrawFx);
        if (TrackFill.Visible) {
            GuiFillRect(TrackRect(), TrackFill.Colors, DrawFx);
            GuiOutline(TrackRect(), BorderColor, DrawFx);
        }
        drawButton(UpRect(), UpPressed, -1);
        drawButton(DownRect(), DownPressed, 1);
        const TRect thumb = ThumbRect();
        drawButton(thumb, ThumbPressed, 0);
        GuiOutline(InsetRect(thumb, -1, -1), BorderColor, DrawFx);
        return;
    }
    // In image mode the first corner colour of a fill, and ArrowColor, hold image positions
    // instead of colours.
    GuiDrawImage(GuiImage(TrackFill.GetColor(0)), 0, r.Left, r.Top);
    const TPoint bs = GuiPatternSize(GuiImage(ButtonFill.GetColor(0)));
    if (TagIs(1)) {
        GuiDrawImage(GuiImage(PressedFill.GetColor(0)), UpPressed ? 1 : 0, r.Left, r.Top);
        GuiDrawImage(GuiImage(ButtonFill.GetColor(0)), DownPressed ? 1 : 0, r.Left, r.Bottom - bs.Y);
    }
    TGfxImage* thumbImage = GuiImage(ArrowColor);
    // The images' own heights set the travel here: height 100, thumb 14 and buttons of 15 leave
    // 56.
    const int32_t travel = Height() - (GuiPatternSize(thumbImage).Y + 2 * bs.Y);
    GuiDrawImage(thumbImage, 0, r.Left + 1, r.Top + bs.Y + safe_round(travel * Position));
}

void TGuiScroll::DoMouseEvent(TPoint P, uint8_t E, uint8_t B, uint8_t) {
    if (E == meDown && B == gmbLeft) {
        // Taken before Position changes, so the press is tested against the thumb as it was drawn.
        const TRect thumb = ThumbRect();
        UpPressed = PointInRectIncl(P, UpRect());
        DownPressed = PointInRectIncl(P, DownRect());
        ThumbPressed = PointInRectIncl(P, thumb);
        const double old = Position;
        if (UpPressed) Position -= SmallStep;
        if (DownPressed) Position += SmallStep;
        if (PointInRectIncl(P, TrackRect()) && !ThumbPressed) {
            if (P.Y > thumb.Bottom) Position += LargeStep;
            if (P.Y < thumb.Top) Position -= LargeStep;
        }
        // Clamping comes before the anchor is stored and the change is tested, so a step at either
        // end sends no notification.
        Position = std::clamp(Position, 0.0, 1.0);
        DragStart = P;
        DragStartPosition = Position;
        if (Position != old && OnChange) OnChange(this);
    } else if (E == meMove && ThumbPressed) {
        const int32_t travel = Travel();
        if (travel <= 0) return;
        // The offset is measured from the press, so rounding does not build up: 27 pixels over a
        // travel of 54 add 0.5. Straying sideways by four widths or more puts back the position
        // held at the press.
        if (std::llabs(int64_t(P.X) - DragStart.X) < 4 * int64_t(Width()))
            Position = std::clamp(DragStartPosition + (double(P.Y) - DragStart.Y) / travel, 0.0, 1.0);
        else
            Position = DragStartPosition;
        if (OnChange) OnChange(this);
    } else if (E == meUp && B == gmbLeft) {
        UpPressed = DownPressed = ThumbPressed = false;
    }
}
