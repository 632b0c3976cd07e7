// The game's sprite classes.
#pragma once

#include <string>

#include "GfxSprite.h"
#include "XParticles.h"

// Sprite that draws another sprite's picture as a translucent black silhouette.
class TShadow : public TSprite {
public:
    TShadow(TSpriteEngine* Engine, const std::string& ImageName, float X, float Y, int Z);
};

// The mouse pointer drawn by the game.
class TCursor : public TAnimatedSprite {
public:
    explicit TCursor(TSpriteEngine* Engine);
    void DoMove(float DeltaTime) override;
};

class TBall : public TAnimatedSprite {
public:
    using TAnimatedSprite::TAnimatedSprite;
    bool Held = false;
    bool Superball = false;
    TParticleHandle Trail;
    TShadow* Shadow = nullptr;
    bool TrailOn = false;
};

class TBita : public TAnimatedSprite {
public:
    using TAnimatedSprite::TAnimatedSprite;
    int Kind = 0;
    int BodyTargetPattern = 3;
    void SetKind(int Value);
};

class TBonusImage : public TAnimatedSprite {
public:
    using TAnimatedSprite::TAnimatedSprite;
    int Code = 0;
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
