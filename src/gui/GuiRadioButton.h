// A round button that checks on a left click inside it and unchecks the other
// radio buttons of its owner with the same GroupIndex.
#pragma once

#include "GuiControls.h"

class TGuiRadioButton : public TGuiControl {
public:
    explicit TGuiRadioButton(TGuiControl* Owner);

    uint32_t CheckColor = 0xFFD82F3Au;
    uint32_t BorderColor = 0xFFB99D7Fu;
    uint32_t OverColor = 0x80FC97B2u;
    int32_t TextAdjust = 0;
    int32_t HorizSpace = 2;
    int32_t GroupIndex = 0;
    bool Pressed = false;
    bool Checked = false;
    std::string Caption = "TGuiRadioButton";
    TGuiNotifyEvent OnChange;

    void SetChecked(bool Value);
    void UncheckGroup();

    TGuiVariant GetProperty(int32_t Code) const override;
    void SetProperty(int32_t Code, const TGuiVariant& Value) override;
    void Draw() override;
    void DoMouseEvent(TPoint Point, uint8_t EventType, uint8_t Button, uint8_t Shift) override;

protected:
    void DescribeProperties() override;
};
