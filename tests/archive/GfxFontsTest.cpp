/*
 * Checks fonts from stored record to drawn pixel. A record made by WriteFontRecord is loaded into
 * a TGfxFont, which is then measured, drawn to a recording canvas that yields quad positions, or
 * drawn by the software renderer to compare colours. Drawing needs a font that is loaded, owned by
 * a TGfxFonts and given a Canvas through that owner, and the tests cover what happens when one of
 * these is absent. The last two tests turn to the collection: naming, device notices and loading
 * from archives, where a failed font ends the load but keeps its place.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "ArchiveFixtures.h"
#include "FontRecord.h"
#include "GfxFonts.h"
#include "Harness.h"
#include "RenderFixture.h"

namespace {

// Glyphs A, B, C: widths 5, 6, 7, heights 9, 10, 11, in white 8x12 cells; spacing 1.
FontRecordSource sampleFont(int First = 'A') {
    FontRecordSource f;
    f.FirstChar = First;
    f.Spacing = 1;
    f.GlyphSizes = {{5, 9}, {6, 10}, {7, 11}};
    f.Image = SolidPatterns(3, 8, 12, 32, 32);
    // White texels leave the vertex colour unchanged when multiplied with it, so the colour tests
    // can compare pixels with the colours they passed in.
    for (auto& p : f.Image.Patterns) std::fill(p.begin(), p.end(), 0xFFFFFFFFu);
    return f;
}

bool loadFont(TGfxFont& font, const std::vector<uint8_t>& rec) {
    TMemoryStream s(rec);
    return font.LoadFromStream(s);
}

// Draws without a renderer: with Recording on, the canvas keeps its commands in Recorded, where
// the tests read exact positions. The canvas has to be assigned before draw is called, because a
// loaded font without one throws.
struct Recorder {
    TGfxFonts fonts;
    TGfxCanvas canvas;
    TGfxFont* font;
    Recorder() {
        fonts.Canvas = &canvas;
        canvas.Recording = true;
        font = fonts.Add();
        EXPECT_TRUE(loadFont(*font, WriteFontRecord(sampleFont())));
    }
    // Top-left corners and patterns of the glyph quads drawn for Text.
    std::vector<std::tuple<float, float, int>> draw(const std::string& Text, double X = 10, double Y = 20) {
        // Removes the quads of an earlier draw, so a test may call this repeatedly and see one
        // text at a time.
        canvas.Recorded.clear();
        font->TextOutEx(Text, X, Y, 0xFFFFFFFFu, 0xFFFFFFFFu, fxBlend);
        std::vector<std::tuple<float, float, int>> out;
        for (const TCanvasCommand& c : canvas.Recorded) out.emplace_back(c.X, c.Y, c.Pattern);
        // Comes after the copy into out, since the pending commands are dropped here without being
        // rendered.
        canvas.Discard();
        return out;
    }
};

using Quads = std::vector<std::tuple<float, float, int>>;

}  // namespace

TEST(GfxFont, ReadsTheRecord) {
    TGfxFont font(nullptr);
    // 0x141 cut to its low byte is 0x41, the code of 'A'.
    FontRecordSource src = sampleFont(0x141);  // only the low byte counts
    ASSERT_TRUE(loadFont(font, WriteFontRecord(src)));
    EXPECT_TRUE(font.Loaded);
    EXPECT_EQ(font.FirstChar, 'A');
    EXPECT_EQ(font.Spacing, 1);
    EXPECT_EQ(font.GlyphCount, 3);
    EXPECT_EQ(font.Glyphs[2].Width, 7);
    EXPECT_EQ(font.Glyphs[2].Height, 11);
    ASSERT_TRUE(font.Image);
    EXPECT_TRUE(font.Image->MipMapping);
    EXPECT_EQ(font.Image->PatternCount, 3);
    EXPECT_FALSE(loadFont(font, WriteFontRecord(src)));  // loaded once only
}

TEST(GfxFont, BadRecordsFailCleanly) {
    const auto good = WriteFontRecord(sampleFont());
    // The record stores three glyphs, so 4 is the smallest count that claims too much. The count
    // sits at byte 12.
    for (int32_t count : {-1, 4, 0x7FFFFFFF, 0x20000000}) {
        auto rec = good;
        SetI32(rec, 12, count);
        TGfxFont font(nullptr);
        EXPECT_FALSE(loadFont(font, rec)) << count;
        EXPECT_FALSE(font.Loaded);
    }
    // Steps of 7 keep the run short while still cutting in the glyph sizes as well as in the
    // picture.
    for (std::size_t n = 0; n < good.size(); n += 7) {
        TGfxFont font(nullptr);
        EXPECT_FALSE(loadFont(font, std::vector<uint8_t>(good.begin(), good.begin() + std::ptrdiff_t(n)))) << n;
        EXPECT_FALSE(font.Image);  // a failed picture is freed
    }
}

TEST(GfxFont, Measuring) {
    Recorder r;
    TGfxFont& f = *r.font;
    struct Case {
        const char* text;
        double scale, interleave, width, height;
    };
    // A glyph advances by (width + Spacing + Interleave) * Scale. "AB" at scale 2 and interleave 1
    // gives (5 + 1 + 1) * 2 + (6 + 1 + 1) * 2 = 30. The height is that of the tallest glyph, here
    // 10 * 2 = 20. A tag takes ten characters and is recognised only with at least two more after
    // it; otherwise its characters, which this font has no glyphs for, count as blanks.
    const Case cases[] = {
        {"", 1, 0, 0, 0},
        {"A", 1, 0, 6, 9},
        {"AB", 1, 0, 13, 10},
        {"A B", 1, 0, 6 + 8 * 0.3 + 7, 10},  // a blank advances by 0.3 of the visible width
        {" ", 1, 0, 8 * 0.3, 0},
        {"AB", 2, 1, 30, 20},
        {"#$FF0000FFAB", 1, 0, 13, 10},       // the tag takes no room
        {"#$FF0000FFA", 1, 0, 10 * 8 * 0.3 + 6, 9},  // eleven characters: no tag
        {"#$FF0000FF&$FF00FF00BC", 1, 0, 15, 11},
    };
    for (const Case& c : cases) {
        f.Scale = c.scale;
        f.Interleave = c.interleave;
        EXPECT_DOUBLE_EQ(f.TextWidth(c.text), c.width) << c.text;
        EXPECT_DOUBLE_EQ(f.TextHeight(c.text), c.height) << c.text;
    }
    // Without a loaded record there are no glyphs to measure, and the result is 0 instead of an
    // error.
    TGfxFont empty(nullptr);
    EXPECT_EQ(empty.TextWidth("AB"), 0);
    EXPECT_EQ(empty.TextHeight("AB"), 0);
}

TEST(GfxFont, GlyphPlacementAndTags) {
    Recorder r;
    // Positions are cut to whole pixels, not rounded: 10.9 gives 10, and B at 10.9 + 6 gives 16.
    EXPECT_EQ(r.draw("AB", 10.9, 20.6), (Quads{{10, 20, 0}, {16, 20, 1}}));
    EXPECT_EQ(r.draw("#$FF0000FFAB"), (Quads{{10, 20, 0}, {16, 20, 1}}));
    // Ten blanks of 2.4 first; their sum lies just below 24 in doubles.
    EXPECT_EQ(r.draw("#$FF0000FFA"), (Quads{{33, 20, 0}}));
    // C advances by 7 + 1 and the blank by 2.4, so A lands at 20.4, cut to 20.
    EXPECT_EQ(r.draw("C A"), (Quads{{10, 20, 2}, {20, 20, 0}}));
    r.font->TextTags = false;
    // With tags off the ten tag characters turn into blanks, so still only A and B draw, but A
    // moves from 10 to 33.
    EXPECT_EQ(r.draw("#$FF0000FFAB").size(), 2u);
    EXPECT_EQ(std::get<0>(r.draw("#$FF0000FFAB")[0]), 33.0f);
}

TEST(GfxFont, StyleOffsets) {
    struct Case {
        const char* what;
        std::vector<TFontStyleFx> style;
        double scale, distance;
        Quads quads;
    };
    // The quads are listed in drawing order, so later ones lie on top. The shadow offset is 2 *
    // Scale * ShadowDistance: 2 * 2 * 1.5 = 6 moves it from 10, 20 to 16, 26. Bold repeats the
    // glyph one pixel to the left and right, and does the same for both emboss layers, but the
    // shadow stays a single quad set one pixel further right.
    const Case cases[] = {
        {"plain", {}, 1, 1, {{10, 20, 0}}},
        {"shadow", {feShadow}, 1, 1, {{12, 22, 0}, {10, 20, 0}}},
        {"bold shadow", {feShadow, feBold}, 1, 1, {{13, 22, 0}, {10, 20, 0}, {9, 20, 0}, {11, 20, 0}}},
        {"scaled shadow", {feShadow}, 2, 1.5, {{16, 26, 0}, {10, 20, 0}}},
        {"emboss", {feEmboss}, 1, 1, {{9, 19, 0}, {10, 20, 0}}},
        {"bold emboss",
         {feEmboss, feBold},
         1,
         1,
         {{9, 19, 0}, {8, 19, 0}, {10, 19, 0}, {10, 20, 0}, {9, 20, 0}, {11, 20, 0}}},
        {"italic", {feItalic}, 1, 1, {{11, 20, 0}}},
    };
    for (const Case& c : cases) {
        // A new font for each case, because Style only gains members here and would carry over.
        Recorder r;
        for (TFontStyleFx s : c.style) r.font->Style.Include(s);
        r.font->Scale = c.scale;
        r.font->ShadowDistance = c.distance;
        EXPECT_EQ(r.draw("A"), c.quads) << c.what;
    }
}

TEST(GfxFont, MissingOwnerOrCanvasThrows) {
    TGfxFont orphan(nullptr);
    ASSERT_TRUE(loadFont(orphan, WriteFontRecord(sampleFont())));
    // Caught by hand so that the message can be compared; it tells which of the two links is
    // missing.
    try {
        orphan.TextOut("A", 0, 0, 0xFFFFFFFFu);
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "TGfxFont: Unassigned Owner property.");
    }
    TGfxFonts fonts;
    TGfxFont* f = fonts.Add();
    f->TextOut("A", 0, 0, 0xFFFFFFFFu);  // not loaded: nothing at all
    ASSERT_TRUE(loadFont(*f, WriteFontRecord(sampleFont())));
    try {
        f->TextOut("A", 0, 0, 0xFFFFFFFFu);
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "TGfxFont: Unassigned Owner.Canvas property.");
    }
}

namespace {

// Red and blue levels of a frame pixel (0xAARRGGBB).
int red(uint32_t p) { return int(p >> 16 & 0xFF); }
int green(uint32_t p) { return int(p >> 8 & 0xFF); }
int blue(uint32_t p) { return int(p & 0xFF); }

}  // namespace

// Colours through the software renderer: the vertical gradient, tags, shadow and emboss colours.
TEST(GfxFont, DrawnColours) {
    RenderFixture r;
    ASSERT_TRUE(r.Ok());
    TGfxFonts fonts;
    fonts.Canvas = &r.Canvas();
    TGfxFont* f = fonts.Add();
    ASSERT_TRUE(loadFont(*f, WriteFontRecord(sampleFont())));
    const uint32_t kRed = 0xFF0000FFu, kBlue = 0xFFFF0000u;  // 0xAABBGGRR

    r.Frame([&](TGfxCanvas&) {
        // The first colour is for the top edge and the second for the bottom. The cell is 12
        // pixels high, so the samples below are taken in its first and last rows, 20 and 31.
        f->TextOutEx("A", 10, 20, kRed, kBlue, fxBlend);
        f->TextOutEx("#$FF00FF00A", 30, 20, kRed, kBlue, fxBlend);       // eleven: no tag
        // A "#" tag replaces the top colour alone, so the bottom stays blue; the "0x" form on the
        // next line replaces both.
        f->TextOutEx("#$FF00FF00AB", 10, 40, kRed, kBlue, fxBlend);      // top green
        f->TextOutEx("0xFF00FF00AB", 10, 60, kRed, kBlue, fxBlend);      // both green
        f->TextOutEx("0xFF00FFZZAB", 10, 80, kRed, kBlue, fxBlend);      // no number: both the bottom colour
    });
    EXPECT_GT(red(r.Pixel(12, 20)), 200);
    EXPECT_GT(blue(r.Pixel(12, 31)), 200);
    EXPECT_LT(blue(r.Pixel(12, 20)), 40);
    EXPECT_GT(green(r.Pixel(12, 40)), 200);
    EXPECT_GT(blue(r.Pixel(12, 51)), 200);
    EXPECT_GT(green(r.Pixel(12, 60)), 200);
    EXPECT_GT(green(r.Pixel(12, 71)), 200);
    EXPECT_GT(blue(r.Pixel(12, 80)), 200);
    EXPECT_GT(blue(r.Pixel(12, 91)), 200);
    EXPECT_EQ(r.Pixel(32, 20), 0xFF000000u) << "eleven characters: the tag's characters are blanks";
    // Ten blanks of 2.4 put the A at x = 53, so this pixel lies just inside it.
    EXPECT_GT(red(r.Pixel(55, 20)), 200);

    f->Style.Include(feShadow);
    f->ShadowIntensity = 1.0;
    f->ShadowColor = 0x12FF0000u;  // blue; its alpha byte is replaced
    r.Frame([&](TGfxCanvas&) { f->TextOut("A", 10, 20, kRed); });
    // The glyph covers 10..17 by 20..31 and the shadow 12..19 by 22..33. This pixel belongs to the
    // glyph alone and the next one, the shadow's last corner, to the shadow alone.
    EXPECT_EQ(r.Pixel(11, 21), 0xFFFF0000u);  // the glyph
    EXPECT_EQ(r.Pixel(19, 33), 0xFF0000FFu);  // the shadow below right

    // Clears the shadow, which would otherwise be drawn along with the emboss.
    f->Style = {};
    f->Style.Include(feEmboss);
    f->EmbossColor = 0xFF00FF00u;
    f->EmbossStrength = 1.0;
    r.Frame([&](TGfxCanvas&) { f->TextOut("A", 10, 20, kRed); });
    // With emboss the glyph covers 9..16 by 19..30 and the coloured copy 10..17 by 20..31, so one
    // corner of each is free of the other.
    EXPECT_EQ(r.Pixel(9, 19), 0xFFFF0000u);   // the glyph one pixel up and left
    EXPECT_EQ(r.Pixel(17, 31), 0xFF00FF00u);  // the emboss colour on the box itself
    EXPECT_EQ(r.Pixel(12, 22), 0xFF00FF00u);  // drawn over the glyph
}

TEST(GfxFonts, DefaultNamesAndDeviceNotices) {
    TGfxFonts fonts;
    EXPECT_EQ(fonts.Add()->Name, "Font00");
    EXPECT_EQ(fonts.Add()->Name, "Font01");
    fonts.RemoveAll();
    EXPECT_EQ(fonts.Count(), 0);
    // The number comes from a running counter that RemoveAll does not reset, so a removed font's
    // default name is not handed out again.
    EXPECT_EQ(fonts.Add()->Name, "Font02");
    EXPECT_EQ(fonts.Items(1), nullptr);
    TGfxFont* f = fonts.Items(0);
    ASSERT_TRUE(loadFont(*f, WriteFontRecord(sampleFont())));
    // The notices come in the order a device sends them: lost, then reset, and finally finalize,
    // which empties the collection.
    EXPECT_TRUE(fonts.HandleNotice(msgDeviceLost));
    EXPECT_EQ(f->Image->State(), tsLost);
    EXPECT_TRUE(fonts.HandleNotice(msgDeviceReset));
    EXPECT_EQ(f->Image->State(), tsReady);
    EXPECT_TRUE(fonts.HandleNotice(msgDeviceFinalize));
    EXPECT_EQ(fonts.Count(), 0);
}

TEST(GfxFonts, LoadsTheFontsOfBothArchives) {
    TempDir dir;
    ArchiveWriter a, b;
    a.Add("back", 1, WriteImageRecord(SolidPatterns(1, 8, 8, 8, 8)));
    a.Add("ParamFont", 3, WriteFontRecord(sampleFont()));
    a.Add("DialogFont", 3, WriteFontRecord(sampleFont('a')));
    b.Add("dialogfont", 3, WriteFontRecord(sampleFont('0')));
    b.Add("PauseText", 3, WriteFontRecord(sampleFont()));
    ASSERT_TRUE(a.Save(dir.File("a.zqk")));
    ASSERT_TRUE(b.Save(dir.File("b.zqk")));
    TGfxDb da(dir.File("a.zqk"), opReadOnly), dbb(dir.File("b.zqk"), opReadOnly);
    TGfxFonts fonts;
    ASSERT_TRUE(fonts.LoadFromGfxDb(da));
    ASSERT_TRUE(fonts.LoadFromGfxDb(dbb));
    // Two fonts from each archive. The image record "back" is passed over, and "dialogfont" is
    // added although its name is already taken.
    ASSERT_EQ(fonts.Count(), 4);
    EXPECT_EQ(fonts.IndexOfName("PAUSETEXT"), 3);
    // Lookup ignores case and stops at the first match, so the later 'dialogfont' stays in the
    // list but is out of reach by name.
    EXPECT_EQ(fonts.Font("dialogFONT")->FirstChar, 'a');  // the first archive's wins
    EXPECT_EQ(fonts.Font("nothing"), nullptr);

    // A failing font stays, unloaded, under its default name.
    ArchiveWriter c;
    c.Add("good", 3, WriteFontRecord(sampleFont()));
    auto bad = WriteFontRecord(sampleFont());
    // One missing byte is enough to make the font's picture fail to load.
    bad.resize(bad.size() - 1);
    c.Add("bad", 3, bad);
    c.Add("never", 3, WriteFontRecord(sampleFont()));
    ASSERT_TRUE(c.Save(dir.File("c.zqk")));
    TGfxDb dc(dir.File("c.zqk"), opReadOnly);
    TGfxFonts more;
    EXPECT_FALSE(more.LoadFromGfxDb(dc));
    // The load stops at the failure: "good" and the failed font are there, and "never" was not
    // reached.
    ASSERT_EQ(more.Count(), 2);
    EXPECT_EQ(more.Items(0)->Name, "good");
    EXPECT_EQ(more.Items(1)->Name, "Font01");
    EXPECT_FALSE(more.Items(1)->Loaded);
    EXPECT_EQ(more.Font("bad"), nullptr);
}
