// A plain rectangle with a background fill, a border and a paint event.
#pragma once

#include "GuiControls.h"

class TGuiPaint : public TGuiControl {
public:
    explicit TGuiPaint(TGuiControl* Owner);

    // Called while the control draws, with its screen rectangle.
    std::function<void(TGuiControl* Sender, const TRect& Rect)> OnPaint;

    void Draw() override;

protected:
    void DescribeProperties() override;
};
