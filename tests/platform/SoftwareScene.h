// Small scenes for the software back end's tests.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "Backend.h"
#include "QuadBatch.h"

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
