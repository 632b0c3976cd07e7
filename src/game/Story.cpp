/*
 * Animates the story scenes: figures that fade, blink and talk, a speech bubble that fades, and a
 * pulsing prompt. Each sprite is set up by setUp and advances one step per DoMove. StartFadeIn and
 * StartFadeOut only set a pair of opposing flags; StepFade then changes the alpha frame by frame.
 */
#include "Story.h"

#include "GameProcedures.h"
#include "Random.h"
#include "Scenery.h"

namespace {

// Figures keep a reference to their look, so these must outlive them, which namespace scope
// ensures.
const TStoryFigure::TLook kHunterLook = {"hunter", {"hunter_2", 122, 88}, 5, {"hunter_1", 124, 147}};
const TStoryFigure::TLook kKibbetLook = {"kibbet", {"kibbet_2", 122, 41}, 10, {"kibbet_1", 112, 85}};

constexpr int32_t kBlinkEvery = 100;  // frames between blinks

// The settings every story sprite makes on creation.
void setUp(TSprite& S, const std::string& Image, double X, double Y, int32_t Z, int32_t Alpha) {
    PlaceSprite(S, Image, Image, X, Y, Z);
    S.CollideMode = 1;
    S.CanCollision = false;
    S.SetAlpha(Alpha);
}

}  // namespace

void StepFade(TSprite& S, bool& FadingIn, bool& FadingOut) {
    // From 255 this takes 25 frames, the last going from 15 to 0. FadingOut stays set afterwards,
    // which keeps a hidden figure from blinking or talking.
    if (FadingOut && !FadingIn) S.SetAlpha(S.Alpha > 20 ? S.Alpha - 10 : 0);
    if (FadingIn && !FadingOut) {
        // From 0, 25 steps reach 250, and the 26th sets 255 and clears the flag.
        if (S.Alpha < 250) {
            S.SetAlpha(S.Alpha + 10);
        } else {
            S.SetAlpha(255);
            FadingIn = false;
        }
    }
}

// ---- figures ----

TStoryFigure::TStoryFigure(TSpriteEngine* Engine, const TLook& Look, double AX, double AY)
    : TSprite(Engine), look_(Look) {
    setUp(*this, Look.Image, AX, AY, zHunter, 0);
    BlinkTimer = 1;
    TalkTimer = 1;
    Blinking = false;
    Talking = false;
    TalkPeriod = Random(30) + 10;
    FadingOut = false;
    FadingIn = true;
}

void TStoryFigure::DoMove(float DeltaTime) {
    StepFade(*this, FadingIn, FadingOut);
    // StepFade has already run, so the frame that completes a fade-in also counts for the timers.
    if (!FadingOut && !FadingIn) {
        ++BlinkTimer;
        // The new period is chosen as the timer restarts, so the equality test cannot be skipped
        // over. A period of 10 keeps the state for 10 frames.
        if (TalkTimer == TalkPeriod) {
            Talking = !Talking;
            TalkPeriod = Random(30) + 10;
            TalkTimer = 0;
        }
        ++TalkTimer;
        // BlinkTimer restarts at each change: the hunter's overlay is on for 5 frames and off for
        // 100, a cycle of 105.
        if (Blinking) {
            if (BlinkTimer == look_.BlinkLength) {
                Blinking = false;
                BlinkTimer = 0;
            }
        } else if (BlinkTimer == kBlinkEvery) {
            Blinking = true;
            BlinkTimer = 0;
        }
    }
    TSprite::DoMove(DeltaTime);
}

void TStoryFigure::DoDraw() {
    TSprite::DoDraw();
    // The overlays are drawn unmodulated, whatever the figure's alpha.
    if (Blinking) DrawNamedPicture(*this, look_.Blink.Image, X + look_.Blink.DX, Y + look_.Blink.DY);
    if (Talking) DrawNamedPicture(*this, look_.Talk.Image, X + look_.Talk.DX, Y + look_.Talk.DY);
}

void TStoryFigure::StartFadeOut() {
    FadingIn = false;
    FadingOut = true;
    // Overlays ignore the figure's alpha, so one left on would stand at full strength over the
    // fading figure. The timers keep their values and resume after the next fade-in.
    Blinking = false;
    Talking = false;
}

void TStoryFigure::StartFadeIn() {
    FadingOut = false;
    FadingIn = true;
    Blinking = false;
    Talking = false;
}

THunter::THunter(TSpriteEngine* Engine, double AX, double AY) : TStoryFigure(Engine, kHunterLook, AX, AY) {}

TKibbet::TKibbet(TSpriteEngine* Engine, double AX, double AY) : TStoryFigure(Engine, kKibbetLook, AX, AY) {}

// ---- speech bubble ----

TCloud::TCloud(TSpriteEngine* Engine, double AX, double AY) : TSprite(Engine) {
    // Both fade flags start false, so the bubble stays invisible until StartFadeIn is called.
    setUp(*this, "cloud", AX, AY, zCloud, 0);
    SetPatternIndex(0);
}

void TCloud::DoMove(float DeltaTime) {
    StepFade(*this, FadingIn, FadingOut);
    TSprite::DoMove(DeltaTime);
}

void TCloud::StartFadeOut() {
    FadingIn = false;
    FadingOut = true;
}

void TCloud::StartFadeIn() {
    FadingOut = false;
    FadingIn = true;
}

void TCloud::Place(int Side) {
    if (Side != 0 && Side != 1) return;
    MirrorX = Side == 0;
    SetX(Side == 0 ? 200 : 450);
    SetY(100);
}

// ---- press any key ----

TPressAnyKey::TPressAnyKey(TSpriteEngine* Engine, double AX, double AY) : TSprite(Engine) {
    setUp(*this, "pressanykey", AX, AY, zPressAnyKey, 30);
    SetPatternIndex(0);
    PulseStep = 5;
}

void TPressAnyKey::DoMove(float DeltaTime) {
    // The turn at the top costs no frame; at the bottom alpha holds for one.
    if (PulseStep > 0) {
        if (Alpha >= 200)
            PulseStep = -PulseStep;
        else
            SetAlpha(Alpha + PulseStep);
    }
    if (PulseStep < 0) {
        if (Alpha <= 30)
            PulseStep = -PulseStep;
        else
            SetAlpha(Alpha + PulseStep);
    }
    TSprite::DoMove(DeltaTime);
}

void TPressAnyKey::Place(int Side) {
    if (Side != 0 && Side != 1) return;
    SetX(Side == 0 ? 280 : 540);
    SetY(300);
    PressKeySideChanged(Side);
}

void PressKeySideChanged(int) {}
