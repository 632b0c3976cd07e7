/*
 * Checks the bonus capsules from the fall to the end of their effect. A caught capsule changes the
 * bat, the balls or the throwing mode at once, and for most kinds leaves a flying icon; timed
 * kinds also light the fuse and set the tick counters, while money and extra lives pay when the
 * icon arrives. Capsules, icons and fuse fires share state on the form, so the tests compare its
 * counters and flags after single DoMove calls. Random choices are checked by forcing the next
 * draw or by replaying the generator from a saved state.
 */
#include <cmath>

#include "PlayFixture.h"

namespace {

struct BonusesTest : PlayFixture {
    // A capsule whose catch box overlaps the bat at (440, 530).
    TBonus* capsuleOnBat(int Kind) { return new TBonus(engine, 470, 525, Kind); }
    // Dead sprites stay listed until the engine removes them, so they have to be skipped here.
    int alive(const char* Name) {
        int n = 0;
        for (int i = 0; i < engine->Count(); ++i) n += engine->Items(i)->Name == Name && !engine->Items(i)->IsDead;
        return n;
    }
    int fuseLit() {
        int n = 0;
        for (int i = 0; i <= 8; ++i) n += form.FuseFireOn[i];
        return n;
    }
};

// A Duration of 0 marks the kinds that take effect once: they light no fuse and set no ticks. The
// timed kinds light all nine fires.
TEST_F(BonusesTest, CatchOfEveryKind) {
    struct Row {
        int Kind;
        int BatKind;
        bool Timed;
        int Duration;
        const char* BallPicture;
        bool Superball, Bananas;
        int Balls;
    } rows[] = {
        {0, 1, true, 130, "ball", false, false, 1},  {1, 2, true, 140, "ball", false, false, 1},
        {2, 3, true, 150, "ball", false, false, 1},  {3, 0, false, 0, "ball", false, false, 1},
        {4, 0, false, 0, "ball", false, false, 1},   {5, 0, true, 150, "ball2", false, false, 1},
        {6, 0, false, 0, "ball", false, false, 3},   {7, 0, true, 100, "ball", true, false, 1},
        {8, 0, true, 100, "ball", false, true, 1},
    };
    for (const Row& r : rows) {
        form.BallCount = 0;
        form.BonusIconShown = false;
        form.BonusTicksLeft = 0;
        TBita* b = bat();
        TBall* first = ball(300, 300, 1, -3);
        TBonus* c = capsuleOnBat(r.Kind);
        EXPECT_EQ(c->Duration, r.Duration);
        EXPECT_EQ(form.FallingBonuses, 1);
        c->DoMove(0.001f);
        EXPECT_TRUE(c->IsDead) << r.Kind;
        EXPECT_TRUE(c->Face->IsDead) << r.Kind;
        EXPECT_EQ(form.FallingBonuses, 0) << r.Kind;
        EXPECT_EQ(b->Kind, r.BatKind) << r.Kind;
        EXPECT_EQ(form.BonusIconShown, r.Timed) << r.Kind;
        EXPECT_EQ(form.BonusTicksLeft, r.Duration) << r.Kind;
        EXPECT_EQ(fuseLit(), r.Timed ? 9 : 0) << r.Kind;
        if (r.Timed) {
            EXPECT_EQ(form.BonusIcon->Code, r.Kind);
        }
        EXPECT_EQ(first->ImageName, r.BallPicture) << r.Kind;
        EXPECT_EQ(first->Shadow->ImageName, r.BallPicture) << r.Kind;
        EXPECT_EQ(first->Superball, r.Superball) << r.Kind;
        EXPECT_EQ(first->TrailOn, r.Superball) << r.Kind;
        EXPECT_EQ(form.BananasMode, r.Bananas) << r.Kind;
        EXPECT_EQ(form.BallCount, r.Balls) << r.Kind;
        // The capsule and its icon share the name "bonus". With the capsule dead, the one still
        // alive is the icon, and kind 6 has none.
        EXPECT_EQ(alive("bonus"), r.Kind == 6 ? 0 : 1) << r.Kind;  // the icon
        // This holds for money too, since its points come only when the icon has finished its
        // flight.
        EXPECT_EQ(form.Points, 0) << r.Kind;
        // Reset for the next row.
        for (int i = 0; i <= 8; ++i) form.FuseFireOn[i] = false;
        CancelTimedBonus();
        for (int i = 0; i < engine->Count(); ++i) engine->Items(i)->Dead();
        engine->Dead();
        // The icon was removed with the other sprites, so the pointer must not survive into the
        // next row.
        form.BonusIcon = nullptr;
        form.FallingBonuses = 0;
    }
}

TEST_F(BonusesTest, MoneyAndLifePayOnArrival) {
    for (int code : {3, 4}) {
        form.Points = 0;
        form.Lives = 3;
        TBonusImage* icon = new TBonusImage(engine, 470, 525, code);
        EXPECT_FALSE(form.BonusIconShown);
        int frames = 0;
        while (!icon->IsDead && frames < 200) {
            icon->DoMove(0.001f);
            ++frames;
            if (!icon->IsDead) {
                // One sum covers both codes: 0 points and 3 lives until the icon lands, so an
                // early payment of either sort would show.
                EXPECT_EQ(form.Points + form.Lives, 3) << code;
            }
        }
        EXPECT_TRUE(icon->IsDead);
        EXPECT_EQ(form.Points, code == 3 ? 200 : 0);
        EXPECT_EQ(form.Lives, code == 4 ? 4 : 3);
        icon->DoMove(0.001f);  // a second visit before removal pays nothing
        EXPECT_EQ(form.Points, code == 3 ? 200 : 0);
        EXPECT_EQ(form.Lives, code == 4 ? 4 : 3);
    }
}

TEST_F(BonusesTest, TimedIconRestsOnTheFuseAndItsTrailStops) {
    TBonusImage* icon = new TBonusImage(engine, 470, 525, 0);
    ASSERT_TRUE(icon->TrailOn);
    // The same 200 frames in which a money or life icon arrives and dies. A timed icon stays alive
    // and stops with its centre at 83, 475.
    for (int i = 0; i < 200; ++i) icon->DoMove(0.001f);
    EXPECT_FALSE(icon->IsDead);
    EXPECT_EQ(icon->X + icon->PatternWidth() / 2.0, 83.0);
    EXPECT_EQ(icon->Y + icon->PatternHeight() / 2.0, 475.0);
    EXPECT_FALSE(icon->TrailOn);
    EXPECT_EQ(icon->FlySpeed, 0);
    EXPECT_EQ(icon->Shadow->X, icon->X + 3);
}

TEST_F(BonusesTest, TimedCatchReplacesTheRunningOne) {
    TBita* b = bat();
    TBall* held = ball(480, 518, 0, -3);
    capsuleOnBat(2)->DoMove(0.001f);  // magnet
    TBonusImage* first = form.BonusIcon;
    held->Held = true;
    std::vector<TXParticleSystem*> fires;
    // The old fires are kept just for their addresses. Every slot must hold a different system
    // after the second catch, which shows that the fuse was lit anew.
    for (int i = 0; i <= 8; ++i) fires.push_back(form.FuseFires[i].Get());
    // With 40 ticks left over, a result of 100 shows that the new time replaces the old; added up
    // it would be 140.
    form.BonusTicksLeft = 40;

    capsuleOnBat(7)->DoMove(0.001f);  // fireball
    EXPECT_TRUE(first->IsDead);
    EXPECT_NE(form.BonusIcon, first);
    EXPECT_EQ(form.BonusTicksLeft, 100);
    EXPECT_EQ(form.BonusTicksTotal, 100);
    EXPECT_EQ(b->Kind, 0);          // the magnet is undone
    EXPECT_TRUE(held->Held);        // but its ball stays held until fire
    EXPECT_TRUE(held->Superball);
    EXPECT_EQ(fuseLit(), 9);
    for (int i = 0; i <= 8; ++i) {
        EXPECT_NE(form.FuseFires[i].Get(), fires[std::size_t(i)]) << i;
    }

    // Money and three balls leave it running.
    capsuleOnBat(3)->DoMove(0.001f);
    EXPECT_EQ(form.BonusTicksLeft, 100);
    EXPECT_TRUE(held->Superball);
}

TEST_F(BonusesTest, ThreeBallsOnlyFromOneBall) {
    bat();
    TBall* b = ball(300, 300, 1, -3);
    b->SetImageName("ball2");
    b->Superball = true;
    // Speed differs on purpose from the length of the velocity 1, -3, about 3.16. The new balls
    // come out at 4.0, so they are launched from Speed.
    b->Speed = 4.0;
    capsuleOnBat(6)->DoMove(0.001f);
    ASSERT_EQ(form.BallCount, 3);
    for (int i = 1; i <= 2; ++i) {
        TBall* n = form.Balls[i];
        EXPECT_EQ(n->Index, i);
        EXPECT_EQ(n->ImageName, "ball2");
        EXPECT_TRUE(n->Superball);
        EXPECT_TRUE(n->TrailOn);
        EXPECT_NEAR(std::hypot(n->VX, n->VY), 4.0, 1e-9);
        EXPECT_EQ(n->X, b->X);
    }
    // Ball 1 within 30 degrees of straight down, ball 2 of straight up.
    EXPECT_GE(form.Balls[1]->VY, 4.0 * std::cos(30 * DegToRad) - 1e-9);
    EXPECT_LE(form.Balls[2]->VY, -4.0 * std::cos(30 * DegToRad) + 1e-9);

    // With three balls in play another such capsule adds none.
    capsuleOnBat(6)->DoMove(0.001f);
    EXPECT_EQ(form.BallCount, 3);
}

TEST_F(BonusesTest, ThreeBallsDrawsTwoWastedLaunchAngles) {
    bat();
    ball(300, 300, 1, -3);
    const uint32_t before = GameRandom().State;
    capsuleOnBat(6)->DoMove(0.001f);
    TGameRandom replay;
    // The replay must make the same draws in the same order. Two values are drawn and dropped
    // before the one that counts, so removing them would shift every later random result. The
    // third gives 0 to 59, hence an angle of 60 to 119 degrees, which points downward.
    replay.State = before;
    replay.Random(60);
    replay.Random(60);
    const int a1 = replay.Random(60) - 30 + 90;
    EXPECT_NEAR(form.Balls[1]->VX, std::cos(a1 * DegToRad) * form.Balls[0]->Speed, 1e-12);
}

TEST_F(BonusesTest, MissedCapsuleFallsOutAndIsCaughtOnlyInPlay) {
    bat();
    GameState = gsLostLife;
    TBonus* c = capsuleOnBat(0);
    c->DoMove(0.001f);
    EXPECT_FALSE(c->IsDead);  // over the bat, but not in play
    // Three pixels a frame from 525. Outside play the overlap with the bat is ignored, so the
    // capsule falls on until it is past 600.
    EXPECT_EQ(c->Y, 528.0f);
    while (!c->IsDead) c->DoMove(0.001f);
    EXPECT_GT(c->Y, 600.0f);
    EXPECT_EQ(form.FallingBonuses, 0);
    c->DoMove(0.001f);  // visited again before removal: counted once
    EXPECT_EQ(form.FallingBonuses, 0);
    EXPECT_EQ(form.Bat->Kind, 0);
    // The face hangs to the upper left of the catch box.
    EXPECT_EQ(c->Face->X, c->X - 12 + 2);
    EXPECT_EQ(c->Face->Y, c->Y - 8 + 7);
}

TEST_F(BonusesTest, RandomBonusTypeByDifficultyAndLives) {
    struct Row {
        int Difficulty, Lives, R, Kind;
    } rows[] = {
        {0, 3, 0, 0},     {0, 3, 400, 0},   {0, 3, 401, 1},  {0, 3, 805, 4},  {0, 4, 805, 3},
        {0, 3, 1799, 8},  {1, 1, 1203, 4},  {1, 2, 1203, 3}, {1, 1, 1206, 5}, {2, 1, 1401, 4},
        {2, 1, 1403, 5},  {2, 1, 1760, 7},  {2, 1, 1761, 8}, {1, 3, 600, 1},  {1, 3, 601, 2},
    };
    // Each limit belongs to the lower kind: at difficulty 0 a draw of 400 still gives 0 and 401
    // gives 1. The draw for a life turns into money when the player has enough lives: 805 gives
    // kind 4 with 3 lives but kind 3 with 4. At difficulty 1 that already happens with 2 lives.
    for (const Row& r : rows) {
        form.Difficulty = uint8_t(r.Difficulty);
        form.Lives = r.Lives;
        nextRandomGives(1800, r.R);
        EXPECT_EQ(RandomBonusType(), r.Kind) << r.Difficulty << " " << r.R << " lives " << r.Lives;
    }
}

TEST_F(BonusesTest, FuseAndTrailsGoThroughTheirHandles) {
    // With 100 systems alive nothing is lit and no flag is set.
    while (particles->Count() < 100) particles->Spawn("Crush.pss", TPoint2{0, 0});
    // When the manager is full no fire can be had, and its flag has to stay off because the handle
    // behind it is empty.
    LightFuse();
    EXPECT_EQ(fuseLit(), 0);
    TBonusImage* icon = new TBonusImage(engine, 470, 525, 5);
    EXPECT_FALSE(icon->TrailOn);
    for (int i = 0; i < 3; ++i) icon->DoMove(0.001f);  // still flies
    EXPECT_NE(icon->X, 470.0f);

    // Bursts die out; the fuse lights, each fire named for the frame loop.
    for (int i = 0; i < 100; ++i) particles->Update(0.01f);
    ASSERT_EQ(particles->Count(), 0);
    LightFuse();
    EXPECT_EQ(fuseLit(), 9);
    EXPECT_EQ(form.FuseFires[4].Get()->Name, "bfire");
    // A fire the manager dropped is forgotten when the fuse is relit.
    form.FuseFires[4].Get()->Stop(true);
    particles->Update(0.01f);
    LightFuse();
    EXPECT_EQ(fuseLit(), 9);
    // Relighting stops the eight remaining old fires but does not remove them at once, so they are
    // still counted beside the nine new ones.
    EXPECT_EQ(particles->Count(), 9 + 8);  // eight old fires still burn out
}

}  // namespace
