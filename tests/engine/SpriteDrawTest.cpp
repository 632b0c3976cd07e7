/*
 * Checks what a sprite sends to the canvas and how an animated sprite picks its pattern. The
 * drawing tests register pictures, place sprites in an engine, draw one at a time and inspect the
 * recorded commands. The animation tests need no canvas: they step DoMove by 0.001 and read the
 * position, pattern and flags. Sprites are created with new and belong to their engine, which
 * frees them when it is destroyed.
 */
#include <gtest/gtest.h>

#include "GfxSprite.h"

namespace {

// Members are destroyed in reverse order, so the engine and its sprites go before the canvas and
// images they point to.
struct SpriteDraw : ::testing::Test {
    TGfxImages images;
    TGfxCanvas canvas;
    TSpriteEngine engine;

    SpriteDraw() {
        engine.Images = &images;
        engine.SetCanvas(&canvas);
        canvas.Recording = true;
    }
    TGfxImage* addImage(const std::string& Name, int W, int H) {
        TGfxImage* img = images.Add();
        img->Name = Name;
        img->PatternSize = {W, H};
        // The visible size differs from the pattern size by 2 and 1, so a query that returns the
        // wrong one is noticed.
        img->VisibleSize = {W - 2, H - 1};
        return img;
    }
    TSprite* sprite(const std::string& Image, float X, float Y) {
        auto* s = new TSprite(&engine);
        s->SetImageName(Image);
        s->X = X;
        s->Y = Y;
        return s;
    }
    // Draws one sprite alone and returns what was recorded.
    std::vector<TCanvasCommand> drawOnly(TSprite* S) {
        canvas.Recorded.clear();
        S->DoDraw();
        canvas.Discard();
        return canvas.Recorded;
    }
};

}  // namespace

// A sprite exactly on a limit is not drawn. The near limits lie 100 plus the pattern size outside
// zero: -150 for width 50 and -120 for height 20.
TEST_F(SpriteDraw, VisibleAreaCullAtItsExactEdges) {
    addImage("wide", 50, 20);
    struct Case {
        float X;
        bool Drawn;
    } cases[] = {{-150.0f, false}, {-149.5f, true}, {4400.0f, false}, {4399.5f, true}};
    for (const Case& c : cases) {
        TSprite* s = sprite("wide", c.X, 100);
        EXPECT_EQ(drawOnly(s).size(), c.Drawn ? 1u : 0u) << "X = " << c.X;
    }
    // The vertical edges use the pattern height.
    EXPECT_EQ(drawOnly(sprite("wide", 0, -120)).size(), 0u);
    EXPECT_EQ(drawOnly(sprite("wide", 0, -119.5f)).size(), 1u);
}

// The offset is added before the cut: 10.5 + 0.75 = 11.25 gives 11, where cutting each part first
// would give 10. Cutting also turns -0.5 into 0, where rounding down would give -1.
TEST_F(SpriteDraw, PositionsAreCutTowardZero) {
    addImage("dot", 4, 4);
    struct Case {
        float X, OffsetX, Drawn;
    } cases[] = {{10.9f, 0, 10}, {-0.5f, 0, 0}, {-1.5f, 0, -1}, {10.0f, 0.75f, 10}, {10.5f, 0.75f, 11}};
    for (const Case& c : cases) {
        TSprite* s = sprite("dot", c.X, 0);
        s->OffsetX = c.OffsetX;
        auto rec = drawOnly(s);
        ASSERT_EQ(rec.size(), 1u);
        EXPECT_EQ(rec[0].X, c.Drawn) << "X = " << c.X;
    }
}

// Mode 0 looks up the name with ImageIndex appended, here k1el2. Mode 1 uses the name alone, and
// mode 2 draws nothing.
TEST_F(SpriteDraw, PictureKeyByImageNameMode) {
    TGfxImage* k1el2 = addImage("k1el2", 8, 8);
    TGfxImage* k1el = addImage("K1EL", 8, 8);
    TSprite* s = sprite("k1el", 0, 0);
    s->ImageIndex = 2;
    s->ImageNameMode = 0;
    auto rec = drawOnly(s);
    ASSERT_EQ(rec.size(), 1u);
    EXPECT_EQ(rec[0].Image, k1el2);
    s->ImageNameMode = 1;
    rec = drawOnly(s);
    ASSERT_EQ(rec.size(), 1u);
    EXPECT_EQ(rec[0].Image, k1el);  // case-insensitive
    s->ImageNameMode = 2;
    EXPECT_TRUE(drawOnly(s).empty());

    // Unknown pictures draw nothing and have size 0; the size queries ignore ImageIndex.
    EXPECT_EQ(s->PatternWidth(), 8);
    EXPECT_EQ(s->VisibleWidth(), 6);
    EXPECT_EQ(s->VisibleHeight(), 7);
    s->SetImageName("missing");
    s->ImageNameMode = 1;
    EXPECT_TRUE(drawOnly(s).empty());
    EXPECT_EQ(s->PatternWidth() + s->PatternHeight() + s->VisibleWidth() + s->VisibleHeight(), 0);

    s->SetImageName("k1el");
    // Name and mode are valid again, so only Visible can stop this draw.
    s->Visible = false;
    EXPECT_TRUE(drawOnly(s).empty());
}

