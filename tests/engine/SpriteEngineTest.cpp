#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "GfxSprite.h"

namespace {

// A sprite that logs its passes and can run an action inside its move.
struct LogSprite : TSprite {
    LogSprite(TSpriteEngine* E, std::string Tag, int Depth, std::vector<std::string>* Log)
        : TSprite(E), Log(Log) {
        Name = std::move(Tag);
        SetZ(Depth);
    }
    ~LogSprite() override {
        if (Log) Log->push_back("free " + Name);
    }
    void DoMove(float) override {
        if (Log) Log->push_back("move " + Name);
        if (OnMove) OnMove();
    }
    void DoDraw() override {
        if (Log) Log->push_back("draw " + Name);
    }
    std::vector<std::string>* Log;
    std::function<void()> OnMove;
};

std::vector<std::string> names(const TSpriteEngine& e) {
    std::vector<std::string> out;
    for (int i = 0; i < e.Count(); ++i) out.push_back(e.Items(i)->Name);
    return out;
}

using V = std::vector<std::string>;

}  // namespace

TEST(SpriteEngine, InsertsByDepthNewestFirstAmongEqual) {
    TSpriteEngine e;
    new LogSprite(&e, "a1", 1, nullptr);
    new LogSprite(&e, "a10", 10, nullptr);
    new LogSprite(&e, "a100", 100, nullptr);
    new LogSprite(&e, "b10", 10, nullptr);
    new LogSprite(&e, "c5", 5, nullptr);
    new LogSprite(&e, "d5", 5, nullptr);
    EXPECT_EQ(names(e), (V{"a1", "d5", "c5", "b10", "a10", "a100"}));

    // SetZ with the current depth keeps the place; a new depth goes in front of equals.
    e.Items(4)->SetZ(10);
    EXPECT_EQ(e.Items(4)->Name, "a10");
    e.Items(0)->SetZ(5);
    EXPECT_EQ(names(e), (V{"a1", "d5", "c5", "b10", "a10", "a100"}));  // a1 now at 5, first of the fives
    EXPECT_EQ(e.Items(0)->Z, 5);

    EXPECT_EQ(e.Items(-1), nullptr);
    EXPECT_EQ(e.Items(e.Count()), nullptr);
}

TEST(SpriteEngine, EqualDepthsDrawInReverseCreationOrder) {
    V log;
    TSpriteEngine e;
    for (const char* n : {"first", "second", "third"}) new LogSprite(&e, n, 5, &log);
    e.Draw();
    EXPECT_EQ(log, (V{"draw third", "draw second", "draw first"}));
}

TEST(SpriteEngine, PassTakesItsCountOnce) {
    // A sprite created during a move pass before the current position makes the
    // visited sprite come round again and pushes the last one out of this pass.
    V log;
    TSpriteEngine e;
    auto* a = new LogSprite(&e, "a", 1, &log);
    new LogSprite(&e, "b", 2, &log);
    new LogSprite(&e, "c", 3, &log);
    bool spawned = false;
    a->OnMove = [&] {
        if (!spawned) {
            spawned = true;
            new LogSprite(&e, "n", 0, &log);
        }
    };
    e.Move(0);
    EXPECT_EQ(log, (V{"move a", "move a", "move b"}));

    // Landing after the current position but before N: the new sprite is visited.
    log.clear();
    TSpriteEngine e2;
    auto* p = new LogSprite(&e2, "p", 1, &log);
    new LogSprite(&e2, "q", 3, &log);
    spawned = false;
    p->OnMove = [&] {
        if (!spawned) {
            spawned = true;
            new LogSprite(&e2, "n", 2, &log);
        }
    };
    e2.Move(0);
    EXPECT_EQ(log, (V{"move p", "move n"}));
}

