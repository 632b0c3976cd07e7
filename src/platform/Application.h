// The application object, the form's window and its events, the two timers,
// message boxes and the error boundary.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Types.h"

struct SDL_Window;
union SDL_Event;

enum TMouseButton { mbLeft = 0, mbRight = 1, mbMiddle = 2 };

// Shift state bits.
enum : uint32_t { ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32 };
using TShiftState = uint32_t;

// The main window. Its events carry Windows virtual-key codes and mouse
// positions in the 800 by 600 logical space.
class TFormBase {
public:
    TFormBase();
    virtual ~TFormBase();

    std::string Caption = "Tallowick";
    int ClientWidth = 800;
    int ClientHeight = 600;
    int Left = 0;
    int Top = 0;

    std::function<void(uint16_t& Key, TShiftState Shift)> OnKeyDown;
    std::function<void(uint16_t& Key, TShiftState Shift)> OnKeyUp;
    std::function<void(char& Key)> OnKeyPress;
    // A held key let go because the window lost the focus: no key press.
    std::function<void(uint16_t& Key)> OnKeyRelease;
    std::function<void(TMouseButton Button, TShiftState Shift, int X, int Y)> OnMouseDown;
    std::function<void(TMouseButton Button, TShiftState Shift, int X, int Y)> OnMouseUp;
    std::function<void(TShiftState Shift, int X, int Y)> OnMouseMove;
    std::function<void()> OnClick;
    std::function<void()> OnDblClick;
    std::function<void(bool& CanClose)> OnCloseQuery;
    std::function<void()> OnClose;
    // An interrupt or terminate signal; the run ends after it.
    std::function<void()> OnQuitSignal;
    std::function<void()> OnDestroy;
    // The window is being minimised (system command, then size message).
    std::function<void()> OnMinimizeCommand;
    std::function<void()> OnMinimizedSize;
    // The renderer lost its textures (target or device reset).
    std::function<void()> OnRenderReset;

    // Creates the window (hidden); Show makes it visible.
    bool CreateWindowHandle();
    void Show();
    SDL_Window* Window() const { return window_; }
    // Moves the window to Left, Top.
    void ApplyPosition();
    // The outer size of the window (the client size here: no frame is drawn by us).
    int Width() const { return ClientWidth; }
    int Height() const { return ClientHeight; }

    // A close request: OnCloseQuery, then when allowed OnClose and the end of the run.
    void Close();
    bool Closed() const { return closed_; }

private:
    SDL_Window* window_ = nullptr;
    bool closed_ = false;
};

// Frame pump: fires OnTimer from idle time at most MaxFPS times a second.
class TGfxTimer {
public:
    int MaxFPS = 100;
    bool Enabled = false;
    std::function<void()> OnTimer;
    uint32_t LastFire = 0;
    bool Fired = false;
};

// Interval timer without catch-up.
class TTimer {
public:
    uint32_t Interval = 100;
    bool Enabled = false;
    std::function<void()> OnTimer;
    uint32_t LastFire = 0;
    bool Started = false;
    void SetEnabled(bool Value);
};

class TApplication {
public:
    std::string Title = "Tallowick";

    // Starts the video subsystem; false when it cannot.
    bool Initialize();
    // Runs until the main form closes or Terminate is called; then the form's OnDestroy.
    void Run(TFormBase* MainForm);
    // One turn of the loop: drain the events, fire the due timers; when no frame was due, sleeps
    // until a timer or frame is (at most 10 ms).
    void RunOnce(bool AllowSleep = true);
    void Terminate() { terminated_ = true; }
    bool Terminated() const { return terminated_; }

    void AddFrameTimer(TGfxTimer* T);
    void AddTimer(TTimer* T);
    void RemoveTimers();

    void SetMainForm(TFormBase* F) { form_ = F; }
    TFormBase* MainForm() const { return form_; }

    // Turns one SDL event into the form's events.
    void DispatchEvent(const SDL_Event& E);

    // The last mouse position in the logical space.
    int MouseX() const { return mouseX_; }
    int MouseY() const { return mouseY_; }

private:
    uint32_t idleMs() const;

    TFormBase* form_ = nullptr;
    bool terminated_ = false;
    std::vector<TGfxTimer*> frameTimers_;
    std::vector<TTimer*> timers_;
    int mouseX_ = 0;
    int mouseY_ = 0;
    bool leftDown_ = false;
    bool focused_ = true;
};

TApplication& Application();

// The mouse position in the 800 by 600 space.
struct TMousePos {
    int X;
    int Y;
};
TMousePos MouseCursorPos();

// The size of the desktop that shows the main window.

TPoint ScreenSize();

// Shows or hides the system pointer.
void ShowSystemCursor(bool Show);

enum TMsgIcon { miError, miInformation, miWarning };
// A modal message box; with no display the text goes to standard error.
void ShowMessageBox(const std::string& Text, const std::string& Caption, TMsgIcon Icon);
// Tests can catch message boxes instead of showing them.
void SetMessageBoxHook(std::function<void(const std::string& Text, const std::string& Caption)> Hook);

// The error boundary of events and frames: an escaped error is shown in a box
// titled with the application title and the program goes on.
void guarded(const std::function<void()>& Fn);

// Reads the clipboard's text ('' when none).
std::string ClipboardText();
