/*
 * Runs the program's main loop on SDL, turning SDL events into calls of the form's handlers and
 * firing timers between them. Run stores the form and repeats RunOnce, which drains the event
 * queue, then checks the plain timers, then the frame timers, and sleeps when no frame was due.
 * Termination is a flag tested between these steps, so a handler that ends the program still
 * returns normally. Event handlers and timer callbacks go through guarded, which reports an
 * exception in a message box and lets the loop go on. The mouse position is stored from the events
 * and read back by MouseCursorPos.
 */
#include "Application.h"

#include <SDL.h>

#include <cstdio>
#include <exception>

#include "Clock.h"
#include "Keys.h"
#include "Types.h"
#include "WindowMode.h"

TApplication& Application() {
    static TApplication app;
    return app;
}

// ---- form ----

TFormBase::TFormBase() = default;

TFormBase::~TFormBase() {
    if (window_) SDL_DestroyWindow(window_);
}

bool TFormBase::CreateWindowHandle() {
    // A second call keeps the existing window. A new one starts hidden and appears only with Show.
    if (window_) return true;
    window_ = SDL_CreateWindow(Caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ClientWidth,
                               ClientHeight, SDL_WINDOW_HIDDEN);
    if (!window_) return false;
    int x = 0, y = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    // SDL chose the centred position, so it is copied back; otherwise ApplyPosition would move the
    // window to stale coordinates.
    Left = x;
    Top = y;
    return true;
}

void TFormBase::Show() {
    if (!window_) return;
    SDL_ShowWindow(window_);
    // Full screen asked for while hidden is carried out only now, where the window system does.
    FollowRealWindowSize(window_);
}

void TFormBase::ApplyPosition() {
    if (window_) SDL_SetWindowPosition(window_, Left, Top);
}

void TFormBase::Close() {
    bool canClose = true;
    // The handler refuses the close by setting canClose to false. It is called without a guard, so
    // an exception here leaves the form open, while one in OnClose is reported and the close goes
    // on.
    if (OnCloseQuery) OnCloseQuery(canClose);
    if (!canClose) return;
    if (OnClose) guarded(OnClose);
    closed_ = true;
    Application().Terminate();
}

// ---- timers ----

void TTimer::SetEnabled(bool Value) {
    // Only the step from off to on restarts the interval. Setting true on a running timer does not
    // put off its next call.
    if (Value && !Enabled) {
        LastFire = GetTickCount();
        Started = true;
    }
    Enabled = Value;
}

// ---- application ----

bool TApplication::Initialize() {
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // The click that gives the window the focus is also delivered as a normal click.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // The window's close box arrives as a window event; SDL_QUIT then only comes from signals.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "%s: %s\n", Title.c_str(), SDL_GetError());
        return false;
    }
    // SDL_TEXTINPUT events, the source of OnKeyPress for printable characters, come only while
    // text input is on.
    SDL_StartTextInput();
    return true;
}

void TApplication::AddFrameTimer(TGfxTimer* T) { frameTimers_.push_back(T); }
void TApplication::AddTimer(TTimer* T) { timers_.push_back(T); }
// The lists hold plain pointers, so a timer must live until it is removed here. RunOnce walks the
// lists while callbacks run; a callback must not change them unless it also ends the loop.
void TApplication::RemoveTimers() {
    frameTimers_.clear();
    timers_.clear();
}

static TShiftState shiftFromMod(uint16_t mod) {
    TShiftState s = 0;
    if (mod & KMOD_SHIFT) s |= ssShift;
    if (mod & KMOD_ALT) s |= ssAlt;
    if (mod & KMOD_CTRL) s |= ssCtrl;
    return s;
}

static TShiftState shiftFromButtons(uint32_t buttons) {
    TShiftState s = shiftFromMod(static_cast<uint16_t>(SDL_GetModState()));
    if (buttons & SDL_BUTTON_LMASK) s |= ssLeft;
    if (buttons & SDL_BUTTON_RMASK) s |= ssRight;
    if (buttons & SDL_BUTTON_MMASK) s |= ssMiddle;
    return s;
}

