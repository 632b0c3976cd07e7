// The software back end on a window of the offscreen video driver: the window
// system keeps none of our pixels, so after an expose, a restore or a resize
// the next present shows the whole frame; a window larger than the frame shows
// it centred between black bars, with clicks landing on what is drawn; and a
// full-screen request that the window does not follow leaves it a window of
// the size it has.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Backend.h"
#include "DeferredDrawing.h"
#include "QuadBatch.h"
#include "WindowMode.h"

namespace {

constexpr int kW = 800, kH = 600;

TDrawBatch solid(float X, float Y, float W, float H, uint32_t Color) {
    TDrawBatch b;
    for (auto [x, y] : {std::pair{X, Y}, {X + W, Y}, {X + W, Y + H}, {X, Y + H}}) b.Vertices.push_back({x, y, Color, 0, 0});
    b.Indices = {0, 1, 2, 0, 2, 3};
    b.Shapes = {4};
    return b;
}

struct SoftwareWindow : ::testing::Test {
    DeferredSwitch direct{false};
    SDL_Window* window = nullptr;
    std::unique_ptr<TDrawBackend> back;

    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window = SDL_CreateWindow("t", 0, 0, kW, kH, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        back = CreateSoftwareBackend(window, kW, kH);
        ASSERT_NE(back, nullptr);
    }
    void TearDown() override {
        back.reset();
        if (window) SDL_DestroyWindow(window);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // A grey field with a red square at (SquareX, 200); the frame drawn.
    std::vector<uint32_t> draw(float SquareX = 100) {
        return DrawnFrame({solid(0, 0, kW, kH, 0xFF808080u), solid(SquareX, 200, 40, 40, 0xFF0000FFu)}, kW, kH,
                          0xFF000000u, back.get());
    }
    SDL_Surface* surface() { return SDL_GetWindowSurface(window); }
    uint32_t shown(int X, int Y) {
        SDL_Surface* s = surface();
        return static_cast<const uint32_t*>(s->pixels)[Y * s->pitch / 4 + X] | 0xFF000000u;
    }
    // Pixels of the window where the frame, placed at (Dx, Dy), does not show; outside it the window must be black.
    int wrong(const std::vector<uint32_t>& Frame, int Dx, int Dy) {
        SDL_Surface* s = surface();
        int bad = 0;
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x) {
                const int fx = x - Dx, fy = y - Dy;
                const bool inside = fx >= 0 && fy >= 0 && fx < kW && fy < kH;
                bad += shown(x, y) != (inside ? Frame[std::size_t(fy) * kW + std::size_t(fx)] : 0xFF000000u);
            }
        return bad;
    }
    void scribble() {
        SDL_FillRect(surface(), nullptr, 0x00FF00FFu);
    }
    // A window of the frame's size, not full screen, showing the frame whole and taking clicks where it is drawn.
    void expectPlainWindow(const std::vector<uint32_t>& Frame) {
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        EXPECT_EQ(w, kW);
        EXPECT_EQ(h, kH);
        EXPECT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN, 0u);
        scribble();
        draw();
        EXPECT_EQ(wrong(Frame, 0, 0), 0);
        EXPECT_EQ(click(120, 220).x, 120);
    }
    void windowEvent(Uint8 What) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = What;
        e.window.windowID = SDL_GetWindowID(window);
        SDL_PushEvent(&e);
    }
    // Where a click at (X, Y) of the window lands on the frame.
    SDL_Point click(int X, int Y) {
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.windowID = SDL_GetWindowID(window);
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = X;
        e.button.y = Y;
        SDL_PushEvent(&e);
        SDL_Event got{};
        while (SDL_PeepEvents(&got, 1, SDL_GETEVENT, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONDOWN) == 1)
            return SDL_Point{got.button.x, got.button.y};
        return SDL_Point{-1, -1};
    }
};

