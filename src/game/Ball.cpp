/*
 * Runs a ball from its launch to its loss. During play a move steps it by its velocity, turns it
 * at the top and side walls, and takes the trail and shadow along; below BallLostY it breaks and
 * leaves play. Dead() then closes the gap in the form's ball list, which the bat and the blocks
 * walk, and reports a lost life when no ball is left.
 */
#include <cmath>

#include "PlayObjects.h"
#include "Random.h"

using namespace play;

namespace {
struct TBallSpeeds {
    double Base, Gain;
};
constexpr TBallSpeeds kBallSpeeds[3] = {{3.4, 0.8}, {3.8, 0.5}, {4.2, 0.2}};
}  // namespace

TBall::TBall(TSpriteEngine* Engine, int AIndex, double AX, double AY, bool Big, bool ASuperball)
    : TAnimatedSprite(Engine) {
    Name = "ball";
    SetImageName(Big ? "ball2" : "ball");
    X = float(AX);
    Y = float(AY);
    SetZ(510);
    CollideMode = 1;
    CanCollision = true;
    AnimStart = 0;
    AnimCount = 8;
    AnimSpeed = 300;
    AnimLooped = true;
    DoAnimate = true;

    const int d = DifficultyIndex();
    BaseSpeed = kBallSpeeds[d].Base;
    SpeedGain = kBallSpeeds[d].Gain;
    Speed = BaseSpeed;

    // Launched upward, 60 to 119 degrees.
    const double a = double(Random(60) - 30 + 90) * DegToRad;
    // Y grows downward, hence the minus for VY below. A draw of 30 gives 90 degrees: VX about 0,
    // VY = -Speed.
    VX = std::cos(a) * Speed;
    VY = -std::sin(a) * Speed;

    MoveCount = 1;
    Held = false;
    HitThisFrame = false;
    // The ball is counted here but not put into Form1->Balls; Dead() relies on Index being its
    // slot there.
    if (Form1) ++Form1->BallCount;
    Index = AIndex;

    Superball = ASuperball;
    TrailOn = false;
    if (Superball) {
        Trail = Spawn("BallSuper.pss", VisibleCentreX(*this), VisibleCentreY(*this));
        if (TXParticleSystem* s = Trail.Get()) {
            s->Name = "dontpaint";
            TrailOn = true;
        }
    }
    Shadow = new TShadow(Engine, ImageName, X + 2.0, Y + 2.0, 498);
}

void TBall::DoMove(float DeltaTime) {
    if (GameState != gsPlay) return;
    TAnimatedSprite::DoMove(DeltaTime);
    if (Held) {
        DoAnimate = false;
    } else {
        // Walls are tested before the step; the component reverses whatever its sign.
        if (Y > 0) {
            // The step is per move, not scaled by DeltaTime. From Y 2 with VY -3.4 the ball
            // reaches -1.4, and the next move turns it and brings it back to 2.
            Y = float(Y + VY);
        } else {
            Sound("ball_side");
            VY = -VY;
            Y = float(Y + VY);
        }
        if (X > FieldLeft && X < FieldRight - VisibleWidth()) {
            X = float(X + VX);
        } else {
            Sound("ball_side");
            VX = -VX;
            X = float(X + VX);
        }
        DoAnimate = true;
    }
    CollideRect = TRect{safe_round(X), safe_round(Y), safe_round(double(X) + VisibleWidth()),
                        safe_round(double(Y) + VisibleHeight())};
    // Particles already born stay behind and new ones spread along the step, which makes the
    // trail.
    if (TXParticleSystem* s = LiveSystem(Trail, TrailOn))
        s->MoveTo(TPoint2{float(VisibleCentreX(*this)), float(VisibleCentreY(*this))}, false);

    // Downward creep, also while held.
    if (MoveCount == 100) {
        VY += 0.01;
        // Raised to 1 just below, so the creep comes at each hundredth move.
        MoveCount = 0;
    }
    ++MoveCount;

    if (Y > BallLostY && !IsDead) {
        if (ImageName == "ball")
            new TBallCrush(Engine, 0, X - 2.0, Y - 1.0);
        else
            new TBallCrush(Engine, 1, X - 3.0, Y - 4.0);
        Sound("ball_dead");
        Dead();
    }
    if (Shadow) {
        Shadow->SetX(X + 2.0f);
        Shadow->SetY(Y + 2.0f);
    }
    // Lets a block take the ball again; until then the flag keeps a second block from turning it
    // in the same frame.
    HitThisFrame = false;
}

void TBall::Dead() {
    if (IsDead) return;  // counted out of the list once
    StopKept(Trail, TrailOn, true);
    if (Shadow) Shadow->Dead();
    TSprite::Dead();
    if (!Form1) return;
    TForm1& f = *Form1;
    const int count = BallsInPlay();
    if (Index >= 0 && Index < 2) {
        // With three balls and slot 0 lost, ball 1 goes to 0 and ball 2 to 1, Index along with it.
        for (int j = Index + 1; j < count; ++j) {
            TBall* b = f.Balls[j];
            --b->Index;
            f.Balls[j - 1] = b;
        }
    }
    --f.BallCount;
    if (f.BallCount > 0) {
        if (f.Bat && f.Bat->Face) f.Bat->Face->Show("m_vipuch", 6);
    } else if (f.Lives < 2) {
        f.LastLifeLost = true;
    } else {
        f.LifeLost = true;
    }
}

void TBall::DoDraw() {
    if (GameState == gsSpeech) return;
    if (TXParticleSystem* s = LiveSystem(Trail, TrailOn)) s->Draw(Form1 ? Form1->MyCanvas.get() : nullptr, 0, 0);
    TAnimatedSprite::DoDraw();
}