// Ctrl combinations give no character; AltGr (reported with Ctrl on some systems) does.
static bool ctrlCombination(uint16_t mod) { return (mod & KMOD_CTRL) && !(mod & (KMOD_RALT | KMOD_MODE)); }

static bool mouseButtonOf(uint8_t b, TMouseButton& out) {
    switch (b) {
        case SDL_BUTTON_LEFT: out = mbLeft; return true;
        case SDL_BUTTON_RIGHT: out = mbRight; return true;
        case SDL_BUTTON_MIDDLE: out = mbMiddle; return true;
        default: return false;
    }
}

// SDL lets go of the held keys when the window loses the focus: their key-ups come
// in a row, followed by the focus loss (or after it).
static bool focusLossFollows() {
    SDL_Event next[64];
    // Looks at up to 64 waiting events without taking them from the queue. The first one that is
    // not a key-up decides; if there are only key-ups, the answer is no.
    const int n = SDL_PeepEvents(next, 64, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
    for (int i = 0; i < n; ++i) {
        if (next[i].type == SDL_KEYUP) continue;
        return next[i].type == SDL_WINDOWEVENT && next[i].window.event == SDL_WINDOWEVENT_FOCUS_LOST;
    }
    return false;
}

void TApplication::DispatchEvent(const SDL_Event& E) {
    TFormBase* f = form_;
    if (!f) return;
    switch (E.type) {
        case SDL_QUIT:
            // Only an interrupt or terminate signal sends this (the close box is a window
            // event): the program ends without the close questions.
            if (f->OnQuitSignal) guarded(f->OnQuitSignal);
            Terminate();
            break;
        case SDL_WINDOWEVENT:
            if (E.window.event == SDL_WINDOWEVENT_CLOSE) {
                guarded([&] { f->Close(); });
            } else if (E.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                focused_ = false;
            } else if (E.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                focused_ = true;
            } else if (E.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                guarded([&] {
                    if (f->OnMinimizeCommand) f->OnMinimizeCommand();
                    if (f->OnMinimizedSize) f->OnMinimizedSize();
                });
            }
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            guarded([&] {
                if (f->OnRenderReset) f->OnRenderReset();
            });
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            int vk = CurrentKeyLayout().Code(E.key.keysym.sym, E.key.keysym.scancode);
            bool down = E.type == SDL_KEYDOWN;
            // A key without a code in the current layout is dropped.
            if (vk < 0) break;
            uint16_t key = static_cast<uint16_t>(vk);
            TShiftState s = shiftFromMod(E.key.keysym.mod);
            // A key-up caused by losing the focus goes to OnKeyRelease instead of OnKeyUp, so the
            // form can tell it from a key the player let go.
            if (!down && (!focused_ || focusLossFollows())) {
                guarded([&] {
                    if (f->OnKeyRelease) f->OnKeyRelease(key);
                });
                break;
            }
            guarded([&] {
                if (down) {
                    if (f->OnKeyDown) f->OnKeyDown(key, s);
                    // The text input branch drops codes below 32, so the Tab character is sent
                    // from here, after OnKeyDown. Ctrl+Tab sends none.
                    if (vk == 9 && !ctrlCombination(E.key.keysym.mod) && f->OnKeyPress) {
                        char tab = 9;
                        f->OnKeyPress(tab);
                    }
                } else if (f->OnKeyUp) {
                    f->OnKeyUp(key, s);
                }
            });
            break;
        }
        case SDL_KEYMAPCHANGED: KeyLayoutChanged(); break;
        case SDL_TEXTINPUT: {
            if (ctrlCombination(static_cast<uint16_t>(SDL_GetModState()))) break;
            // The text is UTF-8 and is read byte by byte. Every byte of a multi-byte character is
            // above 126, so "aéb" gives only "a" and "b". Each character has its own guard, so an
            // error in one does not lose the rest.
            for (const char* p = E.text.text; *p; ++p) {
                unsigned char c = static_cast<unsigned char>(*p);
                if (c < 32 || c > 126) continue;
                char ch = static_cast<char>(c);
                guarded([&] {
                    if (f->OnKeyPress) f->OnKeyPress(ch);
                });
            }
            break;
        }
        case SDL_MOUSEMOTION:
            mouseX_ = E.motion.x;
            mouseY_ = E.motion.y;
            guarded([&] {
                if (f->OnMouseMove) f->OnMouseMove(shiftFromButtons(E.motion.state), E.motion.x, E.motion.y);
            });
            break;
        case SDL_MOUSEBUTTONDOWN: {
            TMouseButton b;
            if (!mouseButtonOf(E.button.button, b)) break;
            mouseX_ = E.button.x;
            mouseY_ = E.button.y;
            if (b == mbLeft) leftDown_ = true;
            guarded([&] {
                // A double click is reported before the mouse-down of its second press, which
                // still follows.
                if (b == mbLeft && E.button.clicks == 2 && f->OnDblClick) f->OnDblClick();
                if (f->OnMouseDown)
                    f->OnMouseDown(b, shiftFromButtons(SDL_GetMouseState(nullptr, nullptr)), E.button.x, E.button.y);
            });
            break;
        }
        case SDL_MOUSEBUTTONUP: {
            TMouseButton b;
            if (!mouseButtonOf(E.button.button, b)) break;
            mouseX_ = E.button.x;
            mouseY_ = E.button.y;
            // A click needs both the press and the release of the left button in this window, with
            // the release inside the client area. At a width of 800, x 799 counts and 800 does
            // not.
            bool click = b == mbLeft && leftDown_ && E.button.x >= 0 && E.button.y >= 0 &&
                         E.button.x < f->ClientWidth && E.button.y < f->ClientHeight;
            if (b == mbLeft) leftDown_ = false;
            // The click comes before the up; each is guarded on its own, so an error
            // in the click never keeps the up (and the release of the mouse) away.
            guarded([&] {
                if (click && f->OnClick) f->OnClick();
            });
            guarded([&] {
                if (f->OnMouseUp) f->OnMouseUp(b, shiftFromButtons(SDL_GetMouseState(nullptr, nullptr)), E.button.x,
                                               E.button.y);
            });
            break;
        }
        default:
            break;
    }
}

