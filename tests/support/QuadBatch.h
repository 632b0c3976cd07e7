// Batches of one quad, and whole frames of them, for tests that feed a back end by hand.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Backend.h"

// Texture T (or a solid Color with none) over the W by H box at X, Y, its
// whole texture area, with no clip of its own.
inline TDrawBatch QuadBatch(TGfxTexture* T, float X, float Y, float W, float H, int Blend = 1,
                            uint32_t Color = 0xFFFFFFFFu) {
    TDrawBatch b;
    b.Texture = T;
    b.Blend = Blend;
    b.Vertices = {{X, Y, Color, 0, 0}, {X + W, Y, Color, 1, 0}, {X + W, Y + H, Color, 1, 1}, {X, Y + H, Color, 0, 1}};
    b.Indices = {0, 1, 2, 0, 2, 3};
    b.Shapes = {4};
    return b;
}

// One frame of Batches over a clear to Clear, through Backend, or through a
// software back end of W by H that redraws it whole.
inline std::vector<uint32_t> DrawnFrame(std::vector<TDrawBatch> Batches, int W, int H, uint32_t Clear,
                                        TDrawBackend* Backend = nullptr) {
    std::unique_ptr<TDrawBackend> own;
    if (!Backend) Backend = (own = CreateSoftwareBackend(nullptr, W, H, false)).get();
    Backend->Begin(Clear, true);
    Backend->Submit(Batches);
    std::vector<uint32_t> frame;
    Backend->ReadFrame(frame);
    Backend->Present();
    return frame;
}
