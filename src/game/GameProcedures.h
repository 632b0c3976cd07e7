// Play conventions: the depth of every game sprite, the playing field, and the
// geometry of the hit tests.
#pragma once

#include <array>
#include <cstdint>

// Draw depths (Z) of the game sprites.
constexpr int32_t zBombPart = 0;
constexpr int32_t zSky = 1;
constexpr int32_t zBack = 2;
constexpr int32_t zLeaf = 10;
constexpr int32_t zPanel = 100;
constexpr int32_t zCage = 120;
constexpr int32_t zAnimal = 130;
constexpr int32_t zBlock = 220;
constexpr int32_t zBomb = 230;
constexpr int32_t zBonusIconShadow = 319;
constexpr int32_t zBonus = 320;
constexpr int32_t zBonusImage = 320;
constexpr int32_t zBonusFaceShadow = 321;
constexpr int32_t zBonusFace = 322;
constexpr int32_t zKibbetFace = 489;
constexpr int32_t zBitaImage = 490;
constexpr int32_t zBitaShadow = 490;
constexpr int32_t zBallShadow = 498;
constexpr int32_t zBita = 500;
constexpr int32_t zMenuSprite = 500;
constexpr int32_t zBall = 510;
constexpr int32_t zBallCrush = 520;
constexpr int32_t zPlayerPula = 600;
constexpr int32_t zCloud = 600;
constexpr int32_t zPressAnyKey = 610;
constexpr int32_t zHunter = 620;
constexpr int32_t zKibbet = 620;
constexpr int32_t zLevelTitle = 700;
constexpr int32_t zKeyImage = 720;
constexpr int32_t zKeyPart = 720;
constexpr int32_t zCursor = 1000;

// The playing field in the 800 by 600 drawing space.
constexpr double FieldLeft = 172;
constexpr double FieldRight = 800;
constexpr double FieldTop = 0;
constexpr double BallLostY = 586;

// Degrees to radians, as the game logic converts its angles.
constexpr double DegToRad = 0.017453292519943295;

struct TQuadCorner {
    double X = 0;
    double Y = 0;
};
using TQuad = std::array<TQuadCorner, 4>;

// The hit rectangle of a sprite: (X, Y), (X, Y + H), (X + W, Y + H), (X + W, Y).
inline TQuad HitQuad(double X, double Y, double W, double H) {
    return {TQuadCorner{X, Y}, TQuadCorner{X, Y + H}, TQuadCorner{X + W, Y + H}, TQuadCorner{X + W, Y}};
}

// The point lies inside the quadrilateral (corners in order around its edge):
// the angles it sees between consecutive corners sum to 355 degrees or more.
// A point on a corner counts as outside.
bool PointInQuad(double PX, double PY, double X1, double Y1, double X2, double Y2, double X3, double Y3, double X4,
                 double Y4);
// Some corner of A lies inside B, or some corner of B inside A.
bool QuadsOverlap(const TQuad& A, const TQuad& B);
