// The renderer back end: every batch is one SDL_RenderGeometry call.
#include <SDL.h>

#include <algorithm>

#include "Backend.h"
#include "Texture.h"
#include "WindowMode.h"

namespace {

// Owns the renderer it is given and destroys it with itself; the window is used but never
// destroyed here. Drawing coordinates are in width_ by height_ units, which SDL scales to the
// window.
class RendererBackend : public TDrawBackend {
public:
    RendererBackend(SDL_Window* W, SDL_Renderer* R, int Width, int Height, bool KeepPixels)
        : window_(W), renderer_(R), width_(Width), height_(Height), keepPixels_(KeepPixels) {
        SDL_RenderSetLogicalSize(renderer_, width_, height_);
    }
    ~RendererBackend() override {
        // This comes first because SDL frees a renderer's textures along with it, and handles kept
        // past that point would dangle.
        DropNativesOf(renderer_);
        SDL_DestroyRenderer(renderer_);
    }

    std::string Name() const override {
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(renderer_, &info);
        return std::string("SDL renderer ") + (info.name ? info.name : "?");
    }
    SDL_Renderer* Renderer() const override { return renderer_; }

    void Begin(uint32_t Color, bool Clear) override {
        if (!Clear) return;
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        // Red is the lowest byte and alpha the highest: 0xFF0000FF gives red 255, green 0, blue 0,
        // alpha 255.
        SDL_SetRenderDrawColor(renderer_, uint8_t(Color), uint8_t(Color >> 8), uint8_t(Color >> 16),
                               uint8_t(Color >> 24));
        SDL_RenderClear(renderer_);
    }

    // Draws the batches in list order, so later ones land on top. The vertices are copied into
    // verts_, and the list is left filled for the caller.
    void Submit(std::vector<TDrawBatch>& Batches) override {
        for (TDrawBatch& b : Batches) {
            if (b.Indices.empty()) continue;
            SDL_Texture* tex = b.Texture ? b.Texture->Native(renderer_, b.Linear, keepPixels_) : nullptr;
            // Without this, a textured batch whose native texture can't be had would be drawn as
            // plain coloured shapes.
            if (b.Texture && !tex) continue;
            SDL_BlendMode mode = b.Blend == 0   ? SDL_BLENDMODE_NONE
                                 : b.Blend == 2 ? SDL_BLENDMODE_ADD
                                                : SDL_BLENDMODE_BLEND;
            // SDL takes the blend mode from the texture for textured geometry and from the
            // renderer otherwise, so both are set.
            if (tex) SDL_SetTextureBlendMode(tex, mode);
            SDL_SetRenderDrawBlendMode(renderer_, mode);
            SDL_Rect clip{b.Clip.Left, b.Clip.Top, std::max(0, b.Clip.Width()), std::max(0, b.Clip.Height())};
            // A clip whose edges cross ends here too: Left 50 and Right 40 give a width of -10,
            // which was raised to 0.
            if (clip.w == 0 || clip.h == 0) continue;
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
        // The clip is renderer state and would otherwise carry over into later drawing.
        SDL_RenderSetClipRect(renderer_, nullptr);
    }

    void Present() override { SDL_RenderPresent(renderer_); }

    // Must run before Present, after which SDL no longer guarantees the back buffer's contents.
    // Alpha is forced to 255 whatever blending left there.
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
    // With -1, SDL picks the first driver that supports the flags; a driver name that matches
    // nothing leaves it so.
    int index = -1;
    Uint32 flags = SDL_RENDERER_ACCELERATED | (VSync ? SDL_RENDERER_PRESENTVSYNC : 0);
    if (!Driver.empty()) {
        for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
            SDL_RendererInfo info{};
            if (SDL_GetRenderDriverInfo(i, &info) == 0 && info.name && SDL_strcasecmp(info.name, Driver.c_str()) == 0)
                index = i;
        }
        if (SDL_strcasecmp(Driver.c_str(), "software") == 0) {
            // Replaces the flags set above, so the VSync request is dropped as well.
            flags = SDL_RENDERER_SOFTWARE;
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");  // its surface goes out without GL
        }
    }
    SDL_Renderer* r = SDL_CreateRenderer(Window, index, flags);
    // A named driver gets a second try without flags, in case it can't meet the acceleration or
    // VSync request.
    if (!r && index >= 0) r = SDL_CreateRenderer(Window, index, 0);
    if (!r) return nullptr;
    return std::make_unique<RendererBackend>(Window, r, Width, Height, KeepPixels);
}
