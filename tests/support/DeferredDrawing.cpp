#include "DeferredDrawing.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

extern "C" {
int __real_SDL_RenderClear(SDL_Renderer* Renderer);
int __real_SDL_RenderGeometry(SDL_Renderer* Renderer, SDL_Texture* Texture, const SDL_Vertex* Vertices,
                              int NumVertices, const int* Indices, int NumIndices);
int __real_SDL_RenderReadPixels(SDL_Renderer* Renderer, const SDL_Rect* Rect, Uint32 Format, void* Pixels,
                                int Pitch);
int __real_SDL_SetRenderTarget(SDL_Renderer* Renderer, SDL_Texture* Texture);
void __real_SDL_DestroyRenderer(SDL_Renderer* Renderer);
int __real_SDL_UpdateTexture(SDL_Texture* Texture, const SDL_Rect* Rect, const void* Pixels, int Pitch);
int __real_SDL_LockTexture(SDL_Texture* Texture, const SDL_Rect* Rect, void** Pixels, int* Pitch);
void __real_SDL_DestroyTexture(SDL_Texture* Texture);
}

namespace {

// The renderer state a clear or a geometry call depends on.
struct RendererState {
    SDL_Rect Viewport{};
    float ScaleX = 1, ScaleY = 1;
    bool ClipOn = false;
    SDL_Rect Clip{};
    SDL_BlendMode Blend = SDL_BLENDMODE_NONE;
    Uint8 R = 0, G = 0, B = 0, A = 0;
};

struct TextureState {
    SDL_BlendMode Blend = SDL_BLENDMODE_NONE;
    SDL_ScaleMode Scale = SDL_ScaleModeNearest;
    Uint8 R = 255, G = 255, B = 255, A = 255;
};

struct Call {
    SDL_Renderer* Renderer;
    bool Clear;
    RendererState State;
    SDL_Texture* Texture = nullptr;
    TextureState TexState;
    std::vector<SDL_Vertex> Vertices;
    std::vector<int> Indices;
};

bool g_deferred = false;
std::vector<Call> g_pending;

RendererState rendererState(SDL_Renderer* R) {
    RendererState s;
    SDL_RenderGetViewport(R, &s.Viewport);
    SDL_RenderGetScale(R, &s.ScaleX, &s.ScaleY);
    s.ClipOn = SDL_RenderIsClipEnabled(R) == SDL_TRUE;
    SDL_RenderGetClipRect(R, &s.Clip);
    SDL_GetRenderDrawBlendMode(R, &s.Blend);
    SDL_GetRenderDrawColor(R, &s.R, &s.G, &s.B, &s.A);
    return s;
}

void setRendererState(SDL_Renderer* R, const RendererState& S) {
    SDL_RenderSetScale(R, S.ScaleX, S.ScaleY);
    SDL_RenderSetViewport(R, &S.Viewport);
    SDL_RenderSetClipRect(R, S.ClipOn ? &S.Clip : nullptr);
    SDL_SetRenderDrawBlendMode(R, S.Blend);
    SDL_SetRenderDrawColor(R, S.R, S.G, S.B, S.A);
}

TextureState textureState(SDL_Texture* T) {
    TextureState s;
    SDL_GetTextureBlendMode(T, &s.Blend);
    SDL_GetTextureScaleMode(T, &s.Scale);
    SDL_GetTextureColorMod(T, &s.R, &s.G, &s.B);
    SDL_GetTextureAlphaMod(T, &s.A);
    return s;
}

void setTextureState(SDL_Texture* T, const TextureState& S) {
    SDL_SetTextureBlendMode(T, S.Blend);
    SDL_SetTextureScaleMode(T, S.Scale);
    SDL_SetTextureColorMod(T, S.R, S.G, S.B);
    SDL_SetTextureAlphaMod(T, S.A);
}

void drawPendingOf(SDL_Renderer* R) {
    if (g_pending.empty()) return;
    std::vector<Call> calls;
    calls.swap(g_pending);
    // The state the program set last is put back once the calls are drawn.
    const RendererState now = rendererState(R);
    std::vector<std::pair<SDL_Texture*, TextureState>> textures;
    for (const Call& c : calls) {
        if (c.Renderer != R) continue;
        if (c.Texture && std::none_of(textures.begin(), textures.end(), [&](const auto& t) { return t.first == c.Texture; }))
            textures.emplace_back(c.Texture, textureState(c.Texture));
        setRendererState(R, c.State);
        if (c.Clear) {
            __real_SDL_RenderClear(R);
            continue;
        }
        if (c.Texture) setTextureState(c.Texture, c.TexState);
        __real_SDL_RenderGeometry(R, c.Texture, c.Vertices.data(), static_cast<int>(c.Vertices.size()),
                                  c.Indices.empty() ? nullptr : c.Indices.data(), static_cast<int>(c.Indices.size()));
    }
    for (const auto& [t, s] : textures) setTextureState(t, s);
    setRendererState(R, now);
    for (Call& c : calls)
        if (c.Renderer != R) g_pending.push_back(std::move(c));
}

bool uses(SDL_Texture* T) {
    return std::any_of(g_pending.begin(), g_pending.end(), [&](const Call& c) { return c.Texture == T; });
}

// Before a texture changes or goes, the calls that drew with it are rasterised.
void drawPendingWith(SDL_Texture* T) {
    while (T && uses(T)) {
        auto it = std::find_if(g_pending.begin(), g_pending.end(), [&](const Call& c) { return c.Texture == T; });
        drawPendingOf(it->Renderer);
    }
}

}  // namespace

