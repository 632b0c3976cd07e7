// A 13-pixel box with a tick that toggles on a left click inside it.
#pragma once

#include "GuiToggle.h"

class TGuiCheckBox : public TGuiToggle {
public:
    explicit TGuiCheckBox(TGuiControl* Owner);

    // The tick's pixels in a W by V mark box with its top-left at (Left, Top).
    void DrawCheckMark(int Left, int Top, int W, int V);

    void Draw() override;

protected:
    void DescribeProperties() override;
    void Released(bool Inside) override;
};
