// The sprites of the story scenes: the two figures, the speech bubble and the
// press-any-key picture. Every step is one frame; none reads the frame time.
#pragma once

#include <cstdint>
#include <string>

#include "GfxSprite.h"

// One frame of a fade: down by 10 to 0 while FadingOut alone is set, up by
// 10 to 255 while FadingIn alone is set (which then ends the fade-in).
void StepFade(TSprite& Sprite, bool& FadingIn, bool& FadingOut);

// A story figure: fades in by itself, then blinks and talks with two overlay
// pictures drawn opaque over it while it is fully shown.
class TStoryFigure : public TSprite {
public:
    struct TOverlay {
        const char* Image;
        double DX, DY;
    };
    struct TLook {
        const char* Image;
        TOverlay Blink;
        int32_t BlinkLength;  // frames the blink overlay stays on
        TOverlay Talk;
    };

    void DoMove(float DeltaTime) override;
    void DoDraw() override;
    void StartFadeOut();
    void StartFadeIn();

    int32_t BlinkTimer = 1;
    int32_t TalkTimer = 1;
    bool Blinking = false;
    bool Talking = false;
    int32_t TalkPeriod = 10;
    bool FadingOut = false;
    bool FadingIn = true;

protected:
    TStoryFigure(TSpriteEngine* Engine, const TLook& Look, double X, double Y);

private:
    const TLook& look_;
};

// The hunter figure.
class THunter : public TStoryFigure {
public:
    THunter(TSpriteEngine* Engine, double X, double Y);
};

// The hero figure.
class TKibbet : public TStoryFigure {
public:
    TKibbet(TSpriteEngine* Engine, double X, double Y);
};

// The speech bubble.
class TCloud : public TSprite {
public:
    TCloud(TSpriteEngine* Engine, double X, double Y);
    void DoMove(float DeltaTime) override;
    void StartFadeOut();
    void StartFadeIn();
    // Side 0: mirrored at (200, 100) for the hero; side 1: at (450, 100) for
    // the hunter; any other side changes nothing.
    void Place(int Side);

    bool FadingOut = false;
    bool FadingIn = false;
};

// The "press any key" picture, pulsing between alpha 30 and 200.
class TPressAnyKey : public TSprite {
public:
    TPressAnyKey(TSpriteEngine* Engine, double X, double Y);
    void DoMove(float DeltaTime) override;
    // Side 0 at (280, 300), side 1 at (540, 300); any other side changes nothing.
    void Place(int Side);

    int32_t PulseStep = 5;  // alpha change per frame; the sign is the direction
};

// Told the side of the press-any-key picture after each Place; does nothing.
void PressKeySideChanged(int Side);
