// Drawing back ends: the canvas records a frame as batches of quads and
// triangles; a back end replays them. Two implementations: the renderer back
// end (an SDL renderer, geometry batches; hardware on a real GPU) and the
// software back end (pixman into one frame surface, redrawing and presenting
// only what changed since the last frame).
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Types.h"

class TGfxTexture;
struct SDL_Window;

struct TCanvasVertex {
    float X, Y;
    uint32_t Color;  // 0xAABBGGRR
    float U, V;
};

// Blend class of an effect code: 0 opaque, 1 blend, 2 additive.
int BlendClassOf(int Effect);

// A clip rectangle that leaves the whole target: a back end cuts every clip
// rectangle to its own frame.
constexpr TRect kWholeTarget{0, 0, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max()};

// Consecutive shapes of one texture, blend class and clip rectangle. Shapes
// holds the vertex count of each shape in order: 4 for a quad (vertices
// top-left, top-right, bottom-right, bottom-left of its texture area), 3 for a
// triangle.
struct TDrawBatch {
    TGfxTexture* Texture = nullptr;
    int Blend = 1;
    TRect Clip = kWholeTarget;
    bool Linear = false;
    std::vector<TCanvasVertex> Vertices;
    std::vector<int> Indices;
    std::vector<uint8_t> Shapes;
};

// Which path draws: an SDL renderer (a GPU, or SDL's own software renderer)
// or our software back end.
enum class TDrawKind { Renderer, Software };

class TDrawBackend {
public:
    virtual ~TDrawBackend() = default;
    // What draws, for the start-up line and the tests.
    virtual std::string Name() const = 0;
    virtual TDrawKind Kind() const = 0;
    // Starts a frame on a cleared target (Color 0xAABBGGRR) or, without Clear, on the last frame.
    virtual void Begin(uint32_t Color, bool Clear) = 0;
    // Draws the batches (the back end may take their contents).
    virtual void Submit(std::vector<TDrawBatch>& Batches) = 0;
    // Shows the frame.
    virtual void Present() = 0;
    // The frame as drawn so far, 0xFFRRGGBB, Width * Height pixels.
    virtual void ReadFrame(std::vector<uint32_t>& Pixels) = 0;
    virtual void SetWindowed(bool Windowed) = 0;
    // Pixels of the frame that the last Present drew and showed anew (the
    // whole frame where every frame is redrawn).
    virtual int64_t PresentedPixels() const { return -1; }
};

// The SDL renderer of Window (Driver: an SDL render driver name, or empty
// for SDL's first accelerated one). KeepPixels leaves the textures' pixels in
// memory after the upload. Null when no renderer could be created.
std::unique_ptr<TDrawBackend> CreateRendererBackend(SDL_Window* Window, int Width, int Height, bool VSync,
                                                    const std::string& Driver, bool KeepPixels);
// pixman into a Width by Height frame presented on Window's surface (or kept
// only in memory when Window is null). Without Damage every frame is redrawn
// whole. KeepPixels leaves the textures' pixels in memory once the software
// copy drawn from holds them (that copy serves every software back end).
std::unique_ptr<TDrawBackend> CreateSoftwareBackend(SDL_Window* Window, int Width, int Height, bool Damage = true,
                                                    bool KeepPixels = true);
