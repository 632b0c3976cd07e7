// Runs the real game headless: offscreen video, software renderer, dummy audio,
// a manual clock, scripted input and frame capture.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Clock.h"
#include "Unit1.h"

class GameHarness {
public:
    // Starts the game with RunDir as its current directory (FormCreate included).
    explicit GameHarness(const std::string& RunDir);
    ~GameHarness();

    TForm1& Form() { return *form_; }
    ManualClock& ClockRef() { return clock_; }
    bool Started() const { return started_; }
    const std::vector<std::string>& Messages() const { return messages_; }

    // One turn of the application loop after MsPerTick milliseconds (a frame is due at 10 ms).
    void Step(int Ticks = 1, uint32_t MsPerTick = 10);

    // Scripted input through the same SDL event path the window uses.
    // Sym: the keycode the key gives, or SDLK_UNKNOWN for the one of SDL's keymap.
    void KeyDown(SDL_Scancode Code, SDL_Keycode Sym = SDLK_UNKNOWN);
    void KeyUp(SDL_Scancode Code, SDL_Keycode Sym = SDLK_UNKNOWN);
    void Tap(SDL_Scancode Code);  // down and up before the next tick
    void Text(const std::string& Characters);
    void MouseMove(int X, int Y);
    void MouseDown(int X, int Y, uint8_t Button = SDL_BUTTON_LEFT);
    void MouseUp(int X, int Y, uint8_t Button = SDL_BUTTON_LEFT);
    void CloseWindow();
    void Minimize();
    // Delivers queued events now, without running a tick.
    void Pump();

    // The last presented frame as 0xAARRGGBB pixels, and saved as PNG. With
    // drawing deferred (tests), only the frames looked at are rasterised.
    const std::vector<uint32_t>& Frame() const;
    uint32_t Pixel(int X, int Y) const;
    bool SaveFrame(const std::string& PngPath) const;

private:
    void push(SDL_Event& E);
    ManualClock clock_;
    std::unique_ptr<TForm1> form_;
    std::string oldDir_;
    bool started_ = false;
    std::vector<std::string> messages_;
    // The frame read back on a look while drawing is deferred, and which present it shows.
    mutable std::vector<uint32_t> frame_;
    mutable int framePresented_ = -1;
};

// Saves 0xAARRGGBB pixels as a PNG.
bool SavePixelsPng(const std::string& Path, const std::vector<uint32_t>& Pixels, int Width, int Height);

// A scratch directory that is removed at the end of the test.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& Path() const { return path_; }
    std::string File(const std::string& Name) const { return path_ + "/" + Name; }

private:
    std::string path_;
};
