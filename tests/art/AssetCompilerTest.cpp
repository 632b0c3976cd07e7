#include <gtest/gtest.h>

#include <fstream>

#include "Harness.h"
#include "ImageManifest.h"
#include "StageText.h"
#include "SvgRaster.h"
#include "Template.h"

namespace {

TemplateVars Vars() {
    TemplateVars v;
    v["f"] = {false, 3, {}};
    v["t"] = {false, 0.25, {}};
    v["ink"] = {true, 0, "#2a1a0f"};
    return v;
}

void Write(const std::string& Path, const std::string& Text) { std::ofstream(Path, std::ios::binary) << Text; }

}  // namespace

TEST(Template, ExpressionsOfThePattern) {
    struct Case {
        const char* Expr;
        double Want;
    } cases[] = {
        {"1+2*3", 7},           {"(1+2)*3", 9},        {"-f+10", 7},         {"f%2", 1},
        {"f>=3", 1},            {"f<3", 0},            {"f==3 && t<1", 1},   {"!f || 0", 0},
        {"f>2 ? 10 : 20", 10},  {"mix(0,8,t)", 2},     {"clamp(f,0,2)", 2},  {"pulse(0.5)", 1},
        {"round(sin(pi/2))", 1}, {"min(f,1)+max(f,1)", 4},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(EvalExpression(c.Expr, Vars()).Number, c.Want) << c.Expr;
    EXPECT_EQ(EvalExpression("f>2 ? 'big' : ink", Vars()).Text, "big");
}

TEST(Template, BadExpressionsAreErrors) {
    for (const char* bad : {"f/0", "nope+1", "1+", "(1", "ink*2", "sin(1,2)", "'open", "1 2"})
        EXPECT_THROW(EvalExpression(bad, Vars()), TemplateError) << bad;
    EXPECT_THROW(ExpandTemplate("<a>{{f</a>", Vars(), "."), TemplateError);
}

TEST(Template, FieldsAndIncludes) {
    TempDir dir;
    Write(dir.File("part.svg"), "<g id=\"g\" fill=\"url(#g)\" k=\"{{k}}\" f=\"{{f}}\"/>");
    // numbers print without trailing zeros, texts as they are
    EXPECT_EQ(ExpandTemplate("x={{f/4}} c={{ink}} n={{-0.00001}}", Vars(), dir.Path()), "x=0.75 c=#2a1a0f n=0");
    // each include sees its own arguments and the host's vars, and keeps its ids apart
    std::string out = ExpandTemplate("{{>part.svg k=1}}{{>part.svg k='two'}}", Vars(), dir.Path());
    EXPECT_EQ(out,
              "<g id=\"g_i1\" fill=\"url(#g_i1)\" k=\"1\" f=\"3\"/>"
              "<g id=\"g_i2\" fill=\"url(#g_i2)\" k=\"two\" f=\"3\"/>");
    EXPECT_THROW(ExpandTemplate("{{>../x.svg}}", Vars(), dir.Path()), TemplateError);
    EXPECT_THROW(ExpandTemplate("{{>missing.svg}}", Vars(), dir.Path()), TemplateError);
}

TEST(Template, ManifestVarsPerPattern) {
    TempDir dir;
    Write(dir.File("m.json"), R"({"folder": ".", "defaults": {"a.svg": {"c": 5, "d": 1}},
        "images": [{"name": "x", "svg": "a.svg", "patterns": 3, "size": [4, 2],
                    "vars": {"d": [7, 8, 9], "e": "=f*10+c"}}]})");
    Write(dir.File("a.svg"), "{{c}} {{d}} {{e}} {{n}} {{w}}x{{h}}");
    ImageManifest m = LoadImageManifest(dir.File("m.json"));
    ASSERT_EQ(m.Images.size(), 1u);
    // three 4x2 cells stacked: no texel to spare
    EXPECT_EQ(m.Images[0].TextureWidth, 4);
    EXPECT_EQ(m.Images[0].TextureHeight, 6);
    EXPECT_EQ(ExpandPattern(m, m.Images[0], 0), "5 7 5 3 4x2");
    EXPECT_EQ(ExpandPattern(m, m.Images[0], 2), "5 9 25 3 4x2");
}

TEST(TextureFor, TightestGridOfWholeCells) {
    struct Case {
        int width, height, count;
        TextureSize size;
    } cases[] = {
        {800, 600, 1, {800, 600}},   // a screen picture as it is
        {37, 20, 8, {74, 80}},       // eight cells exactly, the squarer way round
        {100, 44, 11, {100, 484}},   // a prime count in one column
        {600, 440, 3, {600, 440}},   // two do not fit one texture: three of one cell
        {300, 300, 5, {300, 300}},   // five would need a spare cell in any grid within the side
        {40, 60, 95, {760, 300}},    // a font page: 19 x 5 glyphs
        {1100, 50, 2, {1100, 100}},  // a cell longer than the side stays whole
    };
    for (const Case& c : cases) {
        const TextureSize t = TextureFor(c.width, c.height, c.count);
        EXPECT_EQ(t.Width, c.size.Width) << c.width << "x" << c.height << " x" << c.count;
        EXPECT_EQ(t.Height, c.size.Height) << c.width << "x" << c.height << " x" << c.count;
    }
}

