// The clickable picture button: one pattern of a GUI image stretched over the
// control, chosen by the state (normal, mouse over, pressed), with the caption
// centred on top.
#pragma once

#include "GuiControls.h"

class TGuiButton : public TGuiControl {
public:
    explicit TGuiButton(TGuiControl* Owner);

    TGuiFill OutFill;
    std::string Caption = "Button1";
    bool Pressed = false;
    int32_t ImageIndex = -1;
    // The pattern shown while the mouse is over the button.
    int32_t DisabledGlyph = 1;
    int32_t ClickedGlyph = 0;
    int32_t NormalGlyph = 0;
    int32_t GlyphWidth = 18;
    int32_t GlyphHeight = 18;
    uint8_t GlyphPosition = 0;
    int32_t GlyphSpacer = 4;

    TGuiVariant GetProperty(int32_t Code) const override;
    void SetProperty(int32_t Code, const TGuiVariant& Value) override;
    TGuiFill* GetFill(int32_t Code) override;
    void SetFill(int32_t Code, const TGuiFill& Source) override;
    void Draw() override;
    void DoMouseEvent(TPoint Point, uint8_t EventType, uint8_t Button, uint8_t Shift) override;

protected:
    void DescribeProperties() override;
};
