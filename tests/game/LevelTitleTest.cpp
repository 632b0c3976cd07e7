/*
 * Steps the stage title and the ball crush pass by pass without a window and checks the exact pass
 * on which each change falls. The fixture points the globals Form1 and ParticleManager at its own
 * objects, because the sprites reach the form and the particles through them. Tests that need the
 * trail to age call DoMove and then particles.Update, in that order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "ArchiveWriter.h"
#include "FontRecord.h"
#include "GameClasses.h"
#include "Harness.h"
#include "ParticleRecord.h"
#include "Unit1.h"

namespace {

// A main form without a window, with the engine and a particle manager.
struct TitleFixture : ::testing::Test {
    TForm1 form;
    TXParticleManager particles;

    void SetUp() override {
        Form1 = &form;
        ParticleManager = &particles;
        form.SpriteEngine = std::make_unique<TSpriteEngine>();
        // The engine needs its images and canvas before a sprite is made or drawn. No picture is
        // loaded, so sprites run by name alone and draw nothing of their own.
        form.SpriteEngine->Images = form.Images.get();
        form.SpriteEngine->SetCanvas(form.MyCanvas.get());
        TParticleDefinition trail;
        trail.SystemLife = 100000;
        trail.Emission = 200;
        trail.LifeMin = trail.LifeMax = 0.3f;
        trail.PhaseFraction = 0.5f;
        // Added first, so it is definition 0, which a later test changes by that index.
        particles.AddDefinition(trail, "StLevelTail.pss");
        TParticleDefinition burst;
        burst.SystemLife = 0.05f;
        particles.AddDefinition(burst, "2PartExp.pss");
        GameState = gsLevelStart;
    }
    void TearDown() override {
        // The engine goes while the globals are still set, so nothing that runs during its
        // destruction meets a null Form1 or ParticleManager.
        form.SpriteEngine.reset();
        ParticleManager = nullptr;
        Form1 = nullptr;
        GameState = 0;
    }
    TSpriteEngine& engine() { return *form.SpriteEngine; }
};

}  // namespace

TEST_F(TitleFixture, RollsInRestsFadesAndHandsOver) {
    auto* t = new TLevelTitle(&engine(), -100, 310);
    EXPECT_EQ(t->Z, 700);
    EXPECT_EQ(t->DrawMode, 1);
    EXPECT_EQ(t->ImageName, "smallscr");
    EXPECT_TRUE(t->Name.empty());
    TXParticleSystem* trail = t->Trail.Get();
    ASSERT_NE(trail, nullptr);
    EXPECT_EQ(trail->X, -82);
    EXPECT_EQ(trail->Y, 331);

    // The title waits for 11 passes, then rolls 58 passes of 10 each, from -100 to 480, making one
    // full turn. The trail stops on pass 70, the fade starts on 226 and play begins on 236.
    for (int pass = 1; pass <= 236; ++pass) {
        t->DoMove(0.001f);
        particles.Update(0.01f);
        switch (pass) {
            case 11:
                EXPECT_EQ(t->X, -100);
                break;
            case 12:
                EXPECT_EQ(t->X, -90);
                EXPECT_EQ(t->Trail.Get()->X, -90);  // dragged to the plate's centre
                EXPECT_EQ(t->Trail.Get()->Y, 310);
                break;
            case 69:
                EXPECT_EQ(t->X, 480);
                EXPECT_NEAR(t->Angle, 2 * std::numbers::pi, 1e-4);
                EXPECT_TRUE(t->TrailOn);
                break;
            case 70:
                EXPECT_FALSE(t->TrailOn);
                // The trail has stopped emitting but still exists, as its last sparks live on for
                // 0.3, about 30 updates.
                ASSERT_NE(t->Trail.Get(), nullptr);
                EXPECT_FALSE(t->Trail.Get()->Emitting());
                EXPECT_EQ(t->X, 480);
                break;
            case 225:
                EXPECT_EQ(t->Alpha, 255);
                break;
            case 226:
                EXPECT_EQ(t->Alpha, 245);
                break;
            case 235:
                EXPECT_EQ(GameState, gsLevelStart);
                break;
            default:
                break;
        }
    }
    // Eleven fading passes of 10 each, from 226 to 236: 255 - 110 = 145.
    EXPECT_EQ(t->Alpha, 145);
    EXPECT_EQ(GameState, gsPlay);
    EXPECT_FALSE(t->Trail);  // stopped long ago and dropped once its sparks died
    // The trail's handle is already empty, so the one system left is a new one, placed at the
    // centre of the resting plate.
    ASSERT_EQ(particles.Count(), 1);
    EXPECT_EQ(particles.Items(0)->X, 480);
    EXPECT_EQ(particles.Items(0)->Y, 310);
}

TEST_F(TitleFixture, TrailThatEndsEarlyOrNeverCameIsSkipped) {
    // Definitions are read when a system is spawned, so these changes must come before the title
    // is made. At 0.01 an update, the trail ends after about five passes, before the plate even
    // moves.
    particles.Definitions[0].SystemLife = 0.05f;  // ends by itself within a few passes
    particles.Definitions[0].LifeMin = particles.Definitions[0].LifeMax = 0.01f;
    auto* t = new TLevelTitle(&engine(), -100, 310);
    ASSERT_TRUE(t->Trail);
    for (int pass = 1; pass <= 20; ++pass) {
        t->DoMove(0.001f);
        particles.Update(0.01f);
    }
    EXPECT_FALSE(t->Trail);
    EXPECT_FALSE(t->TrailOn);
    // The roll goes on without its trail: nine moves of 10 from -100.
    EXPECT_EQ(t->X, -10);

    // With its name gone the definition is not found, so this title never gets a trail. The 80
    // passes run past number 70, where the trail would be stopped.
    particles.DefinitionNames[0] = "gone";
    auto* u = new TLevelTitle(&engine(), -100, 310);
    EXPECT_FALSE(u->Trail);
    for (int pass = 1; pass <= 80; ++pass) u->DoMove(0.001f);
    EXPECT_EQ(u->X, 480);
    EXPECT_FALSE(u->TrailOn);
}

TEST_F(TitleFixture, StageNumberIsCentredRightOfThePlateAfterPass100) {
    // A font whose glyphs are 8 wide.
    FontRecordSource f;
    f.FirstChar = 32;
    f.Image.PatternWidth = f.Image.PatternHeight = 8;
    for (int c = 32; c < 128; ++c) {
        f.GlyphSizes.push_back({8, 8});
        f.Image.Patterns.push_back(std::vector<uint32_t>(64, 0xFFFFFFFFu));
    }
    ArchiveWriter w;
    w.Add("ParamFont", kArchiveFont, WriteFontRecord(f));
    // Declared before db, so the directory is destroyed after the database that reads a file in
    // it.
    TempDir dir;
    ASSERT_TRUE(w.Save(dir.File("f.zqk")));
    TGfxDb db(dir.File("f.zqk"));
    ASSERT_TRUE(form.Fonts->LoadFromGfxDb(db));
    TGfxFont* font = form.Fonts->Font("ParamFont");
    ASSERT_NE(font, nullptr);
    form.Fonts->Canvas = form.MyCanvas.get();
    form.Level = 12;

    auto* t = new TLevelTitle(&engine(), 480, 310);
    TGfxCanvas& c = *form.MyCanvas;
    c.Recording = true;
    // Draws before it moves, so the last check in the loop sees a title moved 100 times. The 101st
    // move then brings the text.
    for (int pass = 1; pass <= 101; ++pass) {
        c.Recorded.clear();
        t->DoDraw();
        EXPECT_TRUE(c.Recorded.empty()) << pass;  // no plate picture, and no text yet
        t->DoMove(0.001f);
    }
    c.Recorded.clear();
    t->DoDraw();
    ASSERT_FALSE(c.Recorded.empty());
    const double width = font->TextWidth("Level 12");
    EXPECT_GT(width, 0);
    // With no plate picture the first recorded command is the text. It is centred 4 right of X
    // 480, so a width of 64 would start it at 452, and it stands 10 above the title's Y.
    EXPECT_FLOAT_EQ(c.Recorded[0].X, float(480 - width / 2 + 4));
    EXPECT_FLOAT_EQ(c.Recorded[0].Y, 300.0f);
    c.Discard();
}

TEST_F(TitleFixture, BallCrushOfKindTwoRunsWithoutAPicture) {
    auto* b = new TBallCrush(&engine(), 2, 300, 580);
    EXPECT_TRUE(b->ImageName.empty());
    EXPECT_EQ(b->Name, "ballcrash");
    EXPECT_EQ(b->Z, 520);
    EXPECT_EQ(b->Counter, 1);
    // The pattern advances every second pass, 15 / 2 = 7 and 16 / 2 = 8, and then rests at 8. The
    // sprite dies on pass 219 exactly, not before.
    for (int pass = 1; pass <= 219; ++pass) {
        b->DoMove(0.001f);
        if (pass == 15) {
            EXPECT_EQ(b->PatternIndex, 7);
        }
        if (pass == 16) {
            EXPECT_EQ(b->PatternIndex, 8);
        }
        if (pass == 118) {
            EXPECT_EQ(b->Alpha, 255);
        }
        if (pass == 119) {
            EXPECT_EQ(b->Alpha, 245);
        }
        if (pass == 218) {
            EXPECT_FALSE(b->IsDead);
        }
    }
    EXPECT_TRUE(b->IsDead);
    // 255 less 25 steps of 10. One more step would fall below zero, so the fade holds at 5 until
    // the sprite dies.
    EXPECT_EQ(b->Alpha, 5);
    EXPECT_EQ(b->PatternIndex, 8);

    // Kinds 0 and 1 differ from kind 2 in having a picture name.
    TBallCrush* normal = new TBallCrush(&engine(), 0, 0, 0);
    TBallCrush* big = new TBallCrush(&engine(), 1, 0, 0);
    EXPECT_EQ(normal->ImageName, "ballcrash");
    EXPECT_EQ(big->ImageName, "ball2crash");
}
