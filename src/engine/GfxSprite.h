// The sprite engine and the sprite classes: every sprite lives in one list
// ordered by draw depth, and the engine moves, draws, collides and frees them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Canvas.h"
#include "GfxImages.h"
#include "Types.h"

class TSpriteEngine;

// The plain fields of a sprite, copied whole by Assign.
struct TSpriteFields {
    std::string Name;
    float X = 200.0f;
    float Y = 200.0f;
    float QuadX1 = 0, QuadY1 = 0, QuadX2 = 10, QuadY2 = 0, QuadX3 = 10, QuadY3 = 10, QuadX4 = 0, QuadY4 = 10;
    float DrawOffsetX = 0, DrawOffsetY = 0;
    bool Visible = true;
    int32_t DrawFx = fxBlend;
    bool MirrorX = false;
    bool FlipY = false;
    float PivotX = 0, PivotY = 0;
    bool Centred = true;
    uint32_t Color1 = 0xFFFFFFFFu, Color2 = 0xFFFFFFFFu, Color3 = 0xFFFFFFFFu, Color4 = 0xFFFFFFFFu;
    int32_t Red = 255, Green = 255, Blue = 255, Alpha = 255;
    bool CanCollision = false;
    bool Collisioned = false;
    float Angle = 0;  // radians, clockwise on screen
    std::string ImageName;
    int32_t PatternIndex = 0;
    int32_t ImageIndex = 0;
    float ScaleX = 1.0f, ScaleY = 1.0f;
    float OffsetX = 0, OffsetY = 0;
    bool Moved = true;
    int32_t DrawMode = 0;
    TRect VisibleArea{-100, -100, 4400, 3300};
    TPoint2 CollidePos{0, 0};
    int32_t CollideRadius = 0;
    TRect CollideRect{0, 0, 0, 0};
    TPoint4 CollideQuad{};
    uint8_t CollideMode = 0;     // 0 circle, 1 rectangle, 2 quad
    uint8_t ImageNameMode = 1;   // 0 ImageName + ImageIndex, 1 ImageName, other: no picture
};

class TSprite : public TSpriteFields {
public:
    // Enters the engine's list (at depth 0).
    explicit TSprite(TSpriteEngine* Engine);
    // Leaves the engine's list and dead list; only the engine frees sprites.
    virtual ~TSprite();
    TSprite(const TSprite&) = delete;
    TSprite& operator=(const TSprite&) = delete;

    TSpriteEngine* const Engine;
    // Draw depth; change it only through SetZ, which keeps the list sorted.
    int32_t Z = 0;
    bool IsDead = false;

    virtual void SetName(const std::string& Value) { Name = Value; }
    virtual void SetRed(int32_t Value) { Red = Value; }
    virtual void SetGreen(int32_t Value) { Green = Value; }
    virtual void SetBlue(int32_t Value) { Blue = Value; }
    virtual void SetAlpha(int32_t Value) { Alpha = Value; }
    virtual void SetImageName(const std::string& Value) { ImageName = Value; }
    virtual void SetPatternIndex(int32_t Value) { PatternIndex = Value; }
    virtual void SetDrawMode(int32_t Value) { DrawMode = Value > 5 ? 0 : Value; }
    virtual void SetX(float Value) { X = Value; }
    virtual void SetY(float Value) { Y = Value; }
    virtual void SetZ(int32_t Value);
    // Copies every field except Engine and IsDead; the depth goes through SetZ.
    virtual void Assign(const TSprite& Source);
    virtual void Collision(TSprite* Other);
    virtual void CollideWithAll();
    virtual void CollisionTest(TSprite* Other);
    virtual void Dead();
    virtual void OnCollision(TSprite* Other);
    virtual void DoMove(float DeltaTime);
    virtual void DoDraw();

    // Sizes of the picture named by ImageName alone; 0 when it does not exist.
    int32_t VisibleWidth() const;
    int32_t VisibleHeight() const;
    int32_t PatternWidth() const;
    int32_t PatternHeight() const;

    // The picture key of the drawing (ImageNameMode), and its picture or nullptr.
    std::string PictureKey() const;
    TGfxImage* Picture() const;

private:
    bool shapesMeet(const TSprite& Other) const;
    TPoint namedSize(bool VisibleSize) const;
};

class TAnimatedSprite : public TSprite {
public:
    explicit TAnimatedSprite(TSpriteEngine* Engine);

    bool DoAnimate = true;
    bool AnimLooped = true;
    int32_t AnimStart = 0;
    int32_t AnimCount = 0;
    float AnimSpeed = 0;  // patterns per second; in ping-pong its sign is the direction
    float AnimPos = 0;
    bool AnimEnded = false;
    bool AnimReachedEnd = false;
    bool AnimReachedStart = false;
    uint8_t AnimPlayMode = 0;  // 0 forward, 1 backward, 2 ping-pong

    void Assign(const TSprite& Source) override;
    void DoMove(float DeltaTime) override;
    virtual void SetAnim(const std::string& ImageName, int32_t AnimStart, int32_t AnimCount, float AnimSpeed,
                         bool AnimLooped, bool MirrorX, bool DoAnimate, uint8_t PlayMode);
    virtual void SetAnimSimple(const std::string& ImageName, int32_t AnimStart, int32_t AnimCount, float AnimSpeed,
                               bool AnimLooped, uint8_t PlayMode);
    void SetAnimStart(int32_t Value);
};

class TSpriteEngine {
public:
    TSpriteEngine();
    // Frees every listed sprite, the last first.
    ~TSpriteEngine();
    TSpriteEngine(const TSpriteEngine&) = delete;
    TSpriteEngine& operator=(const TSpriteEngine&) = delete;

    std::vector<TSprite*> List;      // sorted by Z; among equal Z the newest first
    std::vector<TSprite*> DeadList;  // in queueing order
    float WorldX = 0, WorldY = 0;
    TGfxCanvas* Canvas = nullptr;
    TGfxImages* Images = nullptr;
    float ZoomX = 1.0f, ZoomY = 1.0f;

    void SetCanvas(TGfxCanvas* Value) { Canvas = Value; }
    void Add(TSprite* Sprite);
    void Remove(TSprite* Sprite);
    void Move(float DeltaTime);
    void Draw();
    void Collision();
    void Dead();
    TSprite* Items(int Index) const;
    int Count() const { return static_cast<int>(List.size()); }
};
