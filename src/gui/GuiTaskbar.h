// The root control: converts window mouse positions into the 800 by 600 GUI
// space, keeps the capture and the control under the mouse, routes mouse
// events one control at a time with enter and leave events, passes keys down
// the focus path and loads the layout file.
#pragma once

#include <string>

#include "GuiControls.h"

class TGuiTaskbar : public TGuiControl {
public:
    explicit TGuiTaskbar(TGuiControl* Owner = nullptr);

    TPoint LastPoint{0, 0};
    uint8_t LastButton = 0;
    uint8_t LastShift = 0;
    TGuiControl* Hover = nullptr;
    TGuiControl* Captured = nullptr;
    int32_t CaptureCount = 0;

    // Window event entry points; X and Y are window positions.
    void MouseDown(int Button, uint8_t Shift, int X, int Y);
    void MouseMove(uint8_t Shift, int X, int Y);
    void MouseUp(int Button, uint8_t Shift, int X, int Y);
    void Click();
    void DblClick();
    // A screen shown, hidden or moved under a still pointer: the control now under the
    // window position X, Y gets the hover (leave and enter events) as after a move.
    void RefreshHover(int X, int Y);
    void KeyDown(uint16_t Key, uint8_t Shift);
    void KeyUp(uint16_t Key, uint8_t Shift);
    void KeyPress(char Key);

    TGuiControl* ControlAtPoint(TPoint Point) override;
    void DoMouseEvent(TPoint Point, uint8_t EventType, uint8_t Button, uint8_t Shift) override;
    void DoKeyEvent(uint8_t Key, uint8_t EventType, uint8_t Shift) override;

    // Reads the layout file into the tree; false when it cannot be opened or read.
    bool LoadFromFile(const std::string& FileName);

private:
    TPoint guiPoint(int X, int Y) const;
};