TEST(SpriteEngine, DeadSpritesStayUntilTheRemovalPass) {
    V log;
    TSpriteEngine e;
    auto* a = new LogSprite(&e, "a", 1, &log);
    auto* b = new LogSprite(&e, "b", 2, &log);
    auto* c = new LogSprite(&e, "c", 3, &log);
    b->OnMove = [&] { b->Dead(); };
    e.Move(0);
    b->Dead();  // twice: queued once
    EXPECT_TRUE(b->IsDead);
    EXPECT_EQ(e.DeadList.size(), 1u);
    e.Draw();
    EXPECT_EQ(log, (V{"move a", "move b", "move c", "draw a", "draw b", "draw c"}));

    log.clear();
    c->Dead();
    a->Dead();
    e.Dead();
    // The last queued is freed first; each leaves both lists.
    EXPECT_EQ(log, (V{"free a", "free c", "free b"}));
    EXPECT_EQ(e.Count(), 0);
    EXPECT_TRUE(e.DeadList.empty());
}

TEST(SpriteEngine, DestroyFreesLastFirst) {
    V log;
    {
        TSpriteEngine e;
        new LogSprite(&e, "a", 1, &log);
        new LogSprite(&e, "b", 2, &log);
    }
    EXPECT_EQ(log, (V{"free b", "free a"}));
}

namespace {

struct HitSprite : TSprite {
    HitSprite(TSpriteEngine* E, std::string Tag, std::vector<std::string>* Log) : TSprite(E), Log(Log) {
        Name = std::move(Tag);
        CanCollision = true;
    }
    void OnCollision(TSprite* Other) override { Log->push_back(Name + ">" + Other->Name); }
    std::vector<std::string>* Log;
};

}  // namespace

TEST(SpriteEngine, CollisionShapes) {
    V log;
    TSpriteEngine e;
    auto* a = new HitSprite(&e, "a", &log);
    auto* b = new HitSprite(&e, "b", &log);

    // Circles: touching does not collide.
    a->CollideRadius = b->CollideRadius = 5;
    a->CollidePos = {0, 0};
    b->CollidePos = {10, 0};
    a->Collision(b);
    EXPECT_FALSE(a->Collisioned);
    b->CollidePos = {9.99f, 0};
    a->Collision(b);
    EXPECT_TRUE(a->Collisioned);
    EXPECT_EQ(log, (V{"a>b", "b>a"}));

    // Rectangles sharing an edge do not collide; overlapping ones do.
    a->CollideMode = 1;
    a->CollideRect = {0, 0, 10, 10};
    b->CollideRect = {10, 0, 20, 10};
    a->CollisionTest(b);
    EXPECT_FALSE(a->Collisioned);
    b->CollideRect = {9, 0, 20, 10};
    a->CollisionTest(b);
    EXPECT_TRUE(a->Collisioned);

    // Quads: only the corners of Other are tested against this quad.
    a->CollideMode = b->CollideMode = 2;
    a->CollideQuad = QuadFromBounds(0, 0, 100, 100);
    b->CollideQuad = QuadFromBounds(40, 40, 10, 10);
    a->CollisionTest(b);
    EXPECT_TRUE(a->Collisioned);
    b->CollisionTest(a);
    EXPECT_FALSE(b->Collisioned);

    // A dead sprite or one without CanCollision never collides.
    b->CanCollision = false;
    a->CollisionTest(b);
    EXPECT_FALSE(a->Collisioned);
    b->CanCollision = true;
    b->Dead();
    a->CollisionTest(b);
    EXPECT_FALSE(a->Collisioned);
}

TEST(SpriteEngine, CollisionPassAsksEachPairOnceFromTheLowerPosition) {
    V log;
    TSpriteEngine e;
    auto* a = new HitSprite(&e, "a", &log);
    auto* b = new HitSprite(&e, "b", &log);
    auto* c = new HitSprite(&e, "c", &log);
    (void)a;
    (void)b;
    c->CanCollision = false;
    // All circles at the origin with radius 1: every enabled pair meets.
    for (int i = 0; i < e.Count(); ++i) e.Items(i)->CollideRadius = 1;
    e.Collision();
    // List order is newest first among equal depths: c, b, a.
    EXPECT_EQ(log, (V{"b>a", "a>b"}));
}
