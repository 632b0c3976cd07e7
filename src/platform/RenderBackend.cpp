// The renderer back end: every batch is one SDL_RenderGeometry call.
#include <SDL.h>

#include <algorithm>
#include <cstdio>

#include "Backend.h"
#include "Texture.h"
#include "WindowMode.h"

namespace {

// The renderer's copy of a texture: null when the renderer could not make one
// (larger than its largest texture, say), which is then never tried again.
struct NativeCopy : TTextureCopy {
    SDL_Texture* Texture = nullptr;
    uint64_t Version = 0;
    int ScaleMode = -1;
    ~NativeCopy() override {
        if (Texture) SDL_DestroyTexture(Texture);
    }
};

class RendererBackend : public TDrawBackend {
public:
    RendererBackend(SDL_Window* W, SDL_Renderer* R, int Width, int Height, bool KeepPixels)
        : window_(W), renderer_(R), width_(Width), height_(Height), keepPixels_(KeepPixels) {
        SDL_RenderSetLogicalSize(renderer_, width_, height_);
    }
    ~RendererBackend() override {
        DropCopiesOf(this);
        SDL_DestroyRenderer(renderer_);
    }

    std::string Name() const override {
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(renderer_, &info);
        return std::string("SDL renderer ") + (info.name ? info.name : "?");
    }
    TDrawKind Kind() const override { return TDrawKind::Renderer; }

    void Begin(uint32_t Color, bool Clear) override {
        if (!Clear) return;
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, uint8_t(Color), uint8_t(Color >> 8), uint8_t(Color >> 16),
                               uint8_t(Color >> 24));
        SDL_RenderClear(renderer_);
    }

    void Submit(std::vector<TDrawBatch>& Batches) override {
        for (TDrawBatch& b : Batches) {
            if (b.Indices.empty()) continue;
            SDL_Texture* tex = b.Texture ? native(*b.Texture, b.Linear) : nullptr;
            if (b.Texture && !tex) continue;
            SDL_BlendMode mode = b.Blend == 0   ? SDL_BLENDMODE_NONE
                                 : b.Blend == 2 ? SDL_BLENDMODE_ADD
                                                : SDL_BLENDMODE_BLEND;
            if (tex) SDL_SetTextureBlendMode(tex, mode);
            SDL_SetRenderDrawBlendMode(renderer_, mode);
            const int x0 = std::max(0, b.Clip.Left), y0 = std::max(0, b.Clip.Top);
            const int x1 = std::min(width_, b.Clip.Right), y1 = std::min(height_, b.Clip.Bottom);
            if (x0 >= x1 || y0 >= y1) continue;
            SDL_Rect clip{x0, y0, x1 - x0, y1 - y0};
            SDL_RenderSetClipRect(renderer_, &clip);
            verts_.resize(b.Vertices.size());
            for (std::size_t i = 0; i < b.Vertices.size(); ++i) {
                const TCanvasVertex& v = b.Vertices[i];
                verts_[i].position = SDL_FPoint{v.X, v.Y};
                verts_[i].color = SDL_Color{uint8_t(v.Color), uint8_t(v.Color >> 8), uint8_t(v.Color >> 16),
                                            uint8_t(v.Color >> 24)};
                verts_[i].tex_coord = SDL_FPoint{v.U, v.V};
            }
            SDL_RenderGeometry(renderer_, tex, verts_.data(), static_cast<int>(verts_.size()), b.Indices.data(),
                               static_cast<int>(b.Indices.size()));
        }
        SDL_RenderSetClipRect(renderer_, nullptr);
    }

    void Present() override { SDL_RenderPresent(renderer_); }

    void ReadFrame(std::vector<uint32_t>& Pixels) override {
        Pixels.assign(std::size_t(width_) * std::size_t(height_), 0);
        SDL_Rect all{0, 0, width_, height_};
        SDL_RenderReadPixels(renderer_, &all, SDL_PIXELFORMAT_ARGB8888, Pixels.data(), width_ * 4);
        for (uint32_t& p : Pixels) p |= 0xFF000000u;
    }

    void SetWindowed(bool Windowed) override {
        SetWindowMode(window_, Windowed);
        SDL_RenderSetLogicalSize(renderer_, width_, height_);
    }

private:
    // T's copy, made or refreshed when needed; without keepPixels_ T's pixels
    // are freed once uploaded.
    SDL_Texture* native(TGfxTexture& T, bool Linear) {
        auto* c = static_cast<NativeCopy*>(T.CopyFor(this));
        if (!c) {
            if (!T.HasPixels() || T.Width() == 0 || T.Height() == 0) return nullptr;  // the owner rebuilds it
            auto made = std::make_unique<NativeCopy>();
            made->Texture =
                SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, T.Width(), T.Height());
            if (made->Texture)
                SDL_SetTextureBlendMode(made->Texture, SDL_BLENDMODE_BLEND);
            else
                std::fprintf(stderr, "Tallowick: a %dx%d picture is not drawn: %s\n", T.Width(), T.Height(),
                             SDL_GetError());
            c = made.get();
            T.KeepCopy(this, std::move(made));
        }
        if (!c->Texture) return nullptr;
        if (c->Version != T.Version() && T.HasPixels()) {
            SDL_UpdateTexture(c->Texture, nullptr, T.Pixels().data(), T.Width() * 4);
            c->Version = T.Version();
        }
        if (!keepPixels_ && T.HasPixels()) T.FreePixels();
        const int mode = Linear ? 1 : 0;
        if (mode != c->ScaleMode) {
            SDL_SetTextureScaleMode(c->Texture, Linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
            c->ScaleMode = mode;
        }
        return c->Texture;
    }

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    int width_, height_;
    bool keepPixels_;
    std::vector<SDL_Vertex> verts_;
};

}  // namespace

std::unique_ptr<TDrawBackend> CreateRendererBackend(SDL_Window* Window, int Width, int Height, bool VSync,
                                                    const std::string& Driver, bool KeepPixels) {
    if (!Window) return nullptr;
    int index = -1;
    Uint32 flags = SDL_RENDERER_ACCELERATED | (VSync ? SDL_RENDERER_PRESENTVSYNC : 0);
    if (!Driver.empty()) {
        for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
            SDL_RendererInfo info{};
            if (SDL_GetRenderDriverInfo(i, &info) == 0 && info.name && SDL_strcasecmp(info.name, Driver.c_str()) == 0)
                index = i;
        }
        if (SDL_strcasecmp(Driver.c_str(), "software") == 0) {
            flags = SDL_RENDERER_SOFTWARE;
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");  // its surface goes out without GL
        }
    }
    SDL_Renderer* r = SDL_CreateRenderer(Window, index, flags);
    if (!r && index >= 0) r = SDL_CreateRenderer(Window, index, 0);
    if (!r) return nullptr;
    return std::make_unique<RendererBackend>(Window, r, Width, Height, KeepPixels);
}
