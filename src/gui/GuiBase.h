// The GUI root: the control tree loaded from the layout file, drawn on the
// game surface; it takes over the form's mouse and key events.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Application.h"
#include "Canvas.h"
#include "Device.h"
#include "GfxFonts.h"
#include "GfxImages.h"

class TGuiControl;
using TGuiNotifyEvent = std::function<void(TGuiControl* Sender)>;

class TGuiControl {
public:
    virtual ~TGuiControl() = default;
    std::string Name;
    TGuiNotifyEvent OnClick;
    bool Visible = true;
    void SetVisible(bool Value) { Visible = Value; }
    void BringToFront() {}
    void SendToBack() {}
    // Loads the layout file into this control; false when it cannot be read.
    bool LoadFromFile(const std::string& FileName);
};

class TGuiBase {
public:
    TGuiBase(TGfxDevice* Publisher, TFormBase* Form);
    ~TGuiBase();

    TGfxCanvas* Canvas = nullptr;
    TGfxImages* Images = nullptr;
    TGfxFonts* Fonts = nullptr;

    TGuiControl* Root() { return &root_; }
    // The control of that name (without regard to case), or nullptr.
    TGuiControl* FindControl(const std::string& Name);
    void Draw();
    void Update();

private:
    TGuiControl root_;
};
