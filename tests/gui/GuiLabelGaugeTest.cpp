#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GuiFixtures.h"

namespace {

using Words = std::vector<std::string>;

TEST(GuiLabel, WordsSplitAtBlanksCarriageReturnsAndBackspacesOnly) {
    const std::pair<const char*, Words> cases[] = {
        {"   ", {}},
        {"a  b", {"a", "b"}},
        {"a\rb", {"a", "b"}},
        {"a\nb c", {"a\nb", "c"}},
        {"\bx\b", {"x"}},
    };
    TGuiLabel l(nullptr);
    for (const auto& [text, words] : cases) {
        l.SetText(text);
        EXPECT_EQ(l.Words, words) << text;
    }
}

TEST(GuiLabel, ProgressiveRevealCountsUpdates) {
    for (const auto& [delay, perTen] : {std::pair{2, 5}, {1, 10}, {0, 10}}) {
        TGuiLabel l(nullptr);
        l.Progressive = true;
        l.ShowDelay = delay;
        l.SetText("abc def");
        for (int i = 0; i < 10; ++i) l.Update();
        EXPECT_EQ(l.ShownChars, perTen) << delay;
    }
    TGuiLabel l(nullptr);
    l.Progressive = true;
    l.SetText("ab cd");
    for (int i = 0; i < 8; ++i) l.Update();
    EXPECT_EQ(l.Words, (Words{"ab", "c"}));
    l.SetText("xy");  // starts again from nothing
    EXPECT_TRUE(l.Words.empty());
    EXPECT_EQ(l.ShownChars, 0);
}

struct LabelDraw : ::testing::Test {
    GuiTargets t;
    TGuiTaskbar root;
    TGuiLabel* l = new TGuiLabel(&root);
    void SetUp() override {
        root.SetBound(2, 800);
        root.SetBound(3, 600);
        l->SetBound(0, 100);
        l->SetBound(1, 50);
    }
    std::vector<TPoint> draw() {
        t.canvas.Recorded.clear();
        root.DrawTree();
        return GlyphOrigins(t);
    }
};

TEST_F(LabelDraw, SingleLinePlacesByAlignment) {
    l->SetText("abc");  // 18 x 8 in a 100 x 20 label: Y = 50 + 6
    struct Case {
        uint8_t Alignment;
        int X;  // of the first glyph; -1: nothing drawn
    } cases[] = {{0, 104}, {1, 178}, {2, 141}, {3, 104}, {4, -1}};
    for (const auto& k : cases) {
        l->Alignment = k.Alignment;
        const auto g = draw();
        if (k.X < 0) {
            EXPECT_TRUE(g.empty());
            continue;
        }
        ASSERT_EQ(g.size(), 3u) << int(k.Alignment);
        EXPECT_EQ(g[0].X, k.X) << int(k.Alignment);
        EXPECT_EQ(g[0].Y, 56);
    }
    // Wider than the label and right-aligned: starts left of the label (the clip cuts it).
    l->SetText(std::string(20, 'x'));
    l->Alignment = 1;
    EXPECT_EQ(draw()[0].X, 200 - 4 - 120);
}

TEST_F(LabelDraw, JustifySpreadsWordsAndShowsOnlyTheRevealedOnes) {
    l->Alignment = 3;
    l->SetText("ab cd ef");  // 3 words of 12: gap (92 - 36) / 2 = 28
    auto g = draw();
    ASSERT_EQ(g.size(), 6u);
    EXPECT_EQ(g[2].X, 104 + 12 + 28);
    EXPECT_EQ(g[4].X, 104 + 2 * (12 + 28));
    l->Progressive = true;
    l->ShowDelay = 1;
    l->SetText("ab cd ef");
    for (int i = 0; i < 4; ++i) l->Update();  // "ab c": two words revealed
    EXPECT_EQ(draw().size(), 3u);
    l->Alignment = 0;  // left alignment draws the whole text at once
    EXPECT_EQ(draw().size(), 8u);
}

TEST_F(LabelDraw, WrappingBreaksLinesAndStopsAtAWordTooWide) {
    l->WordWrap = true;
    l->SetBound(2, 50);
    l->SetBound(3, 60);
    l->SetText("aaa bbb ccc");  // "aaa " and "bbb " fill 48 of 50; "ccc" goes on
    auto g = draw();
    ASSERT_EQ(g.size(), 10u);  // "aaa bbb" (the blank draws nothing) and "ccc"
    EXPECT_EQ(g[0].X, 104);
    EXPECT_EQ(g[0].Y, 50);
    EXPECT_EQ(g[7].X, 104);
    EXPECT_EQ(g[7].Y, 58);  // the glyph image's visible height
    l->LineSpacing = 2.5;
    EXPECT_EQ(draw()[7].Y, 60);
    // A line-feed word met after the first word of a line joins it and ends it.
    l->SetBound(2, 100);
    l->LineSpacing = 0;
    l->SetText("aa b\nc dd");
    g = draw();
    ASSERT_FALSE(g.empty());
    EXPECT_EQ(g.back().Y, 58);
    EXPECT_EQ(g.back().X, 104 + 6);
    // A word wider than the label stops the drawing there.
    l->SetBound(2, 20);
    l->SetText("ab abcdef ab");
    EXPECT_EQ(draw().size(), 2u);
    // A text of blanks draws nothing.
    l->SetText("    ");
    EXPECT_TRUE(draw().empty());
}

TEST_F(LabelDraw, AFontIndexWithoutAFontDrawsOnlyTheFills) {
    l->SetText("abc");
    l->Bkgrnd.Visible = true;
    l->Font.FontIndex = 1;
    EXPECT_TRUE(draw().empty());
    EXPECT_EQ(t.Ops("FillQuad").size(), 1u);
    l->Font.FontIndex = 0;
    l->DisabledFont.FontIndex = -1;
    l->SetEnabled(false);
    EXPECT_TRUE(draw().empty());
}

TEST(GuiGauge, BarLengthAndTextOfTheDefaults) {
    TGuiGauge g(nullptr);
    EXPECT_EQ(g.BarLength(), 59);  // (50 * 118) div 100
    EXPECT_EQ(g.ValueText(), "Gauge: 50");
    g.Caption = "";
    EXPECT_EQ(g.ValueText(), "50");
    g.Theta = 0;
    EXPECT_EQ(g.BarLength(), 0);
    g.Theta = 100;
    EXPECT_EQ(g.BarLength(), 118);
    g.Theta = 150;  // not clamped
    EXPECT_EQ(g.BarLength(), 177);
    g.Theta = -5;
    EXPECT_LT(g.BarLength(), 0);
    g.MinValue = g.MaxValue = 100;  // no division by zero
    EXPECT_EQ(g.BarLength(), 0);
    EXPECT_EQ(g.KnobOffset(), 0);
}

TEST(GuiGauge, ImageModeKnobAndMissingPictures) {
    GuiTargets t;
    TGuiTaskbar root;
    root.SetBound(2, 800);
    root.SetBound(3, 600);
    auto* g = new TGuiGauge(&root);
    g->SetBound(0, 10);
    g->SetPropertyByName("Tag", TGuiVariant("1"));
    g->Bkgrnd.SetAllColors(0);   // track: image 0
    g->Selected.SetAllColors(0);  // knob: image 0 (10 x 10)
    // No image at position 18: the travel is the whole width.
    for (const auto& [theta, x] : {std::pair{100, 130}, {0, 10}, {50, 70}}) {
        g->Theta = theta;
        t.canvas.Recorded.clear();
        root.DrawTree();
        const auto maps = t.Ops("TexMap");
        ASSERT_EQ(maps.size(), 2u);
        EXPECT_EQ(maps[1].X, x) << theta;
    }
    g->Selected.SetAllColors(5);  // no such image: the knob is left out
    t.canvas.Recorded.clear();
    root.DrawTree();
    EXPECT_EQ(t.Ops("TexMap").size(), 1u);
    g->Tag = TGuiVariant("0");  // standard mode: bar, lines, text and frame
    t.canvas.Recorded.clear();
    root.DrawTree();
    EXPECT_EQ(t.Ops("Line").size(), 2u);
    EXPECT_EQ(GlyphOrigins(t).front().X, 15);
    g->Alignment = 3;  // draws like left
    t.canvas.Recorded.clear();
    root.DrawTree();
    EXPECT_EQ(GlyphOrigins(t).front().X, 15);
}

}  // namespace
