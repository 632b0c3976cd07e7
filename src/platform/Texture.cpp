#include "Texture.h"

#include <SDL.h>

TGfxTexture::TGfxTexture(int Width, int Height)
    : width_(Width > 0 ? Width : 0),
      height_(Height > 0 ? Height : 0),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0u) {}

TGfxTexture::~TGfxTexture() { DropNative(); }

uint32_t* TGfxTexture::Lock(int& Pitch) {
    Pitch = width_;
    return pixels_.data();
}

void TGfxTexture::Unlock() { dirty_ = true; }

SDL_Texture* TGfxTexture::Native(SDL_Renderer* Renderer, bool Linear) {
    if (!Renderer || width_ == 0 || height_ == 0) return nullptr;
    if (native_ && nativeOwner_ != Renderer) DropNative();
    if (!native_) {
        native_ = SDL_CreateTexture(Renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width_, height_);
        if (!native_) return nullptr;
        nativeOwner_ = Renderer;
        SDL_SetTextureBlendMode(native_, SDL_BLENDMODE_BLEND);
        dirty_ = true;
        scaleMode_ = -1;
    }
    if (dirty_) {
        SDL_UpdateTexture(native_, nullptr, pixels_.data(), width_ * 4);
        dirty_ = false;
    }
    int mode = Linear ? 1 : 0;
    if (mode != scaleMode_) {
        SDL_SetTextureScaleMode(native_, Linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        scaleMode_ = mode;
    }
    return native_;
}

void TGfxTexture::DropNative() {
    if (native_) SDL_DestroyTexture(native_);
    native_ = nullptr;
    nativeOwner_ = nullptr;
    dirty_ = true;
}

TGfxMultiTexture::~TGfxMultiTexture() = default;

bool TGfxMultiTexture::CreateTextures() {
    ReleaseTextures();
    if (!Prepare()) return false;
    if (TextureWidth <= 0 || TextureHeight <= 0 || TextureCount < 0) return false;
    for (int i = 0; i < TextureCount; ++i) textures_.push_back(std::make_unique<TGfxTexture>(TextureWidth, TextureHeight));
    state_ = tsReady;
    return true;
}

void TGfxMultiTexture::ReleaseTextures() {
    textures_.clear();
    state_ = tsNone;
}

void TGfxMultiTexture::LoseTextures() {
    if (state_ != tsReady) return;
    for (auto& t : textures_) t->DropNative();
    state_ = tsLost;
}

void TGfxMultiTexture::RestoreTextures() {
    if (state_ == tsLost) state_ = tsReady;
}

TGfxTexture* TGfxMultiTexture::Texture(int Index) {
    if (Index < 0 || Index >= static_cast<int>(textures_.size())) return nullptr;
    return textures_[static_cast<std::size_t>(Index)].get();
}
