// The sprite sampler: affine sampling of one textured quad of a uniform colour
// into the frame, nearest texel or the four around the sample point (texels
// outside the pattern count as transparent), modulated and blended. It serves
// the small quads (particles, glyphs) and the slanted ones.
#pragma once

#include <pixman.h>

#include <cstdint>

#include "FrameSurface.h"

struct TSprite {
    const uint32_t* Texels;  // premultiplied 0xAARRGGBB
    int Stride, X0, Y0, X1, Y1;         // the texel rectangle that may show
    double M00, M01, T0, M10, M11, T1;  // dest pixel centre to texel position
    uint32_t Tint[3], Alpha;            // 0..255 each: tint times alpha, and alpha
    int Blend;
    bool Linear;
};

// Samples S into the pixels of the X, Y, W, H box of F inside Clip.
void DrawSprite(TFrameSurface& F, const TSprite& S, int X, int Y, int W, int H, pixman_region32_t& Clip);
