#include <cmath>
#include <random>

#include "PlayFixture.h"

namespace {

struct BlocksTest : PlayFixture {
    // A ball just below the block, overlapping its bottom by 2 pixels, moving up into it.
    TBall* ballUnder(const TBlock& B, double VX = 0, double VY = -3) {
        return ball(B.X + 12, B.Y + 18, VX, VY);
    }
    // Still listed and not dead; a freed sprite is not dereferenced.
    bool standing(const TSprite* S) {
        for (int i = 0; i < engine->Count(); ++i)
            if (engine->Items(i) == S) return !S->IsDead;
        return false;
    }
    int count(const char* Name) {
        int n = 0;
        for (int i = 0; i < engine->Count(); ++i) n += engine->Items(i)->Name == Name && !engine->Items(i)->IsDead;
        return n;
    }
};

TEST_F(BlocksTest, DamageByPictureAndSuperball) {
    struct Row {
        int Kind;
        const char* BallPicture;
        bool Superball;
        int HitsToBreak;  // 0: never breaks
        std::vector<std::string> Pictures;  // after each hit
    } rows[] = {
        {9, "ball", false, 1, {"block1"}},
        {1, "ball", false, 2, {"block_n22", "block_n22"}},
        {1, "ball2", false, 1, {"block_n2"}},
        {2, "ball", false, 4, {"block_n52", "block_n53", "block_n54", "block_n54"}},
        {2, "ball2", false, 2, {"block_n53", "block_n53"}},
        {2, "ball", true, 1, {"block_n51"}},
        {3, "ball", false, 0, {"gold", "gold", "gold", "gold", "gold", "gold"}},
        {3, "ball", true, 1, {"gold"}},
    };
    for (const Row& r : rows) {
        form.BallCount = 0;
        TBlock* bl = new TBlock(engine, r.Kind, 300, 100);
        TBall* b = ballUnder(*bl);
        b->SetImageName(r.BallPicture);
        b->Superball = r.Superball;
        int hits = 0;
        for (std::size_t i = 0; i < r.Pictures.size(); ++i) {
            b->VY = -3;
            b->HitThisFrame = false;
            bl->DoMove(0.001f);
            EXPECT_TRUE(b->HitThisFrame) << r.Kind;
            EXPECT_EQ(bl->ImageName, r.Pictures[i]) << r.Kind << " hit " << i;
            ++hits;
            if (bl->IsDead) break;
        }
        EXPECT_EQ(bl->IsDead, r.HitsToBreak != 0) << r.Kind << r.BallPicture;
        if (r.HitsToBreak) {
            EXPECT_EQ(hits, r.HitsToBreak) << r.Kind << r.BallPicture;
        }
        if (r.Kind == 3 && !r.Superball) {
            EXPECT_EQ(bl->HitPoints, 5000);
        }
        EXPECT_DOUBLE_EQ(b->VY, r.Superball ? -3.0 : 3.0) << "superballs pass on";
        engine->Dead();
    }
}

TEST_F(BlocksTest, ThreePixelReflectionRule) {
    struct Row {
        double DX, DY;  // ball top-left relative to the block's
        double VX, VY;
        bool FlipX, FlipY;
    } rows[] = {
        {12, 18, 0.5, -3, false, true},   // 2 px into the bottom edge
        {12, -10, 0.5, 3, false, true},   // 2 px into the top edge
        {-10, 4, 3, 0.5, true, false},    // 2 px into the left edge
        {35, 4, -3, 0.5, true, false},    // 2 px into the right edge
        {-10, -10, 2, 2, true, true},     // a corner reverses both
        {12, 4, 0.5, -3, false, false},   // deeper than 3 px on both axes: neither
    };
    for (const Row& r : rows) {
        form.BallCount = 0;
        TBlock* bl = new TBlock(engine, 1, 300, 100);
        TBall* b = ball(300 + r.DX, 100 + r.DY, r.VX, r.VY);
        bl->DoMove(0.001f);
        EXPECT_EQ(b->VX, r.FlipX ? -r.VX : r.VX) << r.DX << "," << r.DY;
        EXPECT_EQ(b->VY, r.FlipY ? -r.VY : r.VY) << r.DX << "," << r.DY;
        EXPECT_EQ(bl->HitPoints, 5) << r.DX << "," << r.DY;
        EXPECT_EQ(b->X, float(300 + r.DX));  // position unchanged
    }
}

TEST_F(BlocksTest, OncePerFrameAndOnlyWhenApproaching) {
    // One ball touching two blocks: only the first block that tests it counts.
    TBlock* a = new TBlock(engine, 9, 300, 100);
    TBlock* c = new TBlock(engine, 9, 337, 100);
    TBall* b = ball(330, 118, 0, -3);
    engine->Move(0.001f);  // the blocks test first, then the ball clears its flag
    EXPECT_EQ(int(a->IsDead) + int(c->IsDead), 1);
    EXPECT_DOUBLE_EQ(b->VY, 3.0);
    EXPECT_FALSE(b->HitThisFrame);

    // Moving away from the centre: neither reflected nor damaged.
    TBlock* d = new TBlock(engine, 1, 300, 300);
    TBall* away = ball(312, 318, 0, 3);
    d->DoMove(0.001f);
    EXPECT_EQ(d->HitPoints, 15);
    EXPECT_DOUBLE_EQ(away->VY, 3.0);
    EXPECT_FALSE(away->HitThisFrame);
}

TEST_F(BlocksTest, TwoBallsOneBlock) {
    // A two-hit block: both balls reflect and both hits count.
    TBlock* bl = new TBlock(engine, 2, 300, 100);
    TBall* b1 = ballUnder(*bl);
    TBall* b2 = ball(bl->X + 20, bl->Y + 18, 0, -3);
    bl->DoMove(0.001f);
    EXPECT_EQ(bl->HitPoints, 15);
    EXPECT_DOUBLE_EQ(b1->VY, 3.0);
    EXPECT_DOUBLE_EQ(b2->VY, 3.0);

    // A one-hit block: the second ball passes on without reflecting.
    form.BallCount = 0;
    TBlock* one = new TBlock(engine, 9, 300, 300);
    TBall* c1 = ballUnder(*one);
    TBall* c2 = ball(one->X + 20, one->Y + 18, 0, -3);
    one->DoMove(0.001f);
    EXPECT_TRUE(one->IsDead);
    EXPECT_DOUBLE_EQ(c1->VY, 3.0);
    EXPECT_DOUBLE_EQ(c2->VY, -3.0);
    EXPECT_FALSE(c2->HitThisFrame);
}

TEST_F(BlocksTest, GoldReflectsWithoutResettingTheIdleCount) {
    TBita* b = bat();
    b->IdleFrames = 500;
    TBlock* gold = new TBlock(engine, 3, 300, 100);
    TBall* ba = ballUnder(*gold);
    gold->DoMove(0.001f);
    EXPECT_EQ(b->IdleFrames, 500);
    EXPECT_DOUBLE_EQ(ba->VY, 3.0);
    TBlock* plain = new TBlock(engine, 1, 300, 300);
    ball(plain->X + 12, plain->Y + 30, 0, 3);  // overlapping and moving away still counts as touching
    ballUnder(*plain);
    plain->DoMove(0.001f);
    EXPECT_EQ(b->IdleFrames, 0);
    EXPECT_EQ(form.GoldBlocks, 1);
    EXPECT_EQ(form.BlocksLeft, 1);
}

TEST_F(BlocksTest, DropChanceAndTheLastTwoBlocks) {
    form.BonusChance = 1.0;  // every draw below 1000 drops
    struct Row {
        int Kind;
        int BlocksLeft;  // before the explosion, this block counted
        int Falling;
        bool Drops;
    } rows[] = {
        {9, 3, 0, true}, {9, 2, 0, false}, {3, 5, 0, false}, {9, 5, 1, false},
    };
    for (const Row& r : rows) {
        TBlock* bl = new TBlock(engine, r.Kind, 300, 100);
        form.BlocksLeft = r.BlocksLeft;
        form.FallingBonuses = r.Falling;
        const uint32_t before = GameRandom().State;
        bl->Explode();
        EXPECT_EQ(count("bonus") == 1, r.Drops) << r.Kind << " " << r.BlocksLeft;
        // One draw per explosion, gold included, and one more for the kind of a capsule.
        TGameRandom replay;
        replay.State = before;
        replay.Random(1000);
        if (r.Drops) replay.Random(1800);
        EXPECT_EQ(GameRandom().State, replay.State);
        for (int i = 0; i < engine->Count(); ++i)
            if (auto* c = dynamic_cast<TBonus*>(engine->Items(i))) c->Remove();
        engine->Dead();
    }
    form.BonusChance = 0.0;
    TBlock* bl = new TBlock(engine, 9, 300, 100);
    form.BlocksLeft = 10;
    bl->Explode();
    EXPECT_EQ(count("bonus"), 0);
}

TEST_F(BlocksTest, LastBreakableBlockClearsTheStageWithGoldLeft) {
    new TBlock(engine, 3, 200, 100);
    TBlock* a = new TBlock(engine, 9, 300, 100);
    TBlock* b = new TBlock(engine, 14, 337, 100);
    EXPECT_EQ(form.BlocksLeft, 2);
    a->Hit(10);
    EXPECT_FALSE(form.LevelCleared);
    EXPECT_EQ(form.Points, 10);
    b->Hit(10);
    b->Hit(10);  // a dead block takes nothing more
    b->Explode();
    EXPECT_TRUE(form.LevelCleared);
    EXPECT_EQ(form.BlocksLeft, 0);
    EXPECT_EQ(form.Points, 50);
}

TEST_F(BlocksTest, BombChainAdvancesOneRingPerFrame) {
    // Four bomb blocks in a row, a gold block and a plain block beside them.
    std::vector<TBlock*> bombs;
    for (int i = 0; i < 4; ++i) bombs.push_back(new TBlock(engine, 19 + i, 209 + 37 * i, 100));
    TBlock* gold = new TBlock(engine, 3, 209 + 37 * 4, 100);
    TBlock* below = new TBlock(engine, 9, 209, 120);
    TBlock* far = new TBlock(engine, 9, 209 + 37 * 6, 100);
    EXPECT_EQ(count("bomb"), 4);
    bombs[0]->Hit(10);
    EXPECT_EQ(count("bomb"), 3);
    for (int frame = 1; frame <= 4; ++frame) {
        PlayFrame(form);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(standing(bombs[std::size_t(i)]), i > frame) << frame << " " << i;
        if (frame == 1) {
            EXPECT_FALSE(standing(below));
        }
    }
    PlayFrame(form);
    ASSERT_TRUE(standing(gold));
    EXPECT_EQ(gold->Red, 244);  // only tinted
    EXPECT_EQ(gold->HitPoints, 5000);
    EXPECT_TRUE(standing(far));
    EXPECT_EQ(form.Points, 4 * 50 + 10);  // each block counted once
    EXPECT_EQ(form.BlocksLeft, 1);
    EXPECT_EQ(count("shadow"), 0);  // the probes are gone
}

// One probe marks for the probes that follow it; the blocks it marks are those
// each probe would find on its own, on cell edges and far out as well.
TEST_F(BlocksTest, ProbesMarkExactlyTheBlocksUnderTheirPoints) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> jitter(-60.f, 60.f), any(-300.f, 1100.f);
    std::vector<TBlock*> blocks;
    for (int i = 0; i < 200; ++i) blocks.push_back(new TBlock(engine, 9, any(rng), any(rng)));
    for (float edge : {-64.f, -0.5f, 0.f, 63.5f, 64.f, 127.99f, 128.f})
        blocks.push_back(new TBlock(engine, 9, edge, edge));
    for (float far : {3e9f, -3e9f, 1e20f, -1e20f}) blocks.push_back(new TBlock(engine, 9, far, 100));
    std::vector<TBombPart*> probes;
    for (TBlock* b : blocks)
        for (int k = 0; k < 3; ++k) probes.push_back(new TBombPart(engine, b->X + jitter(rng), b->Y + jitter(rng)));
    probes.push_back(new TBombPart(engine, 1e20, 100));
    probes.push_back(new TBombPart(engine, -3e9 + 10, 105));
    auto under = [](const TBlock& B, const TBombPart& P) {
        const double dx = double(B.X) - P.X, dy = double(B.Y) - P.Y;
        return std::sqrt(dx * dx + dy * dy) < 50 && B.X <= P.X && P.X <= B.X + B.PatternWidth() && B.Y <= P.Y &&
               P.Y <= B.Y + B.PatternHeight();
    };
    int marked = 0;
    engine->Items(0)->DoMove(0);
    for (TBlock* b : blocks) {
        bool expected = false;
        for (TBombPart* p : probes) expected = expected || under(*b, *p);
        EXPECT_EQ(b->Red, expected ? 244 : 255) << b->X << " " << b->Y;
        marked += expected;
    }
    EXPECT_GT(marked, 50);
    for (TBombPart* p : probes) EXPECT_TRUE(p == engine->Items(0) || p->Marked);
}

