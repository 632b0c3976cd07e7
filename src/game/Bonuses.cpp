/*
 * Runs the falling bonus capsules from drop to effect. RandomBonusType picks a kind, a TBonus
 * carries it down unseen with a TBonusFace showing it, and CatchTest applies it when the capsule
 * meets the bat. Timed kinds replace one another through CancelTimedBonus and get a countdown, a
 * panel icon and the fuse fires. Money and extra life pay only when their flying icon lands. Form1
 * holds the shared state: balls, bat, countdown, icon and the number of capsules still falling.
 */
#include <cmath>

#include "PlayObjects.h"
#include "Random.h"

using namespace play;

namespace {
// Rows are indexed by the bk constants. Duration is loaded into BonusTicksLeft when the capsule is
// caught; 0 marks a kind that acts without a countdown.
struct TBonusKind {
    const char* Picture;
    const char* Sound;
    int Duration;
};
constexpr TBonusKind kBonusKinds[9] = {
    {"bon_big", "big", 130},           {"bon_small", "small", 140},   {"bon_magnit", "magnit", 150},
    {"bon_money", "money", 0},         {"bon_life", "extralife", 0},  {"bon_bigball", "bigball", 150},
    {"bon_3ball", "3balls", 0},        {"bon_superball", "fireball", 100}, {"bon_banan", "bananas", 100},
};
// Null for a kind outside 0..8, so callers test the result before using it.
const TBonusKind* bonusKind(int Kind) { return Kind >= 0 && Kind <= 8 ? &kBonusKinds[Kind] : nullptr; }
bool isTimed(int Kind) { return bonusKind(Kind) && bonusKind(Kind)->Duration > 0; }

constexpr float kFuseX[9] = {32, 42, 53, 67, 84, 98, 114, 128, 138};
constexpr float kFuseY[9] = {506, 517, 526, 531, 534, 532, 527, 518, 505};

// Upper ends of each kind's range of Random(1800), by difficulty.
constexpr int kBonusRanges[3][9] = {
    {400, 500, 700, 800, 810, 1200, 1400, 1600, 1799},
    {200, 600, 800, 1200, 1205, 1400, 1700, 1750, 1799},
    {100, 600, 800, 1400, 1402, 1550, 1680, 1760, 1799},
};

void setBallPictures(const char* Picture) {
    for (int i = 0; i < BallsInPlay(); ++i) {
        TBall* b = Form1->Balls[i];
        b->SetImageName(Picture);
        if (b->Shadow) b->Shadow->SetImageName(Picture);
    }
}

void addThreeBalls(const TBonus& Capsule) {
    TForm1& f = *Form1;
    const double cx = CentreX(Capsule), cy = CentreY(Capsule);
    // The split needs a single ball in slot 0, because slots 1 and 2 are overwritten below;
    // otherwise the catch gives just an effect.
    if (f.BallCount != 1) {
        Spawn("Bonus3Exp.pss", cx, cy);
        return;
    }
    Spawn("Bonus2Exp.pss", cx, cy);
    TBall* b = f.Balls[0];
    // The picture name is the only sign of the big-ball bonus, since setBallPictures stores no
    // flag.
    const bool big = b->ImageName == "ball2";
    // Their own launch angles are drawn and then overwritten.
    TBall* b1 = new TBall(Capsule.Engine, 1, b->X, b->Y, big, b->Superball);
    f.Balls[1] = b1;
    TBall* b2 = new TBall(Capsule.Engine, 2, b->X, b->Y, big, b->Superball);
    f.Balls[2] = b2;
    // Random(60) - 30 gives -30..29, so this angle is 60..119 degrees and a2 is -120..-61. The
    // first new ball gets a positive VY and the second a negative one, both with the old ball's
    // Speed as the length of their velocity. At 60 degrees VX is half of Speed.
    const double a1 = (double(Random(60) - 30) + 90) * DegToRad;
    b1->VX = std::cos(a1) * b->Speed;
    b1->VY = std::sin(a1) * b->Speed;
    const double a2 = (double(Random(60) - 30) - 90) * DegToRad;
    b2->VX = std::cos(a2) * b->Speed;
    b2->VY = std::sin(a2) * b->Speed;
    Spawn("3Balls.pss", CentreX(*b), CentreY(*b));
}
}  // namespace

// ---- capsule ----

TBonus::TBonus(TSpriteEngine* Engine, double AX, double AY, int AKind) : TSprite(Engine) {
    Name = "bonus";
    SetImageName("bonus1");
    const TBonusKind* k = bonusKind(AKind);
    Duration = k ? k->Duration : 0;
    X = float(AX);
    Y = float(AY);
    SetZ(320);
    Face = new TBonusFace(Engine, AKind, AX - 2, AY - 2, 322);
    Visible = false;
    CanCollision = false;
    Kind = AKind;
    // Balanced by one decrement, either in DoMove when the capsule drops out or in CatchTest when
    // it is caught.
    if (Form1) ++Form1->FallingBonuses;
}