TEST(Template, ManifestMistakesAreReported) {
    TempDir dir;
    const char* bad[] = {
        R"({"images": [{"name": "x", "svg": "a.svg", "size": [4, 2]}, {"name": "X", "svg": "a.svg", "size": [4, 2]}]})",
        R"({"images": [{"name": "x", "svg": "a.svg", "patterns": 2, "size": [4, 2], "vars": {"v": [1, 2, 3]}}]})",
        R"({"images": [{"name": "x", "svg": "a.svg", "size": [4, 2], "visible": [5, 2]}]})",
        R"({"images": [{"name": "x", "svg": ["a.svg", "b.svg"], "patterns": 3, "size": [4, 2]}]})",
        R"({"images": [{"name": "x", "size": [4, 2]}]})",
    };
    for (const char* json : bad) {
        Write(dir.File("m.json"), json);
        EXPECT_THROW(LoadImageManifest(dir.File("m.json")), std::runtime_error) << json;
    }
}

TEST(SvgRaster, StraightAlphaAndFittedViewBox) {
    std::vector<uint32_t> px;
    std::string err;
    // a 2x1 document drawn into 4x2: left half half-transparent red, right half opaque blue
    ASSERT_TRUE(RasterizeSvg(R"(<svg xmlns="http://www.w3.org/2000/svg" width="2" height="1" viewBox="0 0 2 1">
        <rect width="1" height="1" fill="#ff0000" fill-opacity="0.5"/><rect x="1" width="1" height="1" fill="#0000ff"/></svg>)",
                             4, 2, px, err))
        << err;
    ASSERT_EQ(px.size(), 8u);
    EXPECT_EQ(px[0] & 0x00FFFFFF, 0xFF0000u);  // colour not darkened by premultiplication
    EXPECT_NEAR(static_cast<int>(px[0] >> 24), 128, 1);
    EXPECT_EQ(px[7], 0xFF0000FFu);
    EXPECT_FALSE(RasterizeSvg("<svg", 4, 2, px, err));
    EXPECT_FALSE(err.empty());
}

TEST(SvgRaster, TransparentPixelsTakeNeighbourColours) {
    // a white dot in the middle of a transparent 5x1 strip
    std::vector<uint32_t> px = {0, 0, 0xFFFFFFFF, 0, 0};
    BleedEdges(px, 5, 1, 1);
    EXPECT_EQ(px, (std::vector<uint32_t>{0, 0x00FFFFFF, 0xFFFFFFFF, 0x00FFFFFF, 0}));
    BleedEdges(px, 5, 1, 3);
    EXPECT_EQ(px[0], 0x00FFFFFFu);  // further passes reach further, alpha stays 0
}

TEST(Template, MatteGoesUnderTransparentPixelsOnly) {
    TempDir dir;
    Write(dir.File("m.json"), R"({"folder": ".", "images": [{"name": "x", "svg": "a.svg", "size": [2, 1], "matte": "b.svg"}]})");
    Write(dir.File("a.svg"), R"(<svg xmlns="http://www.w3.org/2000/svg" width="2" height="1"><rect width="1" height="1" fill="#ff0000"/></svg>)");
    Write(dir.File("b.svg"), R"(<svg xmlns="http://www.w3.org/2000/svg" width="2" height="1"><rect width="2" height="1" fill="#0000ff"/></svg>)");
    ImageManifest m = LoadImageManifest(dir.File("m.json"));
    std::vector<CompiledImage> c = CompileImages(m, {}, 1);
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0].Patterns[0], (std::vector<uint32_t>{0xFFFF0000, 0x000000FF}));
}

// A manifest's stages become the blocks of their level files, placed where the
// game draws them; a bad stage file is an error that names its line.
TEST(Template, StagesBecomeBlockMarkup) {
    TempDir dir;
    Write(dir.File("m.json"), R"({"folder": ".", "stages": {"lv": "s.txt"},
        "images": [{"name": "x", "svg": "a.svg", "size": [4, 2]}]})");
    Write(dir.File("a.svg"), "[{{lv}}]");
    Write(dir.File("s.txt"), "# a stage\norigin 10 40\ngrid\n.r\n$R\n");
    ImageManifest m = LoadImageManifest(dir.File("m.json"));
    AddStageVars(dir.File("m.json"), m);
    EXPECT_EQ(ExpandPattern(m, m.Images[0], 0),
              "[<use xlink:href=\"#blk10\" x=\"219\" y=\"40\"/>"
              "<use xlink:href=\"#blk4\" x=\"182\" y=\"60\"/>"
              "<use xlink:href=\"#blk10\" x=\"219\" y=\"60\"/><use xlink:href=\"#bomb\" x=\"222\" y=\"61\"/>]");
    Write(dir.File("s.txt"), "origin 0 0\ngrid\n.x\n");
    try {
        AddStageVars(dir.File("m.json"), m);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("s.txt:3: unknown cell 'x'"), std::string::npos) << e.what();
    }
}
