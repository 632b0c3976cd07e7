// Screens: a window-like container with an optional caption bar (which drags
// it) and a background picture; it comes to the front when it gets the focus.
#pragma once

#include "GuiControls.h"

class TGuiForm : public TGuiControl {
public:
    explicit TGuiForm(TGuiControl* Owner);

    int32_t CaptSize = 20;
    std::string Caption = "TGuiForm";
    TGuiFill CaptActive;
    TGuiFill CaptUnactive;
    TGuiFill IconFill;
    int32_t IconIndex = -1;
    int32_t IconPattern = 0;
    int32_t IconWidth = 12;
    int32_t IconHeight = 12;
    int32_t CaptAdjust = 0;
    TGuiFont FontActive;
    TGuiFont FontUnactive;
    TPoint DragMouse{0, 0};
    TPoint DragOrigin{0, 0};
    bool Dragging = false;
    int32_t ShadowSize = 4;
    uint32_t ShadowColor = 0x40000000u;
    int32_t ImageIndex = -1;
    int32_t ImagePattern = 0;

    TGuiVariant GetProperty(int32_t Code) const override;
    void SetProperty(int32_t Code, const TGuiVariant& Value) override;
    TGuiFill* GetFill(int32_t Code) override;
    void SetFill(int32_t Code, const TGuiFill& Source) override;
    TGuiFont* GetFont(int32_t Code) override;
    void SetFont(int32_t Code, const TGuiFont& Source) override;
    void Draw() override;
    void DoMouseEvent(TPoint Point, uint8_t EventType, uint8_t Button, uint8_t Shift) override;
    void SetFocus() override;

protected:
    void DescribeProperties() override;
};