void TBonus::DoMove(float) {
    Y += 3;
    if (GameState == gsPlay) CatchTest();
    // CatchTest may have removed the capsule just above; the IsDead test keeps it from being
    // counted off twice.
    if (Y > 600 && !IsDead) {
        Remove();
        if (Form1) --Form1->FallingBonuses;
    }
    // Also runs in the pass that removed the capsule. Face keeps its pointer then, so Dead must
    // not delete the sprite at once.
    if (Face) {
        Face->SetX(float(X - PatternWidth() / 2.0 + 2));
        Face->SetY(float(Y - PatternHeight() / 2.0 + 7));
        if (Face->Shadow) {
            Face->Shadow->SetX(Face->X + 1);
            Face->Shadow->SetY(Face->Y + 1);
            Face->Shadow->SetPatternIndex(Face->PatternIndex);
        }
    }
}

void TBonus::DoDraw() { TSprite::DoDraw(); }

void TBonus::CatchTest() {
    if (!Form1 || !Form1->Bat || IsDead || !HitRectsOverlap(*this, *Form1->Bat)) return;
    TForm1& f = *Form1;
    if (isTimed(Kind)) {
        // The panel has one place for a timed icon, so the old one goes before the new one is
        // made. The new icon's constructor sets BonusIconShown.
        if (f.BonusIconShown && f.BonusIcon) f.BonusIcon->Dead();
        f.BonusTicksLeft = Duration;
        f.BonusTicksTotal = Duration;
        f.BonusIcon = new TBonusImage(Engine, X, Y, Kind);
        LightFuse();
    } else if (Kind == bkMoney || Kind == bkExtraLife) {
        new TBonusImage(Engine, X, Y, Kind);
    }
    switch (Kind) {
        case bkBigBat:
        case bkSmallBat:
        case bkMagnet:
            // Cancel first, then apply: the reset returns the bat to kind 0 and would wipe out the
            // new effect if it came later. Bonus kinds 0, 1 and 2 become bat kinds 1, 2 and 3.
            CancelTimedBonus();
            f.Bat->SetKind(Kind + 1);
            break;
        case bkBigBall:
            CancelTimedBonus();
            setBallPictures("ball2");
            break;
        case bkThreeBalls:
            addThreeBalls(*this);
            break;
        case bkFireball:
            CancelTimedBonus();
            for (int i = 0; i < BallsInPlay(); ++i) {
                TBall* b = f.Balls[i];
                b->Superball = true;
                b->Trail = Spawn("BallSuper.pss", VisibleCentreX(*b), VisibleCentreY(*b));
                if (TXParticleSystem* s = b->Trail.Get()) {
                    s->Name = "dontpaint";
                    b->TrailOn = true;
                }
            }
            break;
        case bkBananas:
            CancelTimedBonus();
            f.BananasMode = true;
            break;
        // Money and extra life change nothing here; TBonusImage::DoMove pays them on arrival.
        default:
            break;
    }
    if (const TBonusKind* k = bonusKind(Kind)) Sound(k->Sound);
    Remove();
    --f.FallingBonuses;
}

void TBonus::Remove() {
    if (Face) Face->Remove();
    TSprite::Dead();
}

// ---- capsule face ----

TBonusFace::TBonusFace(TSpriteEngine* Engine, int AKind, double AX, double AY, int AZ) : TAnimatedSprite(Engine) {
    if (const TBonusKind* k = bonusKind(AKind)) SetImageName(k->Picture);
    Name = "bonusface";
    X = float(AX);
    Y = float(AY);
    SetZ(AZ);
    CanCollision = false;
    PatternIndex = 0;
    AnimStart = 0;
    AnimCount = 8;
    AnimSpeed = 200;
    AnimLooped = true;
    DoAnimate = true;
    ScaleX = 0.8f;
    ScaleY = 0.8f;
    // The picture must be set by now, because the shadow is given the same ImageName.
    Shadow = new TShadow(Engine, ImageName, AX + 2, AY + 3, AZ - 1);
}

void TBonusFace::Remove() {
    if (Shadow) Shadow->Dead();
    Dead();
}

// ---- icon ----

TBonusImage::TBonusImage(TSpriteEngine* Engine, double AX, double AY, int ACode) : TAnimatedSprite(Engine) {
    Name = "bonus";
    if (const TBonusKind* k = bonusKind(ACode)) SetImageName(k->Picture);
    if (ACode == bkMoney) {
        TargetX = 80;
        TargetY = 285;
    } else if (ACode == bkExtraLife) {
        TargetX = 80;
        TargetY = 370;
    } else if (isTimed(ACode)) {
        TargetX = 83;
        TargetY = 475;
        if (Form1) Form1->BonusIconShown = true;
    }
    X = float(AX);
    Y = float(AY);
    SetZ(320);
    CanCollision = false;
    Code = ACode;
    AnimStart = 0;
    AnimCount = 8;
    AnimSpeed = 200;
    AnimLooped = true;
    DoAnimate = true;
    FlySpeed = 2.0;
    FlyAccel = 0.4;
    // Needs the position and picture set above, since the trail starts at the picture's centre.
    Trail = Spawn("Bonus.pss", CentreX(*this), CentreY(*this));
    if (TXParticleSystem* s = Trail.Get()) {
        s->Name = "Bonus";
        TrailOn = true;
    }
    Shadow = new TShadow(Engine, ImageName, AX + 1, AY + 1, 319);
}

