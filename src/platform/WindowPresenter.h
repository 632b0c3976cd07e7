// The software back end's window side: when a frame is shown (pacing), how it
// reaches the window's surface (letter boxed and scaled to fit; whole again
// after the window system lost what it showed), and where the mouse falls on
// the frame.
#pragma once

#include <pixman.h>

#include <atomic>
#include <chrono>

#include "FrameSurface.h"

struct SDL_Window;
union SDL_Event;

class TWindowPresenter {
public:
    // Window may be null: nothing is shown. The frame is Width by Height.
    TWindowPresenter(SDL_Window* Window, int Width, int Height);
    ~TWindowPresenter();
    TWindowPresenter(const TWindowPresenter&) = delete;
    TWindowPresenter& operator=(const TWindowPresenter&) = delete;

    // Frames are shown at most at the display's refresh rate (60 Hz where it is not known), as the
    // renderer shows them with vsync: a frame due before the display can show it is dropped undrawn.
    // Always: the frame is shown whatever the time. Without a real display (offscreen, dummy or no
    // window) every frame is.
    bool Drop(bool Always);
    // Shows the Damage of Frame on the window, or all of it where the window's surface is new or
    // the window system lost what it showed (exposed, shown, restored, resized): true then.
    bool Show(TFrameSurface& Frame, pixman_region32_t& Damage);
    void SetWindowed(bool Windowed);

private:
    void findPeriod();
    // Maps the mouse onto the frame, and notes the window events after which the window shows nothing of ours.
    static int watch(void* Self, SDL_Event* E);

    using Clock = std::chrono::steady_clock;
    SDL_Window* window_;
    const int w_, h_;
    double period_ = 0, nextShow_ = 0;  // ms
    // The window surface last presented to, and its letter box.
    struct SurfaceKey {
        void* Surface = nullptr;
        void* Pixels = nullptr;
        int W = 0, H = 0;
        bool operator==(const SurfaceKey&) const = default;
    } surfaceKey_;
    float scale_ = 1;
    int offX_ = 0, offY_ = 0;
    std::atomic<bool> whole_{false};  // the next frame is shown whole
};
