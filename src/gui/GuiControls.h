// The node of the control tree and base of every screen and widget: owned
// children with one focused child, clipped drawing front to back, hit test,
// and delivery of mouse and key events.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Canvas.h"
#include "GuiComponents.h"

class TGuiControl;

// Mouse event types.
enum : uint8_t { meDown = 0, meUp = 1, meMove = 2, meClick = 3, meDblClick = 4, meEnter = 5, meLeave = 6 };
// Key event types.
enum : uint8_t { keDown = 0, keUp = 1, kePress = 2 };

using TGuiNotifyEvent = std::function<void(TGuiControl* Sender)>;
using TGuiMouseEvent =
    std::function<void(TGuiControl* Sender, TPoint Point, uint8_t EventType, uint8_t Button, uint8_t Shift)>;
using TGuiKeyEvent = std::function<void(TGuiControl* Sender, uint8_t Key, uint8_t EventType, uint8_t Shift)>;

// Property codes of the control layer.
enum : int32_t {
    pcName = 0x80000,
    pcDrawFx = 0x80001,
    pcFont = 0x80002,
    pcBkgrnd = 0x80003,
    pcBorder = 0x80004,
    pcSelected = 0x80005,
    pcDisabledFont = 0x80006
};
// First property code of each concrete control class.
constexpr int32_t kClassCodes = 40960;

class TGuiControl : public TGuiComponent {
public:
    explicit TGuiControl(TGuiControl* Owner);
    ~TGuiControl() override;

    std::string Name;
    TGuiControl* Owner;
    TGuiMouseEvent OnMouse;
    TGuiKeyEvent OnKey;
    TGuiNotifyEvent OnClick;
    TGuiNotifyEvent OnDblClick;
    bool MouseOver = false;
    TGuiNotifyEvent OnMouseEnter;
    TGuiNotifyEvent OnMouseLeave;
    TGuiFont Font;
    TGuiFill Bkgrnd;
    TGuiFill Border;
    TGuiFill Selected;
    uint32_t DrawFx = 1;
    TGuiFont DisabledFont;
    int32_t CtrlIndex = -1;

    // Children; position 0 is the front.
    int ControlCount() const { return static_cast<int>(controls_.size()); }
    TGuiControl* GetControl(int Index) const;
    int IndexOfControl(const TGuiControl* Control) const;
    int AddControl(TGuiControl* Control);
    void RemoveControl(TGuiControl* Control);
    void ClearControls();
    // Depth-first, pre-order, ASCII case folded; the first match.
    TGuiControl* FindControl(const std::string& Name);

    void SelectFirstFocusable();
    virtual void SetFocus();
    bool IsFocused() const;
    void MoveToFront(int Index);
    void MoveToBack(int Index);
    void BringToFront();
    void SendToBack();

    TRect GetScreenRect() const;
    TRect GetVisibleRect() const;
    TPoint ScreenToClient(TPoint P) const;

    void UpdateTree();
    void DrawTree();
    void MouseEvent(TPoint Point, uint8_t EventType, uint8_t Button, uint8_t Shift);
    void KeyEvent(uint8_t Key, uint8_t EventType, uint8_t Shift);

    virtual void Update() {}
    virtual void Draw() {}
    virtual void DoMouseEvent(TPoint, uint8_t, uint8_t, uint8_t) {}
    virtual void DoKeyEvent(uint8_t, uint8_t, uint8_t) {}
    virtual TGuiControl* ControlAtPoint(TPoint Point);

    TGuiVariant GetProperty(int32_t Code) const override;
    void SetProperty(int32_t Code, const TGuiVariant& Value) override;
    TGuiFill* GetFill(int32_t Code) override;
    void SetFill(int32_t Code, const TGuiFill& Source) override;
    TGuiFont* GetFont(int32_t Code) override;
    void SetFont(int32_t Code, const TGuiFont& Source) override;

    void DoShow() override;
    void DoHide() override;

protected:
    void DescribeProperties() override;
    // Appends one of the standard descriptors: "font", "bkgrnd", "border",
    // "selected", "disabledfont"; any other word adds nothing.
    void DescribeStdProperty(const std::string& KeyWord);
    // The font for the control's state: Font when enabled, DisabledFont otherwise.
    const TGuiFont& StateFont() const { return Enabled ? Font : DisabledFont; }

private:
    std::vector<TGuiControl*> controls_;
};

// Shared drawing through the GUI canvas; each does nothing without a canvas.
void GuiFillRect(const TRect& R, const TColor4& Colors, uint32_t Fx);
void GuiWireRect(const TRect& R, const TColor4& Colors, uint32_t Fx);
void GuiLine(float X1, float Y1, float X2, float Y2, uint32_t Color, uint32_t Fx);
// Pattern of the image at a collection position stretched over a rectangle.
void GuiTexMap(TGfxImage* Image, int Pattern, const TRect& R, const TColor4& Colors, uint32_t Fx);
// Pattern of an image at its own pattern size with its top-left at (X, Y).
void GuiDrawImage(TGfxImage* Image, int Pattern, int X, int Y);
// Pattern size of an image; 0, 0 for none.
TPoint GuiPatternSize(const TGfxImage* Image);