void TBonusImage::DoMove(float DeltaTime) {
    TAnimatedSprite::DoMove(DeltaTime);
    // Speeds up before stepping, so the first step is 2.4 long. With the target 30 right and 40
    // down, dist is 50 and the icon moves 1.44 right and 1.92 down.
    FlySpeed += FlyAccel;
    const double dx = TargetX - CentreX(*this), dy = TargetY - CentreY(*this);
    const double dist = std::sqrt(dx * dx + dy * dy);
    // Closeness counts as arrival, since steps of growing length need not land on the exact point.
    if (dist > 15) {
        X = float(X + dx / dist * FlySpeed);
        Y = float(Y + dy / dist * FlySpeed);
    } else if (Code == bkMoney || Code == bkExtraLife) {
        if (!IsDead && Form1) {  // pays once
            if (Code == bkMoney) Form1->Points += 200;
            else ++Form1->Lives;
        }
        Dead();
    } else {
        // A timed icon stays on the panel: with both values at 0 it gains no more speed, and each
        // later pass centres it on the target again.
        FlySpeed = 0;
        FlyAccel = 0;
        X = float(TargetX - PatternWidth() / 2.0);
        Y = float(TargetY - PatternHeight() / 2.0);
        StopKept(Trail, TrailOn, false);
    }
    if (Shadow) {
        Shadow->SetX(X + 3);
        Shadow->SetY(Y + 3);
        Shadow->SetPatternIndex(PatternIndex);
    }
    if (Visible && !IsDead)
        if (TXParticleSystem* s = LiveSystem(Trail, TrailOn))
            s->MoveTo(TPoint2{float(CentreX(*this)), float(CentreY(*this))}, false);
}

void TBonusImage::DoDraw() {
    // Drawn before the picture so that the trail lies behind it.
    if (TXParticleSystem* s = LiveSystem(Trail, TrailOn)) s->Draw(Form1 ? Form1->MyCanvas.get() : nullptr, 0, 0);
    TAnimatedSprite::DoDraw();
}

void TBonusImage::Dead() {
    // Without this a second call would repeat the burst.
    if (IsDead) return;
    StopKept(Trail, TrailOn, true);
    if (Shadow) Shadow->Dead();
    if (GameState == gsPlay)
        Spawn(Code == bkMoney || Code == bkExtraLife ? "Bonus2Exp.pss" : "BitkaExp.pss", CentreX(*this),
              CentreY(*this));
    TSprite::Dead();
}

// ---- free routines ----

int RandomBonusType() {
    const int r = Random(1800);
    const int d = DifficultyIndex();
    int kind = 8;
    // The first bound not below r wins. At difficulty 0, r = 805 is above 800 but not above 810,
    // so it gives an extra life, which owns just 801..810. The difficulty index must be 0..2 to
    // match the table's rows.
    for (int k = 0; k < 9; ++k)
        if (r <= kBonusRanges[d][k]) {
            kind = k;
            break;
        }
    // A player with enough lives, 4 at difficulty 0 or 2 otherwise, gets money instead.
    if (kind == bkExtraLife && Form1 && Form1->Lives >= (d == 0 ? 4 : 2)) kind = bkMoney;
    return kind;
}

// Leaves the countdown and the icon alone, because CatchTest has already set them for the new
// bonus when it calls this.
void CancelTimedBonus() {
    if (!Form1) return;
    TForm1& f = *Form1;
    if (f.Bat) f.Bat->SetKind(0);
    for (int i = 0; i < BallsInPlay(); ++i) {
        TBall* b = f.Balls[i];
        b->SetImageName("ball");
        if (b->Shadow) b->Shadow->SetImageName("ball");
        StopKept(b->Trail, b->TrailOn, false);
        b->Superball = false;
    }
    f.BananasMode = false;
    f.ThrowDelay = 0;
}

void LightFuse() {
    if (!Form1) return;
    TForm1& f = *Form1;
    // Old fires are stopped before their handles are overwritten; afterwards they could no longer
    // be reached from here.
    for (int i = 0; i <= 8; ++i) StopKept(f.FuseFires[i], f.FuseFireOn[i], false);
    for (int i = 0; i <= 8; ++i) {
        f.FuseFires[i] = Spawn("FireSmall.pss", kFuseX[i], kFuseY[i]);
        if (TXParticleSystem* s = f.FuseFires[i].Get()) {
            s->Name = "bfire";
            f.FuseFireOn[i] = true;
        }
    }
}