TEST_F(SpriteDraw, DrawModesUseTheirCanvasCalls) {
    addImage("pic", 16, 16);
    TSprite* s = sprite("pic", 20.7f, 30.2f);
    s->PatternIndex = 3;
    s->DrawFx = fxOpaque;
    struct Case {
        int Mode;
        const char* Op;
    } cases[] = {{0, "DrawEx"}, {1, "DrawRotEx"}, {2, "DrawExColors"}, {3, "DrawQuad"}, {4, "DrawQuad"}, {5, "DrawEx"}};
    for (const Case& c : cases) {
        s->SetDrawMode(c.Mode);
        auto rec = drawOnly(s);
        ASSERT_EQ(rec.size(), 1u) << c.Mode;
        EXPECT_EQ(rec[0].Op, c.Op);
        EXPECT_EQ(rec[0].Pattern, 3);
        EXPECT_EQ(rec[0].Effect, fxOpaque);
        // Modes 3 and 4 draw quads and take no position from X and Y, so they are left out here.
        if (c.Mode < 3 || c.Mode == 5) {
            EXPECT_EQ(rec[0].X, 20.0f);
            EXPECT_EQ(rec[0].Y, 30.0f);
        }
    }
    // The quad modes use the quad corners, not X and Y.
    s->SetDrawMode(3);
    s->QuadX1 = 5.9f;
    s->QuadY1 = -2.5f;
    auto rec = drawOnly(s);
    // Quad corners are cut toward zero as well: 5.9 gives 5 and -2.5 gives -2.
    EXPECT_EQ(rec[0].X, 5.0f);
    EXPECT_EQ(rec[0].Y, -2.0f);

    // A mode above the known ones falls back to 0, but -1 is stored as it is and draws nothing.
    s->SetDrawMode(7);
    EXPECT_EQ(s->DrawMode, 0);
    s->SetDrawMode(-1);
    EXPECT_EQ(s->DrawMode, -1);
    EXPECT_TRUE(drawOnly(s).empty());
}

TEST_F(SpriteDraw, AssignCopiesFieldsAndDepth) {
    addImage("pic", 16, 16);
    TSprite* a = sprite("pic", 1, 2);
    a->SetZ(7);
    a->Alpha = 9;
    // Marks the source only. It stays in the engine's list until the removal pass, so it can still
    // be copied, and the copy must not take over the mark.
    a->Dead();
    TSprite* b = sprite("other", 0, 0);
    b->Assign(*a);
    EXPECT_EQ(b->ImageName, "pic");
    EXPECT_EQ(b->Alpha, 9);
    EXPECT_EQ(b->Z, 7);
    EXPECT_FALSE(b->IsDead);
    EXPECT_EQ(engine.Items(0), b);  // re-inserted in front of the equal depth
}

namespace {

// One run of DoMove calls and the state expected after the last. With a step of 0.001, Speed 300
// moves the position by 0.3 per call.
struct AnimCase {
    const char* Label;
    uint8_t Mode;
    bool Looped;
    float Start, Speed;
    int Steps;
    int Pattern;
    bool Animating, Ended;
};

}  // namespace

