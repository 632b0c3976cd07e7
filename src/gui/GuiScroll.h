// A vertical scroll bar: arrow buttons, a track and a draggable thumb over a
// Position from 0 (top) to 1 (bottom). Made by the list box as its child.
#pragma once

#include "GuiControls.h"

class TGuiScroll : public TGuiControl {
public:
    explicit TGuiScroll(TGuiControl* Owner);

    TGuiFill ButtonFill;
    uint32_t ArrowColor = 0xFFC56A31u;
    TGuiFill TrackFill;
    TGuiFill PressedFill;
    bool UpPressed = false;
    bool DownPressed = false;
    bool ThumbPressed = false;
    TPoint DragStart{0, 0};
    double DragStartPosition = 0;
    double Position = 0.5;
    double SmallStep = 0.1;
    double LargeStep = 0.25;
    TGuiNotifyEvent OnChange;
    // Outlines are drawn only when its alpha is not 0.
    uint32_t BorderColor = 0xFFB99D7Fu;

    // Parts in screen coordinates.
    int32_t ButtonSide() const;
    TRect UpRect() const;
    TRect DownRect() const;
    TRect TrackRect() const;
    TRect ThumbRect() const;
    // Thumb travel in pixels; a drag needs it above 0.
    int32_t Travel() const;

    void Draw() override;
    void DoMouseEvent(TPoint Point, uint8_t EventType, uint8_t Button, uint8_t Shift) override;

private:
    void drawButton(const TRect& R, bool Pressed, int Arrow);
};

// An outline in one colour, only when its alpha is not 0.
void GuiOutline(const TRect& R, uint32_t Color, uint32_t Fx);
