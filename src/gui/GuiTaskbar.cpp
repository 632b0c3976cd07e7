/*
 * Acts as the root of the control tree: it passes window input to the controls and loads their
 * layout. The mouse entry points store point, button and shift state and raise MouseEvent;
 * DoMouseEvent then chooses the receiver from the capture and the control under the mouse. Keys go
 * to the child at CtrlIndex.
 */
#include "GuiTaskbar.h"

#include "FileAccess.h"
#include "GuiForms.h"
#include "GuiRegistry.h"

// The shipped layout is a few hundred kilobytes.
constexpr std::size_t kMaxLayoutFileBytes = 16u << 20;
// The back buffer is the 800 by 600 GUI space.
constexpr double kDeviceScaleX = 1.0;
constexpr double kDeviceScaleY = 1.0;

TGuiTaskbar::TGuiTaskbar(TGuiControl* Owner) : TGuiControl(Owner) {
    Visible = true;
    Enabled = true;
}

TPoint TGuiTaskbar::guiPoint(int X, int Y) const {
    return TPoint{safe_round(X / kDeviceScaleX), safe_round(Y / kDeviceScaleY)};
}

void TGuiTaskbar::MouseDown(int Button, uint8_t Shift, int X, int Y) {
    LastPoint = guiPoint(X, Y);
    LastButton = MapMouseButton(Button);
    LastShift = Shift;
    MouseEvent(LastPoint, meDown, LastButton, LastShift);
}

void TGuiTaskbar::MouseMove(uint8_t Shift, int X, int Y) {
    LastPoint = guiPoint(X, Y);
    LastButton = gmbNone;
    LastShift = Shift;
    MouseEvent(LastPoint, meMove, LastButton, LastShift);
}

void TGuiTaskbar::MouseUp(int Button, uint8_t Shift, int X, int Y) {
    LastPoint = guiPoint(X, Y);
    LastButton = MapMouseButton(Button);
    LastShift = Shift;
    MouseEvent(LastPoint, meUp, LastButton, LastShift);
}

void TGuiTaskbar::RefreshHover(int X, int Y) {
    // Replays a move when another control has come under a resting mouse. Skipped during a
    // capture, while Hover must not change.
    if (CaptureCount <= 0 && ControlAtPoint(guiPoint(X, Y)) != Hover) MouseMove(LastShift, X, Y);
}

// Click and DblClick bring no position of their own and reuse the last stored one, so the mouse
// event they belong to has to come first.
void TGuiTaskbar::Click() { MouseEvent(LastPoint, meClick, LastButton, LastShift); }
void TGuiTaskbar::DblClick() { MouseEvent(LastPoint, meDblClick, LastButton, LastShift); }
void TGuiTaskbar::KeyDown(uint16_t Key, uint8_t Shift) { KeyEvent(uint8_t(Key & 0xFF), keDown, Shift); }
void TGuiTaskbar::KeyUp(uint16_t Key, uint8_t Shift) { KeyEvent(uint8_t(Key & 0xFF), keUp, Shift); }
void TGuiTaskbar::KeyPress(char Key) { KeyEvent(uint8_t(Key), kePress, 0); }

TGuiControl* TGuiTaskbar::ControlAtPoint(TPoint Point) {
    TGuiControl* c = TGuiControl::ControlAtPoint(Point);
    // A hit on the bare background counts as no control, so DoMouseEvent never picks the taskbar
    // itself as target.
    return c == this ? nullptr : c;
}

void TGuiTaskbar::DoMouseEvent(TPoint P, uint8_t E, uint8_t B, uint8_t S) {
    TGuiControl* target = ControlAtPoint(P);
    // Picked before an up clears Captured, so the release still reaches the control that took the
    // press, even if the mouse has left it.
    TGuiControl* receiver = Captured ? Captured : target;
    if (E == meDown && target) {
        if (CaptureCount <= 0) {
            target->SetFocus();
            Captured = target;
        }
        if (dynamic_cast<TGuiForm*>(Captured)) Captured->SetFocus();
        ++CaptureCount;
    }
    if (E == meUp) {
        --CaptureCount;
        if (CaptureCount <= 0) Captured = nullptr;
    }
    // The new control gets meEnter before the event itself, and the old one gets meLeave after it.
    // Only the event in between depends on Enabled.
    if (CaptureCount <= 0 && target && target != Hover) target->MouseEvent(P, meEnter, B, S);
    if (receiver && receiver->Enabled) receiver->MouseEvent(P, E, B, S);
    if (CaptureCount > 0) return;
    if (target == Hover) return;
    if (Hover) Hover->MouseEvent(P, meLeave, B, S);
    Hover = target;
}

void TGuiTaskbar::DoKeyEvent(uint8_t Key, uint8_t EventType, uint8_t Shift) {
    if (TGuiControl* c = GetControl(CtrlIndex)) c->KeyEvent(Key, EventType, Shift);
}

bool TGuiTaskbar::LoadFromFile(const std::string& FileName) {
    std::vector<unsigned char> bytes;
    // An unreadable file adds no controls, whereas a layout fault further down also returns false
    // but leaves those already read.
    if (!ReadWholeFile(FileName, bytes, kMaxLayoutFileBytes)) return false;
    TMemoryStream stream(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    return GuiRegistry().LoadFromFileStream(this, stream);
}
