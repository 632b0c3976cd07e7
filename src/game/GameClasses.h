// The game's sprite classes.
#pragma once

#include <string>

#include "GfxSprite.h"
#include "XParticles.h"

class TKibbetFace;
class TBitaImage;

// Sprite that draws another sprite's picture as a translucent black silhouette.
class TShadow : public TSprite {
public:
    TShadow(TSpriteEngine* Engine, const std::string& ImageName, double X, double Y, int Z);
    void DoDraw() override;
};

// The mouse pointer drawn by the game.
class TCursor : public TAnimatedSprite {
public:
    explicit TCursor(TSpriteEngine* Engine);
    void DoMove(float DeltaTime) override;

private:
    void followMouse();
};

// One of up to three balls in play; Balls[Index] of the main form.
class TBall : public TAnimatedSprite {
public:
    TBall(TSpriteEngine* Engine, int Index, double X, double Y, bool Big, bool Superball);
    void Dead() override;
    void DoMove(float DeltaTime) override;
    void DoDraw() override;

    double VX = 0;
    double VY = 0;
    int32_t MoveCount = 1;
    double Speed = 0;
    bool Held = false;
    bool HitThisFrame = false;
    TParticleHandle Trail;
    int32_t Index = 0;
    bool Superball = false;
    TShadow* Shadow = nullptr;
    bool TrailOn = false;
    double BaseSpeed = 0;
    double SpeedGain = 0;
};

// The player's bat: an invisible hit box carrying its body picture, shadow and the hero's face.
class TBita : public TAnimatedSprite {
public:
    TBita(TSpriteEngine* Engine, const std::string& Name, double X, double Y);
    void SetKind(int Value);
    void DoMove(float DeltaTime) override;
    void DoDraw() override;
    void HandleInput();
    void CarryHeldBalls();
    void BallCollision();
    void EaseBodyPattern();

    double BatSpeed = 0;
    double MoveDX = 0;
    int32_t EaseCounter = 1;
    int32_t Kind = 0;
    TBitaImage* Body = nullptr;
    int32_t BodyTargetPattern = 3;
    TShadow* Shadow = nullptr;
    int32_t IdleFrames = 0;
    TKibbetFace* Face = nullptr;
    int32_t DipFrame = 0;
    bool Dipping = false;

private:
    void placeBody(bool KeepDipY);
    void followBody();
    void setFaceRun(int State);
};

// The visible body of the bat.
class TBitaImage : public TSprite {
public:
    explicit TBitaImage(TSpriteEngine* Engine, double X = 200, double Y = 200);
    void DoDraw() override;
};

// The hero's face riding on the bat.
class TKibbetFace : public TSprite {
public:
    TKibbetFace(TSpriteEngine* Engine, double X, double Y);
    void DoMove(float DeltaTime) override;
    void DoDraw() override;
    // Sets an expression: picture, pattern 0 and State together.
    void Show(const std::string& Picture, int NewState);

    int32_t State = 10;
    int32_t FrameCounter = 1;

private:
    void stand();
};

// The banana shot thrown by the face.
class TPlayerPula : public TSprite {
public:
    TPlayerPula(TSpriteEngine* Engine, double X, double Y);
    ~TPlayerPula() override;
    void DoMove(float DeltaTime) override;
    // Shots alive: the blocks look for shots among the sprites only while there are any.
    static inline int Live = 0;
};

class TBomb;

// A block of the stage grid.
class TBlock : public TAnimatedSprite {
public:
    TBlock(TSpriteEngine* Engine, int Kind, double X, double Y);
    void DoMove(float DeltaTime) override;
    void DoDraw() override;
    void CheckHits();
    void Hit(int Damage);
    void Explode();

    int32_t BobAngle = 0;
    int32_t BobStep = 5;
    int32_t Kind = 0;
    int32_t HitPoints = 0;
    bool HasBomb = false;
    TBomb* Bomb = nullptr;
};

// The bobbing bomb picture of a bomb block.
class TBomb : public TSprite {
public:
    TBomb(TSpriteEngine* Engine, double X, double Y);
    void DoDraw() override;
};

// Invisible blast probe: marks the blocks under its point, then removes itself.
class TBombPart : public TSprite {
public:
    TBombPart(TSpriteEngine* Engine, double X, double Y);
    void DoMove(float DeltaTime) override;

    // Set when the probe before it in the movement pass has marked its blocks.
    bool Marked = false;
};

class TBonusFace;

// A falling bonus capsule (invisible; its face shows the kind).
class TBonus : public TSprite {
public:
    TBonus(TSpriteEngine* Engine, double X, double Y, int Kind);
    void DoMove(float DeltaTime) override;
    void DoDraw() override;
    void CatchTest();
    void Remove();

    int32_t Duration = 0;
    int32_t Kind = 0;
    TBonusFace* Face = nullptr;
};

// The animated face of a capsule.
class TBonusFace : public TAnimatedSprite {
public:
    TBonusFace(TSpriteEngine* Engine, int Kind, double X, double Y, int Z);
    void Remove();

    TShadow* Shadow = nullptr;
};

// The icon of a caught bonus flying to the status panel.
class TBonusImage : public TAnimatedSprite {
public:
    TBonusImage(TSpriteEngine* Engine, double X, double Y, int Code);
    void Dead() override;
    void DoMove(float DeltaTime) override;
    void DoDraw() override;

    int32_t Code = 0;
    TParticleHandle Trail;
    double FlySpeed = 2.0;
    double FlyAccel = 0.4;
    double TargetX = 0;
    double TargetY = 0;
    TShadow* Shadow = nullptr;
    bool TrailOn = false;
};

// The stage title plate: rolls in from the left trailing sparks, shows the
// stage number, fades and hands over to play.
class TLevelTitle : public TSprite {
public:
    TLevelTitle(TSpriteEngine* Engine, double X, double Y);
    int32_t Counter = 0;  // movement passes since creation
    TParticleHandle Trail;
    bool TrailOn = true;  // the trail still follows
    void DoMove(float DeltaTime) override;
    void DoDraw() override;
};

// The break-up animation left where a ball was lost (Kind 0 normal, 1 big ball).
class TBallCrush : public TSprite {
public:
    TBallCrush(TSpriteEngine* Engine, int32_t Kind, double X, double Y);
    int32_t Counter = 1;
    void DoMove(float DeltaTime) override;
};

// Bonus kinds.
enum : int {
    bkBigBat = 0,
    bkSmallBat = 1,
    bkMagnet = 2,
    bkMoney = 3,
    bkExtraLife = 4,
    bkBigBall = 5,
    bkThreeBalls = 6,
    bkFireball = 7,
    bkBananas = 8,
};

// Kind names a block (with a picture, hit points and score).
bool IsBlockKind(int Kind);

// The kind of a dropped capsule, by difficulty.
int RandomBonusType();
// Undoes the effects of every timed kind.
void CancelTimedBonus();
// Restarts the nine fuse fires.
void LightFuse();

// The system behind H while Flag is set; clears Flag when the manager has dropped it.
TXParticleSystem* LiveSystem(const TParticleHandle& H, bool& Flag);

#include "Cages.h"
#include "Scenery.h"
#include "Story.h"
