// Where a quad's pixels and texels fall, as the software back end's pieces
// (damage, compositing, sampler, rasteriser) all work it out.
#pragma once

#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "Backend.h"
#include "SoftwareShared.h"
#include "Texture.h"

// The clip rectangles that may meet rows Y0..Y1 (banded, top to bottom).
inline std::pair<const pixman_box32_t*, const pixman_box32_t*> RowsOf(pixman_region32_t& Clip, int Y0, int Y1) {
    int n = 0;
    const pixman_box32_t* r = pixman_region32_rectangles(&Clip, &n);
    const pixman_box32_t* first =
        std::lower_bound(r, r + n, Y0, [](const pixman_box32_t& b, int y) { return b.y2 <= y; });
    const pixman_box32_t* last = first;
    while (last != r + n && last->y1 < Y1) ++last;
    return {first, last};
}

// Whether a quad's corners (top-left, top-right, bottom-right, bottom-left) make an upright rectangle.
inline bool AxisAligned(const TCanvasVertex* V) {
    return V[0].Y == V[1].Y && V[3].Y == V[2].Y && V[0].X == V[3].X && V[1].X == V[2].X;
}

// Pixels whose centres lie inside [A, B).
inline void CentreSpan(float A, float B, int& From, int& To) {
    if (A > B) std::swap(A, B);
    From = CutToInt(std::ceil(A - 0.5f));
    To = CutToInt(std::ceil(B - 0.5f));
}

// The pixels whose centres an upright quad holds.
inline pixman_box32_t CentreBox(const TCanvasVertex* V) {
    pixman_box32_t b;
    CentreSpan(V[0].X, V[1].X, b.x1, b.x2);
    CentreSpan(V[0].Y, V[3].Y, b.y1, b.y2);
    return b;
}

inline pixman_box32_t Meet(const pixman_box32_t& A, const pixman_box32_t& B) {
    return pixman_box32_t{std::max(A.x1, B.x1), std::max(A.y1, B.y1), std::min(A.x2, B.x2), std::min(A.y2, B.y2)};
}

// A textured quad's corners in texels, and the pattern's texel rectangle
// around them (before it is cut to the texture).
struct TQuadTexels {
    double X[4], Y[4];
    double Left, Top, Right, Bottom;
};

inline TQuadTexels QuadTexels(const TGfxTexture& T, const TCanvasVertex* V) {
    TQuadTexels q;
    for (int i = 0; i < 4; ++i) {
        q.X[i] = double(V[i].U) * T.Width();
        q.Y[i] = double(V[i].V) * T.Height();
    }
    q.Left = std::floor(std::min({q.X[0], q.X[1], q.X[2], q.X[3]}) + 1e-6);
    q.Right = std::ceil(std::max({q.X[0], q.X[1], q.X[2], q.X[3]}) - 1e-6);
    q.Top = std::floor(std::min({q.Y[0], q.Y[1], q.Y[2], q.Y[3]}) + 1e-6);
    q.Bottom = std::ceil(std::max({q.Y[0], q.Y[1], q.Y[2], q.Y[3]}) - 1e-6);
    return q;
}

// The pattern's texel rectangle cut to the texture: X0, Y0 inclusive, X1, Y1 exclusive.
struct TTexelBox {
    int X0, Y0, X1, Y1;
};

inline TTexelBox PatternBox(const TQuadTexels& Q, const TGfxTexture& T) {
    return TTexelBox{std::clamp(safe_trunc(Q.Left), 0, T.Width()), std::clamp(safe_trunc(Q.Top), 0, T.Height()),
                     std::clamp(safe_trunc(Q.Right), 0, T.Width()), std::clamp(safe_trunc(Q.Bottom), 0, T.Height())};
}

// Whether an upright quad's pixels take the pattern's Vw by Vh texels one for one.
inline bool TexelForPixel(const TCanvasVertex* V, const TQuadTexels& Q, int Vw, int Vh) {
    if (!(AxisAligned(V) && V[1].X > V[0].X && V[3].Y > V[0].Y && Q.X[1] > Q.X[0] && Q.Y[3] > Q.Y[0])) return false;
    const pixman_box32_t c = CentreBox(V);
    return c.x2 - c.x1 == Vw && c.y2 - c.y1 == Vh;
}
