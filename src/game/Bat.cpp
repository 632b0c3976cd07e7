/*
 * Runs the player's bat and its companions, the body, shadow and face sprites, whose places follow
 * from the bat's own X. During play a move reads the keys, carries held balls along, sets the body
 * and tests the balls against the bat, in that order, since the later steps use the MoveDX that
 * the keys set. After a lost life it walks the bat back to the middle. Kind picks the pictures,
 * the body's rest pattern and whether a ball sticks to the bat.
 */
#include <cmath>

#include "PlayObjects.h"

using namespace play;

namespace {
constexpr double kBatSpeeds[3] = {2.0, 2.4, 2.7};

struct TBatKind {
    const char* Bat;
    const char* Body;
    int TargetPattern;
};
constexpr TBatKind kBatKinds[4] = {
    {"bitka1_1", "bitka1", 3}, {"bitka2_1", "bitka1", 6}, {"bitka3_1", "bitka1", 0}, {"bitka4_1", "bitka4", 0}};
}  // namespace

// ---- body ----

TBitaImage::TBitaImage(TSpriteEngine* Engine, double AX, double AY) : TSprite(Engine) {
    SetImageName("bitka1");
    PatternIndex = 3;
    X = float(AX);
    Y = float(AY);
    SetZ(490);
    CanCollision = false;
    Visible = false;
}

void TBitaImage::DoDraw() {
    if (GameState == gsSpeech) return;
    TSprite::DoDraw();
}

// ---- bat ----

TBita::TBita(TSpriteEngine* Engine, const std::string&, double AX, double AY) : TAnimatedSprite(Engine) {
    SetImageName("bitka1_1");
    X = float(AX);
    Y = float(AY);
    SetZ(500);
    CollideMode = 1;
    CanCollision = true;
    AnimStart = 0;
    AnimCount = 5;
    AnimSpeed = 500;
    AnimLooped = true;
    DoAnimate = false;

    const int d = DifficultyIndex();
    BatSpeed = kBatSpeeds[d];
    // Counts moves since a ball was carried, struck the bat or touched a block other than gold.
    IdleFrames = 0;

    Body = new TBitaImage(Engine, X, Y);
    Body->SetX(float(X + PatternWidth() / 2.0 - Body->PatternWidth() / 2.0));
    Body->SetY(Y - 8.0f);

    Visible = false;
    Kind = 0;
    // Agrees with kBatKinds[0] and the body's first PatternIndex, so no easing starts by itself.
    BodyTargetPattern = 3;
    EaseCounter = 1;

    Shadow = new TShadow(Engine, ImageName, X + 2.0, Y + 2.0, 490);
    Shadow->SetX(Body->X + 2.0f);
    Shadow->SetY(Body->Y + 2.0f);
    Shadow->SetImageName(Body->ImageName);
    Shadow->SetPatternIndex(Body->PatternIndex);
    Shadow->Visible = false;

    Face = new TKibbetFace(Engine, Body->X + Body->PatternWidth() / 2.0 - 50.0, 620);
    DipFrame = 0;
    Dipping = false;
}

void TBita::SetKind(int Value) {
    Kind = Value;
    if (Value < 0 || Value > 3) return;
    const TBatKind& k = kBatKinds[Value];
    SetImageName(k.Bat);
    if (Body) {
        Body->SetImageName(k.Body);
        // Kind 3 has its own body picture, so the pattern jumps to its target instead of easing
        // there.
        if (Value == 3) Body->SetPatternIndex(0);
    }
    BodyTargetPattern = k.TargetPattern;
    // Keep the left edge, then keep the bat inside the field.
    if (X < FieldLeft) X = float(FieldLeft);
    if (X + PatternWidth() > FieldRight) X = float(FieldRight - PatternWidth());
}