TEST_F(SoftwareWindow, AfterTheWindowSystemLosesTheWindowTheWholeFrameIsShownAgain) {
    const std::vector<uint32_t> frame = draw();
    ASSERT_EQ(wrong(frame, 0, 0), 0);
    for (Uint8 event : {SDL_WINDOWEVENT_EXPOSED, SDL_WINDOWEVENT_SHOWN, SDL_WINDOWEVENT_RESTORED,
                        SDL_WINDOWEVENT_SIZE_CHANGED}) {
        // The same still frame again: nothing changed, nothing new to show.
        draw();
        EXPECT_EQ(back->PresentedPixels(), 0);
        scribble();  // what a covering window or a minimise leaves
        windowEvent(event);
        draw();
        EXPECT_EQ(wrong(frame, 0, 0), 0) << "event " << int(event);
        EXPECT_EQ(back->PresentedPixels(), int64_t(kW) * kH) << "event " << int(event);
    }
    // Another window's exposure leaves ours as it is.
    draw();
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_EXPOSED;
    e.window.windowID = SDL_GetWindowID(window) + 1;
    SDL_PushEvent(&e);
    draw();
    EXPECT_EQ(back->PresentedPixels(), 0);
}

TEST_F(SoftwareWindow, AWindowThatFitsTheFrameUnscaledShowsItCentredAndClicksLandOnIt) {
    const std::vector<uint32_t> frame = draw();
    // A 1024x600 display: the frame fits at a scale of exactly 1, 112 pixels in from each side.
    SDL_SetWindowSize(window, 1024, 600);
    scribble();
    draw();
    EXPECT_EQ(wrong(frame, 112, 0), 0);
    const SDL_Point p = click(112 + 120, 220);  // on the red square
    EXPECT_EQ(p.x, 120);
    EXPECT_EQ(p.y, 220);
    // The frame changes: the damaged part lands at the offset too.
    const std::vector<uint32_t> moved = draw(300);
    EXPECT_GT(back->PresentedPixels(), 0);
    EXPECT_LT(back->PresentedPixels(), int64_t(kW) * kH);
    EXPECT_EQ(wrong(moved, 112, 0), 0);
    // And back to the frame's size: shown whole, where it was.
    SDL_SetWindowSize(window, kW, kH);
    draw();
    EXPECT_EQ(wrong(frame, 0, 0), 0);
    EXPECT_EQ(click(120, 220).x, 120);
}

// Full screen that the window system does not carry out, as an X server
// without a window manager: SDL takes the display's size, the window keeps its own.
bool keepsItsSize(SDL_Window*, int& W, int& H) {
    W = kW;
    H = kH;
    return true;
}

TEST_F(SoftwareWindow, FullScreenTheWindowDoesNotFollowLeavesTheWindowAsItWas) {
    const std::vector<uint32_t> frame = draw();
    SDL_SetWindowSize(window, 1024, 768);  // the size SDL takes on such a request
    SetWindowMode(window, false, keepsItsSize);
    expectPlainWindow(frame);
    // Windowed again: exactly the windowed picture.
    SetWindowMode(window, true, keepsItsSize);
    draw();
    EXPECT_EQ(wrong(frame, 0, 0), 0);
    EXPECT_EQ(click(120, 220).x, 120);
    // A window system that follows is left alone.
    auto follows = [](SDL_Window* W, int& Width, int& Height) {
        SDL_GetWindowSize(W, &Width, &Height);
        return true;
    };
    SDL_SetWindowSize(window, 1024, 768);
    SetWindowMode(window, true, follows);
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    EXPECT_EQ(w, 1024);
}

// Full screen asked for while the window was hidden: on showing, SDL takes the
// display's size while a window system without a manager keeps the window's.
TEST_F(SoftwareWindow, AWindowShownInFullScreenTheWindowSystemDidNotCarryOutKeepsItsRealSize) {
    const std::vector<uint32_t> frame = draw();
    SDL_SetWindowSize(window, 1024, 768);  // the size SDL takes when it shows the window
    SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    FollowRealWindowSize(window, keepsItsSize);
    expectPlainWindow(frame);
}

}  // namespace
