/*
 * Checks the stage scenery sprites one behaviour at a time: movement is driven by calling DoMove
 * by hand, and drawing is judged from the commands the recording canvas keeps. The sprites are
 * built straight into the fixture's engine, so a test decides exactly how many passes each one
 * gets. Waterfalls need particle updates between their spawn and the draw, because without living
 * particles there is nothing of them to check. Where a value is random, the generator's state is
 * set right before the constructor that draws from it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "SceneryFixture.h"

namespace {

using Scenery = SceneryFixture;

// The jump to 800 depends on X being equal to -800 after the step, not on having passed it. From
// -799.5 the step gives exactly -800, so X becomes 800, while -799.7 goes to -800.2 and simply
// keeps going left. Start positions therefore have to be multiples of 0.5.
TEST_F(Scenery, SkyScrollsHalfAPixelAndWrapsOnlyAtExactlyMinus800) {
    struct Case {
        float From, To;
    } cases[] = {
        {-799.5f, 800.0f},   // reaches -800 and jumps in the same pass
        {-799.0f, -799.5f},  //
        {0.0f, -0.5f},       //
        {-799.7f, -800.2f},  // off the half-pixel grid: passes -800 without the jump
        {800.0f, 799.5f},
    };
    for (const Case& c : cases) {
        TSky* s = new TSky(engine, c.From, 0);
        s->DoMove(0.001f);
        EXPECT_EQ(s->X, c.To) << "from " << c.From;
    }
}

TEST_F(Scenery, StageSkyStripsCoverTheScreenAndComeBackAfterACycle) {
    // Strips are 800 wide and start 800 apart. The first needs 400 passes to get from -600 to -800
    // and jumps to 800; the third, coming from 1000, reaches 800 in that same pass, so from then
    // on the two move together.
    const float starts[] = {-600, 200, 1000};
    std::vector<TSky*> strips;
    for (float x : starts) strips.push_back(new TSky(engine, x, 0));
    EXPECT_EQ(strips[0]->Name, "sky");
    EXPECT_EQ(strips[0]->Z, 1);
    // From -800 to 800 is 1600 pixels at half a pixel a pass.
    for (int pass = 1; pass <= 3200; ++pass) {
        for (TSky* s : strips) s->DoMove(0.001f);
        // Some strip starts at or left of 0, and another picks up where it ends.
        bool covered = false;
        // With a->X <= 0, the first alternative holds only for a strip at exactly 0, which fills
        // the screen alone. Otherwise a second strip must start no later than the first ends and
        // reach 800, as with -600 and 200: the first ends at 200 and the second at 1000.
        for (TSky* a : strips)
            for (TSky* b : strips)
                if (a->X <= 0 && (a->X + 800 >= 800 || (b->X <= a->X + 800 && b->X + 800 >= 800))) covered = true;
        ASSERT_TRUE(covered) << "pass " << pass;
    }
    // Exact comparison works because multiples of 0.5 of this size have no rounding error in a
    // float.
    EXPECT_EQ(strips[0]->X, -600.0f);
    EXPECT_EQ(strips[1]->X, 200.0f);
    // The third strip fell in step with the first at its first jump.
    EXPECT_EQ(strips[2]->X, -600.0f);
}

TEST_F(Scenery, LeafKindPicksItsPicture) {
    // Kinds within the "leafs" picture serve directly as the pattern index; the tested kinds on
    // either side of that range, 5 and -1, fall back to pattern 0 of "leafer".
    struct Case {
        int Kind;
        const char* Image;
        int Pattern;
    } cases[] = {{0, "leafs", 0}, {2, "leafs", 2}, {4, "leafs", 4}, {5, "leafer", 0}, {-1, "leafer", 0}};
    for (const Case& c : cases) {
        TLeaf* l = new TLeaf(engine, c.Kind, 240, 620, 60, 0.1);
        EXPECT_EQ(l->ImageName, c.Image) << c.Kind;
        EXPECT_EQ(l->PatternIndex, c.Pattern) << c.Kind;
        EXPECT_EQ(l->DrawMode, 1);
        EXPECT_EQ(l->Z, 10);
        EXPECT_EQ(l->X, 240.0f);
        EXPECT_FLOAT_EQ(l->Angle, float(60 * DegToRad));
    }
}

TEST_F(Scenery, LeafSwaysToItsFullAmplitudeOnBothSides) {
    const double base = 30 * DegToRad, amp = 9 * DegToRad;
    TLeaf* l = new TLeaf(engine, 2, 450, 620, 30, amp);
    // Replaces the random speed from the constructor, so that the pass numbers below are fixed. At
    // speed 1 a full swing takes 360 passes: the upper extreme comes at 91 and again at 451.
    l->SwaySpeed = 1.0;
    // With a base angle and an amplitude of zero the angle must stay exactly 0, whatever random
    // speed this leaf received.
    TLeaf* still = new TLeaf(engine, 1, 710, 580, 0, 0);
    struct Expect {
        int Pass;
        // Pass 1 still shows the base angle, so each extreme falls one pass after a multiple of
        // 90.
        double Angle;
    } marks[] = {{1, base}, {91, base + amp}, {181, base}, {271, base - amp}, {451, base + amp}, {631, base - amp}};
    int pass = 0;
    for (const Expect& m : marks) {
        // The pass count carries over from mark to mark, so the marks must be in ascending order.
        while (pass < m.Pass) {
            l->DoMove(0.001f);
            still->DoMove(0.001f);
            ++pass;
            ASSERT_EQ(still->Angle, 0.0f) << pass;
            ASSERT_GE(l->SwayStep, -90);
            ASSERT_LE(l->SwayStep, 90);
        }
        EXPECT_NEAR(l->Angle, m.Angle, 1e-6) << "pass " << m.Pass;
    }
}

TEST_F(Scenery, LeafSwaySpeedComesFromTheGeneralGenerator) {
    struct Case {
        int Drawn;
        double Speed;
    } cases[] = {{0, 0.80}, {109, 1.89}, {50, 1.30}};
    for (const Case& c : cases) {
        // Has to come directly before the constructor, since it fixes only the next draw. The
        // speed is 0.80 plus a hundredth of the number drawn from 0 to 109, so 50 gives 1.30 and
        // 109 gives 1.89.
        nextRandomGives(110, c.Drawn);
        TLeaf* l = new TLeaf(engine, 0, 0, 0, 0, 0.1);
        EXPECT_DOUBLE_EQ(l->SwaySpeed, c.Speed);
    }
}

TEST_F(Scenery, StageSpritesDrawInDepthOrderWithTheWaterfallsAtTheBackground) {
    form.KeyImageState = 11;
    // The sprites are created from front to back, the reverse of the drawing order, so a list kept
    // in creation order would fail.
    TKeyImage* key = new TKeyImage(engine, 11, 83, 84);
    TCage* cage = new TCage(engine, 0, 400, 50);
    TPanel* panel = new TPanel(engine, 0, 0);
    TLeaf* leaf = new TLeaf(engine, 0, 240, 620, 60, 0.1);
    TBack* back = new TBack(engine);
    TSky* sky = new TSky(engine, 200, 0);
    form.LevelEffects[0] = ParticleManager->Spawn(kWaterfallEffect, TPoint2{310, 140});
    form.LevelEffectCount = 1;
    updateParticles();
    ASSERT_GT(form.LevelEffects[0].Get()->Alive, 0);

    // Six constructors give seven entries because the cage puts its animal into the engine as a
    // sprite of its own. The waterfall is not an entry; it is drawn as part of the background.
    const std::vector<TSprite*> order = {sky, back, leaf, panel, cage, cage->Animal, key};
    const int depths[] = {1, 2, 10, 100, 120, 130, 720};
    ASSERT_EQ(engine->Count(), int(order.size()));
    for (std::size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(engine->Items(int(i)), order[i]) << i;
        EXPECT_EQ(order[i]->Z, depths[i]) << i;
    }
    EXPECT_EQ(panel->Alpha, 255);
    EXPECT_EQ(back->Name, "backgame");

    const auto cmds = drawn([&] { engine->Draw(); });
    std::vector<std::string> pictures;
    for (const TCanvasCommand& c : cmds) {
        const std::string name = c.Image ? static_cast<TGfxImage*>(c.Image)->Name : "?";
        // Runs of commands with the same picture count once, which keeps the check independent of
        // how many particles are alive.
        if (pictures.empty() || pictures.back() != name) pictures.push_back(name);
    }
    // The key trail particles come before the key; the animal is drawn by the cage.
    const std::vector<std::string> expect = {"sky",   "backgame", "particles", "leafs",    "panel",    "cageback",
                                             "panda", "cagefront", "cagedoor", "particles", "k1el1"};
    EXPECT_EQ(pictures, expect);
}

TEST_F(Scenery, BackgroundDrawsOnlyTheLevelEffectsTheManagerStillHolds) {
    TBack* back = new TBack(engine);
    EXPECT_EQ(drawn([&] { back->DoDraw(); }).size(), 1u);  // no effects: the picture alone

    form.LevelEffects[0] = ParticleManager->Spawn(kWaterfallEffect, TPoint2{310, 140});
    form.LevelEffects[1] = ParticleManager->Spawn(kWaterfallEffect, TPoint2{290, 140});
    form.LevelEffects[2] = ParticleManager->Spawn(kWaterfallEffect, TPoint2{330, 140});
    form.LevelEffectCount = 2;  // the third is not in use
    updateParticles();
    TXParticleSystem* kept = form.LevelEffects[0].Get();
    TXParticleSystem* gone = form.LevelEffects[1].Get();
    ASSERT_TRUE(kept && gone);
    // The handle in slot 1 has to be empty while the count still includes it, so the background
    // must skip it. The update that follows lets the manager drop the stopped system.
    gone->Stop(true);
    updateParticles(1);
    ASSERT_FALSE(form.LevelEffects[1].Get());

    const auto cmds = drawn([&] { back->DoDraw(); });
    ASSERT_FALSE(cmds.empty());
    EXPECT_EQ(cmds[0].Op, "DrawEx");
    // Every particle drawn belongs to the kept waterfall, near its emitter.
    EXPECT_EQ(countOp(cmds, "DrawRot"), int(cmds.size()) - 1);
    EXPECT_GT(countOp(cmds, "DrawRot"), 0);
    for (std::size_t i = 1; i < cmds.size(); ++i) EXPECT_NEAR(cmds[i].X, 310, 40);
}

TEST_F(Scenery, LogoPictureIsCentredAndHiddenUntilItsOwnerFadesIt) {
    TGfxImage* logo = form.Images->Add();
    logo->Name = "logo_test";
    logo->PatternSize = logo->VisibleSize = TPoint{200, 100};
    struct Case {
        const char* Image;
        float X, Y;
    } cases[] = {{"logo_test", 300, 250}, {"no_such_logo", 400, 300}};
    // A known picture is shifted by half its size: 400 - 200 / 2 = 300 and 300 - 100 / 2 = 250. An
    // unknown name has no size to centre by and leaves the given point as it is.
    for (const Case& c : cases) {
        TMenuSprite* s = new TMenuSprite(engine, c.Image, 400, 300);
        EXPECT_EQ(s->X, c.X) << c.Image;
        EXPECT_EQ(s->Y, c.Y) << c.Image;
        EXPECT_EQ(s->Alpha, 0);
        EXPECT_EQ(s->Z, 500);
        EXPECT_EQ(s->Name, "");
        s->DoMove(0.001f);
        EXPECT_EQ(s->X, c.X);
    }
}

}  // namespace