void TBita::placeBody(bool KeepDipY) {
    if (!Body) return;
    double bx = X + PatternWidth() / 2.0 - Body->PatternWidth() / 2.0;
    if (Kind == 1 || Kind == 2) bx -= 3;
    Body->SetX(float(bx));
    // During a dip the body's Y is a sum of small shifts, which a reset would wipe out.
    if (!KeepDipY) Body->SetY(Kind == 3 ? Y - 7.0f : Y - 8.0f);
}

// Shadow and face follow the body.
void TBita::followBody() {
    if (!Body) return;
    if (Shadow) {
        Shadow->SetX(Body->X + 2.0f);
        Shadow->SetY(Body->Y + 2.0f);
        Shadow->SetImageName(Body->ImageName);
        Shadow->SetPatternIndex(Body->PatternIndex);
    }
}

void TBita::DoMove(float DeltaTime) {
    if (GameState == gsPlay) {
        TAnimatedSprite::DoMove(DeltaTime);
        // Anti-stall: exactly at 1000 idle frames every ball turns sideways.
        if (++IdleFrames == 1000)
            for (int i = 0; i < BallsInPlay(); ++i) Form1->Balls[i]->VX = -Form1->Balls[i]->VX;
        HandleInput();
        CarryHeldBalls();
        placeBody(Dipping);
        EaseBodyPattern();
        CollideRect = TRect{safe_round(X + 4.0), safe_round(Y + 3.0), safe_round(double(X) + VisibleWidth() - 4),
                            safe_round(double(Y) + VisibleHeight() - 4)};
        // 0 means ready to throw. HandleInput() sets 1, and this counts up to ThrowDelayMax before
        // going back to 0.
        if (Form1 && Form1->ThrowDelay > 0)
            Form1->ThrowDelay = Form1->ThrowDelay == Form1->ThrowDelayMax ? 0 : Form1->ThrowDelay + 1;
        followBody();
        BallCollision();
        if (Face && Body) Face->SetX(float(Body->X + Body->PatternWidth() / 2.0 - Face->PatternWidth() / 2.0));
        if (Dipping) {
            // BallCollision() starts the count at 1. Frames 1 to 3 lower the body by 1 each and 4
            // to 6 raise it again, so a full dip ends 3 - 3 = 0 from where it began.
            const int f = DipFrame++;
            float dy = 0;
            if (f >= 1 && f <= 3) dy = 1;
            else if (f >= 4 && f <= 6) dy = -1;
            if (dy != 0 && Body) {
                Body->SetY(Body->Y + dy);
                if (Shadow) Shadow->SetY(Shadow->Y + dy);
            }
            if (f == 6) {
                Dipping = false;
                DipFrame = 0;
            }
        }
    } else if (GameState == gsLostLife) {
        TAnimatedSprite::DoMove(DeltaTime);
        TAnimatedSprite::DoMove(DeltaTime);
        if (!Form1 || Form1->StateCounter <= 100) return;
        // Walk back to the middle.
        if (X > 442) {
            X -= 3;
            if (Face) Face->State = 1;
        } else if (X < 438) {
            X += 3;
            if (Face) Face->State = 2;
        } else {
            X = 440;
        }
        placeBody(false);
        followBody();
        if (Face && Body) Face->SetX(float(Body->X + Body->PatternWidth() / 2.0 - Face->PatternWidth() / 2.0));
    } else {
        TAnimatedSprite::DoMove(DeltaTime);
    }
}

void TBita::DoDraw() {
    if (GameState == gsSpeech) return;
    TAnimatedSprite::DoDraw();
}

// States 3, 4 and 6 are not interrupted. The picture and pattern are set on a change alone, or a
// run would restart from pattern 0 at each move.
void TBita::setFaceRun(int S) {
    if (!Face || Face->State == 3 || Face->State == 4 || Face->State == 6) return;
    if (Face->State != S) {
        Face->SetImageName(S == 0 ? "m_stay" : "m_run");
        Face->SetPatternIndex(0);
    }
    Face->State = S;
}

