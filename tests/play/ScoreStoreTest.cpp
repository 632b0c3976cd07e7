/*
 * Checks the score's trip through the encoded ScoreCode and the panel numbers that
 * DrawPanelNumbers draws. PanelFixture gives the form two digit fonts of known width and a
 * recording canvas, so expected positions can be worked out by hand. Drawing also moves the stored
 * score toward form->Points, which is why one test calls it frame after frame. Form1, GameState
 * and the score are globals, so TearDown resets them for the next test.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "FontRecord.h"
#include "ScoreStore.h"
#include "SettingsCode.h"
#include "Unit1.h"
#include "archive/ArchiveFixtures.h"

TEST(ScoreStore, CodeRoundTrip) {
    const struct {
        int32_t score;
        const char* text;
    } cases[] = {
        {0, "0%%%%%%%%%"},          {7, "7%%%%%%%%%"},        {123456789, "123456789%"},
        {1234567890, "1234567890"}, {INT_MAX, "2147483647"}, {-1, "-1%%%%%%%%"},
        {INT_MIN, "-2147483648%%%%%%%%%"},
    };
    // The decoded text is the decimal number filled up with % to a multiple of ten: -1 takes 10
    // characters, while INT_MIN has 11 of its own and grows to 20.
    for (const auto& c : cases) {
        SetScore(c.score);
        EXPECT_EQ(GetScore(), c.score);
        EXPECT_EQ(DecodeText(ScoreCode), c.text);
        // Five characters of text become eight of code, so 10 give 16 and 20 give 32.
        EXPECT_EQ(ScoreCode.size(), std::string(c.text).size() / 5 * 8);
    }
    ScoreCode = "";  // not written by SetScore
    EXPECT_EQ(GetScore(), 0);
}

namespace {

// Digit fonts: "ParamFont" 7 + 1 wide per digit, "ParamFont2" 9 + 1.
struct PanelFixture : ::testing::Test {
    std::unique_ptr<TForm1> form;
    void SetUp() override {
        form = std::make_unique<TForm1>();
        // DrawPanelNumbers takes no arguments and finds the form through this global.
        Form1 = form.get();
        addFont("ParamFont", 7);
        addFont("ParamFont2", 9);
        form->MyCanvas->Recording = true;
        form->Level = 12;
        form->Lives = 3;
        form->Points = 0;
        SetScore(0);
    }
    void TearDown() override {
        Form1 = nullptr;
        form.reset();
        GameState = 0;
        SetScore(0);
    }
    void addFont(const char* Name, int Width) {
        FontRecordSource s;
        s.FirstChar = '0';
        s.Spacing = 1;
        s.GlyphSizes.assign(10, {Width, 12});
        s.Image = SolidPatterns(10, 12, 12, 64, 64);
        TGfxFont* f = form->Fonts->Add();
        TMemoryStream stream(WriteFontRecord(s));
        ASSERT_TRUE(f->LoadFromStream(stream));
        f->Name = Name;
    }
    TGfxFont* font(const char* Name) { return form->Fonts->Font(Name); }
};

}  // namespace

TEST_F(PanelFixture, NumbersAtTheirPlaces) {
    SetScore(1250);
    DrawPanelNumbers();
    const std::vector<TCanvasCommand>& cmds = form->MyCanvas->Recorded;
    // One command per digit: stage at 0 and 1, score at 2 to 5, lives at 6.
    ASSERT_EQ(cmds.size(), 2u + 4u + 1u);
    // Stage "12": 16 wide, so it starts at 72.
    EXPECT_EQ(cmds[0].Image, font("ParamFont")->Image.get());
    // The numbers are centred on x = 80: 72 + 16/2, 60 + 40/2 and 76 + 8/2.
    EXPECT_EQ(std::make_pair(cmds[0].X, cmds[0].Y), std::make_pair(72.f, 197.f));
    EXPECT_EQ(cmds[1].X, 80.f);
    // Score "1250" in the second font: 40 wide.
    EXPECT_EQ(cmds[2].Image, font("ParamFont2")->Image.get());
    EXPECT_EQ(std::make_pair(cmds[2].X, cmds[2].Y), std::make_pair(60.f, 278.f));
    // The pattern index is the digit itself, as the font starts at '0'; the second digit of 1250
    // is 2.
    EXPECT_EQ(cmds[3].Pattern, 2);
    // Lives "3": 8 wide.
    EXPECT_EQ(std::make_pair(cmds[6].X, cmds[6].Y), std::make_pair(76.f, 358.f));
    EXPECT_EQ(cmds[6].Pattern, 3);
}

TEST_F(PanelFixture, MissingFontDrawsNothing) {
    // Renaming makes the lookup by name fail, so only the score drops out: two stage digits and
    // one lives digit remain.
    font("ParamFont2")->Name = "other";
    DrawPanelNumbers();
    ASSERT_EQ(form->MyCanvas->Recorded.size(), 3u);
    EXPECT_EQ(form->MyCanvas->Recorded[2].Y, 358.f);
}

// The committed score rolls toward Points one step a frame, only in play.
TEST_F(PanelFixture, ScoreRollsTowardPoints) {
    const struct {
        int32_t from, to;
        std::vector<std::pair<int, int>> runs;  // (step, frames)
    } cases[] = {
        {0, 200, {{10, 10}, {1, 100}}},
        {500, 1550, {{100, 1}, {10, 85}, {1, 100}}},
        {40, 41, {{1, 1}}},
        {300, 200, {}},  // never rolls down
    };
    GameState = gsPlay;
    for (const auto& c : cases) {
        SetScore(c.from);
        form->Points = c.to;
        std::vector<std::pair<int, int>> runs;
        // The step follows the gap left: 1050 takes one 100, 950 goes down by tens, and from 100
        // on it moves by ones. The longest case needs 186 frames, so the limit only stops a roll
        // that never settles.
        for (int frame = 0; frame < 2000; ++frame) {
            const int before = GetScore();
            DrawPanelNumbers();
            const int step = GetScore() - before;
            if (step == 0) break;
            // Equal steps in a row are folded into one (step, frames) pair.
            if (!runs.empty() && runs.back().first == step)
                ++runs.back().second;
            else
                runs.emplace_back(step, 1);
        }
        EXPECT_EQ(runs, c.runs) << c.from << " to " << c.to;
    }
    GameState = gsPause;
    SetScore(0);
    form->Points = 500;
    DrawPanelNumbers();
    EXPECT_EQ(GetScore(), 0);
}
