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
