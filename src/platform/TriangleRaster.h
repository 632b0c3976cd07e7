// The triangle rasteriser: one triangle with interpolated colours (and texture
// coordinates, nearest texel), sampled at pixel centres and blended in double
// precision; the slow path for gradients and the shapes the faster paths cannot take.
#pragma once

#include <pixman.h>

#include "Backend.h"
#include "FrameSurface.h"

// Draws triangle P0, P1, P2 of batch B into the pixels of F inside Clip.
void RasterTriangle(TFrameSurface& F, const TDrawBatch& B, const TCanvasVertex& P0, const TCanvasVertex& P1,
                    const TCanvasVertex& P2, pixman_region32_t& Clip);
