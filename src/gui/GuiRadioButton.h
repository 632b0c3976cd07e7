// A round button that checks on a left click inside it and unchecks the other
// radio buttons of its owner with the same GroupIndex.
#pragma once

#include "GuiToggle.h"

class TGuiRadioButton : public TGuiToggle {
public:
    explicit TGuiRadioButton(TGuiControl* Owner);

    uint32_t BorderColor = 0xFFB99D7Fu;
    uint32_t OverColor = 0x80FC97B2u;
    int32_t GroupIndex = 0;

    // A check unchecks the group.
    void SetChecked(bool Value) override;
    void UncheckGroup();

    TGuiVariant GetProperty(int32_t Code) const override;
    void SetProperty(int32_t Code, const TGuiVariant& Value) override;
    void Draw() override;

protected:
    void DescribeProperties() override;
    void Released(bool Inside) override;
};
