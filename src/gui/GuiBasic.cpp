/*
 * Ties one form's input events to a tree of controls and draws that tree. The constructor claims
 * the form in a static set, builds the root taskbar and puts its own handlers on the form; each of
 * them runs the handler it replaced, then passes the event to the root. Update and Draw walk the
 * same tree, and Draw first points the shared drawing globals at this object's canvas, images and
 * fonts. The destructor undoes these steps.
 */
#include "GuiBasic.h"

#include <set>
#include <stdexcept>

#include "Canvas.h"
#include "Device.h"

namespace {
// The set is built on first use, so it exists even for a TGuiBase constructed during static
// initialisation.
std::set<const TFormBase*>& formsWithGui() {
    static std::set<const TFormBase*> forms;
    return forms;
}
// Runs in the initializer list, so a throw leaves the form's handlers untouched and nothing
// allocated; both checks come before the new for that reason.
TGuiTaskbar* newRoot(TFormBase* Owner) {
    if (!Owner) throw std::runtime_error("TGuiBase: Owner must be TCustomForm.");
    if (formsWithGui().count(Owner)) throw std::runtime_error("TGuiBase: Only one instance of this component is allowed.");
    return new TGuiTaskbar(nullptr);
}
}  // namespace

TGuiBase::TGuiBase(TGfxDevice* Publisher, TFormBase* Owner)
    : Taskbar(newRoot(Owner)), form_(Owner), device_(Publisher) {
    formsWithGui().insert(Owner);
    hookFormEvents();
}

TGuiBase::~TGuiBase() {
    // The hooks point at this object: the form gets its own handlers back.
    unhookFormEvents();
    // Frees the form for a later TGuiBase; while it stays in the set, newRoot refuses it.
    formsWithGui().erase(form_);
    delete Taskbar;
    // A global is cleared only while it still holds this object's pointer, so one set by another
    // GUI survives.
    if (GuiCanvas == canvas_) GuiCanvas = nullptr;
    if (GuiImages == images_) GuiImages = nullptr;
    if (GuiFonts == fonts_) GuiFonts = nullptr;
    if (GuiDevice == device_) GuiDevice = nullptr;
}

void TGuiBase::SetCanvas(TGfxCanvas* Value) { canvas_ = GuiCanvas = Value; }
void TGuiBase::SetImages(TGfxImages* Value) { images_ = GuiImages = Value; }
void TGuiBase::SetFonts(TGfxFonts* Value) { fonts_ = GuiFonts = Value; }

// The handlers capture this, so they must be off the form before the object goes. Unhooking puts
// the saved handlers back, which also drops any handler assigned to the form in between.
void TGuiBase::hookFormEvents() {
    TFormBase* f = form_;
    savedMouseDown_ = f->OnMouseDown;
    f->OnMouseDown = [this](TMouseButton B, TShiftState S, int X, int Y) {
        if (savedMouseDown_) savedMouseDown_(B, S, X, Y);
        Taskbar->MouseDown(int(B), uint8_t(S), X, Y);
    };
    savedMouseMove_ = f->OnMouseMove;
    f->OnMouseMove = [this](TShiftState S, int X, int Y) {
        if (savedMouseMove_) savedMouseMove_(S, X, Y);
        Taskbar->MouseMove(uint8_t(S), X, Y);
    };
    savedMouseUp_ = f->OnMouseUp;
    f->OnMouseUp = [this](TMouseButton B, TShiftState S, int X, int Y) {
        if (savedMouseUp_) savedMouseUp_(B, S, X, Y);
        Taskbar->MouseUp(int(B), uint8_t(S), X, Y);
    };
    savedKeyDown_ = f->OnKeyDown;
    // Key is a reference: a change made by the form's own handler is what the tree receives.
    f->OnKeyDown = [this](uint16_t& Key, TShiftState S) {
        if (savedKeyDown_) savedKeyDown_(Key, S);
        Taskbar->KeyDown(Key, uint8_t(S));
    };
    savedKeyUp_ = f->OnKeyUp;
    f->OnKeyUp = [this](uint16_t& Key, TShiftState S) {
        if (savedKeyUp_) savedKeyUp_(Key, S);
        Taskbar->KeyUp(Key, uint8_t(S));
    };
    savedKeyPress_ = f->OnKeyPress;
    f->OnKeyPress = [this](char& Key) {
        if (savedKeyPress_) savedKeyPress_(Key);
        Taskbar->KeyPress(Key);
    };
    savedClick_ = f->OnClick;
    f->OnClick = [this] {
        if (savedClick_) savedClick_();
        Taskbar->Click();
    };
    savedDblClick_ = f->OnDblClick;
    f->OnDblClick = [this] {
        if (savedDblClick_) savedDblClick_();
        Taskbar->DblClick();
    };
}

void TGuiBase::unhookFormEvents() {
    form_->OnMouseDown = savedMouseDown_;
    form_->OnMouseMove = savedMouseMove_;
    form_->OnMouseUp = savedMouseUp_;
    form_->OnKeyDown = savedKeyDown_;
    form_->OnKeyUp = savedKeyUp_;
    form_->OnKeyPress = savedKeyPress_;
    form_->OnClick = savedClick_;
    form_->OnDblClick = savedDblClick_;
}

void TGuiBase::Update() {
    // The hover comes second, so it is worked out from the tree as the controls' updates left it.
    Taskbar->UpdateTree();
    const TMousePos m = MouseCursorPos();
    Taskbar->RefreshHover(m.X, m.Y);
}

void TGuiBase::Draw() {
    if (GuiDevice != device_) GuiDevice = device_;
    // The drawing globals follow this GUI (another one may have set them).
    GuiCanvas = canvas_;
    GuiImages = images_;
    GuiFonts = fonts_;
    TRect saved{0, 0, 800, 600};
    if (canvas_) {
        // The caller's clip rectangle is kept here and put back after the tree is drawn.
        saved = canvas_->GetClipRect();
        const int w = device_ ? device_->Width : 800, h = device_ ? device_->Height : 600;
        canvas_->SetClipRect(TRect{0, 0, w, h});
    }
    Taskbar->SetBound(0, 0);
    Taskbar->SetBound(1, 0);
    Taskbar->SetBound(2, 800);
    Taskbar->SetBound(3, 600);
    Taskbar->DrawTree();
    if (canvas_) canvas_->SetClipRect(saved);
}
