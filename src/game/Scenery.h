// Decoration sprites of a stage and the start-up logos.
#pragma once

#include <cstdint>
#include <string>

#include "GfxSprite.h"

// A strip of sky scrolling left by half a pixel a frame; it jumps from -800 to 800.
class TSky : public TSprite {
public:
    TSky(TSpriteEngine* Engine, double X, double Y);
    void DoMove(float DeltaTime) override;
};

// The stage background; the stage's waterfall effects are drawn at its depth.
class TBack : public TSprite {
public:
    explicit TBack(TSpriteEngine* Engine);
    void DoDraw() override;
};

// A leaf swaying around its base angle, drawn rotated about its centre (X, Y).
class TLeaf : public TSprite {
public:
    // Kind 0..4 is a pattern of "leafs", any other kind "leafer"; AngleDeg in
    // degrees, Amplitude in radians.
    TLeaf(TSpriteEngine* Engine, int Kind, double X, double Y, double AngleDeg, double Amplitude);
    void DoMove(float DeltaTime) override;

    int32_t SwayStep = 0;
    int32_t SwayDir = 1;
    double BaseAngle = 0;
    double Amplitude = 0;
    double SwaySpeed = 1;  // degrees of the sway wave per step
};

// The status panel picture.
class TPanel : public TSprite {
public:
    TPanel(TSpriteEngine* Engine, double X, double Y);
};

// A still picture centred on a point, invisible (Alpha 0) until its owner fades it in.
class TMenuSprite : public TSprite {
public:
    TMenuSprite(TSpriteEngine* Engine, const std::string& ImageName, double CentreX, double CentreY);
    void DoMove(float DeltaTime) override;
};

// The picture, name, position and depth that a constructor gives a sprite.
void PlaceSprite(TSprite& S, const std::string& Name, const std::string& Image, double X, double Y, int32_t Z);

// Draws pattern Pattern of the picture Name with its top-left at (X, Y),
// blended and unmodulated, on Owner's engine canvas; nothing when the
// picture does not exist.
void DrawNamedPicture(const TSprite& Owner, const std::string& Name, double X, double Y, int Pattern = 0);