void TApplication::RunOnce(bool AllowSleep) {
    SDL_Event e;
    while (!terminated_ && SDL_PollEvent(&e)) DispatchEvent(e);
    if (terminated_) return;
    // Read once, after the events, so all timers of this pass are compared with the same time.
    uint32_t now = GetTickCount();
    for (TTimer* t : timers_) {
        if (!t->Enabled || !t->OnTimer) continue;
        // A timer enabled without SetEnabled has no start time yet. Its interval begins with this
        // pass, so it does not fire at once.
        if (!t->Started) {
            t->LastFire = now;
            t->Started = true;
        }
        // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10
        // is 32 ms. A timer that is three intervals late fires once.
        if (now - t->LastFire >= t->Interval) {
            t->LastFire = now;  // no catch-up
            guarded(t->OnTimer);
            if (terminated_) return;
        }
    }
    bool frameDue = false;
    for (TGfxTimer* t : frameTimers_) {
        if (!t->Enabled || !t->OnTimer) continue;
        // Whole milliseconds: 60 frames per second give a period of 16. A MaxFPS of 0 or less
        // means a frame at every pass.
        uint32_t period = t->MaxFPS > 0 ? 1000u / static_cast<uint32_t>(t->MaxFPS) : 0u;
        if (!t->Fired || now - t->LastFire >= period) {
            t->LastFire = now;
            t->Fired = true;
            frameDue = true;
            guarded(t->OnTimer);
            if (terminated_) return;
        }
    }
    // Only a frame suppresses the sleep; a plain timer that fired does not.
    if (!frameDue && AllowSleep) CurrentClock().Sleep(idleMs());
}

