/*
 * Animates the hero's face and the banana shot it throws. Show picks a picture and a state, DoMove
 * steps the pattern at that state's pace, and one-shot states return to state 0 through stand.
 * State 10 plays the entrance and then reveals the bat and the first ball. State 4 creates a
 * TPlayerPula, which rises until it is above the screen.
 */
#include <cmath>
#include <numbers>

#include "PlayObjects.h"

using namespace play;

TKibbetFace::TKibbetFace(TSpriteEngine* Engine, double AX, double AY) : TSprite(Engine) {
    SetImageName("m_jump");
    PatternIndex = 0;
    X = float(AX);
    Y = float(AY);
    SetZ(489);
    CanCollision = false;
    Visible = false;
    State = 10;
    FrameCounter = 1;
}

void TKibbetFace::Show(const std::string& Picture, int NewState) {
    SetImageName(Picture);
    SetPatternIndex(0);
    State = NewState;
}

void TKibbetFace::stand() { Show("m_stay", 0); }

void TKibbetFace::DoMove(float) {
    // Step period of each expression (0: not an expression).
    static constexpr int kPeriod[11] = {4, 3, 3, 1, 3, 6, 3, 6, 0, 0, 7};
    // Also keeps the modulo below from dividing by zero.
    if (State < 0 || State > 10 || kPeriod[State] == 0) return;
    // Show does not restart this counter, so the first pattern of a new expression can last less
    // than a full period.
    ++FrameCounter;
    const bool step = FrameCounter % kPeriod[State] == 0;
    const int p = PatternIndex;
    switch (State) {
        case 0:
        case 2:
            if (step) SetPatternIndex(p >= 8 ? 0 : p + 1);
            break;
        case 1:
            if (step) SetPatternIndex(p <= 0 ? 8 : p - 1);
            break;
        case 3:
            // The patterns run 0, 1, 2, 3, 5, 7 and then stand.
            if (p < 3) SetPatternIndex(p + 1);
            else if (p <= 6) SetPatternIndex(p + 2);
            else stand();
            break;
        case 4:
            if (!step) break;
            if (p >= 8) {
                stand();
                break;
            }
            SetPatternIndex(p + 1);
            // Tested inside the step branch, so the passes between steps do not throw again.
            if (PatternIndex == 6) {
                Sound("banan");
                new TPlayerPula(Engine, X + PatternWidth() / 2.0 + 15, Y);
            }
            break;
        case 5:
            if (step) p >= 10 ? stand() : SetPatternIndex(p + 1);
            break;
        case 6:
            if (step) p >= 6 ? stand() : SetPatternIndex(p + 1);
            break;
        case 7:
            if (!step) break;
            if (p < 13) {
                SetPatternIndex(p + 1);
                break;
            }
            stand();
            Visible = false;
            Spawn("GetLife.pss", CentreX(*this), CentreY(*this));
            break;
        case 10:
            // The constructor hides the face, so the entrance waits until something makes it
            // visible.
            if (!Visible) break;
            // An overshoot is pulled back: 508 goes to 505, and the next pass sets 507.
            if (Y > 507) Y -= 3;
            else Y = 507;
            if (!step) break;
            if (p < 13) {
                SetPatternIndex(p + 1);
                break;
            }
            // Leaves state 10, so the reveal below happens once per entrance.
            stand();
            if (!Form1) break;
            if (TBita* bat = Form1->Bat) {
                if (bat->Body) bat->Body->Visible = true;
                if (bat->Shadow) bat->Shadow->Visible = true;
            }
            if (BallsInPlay() > 0) {
                Form1->Balls[0]->Visible = true;
                if (Form1->Balls[0]->Shadow) Form1->Balls[0]->Shadow->Visible = true;
            }
            break;
    }
}

void TKibbetFace::DoDraw() {
    if (GameState == gsSpeech) return;
    TSprite::DoDraw();
}

// ---- banana shot ----

TPlayerPula::TPlayerPula(TSpriteEngine* Engine, double AX, double AY) : TSprite(Engine) {
    SetImageName("playerpula");
    Name = "banan";
    X = float(AX);
    Y = float(AY);
    SetZ(600);
    CanCollision = false;
    SetDrawMode(1);
    Angle = 0;
    // Lowered in the destructor, so a shot counts until it is deleted, not just until Dead is
    // called.
    ++Live;
}

TPlayerPula::~TPlayerPula() { --Live; }

void TPlayerPula::DoMove(float) {
    Y -= 3;
    // Adds up to a full turn of 2 pi in 120 passes.
    Angle = float(Angle + std::numbers::pi / 60);
    if (Y < -40 || X > 800) Dead();
}
