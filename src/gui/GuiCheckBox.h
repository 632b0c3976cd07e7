// A 13-pixel box with a tick that toggles on a left click inside it.
#pragma once

#include "GuiControls.h"

class TGuiCheckBox : public TGuiControl {
public:
    explicit TGuiCheckBox(TGuiControl* Owner);

    uint32_t CheckColor = 0xFFBD4F62u;
    int32_t TextAdjust = 0;
    bool Pressed = false;
    int32_t HorizSpace = 0;
    bool Checked = true;
    std::string Caption = "TGuiCheckBox";
    TGuiNotifyEvent OnChange;

    void SetChecked(bool Value);
    // The tick's pixels in a W by V mark box with its top-left at (Left, Top).
    void DrawCheckMark(int Left, int Top, int W, int V);

    TGuiVariant GetProperty(int32_t Code) const override;
    void SetProperty(int32_t Code, const TGuiVariant& Value) override;
    void Draw() override;
    void DoMouseEvent(TPoint Point, uint8_t EventType, uint8_t Button, uint8_t Shift) override;

protected:
    void DescribeProperties() override;
};
