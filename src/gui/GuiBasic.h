// The GUI component of the main form: the canvas, images and fonts of all GUI
// drawing, the root control, and the form's mouse and key events, which it
// takes over (the form's own handlers run first, then the tree's routing).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Application.h"
#include "GuiTaskbar.h"

class TGfxCanvas;
class TGfxDevice;
class TGfxFonts;
class TGfxImages;

class TGuiBase {
public:
    // Throws std::runtime_error when Owner is null or already has a TGuiBase.
    TGuiBase(TGfxDevice* Publisher, TFormBase* Owner);
    ~TGuiBase();
    TGuiBase(const TGuiBase&) = delete;
    TGuiBase& operator=(const TGuiBase&) = delete;

    // Setting one also sets the GUI's drawing global of that kind.
    void SetCanvas(TGfxCanvas* Value);
    void SetImages(TGfxImages* Value);
    void SetFonts(TGfxFonts* Value);
    TGfxCanvas* Canvas() const { return canvas_; }
    TGfxImages* Images() const { return images_; }
    TGfxFonts* Fonts() const { return fonts_; }
    TGfxDevice* Device() const { return device_; }

    TGuiTaskbar* const Taskbar;
    TGuiTaskbar* Root() { return Taskbar; }

    // The control of that name (ASCII case folded), or nullptr.
    TGuiControl* FindControl(const std::string& Name) { return Taskbar->FindControl(Name); }
    // Draws the whole tree, clipped to the device.
    void Draw();
    // Ticks every control, visible or not.
    // Per frame: the controls' own updates, then the hover of the control under the pointer.
    void Update();

private:
    void hookFormEvents();
    void unhookFormEvents();

    TFormBase* form_;
    TGfxDevice* device_;
    TGfxCanvas* canvas_ = nullptr;
    TGfxImages* images_ = nullptr;
    TGfxFonts* fonts_ = nullptr;

    decltype(TFormBase::OnMouseDown) savedMouseDown_;
    decltype(TFormBase::OnMouseUp) savedMouseUp_;
    decltype(TFormBase::OnMouseMove) savedMouseMove_;
    decltype(TFormBase::OnKeyDown) savedKeyDown_;
    decltype(TFormBase::OnKeyUp) savedKeyUp_;
    decltype(TFormBase::OnKeyPress) savedKeyPress_;
    decltype(TFormBase::OnClick) savedClick_;
    decltype(TFormBase::OnDblClick) savedDblClick_;
};