TEST(AnimatedSprite, PlayModes) {
    const AnimCase cases[] = {
        // Forward 0..7 at 0.3 a frame: 27 frames pass 8.0, wrap to 0 and mark the end.
        {"forward before end", 0, true, 0, 300, 26, 7, true, false},
        {"forward wrap", 0, true, 0, 300, 27, 0, true, true},
        {"forward not looped", 0, false, 0, 300, 27, 7, false, true},
        // A big step from 7.5 past 9 wraps without marking the end.
        {"forward big step", 0, true, 7.5f, 2000, 1, 0, true, false},
        // Backward from 0.2 by 0.3 wraps to the last pattern.
        {"backward wrap", 1, true, 0.2f, 300, 1, 7, true, false},
        {"backward not looped", 1, false, 0.2f, 300, 1, 0, false, false},
    };
    // Each case gets its own engine, so no sprite or flag carries over. After 26 calls the
    // position is about 7.8 and shows 7; call 27 brings it to about 8.1, past the end.
    for (const AnimCase& c : cases) {
        TSpriteEngine e;
        auto* s = new TAnimatedSprite(&e);
        s->AnimCount = 8;
        s->AnimPos = c.Start;
        s->AnimSpeed = c.Speed;
        s->AnimLooped = c.Looped;
        s->AnimPlayMode = c.Mode;
        for (int i = 0; i < c.Steps; ++i) s->DoMove(0.001f);
        EXPECT_EQ(s->PatternIndex, c.Pattern) << c.Label;
        // The animation writes the same number to ImageIndex, which matters for pictures that are
        // looked up by name plus index.
        EXPECT_EQ(s->ImageIndex, c.Pattern) << c.Label;
        EXPECT_EQ(s->DoAnimate, c.Animating) << c.Label;
        EXPECT_EQ(s->AnimEnded, c.Ended) << c.Label;
    }
}

// The wrap needs a position beyond start plus count. 7 + 1 lands exactly on 8, so it stays and
// pattern 8 is shown for this frame.
TEST(AnimatedSprite, ForwardPositionAtEndIsNotWrapped) {
    TSpriteEngine e;
    auto* s = new TAnimatedSprite(&e);
    s->AnimCount = 8;
    s->AnimPos = 7;
    s->AnimSpeed = 1000;
    s->DoMove(0.001f);
    EXPECT_EQ(s->AnimPos, 8.0f);
    EXPECT_EQ(s->PatternIndex, 8);
    EXPECT_FALSE(s->AnimEnded);
}

TEST(AnimatedSprite, PingPongNotLoopedMakesOneTrip) {
    TSpriteEngine e;
    auto* s = new TAnimatedSprite(&e);
    s->SetAnimSimple("x", 0, 4, 1000, false, 2);
    std::vector<int> shown;
    // The limit of 20 ends the loop even if the animation never stops by itself.
    for (int i = 0; i < 20 && s->DoAnimate; ++i) {
        s->DoMove(0.001f);
        shown.push_back(s->PatternIndex);
    }
    // Out to End (4, one past the run) and back to the start, then stop.
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 3, 4, 5, 4, 3, 2, 1, 0}));
    EXPECT_FALSE(s->DoAnimate);
    // Both turn flags are cleared once the trip is over.
    EXPECT_FALSE(s->AnimReachedEnd);
    EXPECT_FALSE(s->AnimReachedStart);
}

TEST(AnimatedSprite, PingPongLoopedTurnsAtTheLastPattern) {
    TSpriteEngine e;
    auto* s = new TAnimatedSprite(&e);
    s->SetAnimSimple("x", 0, 3, 1000, true, 2);
    std::vector<int> shown;
    for (int i = 0; i < 8; ++i) {
        s->DoMove(0.001f);
        shown.push_back(s->PatternIndex);
    }
    // With the run 0 to 2, the looped form turns at 3 and at -1, one step outside on either side,
    // and keeps animating.
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 3, 2, 1, 0, -1, 0}));
    EXPECT_TRUE(s->DoAnimate);
}

TEST(AnimatedSprite, FrozenAndStartChanges) {
    TSpriteEngine e;
    auto* s = new TAnimatedSprite(&e);
    s->AnimCount = 8;
    s->AnimSpeed = 1000;
    s->PatternIndex = 5;
    // With Moved off, DoMove leaves the position alone and does not overwrite the pattern set by
    // hand.
    s->Moved = false;
    s->DoMove(0.001f);
    EXPECT_EQ(s->AnimPos, 0.0f);
    EXPECT_EQ(s->PatternIndex, 5);

    s->AnimPos = 2.5f;
    // Setting the start it already has keeps the position, while a new start moves the position
    // there.
    s->SetAnimStart(0);
    EXPECT_EQ(s->AnimPos, 2.5f);
    s->SetAnimStart(3);
    EXPECT_EQ(s->AnimStart, 3);
    EXPECT_EQ(s->AnimPos, 3.0f);
}