// Until a millisecond before the next timer or frame is due, from where it is waited for a
// millisecond at a time as before (so that it runs no later); 1 to 10 ms, so that window events
// are still taken up soon.
uint32_t TApplication::idleMs() const {
    const uint32_t now = GetTickCount();
    uint32_t wait = 10;
    auto until = [&](uint32_t Last, uint32_t Period) {
        const uint32_t gone = now - Last;
        // The test comes first because the unsigned subtraction would wrap for an overdue timer.
        // With Period 16, gone 5 gives 10 ms and gone 15 gives 1.
        wait = std::min(wait, gone + 1 >= Period ? 1u : Period - gone - 1);
    };
    for (const TTimer* t : timers_)
        if (t->Enabled && t->OnTimer && t->Started) until(t->LastFire, t->Interval);
    for (const TGfxTimer* t : frameTimers_)
        if (t->Enabled && t->OnTimer && t->Fired) until(t->LastFire, t->MaxFPS > 0 ? 1000u / uint32_t(t->MaxFPS) : 0u);
    return std::max(wait, 1u);
}

void TApplication::Run(TFormBase* MainForm) {
    // DispatchEvent ignores events while there is no form, so this must precede the loop.
    // OnDestroy runs after the loop whether Close or a quit signal ended it.
    form_ = MainForm;
    while (!terminated_) RunOnce(true);
    if (form_ && form_->OnDestroy) guarded(form_->OnDestroy);
}

// ---- mouse, cursor, messages ----

TMousePos MouseCursorPos() { return TMousePos{Application().MouseX(), Application().MouseY()}; }

TPoint ScreenSize() {
    TFormBase* f = Application().MainForm();
    // Without a window the first display is used, as it is when SDL cannot name the window's
    // display and returns a negative index.
    int index = (f && f->Window()) ? SDL_GetWindowDisplayIndex(f->Window()) : 0;
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(index < 0 ? 0 : index, &mode) != 0) return TPoint{800, 600};
    return TPoint{mode.w, mode.h};
}

void ShowSystemCursor(bool Show) { SDL_ShowCursor(Show ? SDL_ENABLE : SDL_DISABLE); }

namespace {
std::function<void(const std::string&, const std::string&)> g_msgHook;
}

void SetMessageBoxHook(std::function<void(const std::string& Text, const std::string& Caption)> Hook) {
    g_msgHook = std::move(Hook);
}

void ShowMessageBox(const std::string& Text, const std::string& Caption, TMsgIcon Icon) {
    // A hook replaces the box completely and does not receive the icon. Setting an empty function
    // brings the box back.
    if (g_msgHook) {
        g_msgHook(Text, Caption);
        return;
    }
    Uint32 flags = Icon == miError ? SDL_MESSAGEBOX_ERROR
                   : Icon == miWarning ? SDL_MESSAGEBOX_WARNING
                                       : SDL_MESSAGEBOX_INFORMATION;
    const char* driver = SDL_GetCurrentVideoDriver();
    // These drivers have no visible screen on which a box could be answered, so the text goes to
    // stderr. It also goes there when SDL fails to show the box.
    bool headless = !driver || SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0;
    TFormBase* f = Application().MainForm();
    if (headless ||
        SDL_ShowSimpleMessageBox(flags, Caption.c_str(), Text.c_str(), f ? f->Window() : nullptr) != 0) {
        std::fprintf(stderr, "%s: %s\n", Caption.c_str(), Text.c_str());
    }
}

// Calling an empty function throws std::bad_function_call, which would appear here as an error
// box. That is why callers test an optional handler first.
void guarded(const std::function<void()>& Fn) {
    try {
        Fn();
    } catch (const std::exception& e) {
        ShowMessageBox(e.what(), Application().Title, miError);
    } catch (...) {
        ShowMessageBox("Unknown error.", Application().Title, miError);
    }
}

std::string ClipboardText() {
    char* t = SDL_GetClipboardText();
    std::string s = t ? t : "";
    // The text belongs to the caller and must be released with SDL_free, which may happen only
    // after the copy into s.
    SDL_free(t);
    return s;
}
