/*
 * Checks frame by frame how balls, the bat, its face and thrown bananas move and act on each
 * other. The tests place sprites at exact coordinates through the PlayFixture helpers, step single
 * sprites or the whole engine, and compare positions, velocities and flags. The sprites meet in
 * shared state: the ball list with its BallCount, the key table behind Keys, GameState with its
 * StateCounter, and the life flags. That state outlives a table row, so the loops clear what the
 * next row depends on, often by setting BallCount to 0.
 */
#include <cmath>

#include "PlayFixture.h"
#include "PlayObjects.h"

namespace {

using BallTest = PlayFixture;

// The velocity is reversed before the step is taken, so the ball already moves with its new
// velocity in the frame that finds the wall: at X 788 a VX of 1.5 becomes -1.5 and the ball ends
// at 786.5. The step is the whole VX although DoMove gets 0.001, so speeds are pixels per frame.
TEST_F(BallTest, WallsAtTheirExactCoordinates) {
    struct Row {
        double X, Y;
        bool FlipX, FlipY;
    } rows[] = {
        {400, 0, false, true},      // top wall at exactly 0
        {400, 0.5, false, false},   // just below it
        {172, 300, true, false},    // left wall
        {172.5, 300, false, false},
        {788, 300, true, false},    // right wall: 800 - 12
        {787.5, 300, false, false},
    };
    for (const Row& r : rows) {
        TBall* b = ball(r.X, r.Y, 1.5, -2.0);
        b->DoMove(0.001f);
        EXPECT_EQ(b->VX, r.FlipX ? -1.5 : 1.5) << r.X << "," << r.Y;
        EXPECT_EQ(b->VY, r.FlipY ? 2.0 : -2.0) << r.X << "," << r.Y;
        EXPECT_FLOAT_EQ(b->X, float(r.X + b->VX));
        // Takes the ball off the form's list first, then lets the engine drop the dead sprite, so
        // the next row starts with an empty list.
        b->Dead();
        engine->Dead();
    }
}

TEST_F(BallTest, LostOnlyBelow586) {
    form.Lives = 3;
    // 585.5 plus 0.5 is exact in floating point, so the ball lands on 586 itself and shows that
    // the limit is exclusive. The further 0.01 is enough to lose it.
    TBall* keep = ball(400, 586 - 0.5, 0, 0.5);
    keep->DoMove(0.001f);  // ends at exactly 586
    EXPECT_EQ(keep->Y, 586.0f);
    EXPECT_FALSE(keep->IsDead);
    keep->VY = 0.01;
    keep->DoMove(0.001f);
    EXPECT_TRUE(keep->IsDead);
    EXPECT_EQ(form.BallCount, 0);
    EXPECT_TRUE(form.LifeLost);
    int crushes = 0;
    for (int i = 0; i < engine->Count(); ++i) crushes += engine->Items(i)->Name == "ballcrash";
    EXPECT_EQ(crushes, 1);
}

// Losing a ball closes the gap in form.Balls: later balls move down one slot and their Index is
// rewritten to match. Here b1 goes from slot 1 to 0 and b2 from 2 to 1.
TEST_F(BallTest, LossCompactsTheListAndSetsTheFlags) {
    TBita* b = bat();
    TBall* b0 = ball(300, 300, 1, 1);
    TBall* b1 = ball(310, 300, 1, 1);
    TBall* b2 = ball(320, 300, 1, 1);
    b0->Dead();
    EXPECT_EQ(form.BallCount, 2);
    EXPECT_EQ(form.Balls[0], b1);
    EXPECT_EQ(form.Balls[1], b2);
    EXPECT_EQ(b1->Index, 0);
    EXPECT_EQ(b2->Index, 1);
    EXPECT_EQ(b->Face->ImageName, "m_vipuch");
    EXPECT_EQ(b->Face->State, 6);
    b1->Dead();  // Dead twice counts once
    b1->Dead();
    EXPECT_EQ(form.BallCount, 1);
    EXPECT_EQ(form.Balls[0], b2);

    // From the top position down nothing moves.
    form.BallCount = 0;
    // BallCount alone tells which slots are live. After the ball in the last slot is lost the
    // count drops, but the old pointer remains behind it, so code walking the list must stop at
    // BallCount.
    TBall* c0 = ball(300, 300, 1, 1);
    TBall* c1 = ball(300, 300, 1, 1);
    c1->Dead();
    EXPECT_EQ(form.Balls[0], c0);
    EXPECT_EQ(form.Balls[1], c1);  // stale entry left in place

    // Lives is read as it stands when the only ball goes: with 2 left the loss costs a life, with
    // 1 left it ends the last one. One flag is set, not both.
    struct Row {
        int Lives;
        bool LifeLost, LastLifeLost;
    } rows[] = {{2, true, false}, {1, false, true}};
    for (const Row& r : rows) {
        form.LifeLost = form.LastLifeLost = false;
        form.BallCount = 0;
        form.Lives = r.Lives;
        ball(300, 300, 1, 1)->Dead();
        EXPECT_EQ(form.LifeLost, r.LifeLost) << r.Lives;
        EXPECT_EQ(form.LastLifeLost, r.LastLifeLost) << r.Lives;
    }
}

TEST_F(BallTest, HeldBallCreepsAndOutsidePlayNothingMoves) {
    TBall* b = ball(400, 300, 0, -3.4);
    b->Held = true;
    for (int i = 0; i < 100; ++i) b->DoMove(0.001f);
    // A held ball keeps its launch velocity almost unchanged: 100 frames add 0.01 in all, about
    // 0.0001 a frame, while its position stays put.
    EXPECT_DOUBLE_EQ(b->VY, -3.4 + 0.01);
    EXPECT_EQ(b->Y, 300.0f);
    EXPECT_FALSE(b->DoAnimate);

    b->Held = false;
    // The flag is set by hand because a normal frame clears it. Finding it still set shows that
    // DoMove leaves it, the position and the animation alone in these states.
    b->HitThisFrame = true;
    const float pos = b->AnimPos;
    for (TGameState s : {gsPause, gsLostLife, gsStageComplete}) {
        GameState = s;
        b->DoMove(0.001f);
        EXPECT_EQ(b->Y, 300.0f) << int(s);
        EXPECT_TRUE(b->HitThisFrame) << int(s);
        EXPECT_EQ(b->AnimPos, pos) << int(s);
    }
}

TEST_F(BallTest, SuperballTrailOnlyWhileTheManagerHoldsIt) {
    TBall* s = new TBall(engine, 0, 400, 300, false, true);
    // The ball is built directly to pass the superball flag, so the test enters it in the list
    // itself.
    form.Balls[0] = s;
    ASSERT_TRUE(s->TrailOn);
    ASSERT_NE(s->Trail.Get(), nullptr);
    EXPECT_EQ(s->Trail.Get()->Name, "dontpaint");

    // The manager drops the system: the ball notices and stops using it.
    s->Trail.Get()->Stop(true);
    // The handle turns null once the manager has updated after Stop(true). The ball's own TrailOn
    // lags behind until its next DoMove, so code using the trail has to test the handle and not
    // the flag alone.
    particles->Update(0.01f);
    ASSERT_EQ(s->Trail.Get(), nullptr);
    s->DoMove(0.001f);
    EXPECT_FALSE(s->TrailOn);
    EXPECT_TRUE(s->Superball);

    // With 100 systems alive a superball comes without a trail.
    while (particles->Count() < 100) particles->Spawn("BallSuper.pss", TPoint2{0, 0});
    TBall* t = new TBall(engine, 1, 400, 300, false, true);
    EXPECT_TRUE(t->Superball);
    EXPECT_FALSE(t->TrailOn);
}

using BatTest = PlayFixture;

TEST_F(BatTest, BounceAngleAtTheMiddleEndsAndWithMotion) {
    // A wide hit box with a visible width of 90 makes the angle the ball's offset in pixels.
    picture("bitka1_1")->PatternSize = TPoint{200, 14};
    picture("bitka1_1")->VisibleSize = TPoint{90, 14};
    // The angle is the offset between the centres plus ten degrees per unit of MoveDX, as long as
    // the sum stays below 90. Ball X 508.9 has its centre at 514.9, which is 69.9 from 445, and 20
    // more gives 89.9. At 509 the sum would be exactly 90, so the motion is left out and 70
    // remains. Moving left works the same way: -10 and -20 give -30.
    struct Row {
        double BallX;  // ball centre = BallX + 6; bat centre at 445
        double MoveDX;
        double Angle;
    } rows[] = {
        {439, 0, 0}, {484, 0, 45}, {394, 0, -45}, {508.9, 2.0, 89.9}, {509, 2.0, 70}, {429, -2.0, -30},
    };
    for (const Row& r : rows) {
        TBita* b = bat(400, 530);
        TBall* ba = ball(r.BallX, 522, 0.5, 3.0);
        b->MoveDX = r.MoveDX;
        b->BallCollision();
        const double a = r.Angle * DegToRad;
        // Angles count from straight up, so sine gives VX and the negated cosine gives VY. The
        // length comes from Speed, not from the incoming velocity.
        EXPECT_NEAR(ba->VX, std::sin(a) * ba->Speed, 1e-4) << r.BallX;
        EXPECT_NEAR(ba->VY, -std::cos(a) * ba->Speed, 1e-4) << r.BallX;
        EXPECT_EQ(ba->Y, 516.0f);  // pulled back by twice its old step
        EXPECT_EQ(b->Face->State, 3);
        EXPECT_TRUE(b->Dipping);
        EXPECT_FALSE(ba->Held);
        form.BallCount = 0;
    }
}

TEST_F(BatTest, MagnetHoldsTheBouncedBallUntilFire) {
    TBita* b = bat(400, 530);
    b->SetKind(3);
    TBall* ba = ball(440, 520, 0, 3.0);
    b->BallCollision();
    EXPECT_TRUE(ba->Held);
    // The bounce is worked out at the catch and kept while the ball is held. Fire merely lets go,
    // so the ball leaves with this same velocity wherever the bat has moved since.
    const double vx = ba->VX, vy = ba->VY;
    EXPECT_LT(vy, 0);
    form.KeyDown[32] = true;
    b->DoMove(0.001f);
    EXPECT_FALSE(ba->Held);
    EXPECT_EQ(ba->VX, vx);
    EXPECT_EQ(ba->VY, vy);
}

// A rising ball over the bat is already leaving it: nothing pulls it back down into the bat.
TEST_F(BatTest, ARisingBallOverTheBatIsLeftAlone) {
    struct Row {
        float Y;
        double VX, VY;
        int Kind;
    } rows[] = {
        {518, 0.5, -3.0, 0},   // resting on the top edge
        {531, -1.0, -0.2, 0},  // deep inside, barely rising
        {525, 3.0, -1.0, 3},   // the magnet holds no rising ball
    };
    for (const Row& r : rows) {
        TBita* b = bat(400, 530);
        b->SetKind(r.Kind);
        TBall* ba = ball(440, r.Y, r.VX, r.VY);
        // Without an overlap the ball would be left alone for the wrong reason and the row would
        // prove nothing.
        ASSERT_TRUE(play::HitRectsOverlap(*b, *ba)) << r.Y;
        b->BallCollision();
        EXPECT_EQ(ba->Y, r.Y);
        EXPECT_EQ(ba->VX, r.VX);
        EXPECT_EQ(ba->VY, r.VY);
        EXPECT_FALSE(b->Dipping) << r.Y;
        EXPECT_FALSE(ba->Held) << r.Y;
        form.BallCount = 0;
    }
}

// The two ways into the bat: the magnet running out under a held ball, and three
// balls caught while the only ball is below the bat's top. Each ball leaves upward.
TEST_F(BatTest, ABallReleasedOrBornInsideTheBatRisesAway) {
    // Steps the whole engine, so the bat gets its chance to catch the ball again in every frame.
    // The negated comparison fails on an equal Y and also on a NaN.
    auto risesEveryFrame = [&](TBall* B, int Frames) {
        for (int i = 0; i < Frames; ++i) {
            const float y = B->Y;
            engine->Move(0.001f);
            if (!(B->Y < y)) return ::testing::AssertionFailure() << "frame " << i << ": " << y << " -> " << B->Y;
        }
        return ::testing::AssertionSuccess();
    };
    TBita* b = bat(400, 530);
    TBall* held = ball(430, 510, 0.2, 3.0);
    (new TBonus(engine, 470, 525, 2))->DoMove(0.001f);  // the magnet
    // The limit of 20 frames ends the loop if the magnet fails to catch, and the assertion after
    // it reports that.
    for (int i = 0; i < 20 && !held->Held; ++i) engine->Move(0.001f);
    ASSERT_TRUE(held->Held);
    for (int i = 0; i < 5; ++i) engine->Move(0.001f);
    // With one tick left, a single timer call ends the bonus, which both restores bat kind 0 and
    // releases the held ball.
    form.BonusTicksLeft = 1;
    form.Timer1Timer();  // the magnet runs out
    ASSERT_FALSE(held->Held);
    EXPECT_EQ(b->Kind, 0);
    EXPECT_TRUE(risesEveryFrame(held, 30));

    // The capsule splits only a lone ball, so the first one has to be gone before the second part
    // begins.
    held->Dead();
    engine->Dead();
    ASSERT_EQ(form.BallCount, 0);
    TBall* low = ball(440, 534, 0.3, 3.4);
    (new TBonus(engine, 470, 525, 6))->DoMove(0.001f);  // three balls
    ASSERT_EQ(form.BallCount, 3);
    // Slot 2 holds the new ball that starts upward. It is born at the low ball's place, inside the
    // bat, which the overlap assertion below confirms.
    TBall* up = form.Balls[2];
    ASSERT_LT(up->VY, 0);
    ASSERT_TRUE(play::HitRectsOverlap(*b, *up));
    EXPECT_TRUE(risesEveryFrame(up, 30));
    EXPECT_LT(low->VY, 0);  // the falling one bounced off as before
}

TEST_F(BatTest, KeysWallsAndTheFace) {
    form.Difficulty = 2;  // BatSpeed 2.7
    struct Row {
        bool Left, Right;
        float X;
        float ExpectX;
        int FaceState;
        const char* FaceImage;
    } rows[] = {
        {true, true, 300, 300 - 2.7f, 1, "m_run"},   // left wins
        {true, false, 172, 172, 0, "m_stay"},        // at the left wall the face keeps its expression
        {false, true, 708, 708, 2, "m_run"},         // at the right wall the face runs
        {true, false, 173, 173 - 2.7f, 1, "m_run"},
        {false, false, 300, 300, 0, "m_stay"},
    };
    for (const Row& r : rows) {
        TBita* b = bat(r.X, 530);
        // A new bat's face starts in its intro state 10; this puts it at rest so that a changed
        // state comes from the keys.
        b->Face->Show("m_stay", 0);
        form.KeyDown[37] = r.Left;
        form.KeyDown[39] = r.Right;
        b->HandleInput();
        EXPECT_FLOAT_EQ(b->X, r.ExpectX) << r.X;
        EXPECT_EQ(b->Face->State, r.FaceState) << r.X;
        EXPECT_EQ(b->Face->ImageName, r.FaceImage) << r.X;
    }
    // 170.3 stops there.
    TBita* b = bat(170.3, 530);
    form.KeyDown[37] = true;
    form.KeyDown[39] = false;
    b->HandleInput();
    EXPECT_FLOAT_EQ(b->X, 170.3f);
    EXPECT_EQ(b->MoveDX, 0);
}

TEST_F(BatTest, KeyCodesOutsideTheTableAreNeverHeld) {
    TBita* b = bat(300, 530);
    // With every entry pressed, any code that reached the table would move the bat or release the
    // ball. 256 is the first code past the end.
    form.KeyDown.Fill(true);
    Keys[0] = 300;
    Keys[1] = -5;
    Keys[2] = 256;
    TBall* held = ball(330, 518, 0, -3);
    held->Held = true;
    b->HandleInput();
    EXPECT_EQ(b->X, 300.0f);
    EXPECT_TRUE(held->Held);
    EXPECT_EQ(Keys[0], 300);  // kept as bound
}

TEST_F(BatTest, SetKindKeepsTheLeftEdgeInsideTheField) {
    TBita* b = bat(500, 530);
    b->SetKind(1);
    EXPECT_EQ(b->ImageName, "bitka2_1");
    EXPECT_EQ(b->BodyTargetPattern, 6);
    b->SetKind(2);
    EXPECT_EQ(b->X, 500.0f);
    EXPECT_EQ(b->BodyTargetPattern, 0);
    // At 700 the 116 pixel wide bat would reach 816, so its X is pulled back to 684. At 500 it
    // fits and X is kept.
    b->X = 700;
    b->SetKind(1);
    EXPECT_EQ(b->X, 800.0f - 116);
    b->SetKind(3);
    EXPECT_EQ(b->Body->ImageName, "bitka4");
    EXPECT_EQ(b->Body->PatternIndex, 0);
    b->SetKind(7);
    EXPECT_EQ(b->Kind, 7);
    EXPECT_EQ(b->ImageName, "bitka4_1");
}

TEST_F(BatTest, AntiStallAtExactlyThousandFrames) {
    TBita* b = bat(300, 530);
    TBall* ba = ball(600, 100, 1.0, -2.0);
    // The first frame brings the count to 999 and changes nothing, the second reaches 1000 and
    // reverses VX. The third shows that the reversal happens once and not in each later frame.
    b->IdleFrames = 998;
    b->DoMove(0.001f);
    EXPECT_EQ(ba->VX, 1.0);
    b->DoMove(0.001f);
    EXPECT_EQ(ba->VX, -1.0);
    b->DoMove(0.001f);
    EXPECT_EQ(ba->VX, -1.0);

    TBall* held = ball(330, 518, 1.0, -2.0);
    held->Held = true;
    // Five frames would carry the count past 1000, but a held ball resets it, so waiting to launch
    // does not count as a stall.
    b->IdleFrames = 998;
    for (int i = 0; i < 5; ++i) b->DoMove(0.001f);
    EXPECT_EQ(held->VX, 1.0);
    EXPECT_EQ(b->IdleFrames, 0);
}

TEST_F(BatTest, FireReleasesWhileMovingAndThrowsFortyFramesApart) {
    TBita* b = bat(300, 530);
    TBall* held = ball(340, 518, 0, -3);
    held->Held = true;
    form.KeyDown[32] = true;
    form.KeyDown[39] = true;
    b->DoMove(0.001f);
    EXPECT_FALSE(held->Held);
    // Release lifts the ball five pixels, from 518 to 513, in the same frame in which the bat
    // moves two to the right.
    EXPECT_EQ(held->Y, 513.0f);
    EXPECT_EQ(b->X, 302.0f);

    form.KeyDown[39] = false;
    form.BananasMode = true;
    std::vector<int> throws;
    for (int frame = 1; frame <= 90; ++frame) {
        // The delay is read before the call because the throwing frame already leaves it at 2.
        // With fire held down it is zero again only before frames 41 and 81.
        const int before = form.ThrowDelay;
        b->DoMove(0.001f);
        if (before == 0) throws.push_back(frame);
        if (frame == 1) {
            EXPECT_EQ(form.ThrowDelay, 2);
        }
    }
    EXPECT_EQ(throws, (std::vector<int>{1, 41, 81}));
}

TEST_F(BatTest, WalkBackInTheLifeLostState) {
    GameState = gsLostLife;
    form.StateCounter = 101;
    struct Row {
        float X, ExpectX;
    } rows[] = {{443, 440}, {441.5f, 440}, {500, 497}, {430, 433}};
    // The bat walks three pixels a frame towards 440 and stops there without overshooting: 441.5
    // goes to 440, not 438.5. The walk starts only once StateCounter is above 100.
    for (const Row& r : rows) {
        TBita* b = bat(r.X, 530);
        b->DoMove(0.001f);
        EXPECT_EQ(b->X, r.ExpectX) << r.X;
    }
    form.StateCounter = 100;
    TBita* b = bat(500, 530);
    b->DoMove(0.001f);
    EXPECT_EQ(b->X, 500.0f);
}

using FaceTest = PlayFixture;

TEST_F(FaceTest, HitRunAndThrowAnimations) {
    TKibbetFace* f = new TKibbetFace(engine, 300, 507);
    f->Show("m_hit", 3);
    std::vector<int> seen{f->PatternIndex};
    while (f->State == 3 && seen.size() < 20) {
        f->DoMove(0.001f);
        seen.push_back(f->PatternIndex);
    }
    // The hit animation skips patterns 4 and 6. The closing 0 already belongs to m_stay, to which
    // the face returns by itself.
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 5, 7, 0}));
    EXPECT_EQ(f->ImageName, "m_stay");

    f->Show("m_run", 1);
    f->FrameCounter = 2;  // the next frame steps
    f->DoMove(0.001f);
    EXPECT_EQ(f->PatternIndex, 8);  // backward: 8 follows 0

    // A throw: the banana leaves on the sixth step, once.
    f->Show("m_throw", 4);
    int frames = 0, bananas = 0;
    while (f->State == 4 && frames < 40) {
        const int n = engine->Count();
        f->DoMove(0.001f);
        ++frames;
        if (engine->Count() > n) {
            ++bananas;
            EXPECT_EQ(f->PatternIndex, 6);
            // A step takes three frames, so the sixth falls on frame 18 when FrameCounter starts
            // at 0 and on frame 16 when it starts at 2.
            EXPECT_GE(frames, 16);
            EXPECT_LE(frames, 18);
        }
    }
    EXPECT_EQ(bananas, 1);
    EXPECT_EQ(f->State, 0);
}

