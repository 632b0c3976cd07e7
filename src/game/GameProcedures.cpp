/*
 * Tests whether a point lies in a quadrilateral by summing the angles its edges subtend, and finds
 * overlaps by trying the corners of each quad against the other.
 */
#include "GameProcedures.h"

#include <cmath>

bool PointInQuad(double PX, double PY, double X1, double Y1, double X2, double Y2, double X3, double Y3, double X4,
                 double Y4) {
    const double xs[4] = {X1, X2, X3, X4};
    const double ys[4] = {Y1, Y2, Y3, Y4};
    double ux[4], uy[4];
    for (int k = 0; k < 4; ++k) {
        const double dx = xs[k] - PX, dy = ys[k] - PY;
        const double len = std::sqrt(dx * dx + dy * dy);
        // On a corner len is 0, and the NaN from 0/0 carries through to the final comparison,
        // which is then false.
        ux[k] = dx / len;
        uy[k] = dy / len;
    }
    double sum = 0;
    for (int k = 0; k < 4; ++k) {
        const int n = (k + 1) % 4;
        // Not clamped: a dot product that rounds past 1 gives NaN and the point counts as outside.
        sum += std::acos(ux[k] * ux[n] + uy[k] * uy[n]) * 57.29577951308232;
    }
    // The centre of a square sees four angles of 90, 360 in all; the slack of 5 absorbs rounding.
    return sum >= 355.0;
}

bool QuadsOverlap(const TQuad& A, const TQuad& B) {
    auto inside = [](const TQuadCorner& p, const TQuad& q) {
        return PointInQuad(p.X, p.Y, q[0].X, q[0].Y, q[1].X, q[1].Y, q[2].X, q[2].Y, q[3].X, q[3].Y);
    };
    for (const TQuadCorner& p : A)
        if (inside(p, B)) return true;
    for (const TQuadCorner& p : B)
        if (inside(p, A)) return true;
    return false;
}
