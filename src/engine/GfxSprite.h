// The sprite engine and the sprite classes.
#pragma once

#include <string>
#include <vector>

#include "Canvas.h"
#include "GfxImages.h"

class TSpriteEngine;

class TSprite {
public:
    explicit TSprite(TSpriteEngine* Engine);
    virtual ~TSprite();

    TSpriteEngine* Engine;
    std::string Name;
    float X = 200.0f;
    float Y = 200.0f;
    int Z = 0;
    bool Visible = true;
    std::string ImageName;
    int PatternIndex = 0;
    bool IsDead = false;

    virtual void SetImageName(const std::string& Value) { ImageName = Value; }
    virtual void DoMove(float DeltaTime);
    virtual void DoDraw();
    void Dead();
};

class TAnimatedSprite : public TSprite {
public:
    using TSprite::TSprite;
};

class TSpriteEngine {
public:
    TSpriteEngine();
    ~TSpriteEngine();

    TGfxImages* Images = nullptr;
    void SetCanvas(TGfxCanvas* C) { Canvas = C; }
    TGfxCanvas* Canvas = nullptr;

    void Add(TSprite* S);
    void Remove(TSprite* S);
    void Move(float DeltaTime);
    void Draw();
    void Collision();
    void Dead();
    int Count() const { return static_cast<int>(List.size()); }
    TSprite* Items(int Index) const;

    std::vector<TSprite*> List;
    std::vector<TSprite*> DeadList;
};
