/*
 * Runs the stage title in the whole game harness with a small archive built here, and judges it by
 * the pixels on the screen. The builders make the plate, spark, font and particle records,
 * writeTitleData stores them under the names the game asks for, and litPixels counts what was
 * drawn. The archive has to be written before the harness starts, since the game loads it from the
 * run directory.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <string>

#include "ArchiveWriter.h"
#include "GameData.h"
#include "FontRecord.h"
#include "GameClasses.h"
#include "Harness.h"
#include "ImageRecord.h"
#include "ParticleRecord.h"
#include "Unit1.h"

namespace {

// The stage-title plate: a rounded gold bar with a dark rim and a stripe that shows the turning.
ImageRecordSource plate() {
    ImageRecordSource s;
    s.PatternWidth = 160;
    s.PatternHeight = 60;
    std::vector<uint32_t> px(160 * 60, 0);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 160; ++x) {
            // Inside the middle 100 columns dx is 0, so only the height counts; beyond them the
            // distance is measured from the end of that stretch. This gives two round caps of
            // radius 30 on a straight bar.
            const double dx = std::max(0.0, std::abs(x + 0.5 - 80) - 50) / 30, dy = (y + 0.5 - 30) / 30;
            // A squared distance, so the limit of 0.75 below lies at about 26 of the 30 pixels and
            // leaves a rim some 4 pixels wide.
            const double r = dx * dx + dy * dy;
            if (r > 1) continue;
            uint32_t c = r > 0.75 ? 0xFF5A3A10u : 0xFF2A6AB0u;  // rim, body
            // Row 4 is the first body row in the middle: its dy is -0.85 and r about 0.72, while
            // row 3 has 0.78 and is rim.
            if (y >= 4 && y < 10 && r <= 0.75) c = 0xFFF0D060u;  // stripe along the top
            px[std::size_t(y * 160 + x)] = c;
        }
    s.Patterns.push_back(px);
    return s;
}

// A soft spark.
ImageRecordSource spark() {
    ImageRecordSource s;
    s.PatternWidth = s.PatternHeight = 16;
    s.TextureWidth = s.TextureHeight = 16;
    std::vector<uint32_t> px(256);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const double d = std::hypot(x + 0.5 - 8, y + 0.5 - 8) / 8;
            // Clamped before it is squared, since a negative value would turn positive again. In
            // the corner d is about 1.33, which would otherwise give an alpha of 27 instead of 0.
            const double a = std::max(0.0, 1 - d);
            px[std::size_t(y * 16 + x)] = uint32_t(a * a * 255) << 24 | 0xFFFFFFu;
        }
    s.Patterns.push_back(px);
    return s;
}

// Five-by-seven glyphs for the title text, doubled into 12 by 16 cells.
FontRecordSource titleFont() {
    const std::map<char, const char*> glyphs = {
        {'L', "10000100001000010000100001000011111"}, {'e', "00000000000111010001111111000001111"},
        {'v', "00000000001000110001100010101000100"}, {'l', "01100001000010000100001000010001110"},
        {'0', "01110100011001110101110011000101110"}, {'1', "00100011000010000100001000010001110"},
        {'2', "01110100010000100010001000100011111"}, {'3', "11111000100010000010000011000101110"},
        {'4', "00010001100101010010111110001000010"}, {'5', "11111100001111000001000011000101110"},
        {'6', "00110010001000011110100011000101110"}, {'7', "11111000010001000100010000100001000"},
        {'8', "01110100011000101110100011000101110"}, {'9', "01110100011000101111000010001001100"},
    };
    FontRecordSource f;
    f.FirstChar = 32;
    f.Spacing = 1;
    f.Image.PatternWidth = 12;
    f.Image.PatternHeight = 16;
    // Patterns are found by their distance from FirstChar, so characters without a drawing still
    // need a blank entry to keep the later ones in place. The loop ends at 'v', the highest
    // character in the map.
    for (int c = 32; c <= 'v'; ++c) {
        std::vector<uint32_t> px(12 * 16, 0);
        auto g = glyphs.find(char(c));
        if (g != glyphs.end())
            for (int y = 0; y < 14; ++y)
                for (int x = 0; x < 10; ++x)
                    if (g->second[(y / 2) * 5 + x / 2] == '1') px[std::size_t((y + 1) * 12 + x + 1)] = 0xFFFFFFFFu;
        f.GlyphSizes.push_back({g != glyphs.end() ? 11 : 8, 16});
        f.Image.Patterns.push_back(px);
    }
    return f;
}

// The system life is far longer than the test, so the trail ends only when the title stops it. Its
// sparks then have at most 0.7 left to live.
ParticleRecordSource trail() {
    ParticleRecordSource r;
    r.BlendFx = fxAdd;
    r.Emission = 400;
    r.SystemLife = 100000;
    r.LifeMin = 0.3f;
    r.LifeMax = 0.7f;
    r.Direction = 3.1415927f;  // upward
    r.Spread = 2.5f;
    r.SpeedMin = 10;
    r.SpeedMax = 45;
    r.GravityMin = 3;
    r.GravityMax = 6;
    r.SizeStart = 0.9f;
    r.SizeEnd = 0.6f;
    r.SizeEnd2 = 0.1f;
    r.SizeVar = 0.4f;
    r.ColorStart = PackColor(255, 250, 200, 255);
    r.ColorEnd = PackColor(255, 170, 40, 200);
    r.ColorEnd2 = PackColor(200, 40, 10, 0);
    r.ColorVar = 0.3f;
    r.PhaseFraction = 0.4f;
    return r;
}

// Keeps the trail's colours and sizes but throws the sparks out in a full circle without gravity.
// An emission of 5000 over a life of 0.02 makes about 100 sparks.
ParticleRecordSource burst() {
    ParticleRecordSource r = trail();
    r.Emission = 5000;
    r.SystemLife = 0.02f;
    r.Spread = 6.2831853f;
    r.SpeedMin = 60;
    r.SpeedMax = 200;
    r.GravityMin = r.GravityMax = 0;
    return r;
}

bool writeTitleData(const std::string& RunDir) {
    std::filesystem::create_directories(RunDir + "/Data");
    ArchiveWriter a;
    a.Add("smallscr", kArchiveImage, WriteImageRecord(plate()));
    a.Add("particles", kArchiveImage, WriteImageRecord(spark()));
    a.Add("ParamFont", kArchiveFont, WriteFontRecord(titleFont()));
    a.Add("StLevelTail.pss", kArchiveParticle, WriteParticleRecord(trail()));
    a.Add("2PartExp.pss", kArchiveParticle, WriteParticleRecord(burst()));
    return SaveRunData(RunDir, a);
}

// Counts the pixels that are not black, whatever their alpha. X1 and Y1 are not part of the area,
// so neighbouring areas share no pixel.
int litPixels(const GameHarness& H, int X0, int Y0, int X1, int Y1) {
    int n = 0;
    for (int y = Y0; y < Y1; ++y)
        for (int x = X0; x < X1; ++x)
            if ((H.Pixel(x, y) & 0x00FFFFFFu) != 0) ++n;
    return n;
}

}  // namespace

// The stage title rolls in over a black screen with its spark trail, shows the
// stage number and hands over to play on its 236th pass; frames are saved as PNG.
TEST(LevelTitleFrames, RollsInOverABlackScreen) {
    TempDir dir;
    ASSERT_TRUE(writeTitleData(dir.Path()));
    GameHarness h(dir.Path());
    ASSERT_TRUE(h.Started());
    TForm1& f = h.Form();
    h.Step();
    // Only the title on the screen: whatever start-up put up goes.
    TSpriteEngine* e = f.SpriteEngine.get();
    // Dead() only queues a sprite, so the indexes hold during the loop; the call after it frees
    // the queue. The cursor is spared because the form still uses it, and is hidden instead so
    // that it adds no lit pixels.
    for (int i = 0; i < e->Count(); ++i)
        if (e->Items(i) != f.CursorSprite) e->Items(i)->Dead();
    e->Dead();
    if (f.CursorSprite) f.CursorSprite->Visible = false;
    f.Level = 7;
    GameState = gsLevelStart;
    auto* title = new TLevelTitle(e, -100, 310);
    f.LevelTitle = title;
    ASSERT_TRUE(title->Trail);

    const std::string frames = std::string(TALLOWICK_RUN_DIR) + "/../test-frames/level-title";
    std::filesystem::create_directories(frames);
    for (int pass = 1; pass <= 236; ++pass) {
        ASSERT_EQ(GameState, gsLevelStart) << pass;
        h.Step();
        // Pass 236 hands over to play, so the title is not read any more after that step.
        if (pass < 236) {
            ASSERT_EQ(title->Counter, pass);
        }
        // The plate moves 10 a pass from pass 12 on: -100 + 34 * 10 = 240. It reaches from 160 to
        // 320 at most, so lit pixels left of 160 must be sparks, and nothing may show right of
        // 400.
        if (pass == 45) {
            // Plate centre at X 240, sparks left behind it.
            EXPECT_GT(litPixels(h, 230, 300, 250, 320), 300);
            EXPECT_GT(litPixels(h, 100, 240, 160, 360), 20);
            EXPECT_EQ(litPixels(h, 400, 0, 800, 600), 0);
        }
        // The trail was stopped on pass 70, so its sparks have had 80 passes to die. The resting
        // plate begins at X 400, and the second area lies inside the first, so equal counts mean
        // that no stray pixel is lit elsewhere on the left.
        if (pass == 150) {
            // Resting at X 480 with the text; the trail has died away.
            EXPECT_GT(litPixels(h, 470, 300, 500, 312), 20);
            // Nothing else on the left but the panel numbers, centred on X 80.
            EXPECT_EQ(litPixels(h, 0, 0, 380, 600), litPixels(h, 40, 0, 120, 600));
        }
        // One picture each for the early roll, the middle of it, the first pass at rest, the text
        // and the hand-over. They are saved for looking at and are not compared.
        if (pass == 20 || pass == 45 || pass == 69 || pass == 150 || pass == 236)
            h.SaveFrame(frames + "/pass" + std::to_string(pass) + ".png");
    }
    EXPECT_EQ(GameState, gsPlay);
}
