// Small scenes for the software back end's tests.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "Backend.h"

// The corners (top-left, top-right, bottom-right, bottom-left) of a W by H
// rectangle about (Cx, Cy) turned by Radians, clockwise on screen.
inline void TurnedCorners(float Cx, float Cy, float W, float H, double Radians, float (&P)[4][2]) {
    const double c = std::cos(Radians), s = std::sin(Radians);
    const float d[4][2] = {{-W / 2, -H / 2}, {W / 2, -H / 2}, {W / 2, H / 2}, {-W / 2, H / 2}};
    for (int i = 0; i < 4; ++i) {
        P[i][0] = float(Cx + d[i][0] * c - d[i][1] * s);
        P[i][1] = float(Cy + d[i][0] * s + d[i][1] * c);
    }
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
