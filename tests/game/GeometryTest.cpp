/*
 * Pins down the hit tests on quadrilaterals at their borders, where a changed tolerance or
 * comparison would shift collisions.
 */
#include <gtest/gtest.h>

#include "GameProcedures.h"

namespace {

bool inSquare(double PX, double PY) {
    // The 20 by 20 square with corners (0, 0), (20, 0), (20, 20), (0, 20).
    return PointInQuad(PX, PY, 0, 0, 20, 0, 20, 20, 0, 20);
}

}  // namespace

// A point up to 0.2 outside an edge still counts as inside, and one at 0.3 does not. An edge point
// is accepted, but a corner itself is refused.
TEST(PointInQuad, AcceptingBandAndEdges) {
    struct Case {
        const char* Label;
        double X, Y;
        bool Inside;
    } cases[] = {
        {"centre", 10, 10, true},
        {"0.2 outside the left edge", -0.2, 10, true},
        {"0.3 outside the left edge", -0.3, 10, false},
        {"0.2 below the bottom edge", 10, 20.2, true},
        {"0.3 below the bottom edge", 10, 20.3, false},
        {"on an edge", 10, 0, true},
        {"on a corner", 0, 0, false},
        {"on the far corner", 20, 20, false},
        {"far away", 100, 100, false},
    };
    for (const Case& c : cases) EXPECT_EQ(inSquare(c.X, c.Y), c.Inside) << c.Label;
}

// Only a corner of one quad inside the other counts. The plus sign spans -5 to 25 across and 5 to
// 15 down, so the shapes cross with no corner inside. Identical rectangles meet corner on corner,
// which is refused.
TEST(QuadsOverlap, CornerContainment) {
    const TQuad a = HitQuad(0, 0, 20, 20);
    struct Case {
        const char* Label;
        TQuad B;
        bool Overlap;
    } cases[] = {
        {"identical rectangles", HitQuad(0, 0, 20, 20), false},
        {"plus sign", HitQuad(-5, 5, 30, 10), false},
        {"inside", HitQuad(5, 5, 5, 5), true},
        {"around", HitQuad(-10, -10, 40, 40), true},
        {"one corner in", HitQuad(15, 15, 20, 20), true},
        {"apart", HitQuad(30, 0, 5, 5), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QuadsOverlap(a, c.B), c.Overlap) << c.Label;
        // Asked both ways round, because in the "inside" and "around" cases just one of the two
        // quads has corners within the other.
        EXPECT_EQ(QuadsOverlap(c.B, a), c.Overlap) << c.Label;
    }
}
