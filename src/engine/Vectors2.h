// Small routines on two-real vectors.
#pragma once

#include <cmath>

#include "Types.h"

using TVector2 = TPoint2;

inline float Vec2Length(TVector2 V) { return std::sqrt(V.X * V.X + V.Y * V.Y); }
inline TVector2 Vec2Scale(TVector2 V, float F) { return {V.X * F, V.Y * F}; }
inline TVector2 Vec2Normalize(TVector2 V) { return Vec2Scale(V, 1.0f / Vec2Length(V)); }
inline TVector2 Vec2Add(TVector2 A, TVector2 B) { return {A.X + B.X, A.Y + B.Y}; }
inline TVector2 Vec2Sub(TVector2 A, TVector2 B) { return {A.X - B.X, A.Y - B.Y}; }
inline TVector2 PointSub(TVector2 A, TVector2 B) { return Vec2Sub(A, B); }
// The angle of B - A measured from +X toward +Y (0 for equal points).
inline float PointAngle(TVector2 A, TVector2 B) { return std::atan2(B.Y - A.Y, B.X - A.X); }
