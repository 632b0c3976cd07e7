/*
 * Holds the guarded helpers that sprite classes share, plus the shadow and cursor sprites. A kept
 * particle effect is a handle paired with a flag: LiveSystem checks both and drops the flag once
 * the handle no longer resolves, and StopKept builds on it.
 */
#include "PlayObjects.h"

#include "GameProcedures.h"
#include "Types.h"

namespace play {

bool HitRectsOverlap(const TSprite& A, const TSprite& B) {
    // The quads are upright, built from position and pattern size; a sprite's Angle plays no part.
    return QuadsOverlap(HitQuad(A.X, A.Y, A.PatternWidth(), A.PatternHeight()),
                        HitQuad(B.X, B.Y, B.PatternWidth(), B.PatternHeight()));
}

TParticleHandle Spawn(const std::string& Name, double X, double Y) {
    if (!ParticleManager) return {};
    return ParticleManager->Spawn(Name, TPoint2{float(X), float(Y)});
}

void StopKept(const TParticleHandle& H, bool& Flag, bool KillParticles) {
    if (TXParticleSystem* s = LiveSystem(H, Flag)) s->Stop(KillParticles);
    Flag = false;
}

bool BoundKeyHeld(int Pos) {
    // Pos is checked before it indexes Keys, and the code found there before it indexes KeyDown.
    if (!Form1 || !IndexedArray<int32_t, 0, 5>::InRange(Pos)) return false;
    const int32_t code = Keys[Pos];
    if (code < 0 || code > 255) return false;
    return Form1->KeyDown[code];
}

}  // namespace play

TXParticleSystem* LiveSystem(const TParticleHandle& H, bool& Flag) {
    // With the flag down the handle is not consulted at all, so a second StopKept does nothing.
    if (!Flag) return nullptr;
    TXParticleSystem* s = H.Get();
    if (!s) Flag = false;
    return s;
}

// ---- shadow ----

TShadow::TShadow(TSpriteEngine* Engine, const std::string& Image, double AX, double AY, int AZ) : TSprite(Engine) {
    SetImageName(Image);
    X = float(AX);
    Y = float(AY);
    SetZ(AZ);
    CollideMode = 1;
    CanCollision = false;
    PatternIndex = 0;
    Alpha = 110;
    Red = 0;
    Green = 0;
    Blue = 0;
}

void TShadow::DoDraw() {
    if (GameState == gsSpeech) return;
    TSprite::DoDraw();
}

// ---- cursor ----

TCursor::TCursor(TSpriteEngine* Engine) : TAnimatedSprite(Engine) {
    Name = "cursor";
    SetImageName("cursor");
    SetZ(zCursor);
    CollideMode = 1;
    CanCollision = false;
    DoAnimate = false;
    // Placed here as well, so the pointer already sits at the mouse before its first DoMove.
    followMouse();
}

void TCursor::DoMove(float DeltaTime) {
    TAnimatedSprite::DoMove(DeltaTime);
    followMouse();
}

// The pointer's top-left is the mouse position in the 800 x 600 drawing space.
void TCursor::followMouse() {
    TMousePos m = MouseCursorPos();
    SetX(float(m.X));
    SetY(float(m.Y));
}