void TBita::HandleInput() {
    MoveDX = 0;
    if (!Form1) return;
    TForm1& f = *Form1;
    if (BoundKeyHeld(2)) {
        for (int i = 0; i < BallsInPlay(); ++i) {
            TBall* b = f.Balls[i];
            if (!b->Held) continue;
            // A caught ball leaves with the velocity BallCollision() gave it just before holding
            // it.
            b->Held = false;
            b->SetY(b->Y - 5.0f);
        }
        if (f.BananasMode && f.ThrowDelay == 0) {
            f.ThrowDelay = 1;
            if (Face) Face->Show("m_throw", 4);
        }
    }
    if (BoundKeyHeld(1)) {  // left wins over right
        // Returning with MoveDX still 0 keeps held balls from sliding on when the bat is at the
        // wall.
        if (X <= FieldLeft) return;
        X = float(X - BatSpeed);
        MoveDX = -BatSpeed;
        setFaceRun(1);
    } else if (BoundKeyHeld(0)) {
        if (X < FieldRight - VisibleWidth()) {
            X = float(X + BatSpeed);
            MoveDX = BatSpeed;
        }
        setFaceRun(2);
    } else {
        setFaceRun(0);
    }
}

void TBita::CarryHeldBalls() {
    for (int i = 0; i < BallsInPlay(); ++i) {
        TBall* b = Form1->Balls[i];
        if (!b->Held) continue;
        IdleFrames = 0;
        b->X = float(b->X + MoveDX);
        b->Y = float(Y - b->PatternHeight());
    }
}

void TBita::BallCollision() {
    const int n = BallsInPlay();
    for (int i = 0; i < n; ++i) {
        TBall* b = Form1->Balls[i];
        if (!(CornerDistance(*b, *this) < 150)) continue;
        if (!HitRectsOverlap(*this, *b)) continue;
        if (b->Held) continue;
        // A rising ball is already leaving the bat; pulling it back along its step
        // would move it down into the bat (a ball let go by the magnet, or born low).
        if (b->VY < 0) continue;
        if (Face && Face->State != 3) {
            Face->SetImageName("m_hit");
            Face->SetPatternIndex(0);
        }
        if (Face) Face->State = 3;
        DipFrame = 1;
        Dipping = true;
        IdleFrames = 0;
        // Goes back two steps, away from the bat: VY 3.4 raises the ball by 6.8.
        b->Y = float(b->Y - 2 * b->VY);
        // 0 over the bat's centre, +45 over its right end.
        const double w = VisibleWidth();
        double a = 0;
        // With a width of 80, a ball 20 right of the centre gets 20 / 80 * 90 = 22.5 degrees.
        if (w > 0) a = ((b->X + b->VisibleWidth() / 2.0) - (X + w / 2.0)) / w * 90;
        // A moving bat tilts the ball 20 more its own way, 22.5 to 42.5. The limit of 70 keeps the
        // sum under 90, so the tilt cannot send the ball down.
        if (MoveDX > 0 && a < 70) a += 20;
        if (MoveDX < 0 && a > -70) a -= 20;
        // Built from Speed, so the downward creep gathered in flight is dropped.
        b->VY = -std::cos(a * DegToRad) * b->Speed;
        b->VX = std::sin(a * DegToRad) * b->Speed;
        Sound("ball_bita");
        if (Kind == 3 && !b->Held) b->Held = true;
    }
}

void TBita::EaseBodyPattern() {
    // The counter runs 1, 2, 3, so the pattern shifts by one at each third move; from 3 to 6 takes
    // nine moves.
    if (EaseCounter == 3) {
        if (Body) {
            if (Body->PatternIndex < BodyTargetPattern) Body->SetPatternIndex(Body->PatternIndex + 1);
            else if (Body->PatternIndex > BodyTargetPattern) Body->SetPatternIndex(Body->PatternIndex - 1);
        }
        EaseCounter = 0;
    }
    ++EaseCounter;
}
