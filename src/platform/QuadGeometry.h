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

// Snaps a filtered textured quad that is a turned rectangle at least kSoftSnapTurnAcross
// across to whole steps of a turn that moves its corners half a pixel (its centre and
// sides to 1/64 pixel): a slowly turning picture then changes, and is resampled, only
// when its pixels move by about half a pixel somewhere, at most a quarter pixel away
// from where it was asked for. False, and V unchanged, for any other quad.
inline bool SnapTurn(TCanvasVertex* V) {
    if (AxisAligned(V)) return false;
    const double e1x = double(V[1].X) - V[0].X, e1y = double(V[1].Y) - V[0].Y;
    const double e2x = double(V[3].X) - V[0].X, e2y = double(V[3].Y) - V[0].Y;
    const double w = std::hypot(e1x, e1y), h = std::hypot(e2x, e2y), across = std::hypot(w, h);
    if (!(across >= kSoftSnapTurnAcross && across < 1e5 && w > 0 && h > 0)) return false;
    // A rectangle: right angles, and the fourth corner where the other three put it.
    if (std::fabs(e1x * e2x + e1y * e2y) > 1e-3 * w * h) return false;
    if (std::fabs(double(V[2].X) - V[1].X - e2x) > 1e-2 || std::fabs(double(V[2].Y) - V[1].Y - e2y) > 1e-2) return false;
    const double cx = (double(V[0].X) + V[1].X + V[2].X + V[3].X) / 4, cy = (double(V[0].Y) + V[1].Y + V[2].Y + V[3].Y) / 4;
    if (!(std::fabs(cx) < 1e5 && std::fabs(cy) < 1e5)) return false;
    auto snap = [](double X, double Step) { return std::nearbyint(X / Step) * Step; };
    const double sw = snap(w, 1.0 / 64), sh = snap(h, 1.0 / 64), scx = snap(cx, 1.0 / 64), scy = snap(cy, 1.0 / 64);
    // A corner is half the diagonal from the centre; the step is taken from the snapped sides, so that it stays put.
    const double turn = snap(std::atan2(e1y, e1x), 1 / std::hypot(sw, sh));
    // Along the first side, and across it on the side the last corner lies.
    const double side = e1x * e2y - e1y * e2x < 0 ? -1 : 1;
    const double ux = std::cos(turn), uy = std::sin(turn), nx = -uy * side, ny = ux * side;
    const double x0 = scx - ux * sw / 2 - nx * sh / 2, y0 = scy - uy * sw / 2 - ny * sh / 2;
    V[0].X = float(x0);
    V[0].Y = float(y0);
    V[1].X = float(x0 + ux * sw);
    V[1].Y = float(y0 + uy * sw);
    V[2].X = float(x0 + ux * sw + nx * sh);
    V[2].Y = float(y0 + uy * sw + ny * sh);
    V[3].X = float(x0 + nx * sh);
    V[3].Y = float(y0 + ny * sh);
    return true;
}

// Moves an upright textured quad of one colour, blended, whose pixels take the pattern's
// texels one for one over more than kSoftSamplerArea pixels of Clip (a copy by pixman at
// the whole pixels its centres fall on) onto those whole pixels: a picture moving by
// fractions of a pixel then changes only when its pixels do, and draws as before.
// False, and V unchanged, for any other quad.
inline bool SnapCopy(TCanvasVertex* V, const TGfxTexture& T, int Blend, const pixman_box32_t& Clip) {
    if (Blend == kBlendOpaque || !AxisAligned(V)) return false;
    if (V[1].Color != V[0].Color || V[2].Color != V[0].Color || V[3].Color != V[0].Color) return false;
    for (int i : {0, 2})
        if (!(std::fabs(V[i].X) < kSoftCoverReach && std::fabs(V[i].Y) < kSoftCoverReach)) return false;
    const TQuadTexels q = QuadTexels(T, V);
    const TTexelBox p = PatternBox(q, T);
    if (!TexelForPixel(V, q, p.X1 - p.X0, p.Y1 - p.Y0)) return false;
    const pixman_box32_t c = CentreBox(V), seen = Meet(c, Clip);
    if (seen.x1 >= seen.x2 || seen.y1 >= seen.y2 || int64_t(seen.x2 - seen.x1) * (seen.y2 - seen.y1) <= kSoftSamplerArea)
        return false;
    V[0].X = V[3].X = float(c.x1);
    V[1].X = V[2].X = float(c.x2);
    V[0].Y = V[1].Y = float(c.y1);
    V[2].Y = V[3].Y = float(c.y2);
    return true;
}
