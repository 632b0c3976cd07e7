// The software back end's drawing of one shape into the frame: each kind of
// shape goes the cheapest way that gives its pixels. Solid upright quads are
// pixman fills, large upright textured quads pixman composites, small and
// slanted textured quads the sprite sampler, gradients the triangle rasteriser.
#pragma once

#include <pixman.h>

#include <cstdint>

#include "Backend.h"
#include "FrameSurface.h"
#include "SpriteSampler.h"

// 0xAABBGGRR to a premultiplied pixman colour; Opaque ignores the alpha.
pixman_color_t PixmanColor(uint32_t C, bool Opaque);

// Fills the whole frame (as far as its clip lets) with Color, opaque.
void FillFrame(TFrameSurface& F, uint32_t Color);

// Draws the shape of Count vertices V (3 or 4) of batch B, within Bounds and
// Clip; the frame's image carries Clip for the pixman paths. Given Stamps, small scaled
// sprites and large turned pictures are drawn from the copies it keeps.
void DrawShape(TFrameSurface& F, const TDrawBatch& B, const TCanvasVertex* V, int Count, const pixman_box32_t& Bounds,
               pixman_region32_t& Clip, TSpriteStamps* Stamps = nullptr);
