// An offscreen window with the game's device and canvas, for checks of drawn pixels.
#pragma once

#include <SDL.h>

#include <functional>
#include <vector>

#include "Application.h"
#include "Canvas.h"
#include "Device.h"

class RenderFixture {
public:
    RenderFixture() {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        ok_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        form_.ClientWidth = device_.Width;
        form_.ClientHeight = device_.Height;
        device_.VSync = false;
        device_.KeepFrames = true;
        ok_ = ok_ && form_.CreateWindowHandle() && device_.Initialize();
    }
    ~RenderFixture() {
        device_.Finalize();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    bool Ok() const { return ok_; }
    TGfxCanvas& Canvas() { return canvas_; }
    TGfxDevice& Device() { return device_; }

    // Clears to black, runs Draw inside the frame and presents it.
    void Frame(const std::function<void(TGfxCanvas&)>& Draw) {
        device_.OnRender = [&](TGfxDevice*) { Draw(canvas_); };
        device_.Render(0xFF000000u, true);
        device_.Flip();
        device_.OnRender = nullptr;
    }
    // 0xAARRGGBB of the last frame.
    uint32_t Pixel(int X, int Y) const {
        return device_.LastFrame()[std::size_t(Y) * std::size_t(device_.Width) + std::size_t(X)];
    }

private:
    bool ok_ = false;
    TFormBase form_;
    TGfxDevice device_{&form_};
    TGfxCanvas canvas_{&device_};
};