void SetDrawingDeferred(bool On) {
    if (!On) DrawPending();
    g_deferred = On;
}

bool DrawingDeferred() { return g_deferred; }

void DrawPending() {
    while (!g_pending.empty()) drawPendingOf(g_pending.front().Renderer);
}

bool DrawingPending() { return !g_pending.empty(); }

extern "C" {

int __wrap_SDL_RenderClear(SDL_Renderer* Renderer) {
    if (!g_deferred || !Renderer) return __real_SDL_RenderClear(Renderer);
    // A clear covers everything drawn before it on this renderer.
    g_pending.erase(std::remove_if(g_pending.begin(), g_pending.end(),
                                   [&](const Call& c) { return c.Renderer == Renderer; }),
                    g_pending.end());
    g_pending.push_back(Call{Renderer, true, rendererState(Renderer), nullptr, {}, {}, {}});
    return 0;
}

int __wrap_SDL_RenderGeometry(SDL_Renderer* Renderer, SDL_Texture* Texture, const SDL_Vertex* Vertices,
                              int NumVertices, const int* Indices, int NumIndices) {
    if (!g_deferred || !Renderer || !Vertices || NumVertices <= 0 || NumIndices < 0 || (NumIndices > 0 && !Indices))
        return __real_SDL_RenderGeometry(Renderer, Texture, Vertices, NumVertices, Indices, NumIndices);
    Call c{Renderer, false, rendererState(Renderer), Texture, {}, {}, {}};
    if (Texture) c.TexState = textureState(Texture);
    c.Vertices.assign(Vertices, Vertices + NumVertices);
    if (NumIndices > 0) c.Indices.assign(Indices, Indices + NumIndices);
    g_pending.push_back(std::move(c));
    return 0;
}

int __wrap_SDL_RenderReadPixels(SDL_Renderer* Renderer, const SDL_Rect* Rect, Uint32 Format, void* Pixels,
                                int Pitch) {
    drawPendingOf(Renderer);
    return __real_SDL_RenderReadPixels(Renderer, Rect, Format, Pixels, Pitch);
}

int __wrap_SDL_SetRenderTarget(SDL_Renderer* Renderer, SDL_Texture* Texture) {
    drawPendingOf(Renderer);
    return __real_SDL_SetRenderTarget(Renderer, Texture);
}

void __wrap_SDL_DestroyRenderer(SDL_Renderer* Renderer) {
    g_pending.erase(std::remove_if(g_pending.begin(), g_pending.end(),
                                   [&](const Call& c) { return c.Renderer == Renderer; }),
                    g_pending.end());
    __real_SDL_DestroyRenderer(Renderer);
}

int __wrap_SDL_UpdateTexture(SDL_Texture* Texture, const SDL_Rect* Rect, const void* Pixels, int Pitch) {
    drawPendingWith(Texture);
    return __real_SDL_UpdateTexture(Texture, Rect, Pixels, Pitch);
}

int __wrap_SDL_LockTexture(SDL_Texture* Texture, const SDL_Rect* Rect, void** Pixels, int* Pitch) {
    drawPendingWith(Texture);
    return __real_SDL_LockTexture(Texture, Rect, Pixels, Pitch);
}

void __wrap_SDL_DestroyTexture(SDL_Texture* Texture) {
    drawPendingWith(Texture);
    __real_SDL_DestroyTexture(Texture);
}
}
