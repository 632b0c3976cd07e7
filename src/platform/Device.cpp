#include "Device.h"

#include <SDL.h>

#include <algorithm>

#include "Application.h"
#include "Canvas.h"

TGfxDevice::TGfxDevice(TFormBase* Owner) : owner_(Owner) {}

TGfxDevice::~TGfxDevice() {
    for (TGfxCanvas* c : canvases_) c->SetDevice(nullptr);
    if (renderer_) SDL_DestroyRenderer(renderer_);
}

bool TGfxDevice::Initialize() {
    if (renderer_) return true;
    SDL_Window* w = owner_ ? owner_->Window() : nullptr;
    if (!w) return false;
    Uint32 flags = SDL_RENDERER_ACCELERATED | (VSync ? SDL_RENDERER_PRESENTVSYNC : 0);
    const char* forced = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (forced && SDL_strcasecmp(forced, "software") == 0) flags = SDL_RENDERER_SOFTWARE;
    renderer_ = SDL_CreateRenderer(w, -1, flags);
    if (!renderer_) renderer_ = SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) return false;
    SDL_RenderSetLogicalSize(renderer_, Width, Height);
    SDL_SetWindowFullscreen(w, windowed_ ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    bool success = true;
    if (OnInitialize) OnInitialize(this, success);
    if (!success) {
        Finalize();
        return false;
    }
    return true;
}

void TGfxDevice::Finalize() {
    if (!renderer_) return;
    Notify(msgDeviceFinalize);
    for (TGfxCanvas* c : canvases_) c->Discard();
    SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
}

void TGfxDevice::flushCanvases() {
    for (TGfxCanvas* c : canvases_) c->Flush();
}

bool TGfxDevice::Render(uint32_t Color, bool Clear) {
    if (!renderer_ || inRender_) return false;
    inRender_ = true;
    if (Clear) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, uint8_t(Color), uint8_t(Color >> 8), uint8_t(Color >> 16),
                               uint8_t(Color >> 24));
        SDL_RenderClear(renderer_);
    }
    // Commands recorded before Render (backgrounds) are replayed first.
    flushCanvases();
    if (OnRender) OnRender(this);
    flushCanvases();
    inRender_ = false;
    return true;
}

bool TGfxDevice::Flip() {
    if (!renderer_) return false;
    flushCanvases();
    if (KeepFrames) {
        lastFrame_.assign(static_cast<std::size_t>(Width) * static_cast<std::size_t>(Height), 0);
        SDL_Rect all{0, 0, Width, Height};
        SDL_RenderReadPixels(renderer_, &all, SDL_PIXELFORMAT_ARGB8888, lastFrame_.data(), Width * 4);
    }
    SDL_RenderPresent(renderer_);
    ++framesPresented_;
    return true;
}

void TGfxDevice::SetWindowed(bool Value) {
    windowed_ = Value;
    SDL_Window* w = owner_ ? owner_->Window() : nullptr;
    if (w && renderer_) {
        SDL_SetWindowFullscreen(w, Value ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        SDL_RenderSetLogicalSize(renderer_, Width, Height);
    }
}

void TGfxDevice::Subscribe(TGfxDeviceSubscriber* S) {
    if (S && std::find(subscribers_.begin(), subscribers_.end(), S) == subscribers_.end()) subscribers_.push_back(S);
}

void TGfxDevice::Unsubscribe(TGfxDeviceSubscriber* S) {
    subscribers_.erase(std::remove(subscribers_.begin(), subscribers_.end(), S), subscribers_.end());
}

void TGfxDevice::Notify(int Notice) {
    std::vector<TGfxDeviceSubscriber*> list = subscribers_;
    for (TGfxDeviceSubscriber* s : list) s->HandleNotice(Notice);
}

void TGfxDevice::AttachCanvas(TGfxCanvas* C) {
    if (C && std::find(canvases_.begin(), canvases_.end(), C) == canvases_.end()) canvases_.push_back(C);
}

void TGfxDevice::DetachCanvas(TGfxCanvas* C) {
    canvases_.erase(std::remove(canvases_.begin(), canvases_.end(), C), canvases_.end());
}

void TGfxDevice::HandleRenderReset() {
    Notify(msgDeviceLost);
    Notify(msgDeviceReset);
}
