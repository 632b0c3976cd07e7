// A value between a minimum and a maximum: a filled bar with an optional
// caption and value text, or (any Tag other than 0) a knob picture over a
// track picture.
#pragma once

#include "GuiControls.h"

// The image whose pattern height sets the knob travel of image-mode gauges.
constexpr int kGaugeTravelImage = 18;

class TGuiGauge : public TGuiControl {
public:
    explicit TGuiGauge(TGuiControl* Owner);

    int32_t Theta = 50;
    int32_t MinValue = 0;
    int32_t MaxValue = 100;
    bool ShowText = true;
    std::string Caption = "Gauge";
    uint8_t Alignment = 0;

    // Bar length in standard mode; 0 when MaxValue equals MinValue.
    int32_t BarLength() const;
    // Knob offset from the left edge in image mode; 0 when MaxValue equals MinValue.
    int32_t KnobOffset() const;
    // The value text.
    std::string ValueText() const;

    TGuiVariant GetProperty(int32_t Code) const override;
    void SetProperty(int32_t Code, const TGuiVariant& Value) override;
    void Draw() override;

protected:
    void DescribeProperties() override;

private:
    void drawStandard(const TRect& R);
    void drawImages(const TRect& R);
};
