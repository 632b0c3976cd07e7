// Bounds, tag, visibility and enabled state under every control.
#pragma once

#include <functional>

#include "GuiTypes.h"

class TGuiComponent;
using TGuiComponentEvent = std::function<void(TGuiComponent* Sender)>;

// Property codes of the component layer.
enum : int32_t {
    pcLeft = 0x70000,
    pcTop = 0x70001,
    pcWidth = 0x70002,
    pcHeight = 0x70003,
    pcTag = 0x70004,
    pcVisible = 0x70005,
    pcEnabled = 0x70006
};

class TGuiComponent : public TGuiObject {
public:
    TGuiComponent() = default;

    TRect BoundsRect;
    TGuiVariant Tag{int32_t(0)};
    bool Visible = true;
    bool Enabled = true;
    TGuiComponentEvent OnShow;
    TGuiComponentEvent OnHide;

    int32_t Left() const { return BoundsRect.Left; }
    int32_t Top() const { return BoundsRect.Top; }
    int32_t Width() const { return WrapSub(BoundsRect.Right, BoundsRect.Left); }
    int32_t Height() const { return WrapSub(BoundsRect.Bottom, BoundsRect.Top); }

    // 0 Left and 1 Top move the rectangle keeping its size; 2 Width and 3 Height resize it.
    void SetBound(int Index, int32_t Value);
    int32_t GetBound(int Index) const;
    void SetVisible(bool Value);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    void SetEnabled(bool Value);
    // Tag compared with a number; a Tag that holds no number is neither.
    bool TagIs(int N) const { return Tag.EqualsNumber(N); }

    TGuiVariant GetProperty(int32_t Code) const override;
    void SetProperty(int32_t Code, const TGuiVariant& Value) override;

protected:
    void DescribeProperties() override;
    virtual void AdjustBounds(TRect&) {}
    virtual void DoShow() {}
    virtual void DoHide() {}
    virtual void DoEnable() {}
    virtual void DoDisable() {}
};
