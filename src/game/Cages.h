// The caged animals and the keys that free them.
#pragma once

#include <cstdint>
#include <string>

#include "GfxSprite.h"
#include "XParticles.h"

class TAnimal;

struct TOffset2 {
    double X = 0;
    double Y = 0;
};

// The name of a key picture code: 0 "keyblanc", 10 * key + element "k<key>el<element>"
// for keys 1..4 and elements 1..5; empty for any other code.
std::string KeyPictureName(int Code);

// A cage at the top of the field holding an animal; the key opens its door.
class TCage : public TSprite {
public:
    // Kind 0..3 picks the animal; any other kind gives an empty cage.
    TCage(TSpriteEngine* Engine, int Kind, double X, double Y);
    ~TCage() override;
    void Open() { Opening = true; }
    // Queues the animal, then the cage.
    void Dead() override;
    // The cage back, the animal with its overlays, the cage front and the door;
    // the door advances here, one pattern every 5 drawn frames.
    void DoDraw() override;

    TAnimal* Animal = nullptr;
    bool Opening = false;
    int32_t DoorTicks = 0;
    int32_t DoorFrame = 0;  // 0 closed .. 8 open
    double DoorShift = 0;
};

// The animal of a cage: it only keeps its overlay timers; the cage draws it.
class TAnimal : public TSprite {
public:
    TAnimal(TSpriteEngine* Engine, int Kind, double X, double Y);
    ~TAnimal() override;
    void DoMove(float DeltaTime) override;
    void DoDraw() override;

    // The overlay pictures: the image name with "_1" and "_2".
    std::string OverlayName(int Which) const;

    int32_t Kind = 0;
    bool Overlay1Shown = false;
    bool Overlay2Shown = false;
    int32_t Overlay1Timer = 1;
    int32_t Overlay2Timer = 1;
    int32_t Overlay2Period = 10;
    TOffset2 Overlay1Offset;  // overlay positions relative to the animal's
    TOffset2 Overlay2Offset;

private:
    friend class TCage;
    TCage* cage_ = nullptr;  // the owner, cleared when either goes first
};

// What the panel key and a key piece share: the picture of a code, animated
// over 8 patterns, and a particle trail drawn by the sprite itself.
class TKeySprite : public TAnimatedSprite {
public:
    // Stops the trail at once, particles and all.
    void Dead() override;

    int32_t Code = 0;
    TParticleHandle Trail;
    double Speed = 0;
    double Acceleration = 0;

protected:
    // Centred on (X, Y), with its trail started at the picture's centre.
    TKeySprite(TSpriteEngine* Engine, int Code, double X, double Y);
    double centreX() const { return X + PatternWidth() / 2.0; }
    double centreY() const { return Y + PatternHeight() / 2.0; }
    // Moves the trail's emitter to the centre, leaving its particles.
    void followTrail();
    void drawTrail();
};

// The key picture on the status panel; on cage stages it flies into the cage.
class TKeyImage : public TKeySprite {
public:
    TKeyImage(TSpriteEngine* Engine, int Code, double X, double Y);
    ~TKeyImage() override;
    // Shows another picture, centred on the panel's key place; a code without
    // a picture keeps the current one.
    void SetCode(int Code);
    void Fly() { Flying = true; }
    void DoMove(float DeltaTime) override;
    void DoDraw() override;

    bool Flying = false;
};

// A piece of a key flying from the last block to the panel key.
class TKeyPart : public TKeySprite {
public:
    // Code is 10 * key + piece (pieces 1..3).
    TKeyPart(TSpriteEngine* Engine, int Code, double X, double Y);
    void DoMove(float DeltaTime) override;
    void DoDraw() override;
};

// The panel code after a piece of code PartCode arrives: piece 1 shows itself,
// piece 2 shows pieces one and two, piece 3 the whole key; -1 for any other code.
int KeyCodeAfterPart(int PartCode);