TEST_F(FaceTest, IntroRisesThenShowsBatAndBall) {
    TBita* b = bat(440, 530);
    TBall* ba = ball(480, 518, 0, -3);
    ba->Held = true;
    ba->Visible = ba->Shadow->Visible = false;
    TKibbetFace* f = b->Face;
    EXPECT_EQ(f->Y, 620.0f);
    for (int i = 0; i < 10; ++i) f->DoMove(0.001f);
    EXPECT_EQ(f->Y, 620.0f);  // nothing while invisible
    EXPECT_EQ(f->PatternIndex, 0);
    f->Visible = true;
    std::vector<float> ys;
    while (f->State == 10) {
        f->DoMove(0.001f);
        ys.push_back(f->Y);
    }
    ASSERT_GT(ys.size(), 40u);
    // The face rises three pixels a frame: 37 frames from 620 give 509, the next gives 506, and
    // the one after settles it at 507. The intro state goes on after that, and by its end bat and
    // ball are visible.
    EXPECT_EQ(ys[36], 509.0f);
    EXPECT_EQ(ys[37], 506.0f);
    EXPECT_EQ(ys[38], 507.0f);
    EXPECT_TRUE(b->Body->Visible);
    EXPECT_TRUE(b->Shadow->Visible);
    EXPECT_TRUE(ba->Visible);
    EXPECT_TRUE(ba->Shadow->Visible);
}

TEST_F(FaceTest, BananaLeavesTheFieldPastMinusForty) {
    TPlayerPula* p = new TPlayerPula(engine, 400, -37);
    p->DoMove(0.001f);
    EXPECT_EQ(p->Y, -40.0f);
    EXPECT_FALSE(p->IsDead);
    // The banana climbs three pixels a frame, so it now ends at -40.5. At exactly -40 it still
    // lived.
    p->Y = -37.5f;
    p->DoMove(0.001f);
    EXPECT_TRUE(p->IsDead);
}

}  // namespace
