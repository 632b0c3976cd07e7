/*
 * Builds the decoration sprites and moves the sky and leaves by a fixed amount per call, whatever
 * the frame time. Most constructors go through PlaceSprite for picture, name, position and depth,
 * while the backdrop also draws the level's particle effects right after itself.
 */
#include "Scenery.h"

#include <cmath>

#include "GameProcedures.h"
#include "Random.h"
#include "Unit1.h"

TSky::TSky(TSpriteEngine* Engine, double AX, double AY) : TSprite(Engine) {
    PlaceSprite(*this, "sky", "sky", AX, AY, zSky);
    CollideMode = 1;
}

void TSky::DoMove(float) {
    // The jump from -800 to 800 is 1600 pixels, or 3200 steps, and strips keep their spacing
    // across it. A start position off the half-pixel grid would miss the equality test.
    SetX(X - 0.5f);
    // Strips sit on multiples of 0.5, so the single-precision test is met exactly.
    if (X == -800.0f) SetX(800.0f);
}

TBack::TBack(TSpriteEngine* Engine) : TSprite(Engine) {
    PlaceSprite(*this, "backgame", "backgame", 0, 0, zBack);
    CollideMode = 1;
}

void TBack::DoDraw() {
    TSprite::DoDraw();
    if (!Form1) return;
    TGfxCanvas* canvas = Form1->MyCanvas.get();
    using Effects = decltype(Form1->LevelEffects);
    // InRange stops the loop if the count exceeds the array, and effects that are no longer live
    // are skipped.
    for (int i = 0; i < Form1->LevelEffectCount && Effects::InRange(i); ++i)
        if (TXParticleSystem* s = Form1->LevelEffects[i].Get()) s->Draw(canvas, 0, 0);
}

TLeaf::TLeaf(TSpriteEngine* Engine, int Kind, double AX, double AY, double AngleDeg, double AAmplitude)
    : TSprite(Engine) {
    SetName("leaf");
    if (Kind >= 0 && Kind <= 4) {
        SetImageName("leafs");
        SetPatternIndex(Kind);
    } else {
        SetImageName("leafer");
        SetPatternIndex(0);
    }
    SetX(float(AX));
    SetY(float(AY));
    SetZ(zLeaf);
    SetDrawMode(1);
    Angle = float(AngleDeg * DegToRad);
    CollideMode = 1;
    SwayStep = 0;
    SwayDir = 1;
    // Kept apart from Angle so that each step is computed from a fixed base and rounding does not
    // build up.
    BaseAngle = AngleDeg * DegToRad;
    Amplitude = AAmplitude;
    SwaySpeed = Random(110) / 100.0 + 0.8;
}

void TLeaf::DoMove(float) {
    // At speed 0.8, step 90 gives the sine of 72 degrees, about 0.95 of Amplitude.
    Angle = float(BaseAngle + Amplitude * std::sin(SwayStep * SwaySpeed * DegToRad));
    SwayStep += SwayDir;
    // The step changes by 1 from 0, so it meets both limits exactly; a full swing there and back
    // takes 360 frames.
    if (SwayStep == 90) SwayDir = -1;
    if (SwayStep == -90) SwayDir = 1;
}

TPanel::TPanel(TSpriteEngine* Engine, double AX, double AY) : TSprite(Engine) {
    PlaceSprite(*this, "panel", "panel", AX, AY, zPanel);
    SetAlpha(255);
}

TMenuSprite::TMenuSprite(TSpriteEngine* Engine, const std::string& Image, double CentreX, double CentreY)
    : TSprite(Engine) {
    // The picture comes first because the centring below needs its pattern size.
    SetImageName(Image);
    // A missing picture has size 0 and sits on the centre itself.
    SetX(float(CentreX - PatternWidth() / 2.0));
    SetY(float(CentreY - PatternHeight() / 2.0));
    SetZ(zMenuSprite);
    SetAlpha(0);
    CollideMode = 1;
}

void TMenuSprite::DoMove(float) {}

void PlaceSprite(TSprite& S, const std::string& Name, const std::string& Image, double AX, double AY, int32_t Z) {
    S.SetImageName(Image);
    S.SetName(Name);
    S.SetX(float(AX));
    S.SetY(float(AY));
    S.SetZ(Z);
}

void DrawNamedPicture(const TSprite& Owner, const std::string& Name, double AX, double AY, int Pattern) {
    TSpriteEngine* e = Owner.Engine;
    if (!e || !e->Canvas || !e->Images) return;
    if (TGfxImage* img = e->Images->Image(Name)) e->Canvas->Draw(img, float(AX), float(AY), Pattern, fxBlend);
}
