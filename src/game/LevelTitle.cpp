/*
 * Runs two short-lived sprites from a frame counter, without reading the frame time. The title
 * slides right while spinning and trailing particles, rests, shows the level number, fades, and
 * then switches the game to play. The crush sprite steps through its patterns, waits, fades and
 * removes itself.
 */
#include <numbers>

#include "GameClasses.h"
#include "GameProcedures.h"
#include "States.h"
#include "Unit1.h"

namespace {

// At 10 pixels a step, 58 steps cover 580 pixels, so a title starting at x -100 is upright again
// at 480.
constexpr float kTitleTurnStep = float(2 * std::numbers::pi / 58);  // one full turn over the slide
constexpr float kTitleRestX = 480;

}  // namespace

TLevelTitle::TLevelTitle(TSpriteEngine* Engine, double AX, double AY) : TSprite(Engine) {
    SetImageName("smallscr");
    SetX(float(AX));
    SetY(float(AY));
    SetZ(zLevelTitle);
    SetDrawMode(1);
    CollideMode = 1;
    CanCollision = false;
    if (ParticleManager) Trail = ParticleManager->Spawn("StLevelTail.pss", TPoint2{X + 18, Y + 21});
    // Set even when nothing was spawned; the first sliding step then finds no live system and
    // clears it.
    TrailOn = true;
}

void TLevelTitle::DoMove(float) {
    if (Counter > 10) {
        if (X >= kTitleRestX) {
            if (TrailOn) {
                if (TXParticleSystem* t = Trail.Get()) t->Stop(false);
                TrailOn = false;
            }
        } else {
            SetX(X + 10);
            Angle += kTitleTurnStep;
            if (TrailOn) {
                if (TXParticleSystem* t = Trail.Get()) {
                    t->X = X;
                    t->Y = Y;
                } else {
                    TrailOn = false;
                }
            }
        }
    }
    ++Counter;
    // Counter was already raised, so the fade covers 226 to 236: 11 steps that take at most 110
    // off alpha before the state changes.
    if (Counter > 225 && Alpha > 0) SetAlpha(Alpha - 10);
    if (Counter > 235) {
        if (ParticleManager) ParticleManager->Spawn("2PartExp.pss", TPoint2{X, Y});
        LeaveState(gsLevelStart);
        GameState = gsPlay;
    }
}

void TLevelTitle::DoDraw() {
    TSprite::DoDraw();
    if (Counter <= 100 || !Form1 || !Form1->Fonts) return;
    TGfxFont* font = Form1->Fonts->Font("ParamFont");
    if (!font) return;
    const std::string text = "Level " + std::to_string(Form1->Level);
    font->TextOut(text, double(X) - font->TextWidth(text) / 2 + 4, double(Y) - 10, 0xFF30C3FFu);
}

TBallCrush::TBallCrush(TSpriteEngine* Engine, int32_t Kind, double AX, double AY) : TSprite(Engine) {
    if (Kind == 0)
        SetImageName("ballcrash");
    else if (Kind == 1)
        SetImageName("ball2crash");
    SetName("ballcrash");
    SetX(float(AX));
    SetY(float(AY));
    SetZ(zBallCrush);
    CollideMode = 1;
    CanCollision = false;
    Counter = 1;
    SetAlpha(255);
    SetPatternIndex(0);
}

void TBallCrush::DoMove(float) {
    // Counter returns to 1 after each pattern step, so a pattern lasts two frames; only at pattern
    // 8 can it climb past 100.
    if (Counter % 2 == 0 && PatternIndex < 8) {
        SetPatternIndex(PatternIndex + 1);
        Counter = 0;
    }
    ++Counter;
    if (Counter > 100 && Counter % 4 == 0) {
        // From 255, 25 steps of 10 leave alpha at 5, and the 26th ends the sprite.
        if (Alpha > 10)
            SetAlpha(Alpha - 10);
        else
            Dead();
    }
}
