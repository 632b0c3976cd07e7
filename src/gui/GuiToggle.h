// What the check box and the radio button share: the checked state with its change
// event, the press of a left click inside and its release, and the caption beside
// the mark.
#pragma once

#include <string>

#include "GuiControls.h"

class TGuiToggle : public TGuiControl {
public:
    uint32_t CheckColor;
    int32_t TextAdjust = 0;
    int32_t HorizSpace;
    bool Pressed = false;
    bool Checked;
    std::string Caption;
    TGuiNotifyEvent OnChange;

    // Sets the state; OnChange when it changed.
    virtual void SetChecked(bool Value);

    TGuiVariant GetProperty(int32_t Code) const override;
    void SetProperty(int32_t Code, const TGuiVariant& Value) override;
    void DoMouseEvent(TPoint Point, uint8_t EventType, uint8_t Button, uint8_t Shift) override;

    // The shared property codes; a subclass numbers its own from kToggleCodes.
    enum : int32_t { pcChecked = kClassCodes, pcCaption, pcTextAdjust, pcCheckColor, pcHorizSpace, kToggleCodes };

protected:

    TGuiToggle(TGuiControl* Owner, std::string ACaption, bool AChecked, uint32_t ACheckColor, int32_t AHorizSpace);
    // The end of a press: Inside tells whether the release was on the control.
    virtual void Released(bool Inside) = 0;
    // The caption at X, centred in a span of height Span from Base, lowered by TextAdjust.
    void DrawCaption(int32_t X, int32_t Base, double Span);
};
