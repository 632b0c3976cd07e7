// Helpers shared by the game's sprite classes.
#pragma once

#include <cmath>
#include <string>

#include "GameClasses.h"
#include "GameProcedures.h"
#include "Unit1.h"

namespace play {

// Centre of the pattern cell, and of the visible picture.
inline double CentreX(const TSprite& S) { return S.X + S.PatternWidth() / 2.0; }
inline double CentreY(const TSprite& S) { return S.Y + S.PatternHeight() / 2.0; }
inline double VisibleCentreX(const TSprite& S) { return S.X + S.VisibleWidth() / 2.0; }
inline double VisibleCentreY(const TSprite& S) { return S.Y + S.VisibleHeight() / 2.0; }

// Distance between two sprites' top-left corners.
inline double CornerDistance(const TSprite& A, const TSprite& B) {
    const double dx = double(A.X) - double(B.X), dy = double(A.Y) - double(B.Y);
    return std::sqrt(dx * dx + dy * dy);
}

// The pattern cells of the two sprites overlap (the game's quad test).
bool HitRectsOverlap(const TSprite& A, const TSprite& B);

// Starts an effect at a point; the handle is empty when nothing was started.
TParticleHandle Spawn(const std::string& Name, double X, double Y);
// Stops a kept system when it is still live, and clears its flag.
void StopKept(const TParticleHandle& H, bool& Flag, bool KillParticles);

// The difficulty as a table index 0..2 (anything above 2 counts as hard).
inline int DifficultyIndex() { return Form1 && Form1->Difficulty < 3 ? Form1->Difficulty : 2; }

inline void Sound(const std::string& Name) {
    if (Form1) Form1->PlaySound(Name);
}

// Number of balls in play, within the bounds of the list.
inline int BallsInPlay() {
    if (!Form1) return 0;
    const int n = Form1->BallCount;
    return n < 0 ? 0 : n > 3 ? 3 : n;
}

// The bound key at Keys position Pos is held; codes outside 0..255 never are.
bool BoundKeyHeld(int Pos);

}  // namespace play