TEST_F(BlocksTest, BananaShotIsUsedUp) {
    for (int kind : {3, 9}) {
        TBlock* bl = new TBlock(engine, kind, 300, 100);
        TPlayerPula* p = new TPlayerPula(engine, 310, 110);
        bl->DoMove(0.001f);
        EXPECT_EQ(p->X, 900.0f) << kind;
        EXPECT_EQ(bl->IsDead, kind == 9) << kind;
        p->DoMove(0.001f);
        EXPECT_TRUE(p->IsDead);
        engine->Dead();
    }
}

TEST_F(BlocksTest, BombBobsAroundTheMiddleAndGoldExplodesAtStageComplete) {
    TBlock* bl = new TBlock(engine, 20, 300, 100);
    float lo = 1e9f, hi = -1e9f;
    GameState = gsPause;
    for (int i = 0; i < 72; ++i) {
        bl->DoMove(0.001f);
        lo = std::min(lo, bl->Bomb->Y);
        hi = std::max(hi, bl->Bomb->Y);
    }
    EXPECT_FLOAT_EQ(lo, 100 + 10 - 7 - 3);
    EXPECT_FLOAT_EQ(hi, 100 + 10 - 7 + 3);
    EXPECT_EQ(bl->BobAngle, 0);
    EXPECT_EQ(bl->Bomb->X, 303.0f);

    TBlock* gold = new TBlock(engine, 3, 400, 100);
    GameState = gsStageComplete;
    form.StateCounter = 39;
    gold->DoMove(0.001f);
    EXPECT_FALSE(gold->IsDead);
    form.StateCounter = 40;
    gold->DoMove(0.001f);
    EXPECT_TRUE(gold->IsDead);
}

}  // namespace
