/*
 * Checks how image records become textures and coordinates, and how collections load them, look
 * them up and carry them over a device loss. Most tests build a record with SolidPatterns, where
 * pattern i is filled with 0xFF000000 | i, load it through a memory stream and then read texels or
 * corner coordinates, so a wrong cell shows up as a wrong number. Others change single header
 * fields to test refusals. The last two go through a drawing back end, which may take over the
 * pixels, and there the order of reading and drawing matters.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "ArchiveWriter.h"
#include "Backend.h"
#include "GfxFonts.h"

#include "ArchiveFixtures.h"
#include "FontRecord.h"
#include "GfxFormats.h"
#include "GfxImages.h"
#include "Harness.h"
#include "QuadBatch.h"
#include "RenderFixture.h"

namespace {

bool loadRecord(TGfxImage& img, const std::vector<uint8_t>& rec) {
    TMemoryStream s(rec);
    return img.LoadFromStream(s);
}

// Starts at -1, so a failed lookup can't be mistaken for texture 0.
struct Coords {
    int texture = -1;
    TPoint4 uv{};
};

// Uses EXPECT because ASSERT needs a function returning void; after a failure the caller gets the
// starting values.
Coords coordsOf(TGfxImage& img, TPatternDesc d) {
    Coords c;
    EXPECT_TRUE(img.PatternTexCoords(d, c.texture, c.uv)) << "pattern " << d.Pattern;
    return c;
}

// Reads the texture's own pixel copy, row by row from the top, so it works only while the texture
// still holds its pixels.
uint32_t texel(TGfxImage& img, int t, int x, int y) {
    return img.Texture(t)->Pixels()[std::size_t(y) * std::size_t(img.TextureWidth) + std::size_t(x)];
}

}  // namespace

TEST(GfxImage, PatternsLieInTexturesRowByRow) {
    TGfxImage img;
    // 96 / 32 gives three cells a row and 64 / 32 two rows, so six patterns fit a texture and
    // eleven need two. Pattern 10 is slot 4 of the second texture: column 1, row 1.
    ASSERT_TRUE(loadRecord(img, WriteImageRecord(SolidPatterns(11, 32, 32, 96, 64))));
    EXPECT_EQ(img.PatternCount, 11);
    EXPECT_EQ(img.Textures(), 2);
    EXPECT_EQ(img.PatternsPerRow, 3);
    EXPECT_EQ(img.PatternsPerColumn, 2);
    // Pattern 10 lies in texture 1 at column 1, row 1.
    Coords c = coordsOf(img, MakePatternDesc(10));
    EXPECT_EQ(c.texture, 1);
    EXPECT_FLOAT_EQ(c.uv[0].X, 32.0f / 96);
    EXPECT_FLOAT_EQ(c.uv[0].Y, 32.0f / 64);
    // The far corner lies half a texel inside the cell: 32 + 32 - 0.5 = 63.5.
    EXPECT_FLOAT_EQ(c.uv[2].X, 63.5f / 96);
    EXPECT_FLOAT_EQ(c.uv[2].Y, 63.5f / 64);
    EXPECT_EQ(texel(img, 1, 32, 32), 0xFF00000Au);
    EXPECT_EQ(texel(img, 1, 63, 63), 0xFF00000Au);
    EXPECT_EQ(texel(img, 1, 64, 32), 0u);  // past the last pattern
}

// Textures need not have power-of-two sides: a pattern's top-left corner,
// multiplied back by the texture size and truncated, is its first texel.
TEST(GfxImage, PatternCornersMapBackToTheirFirstTexel) {
    // The cases cover a single row, a single column, a grid of two by four, and 40 x 30 cells in
    // 64 x 64, where one cell fits a row, two fit a column and the rest of the texture stays
    // unused.
    struct Case {
        int count, width, height, textureWidth, textureHeight;
    } cases[] = {{12, 9, 9, 108, 9}, {19, 9, 4, 171, 4}, {19, 10, 10, 10, 190}, {8, 37, 20, 74, 80}, {3, 40, 30, 64, 64}};
    for (const Case& c : cases) {
        TGfxImage img;
        ASSERT_TRUE(loadRecord(img, WriteImageRecord(SolidPatterns(c.count, c.width, c.height, c.textureWidth,
                                                                   c.textureHeight))));
        for (int p = 0; p < c.count; ++p) {
            const TPoint4 uv = coordsOf(img, MakePatternDesc(p)).uv;
            // The slot within its texture, counted row by row. With 37 x 20 cells in 74 x 80,
            // pattern 5 is in column 1, row 2, so its corner is (37, 40).
            const int local = p % img.PatternsPerTexture;
            const int left = local % img.PatternsPerRow * c.width, top = local / img.PatternsPerRow * c.height;
            EXPECT_EQ(int(uv[0].X * float(c.textureWidth)), left) << c.textureWidth << " pattern " << p;
            // The product of a float and a small whole number is exact in double, so a coordinate
            // rounded even slightly below left / width would truncate to left - 1. The float
            // product above may hide this by rounding up.
            EXPECT_EQ(int(double(uv[0].X) * c.textureWidth), left) << c.textureWidth << " pattern " << p;
            EXPECT_EQ(int(uv[0].Y * float(c.textureHeight)), top) << c.textureHeight << " pattern " << p;
            EXPECT_EQ(int(double(uv[0].Y) * c.textureHeight), top) << c.textureHeight << " pattern " << p;
            // The far corner is half a texel short of the cell's end, so it truncates to the last
            // texel of the cell and not to the first of the next.
            EXPECT_EQ(int(uv[2].X * float(c.textureWidth)), left + c.width - 1) << c.textureWidth << " pattern " << p;
        }
    }
}

TEST(GfxImage, PatternIndexIsClamped) {
    TGfxImage img;
    // 64 x 64 holds 16 cells of 16 x 16, so 50 patterns take four textures and the last one, 49,
    // lies in texture 3.
    ASSERT_TRUE(loadRecord(img, WriteImageRecord(SolidPatterns(50, 16, 16, 64, 64))));
    struct Case {
        int asked, drawn;
    };
    // 50 is the first index past the end; indexes that are too high draw the last pattern and
    // negative ones the first.
    for (Case k : {Case{200, 49}, Case{50, 49}, Case{-3, 0}, Case{17, 17}}) {
        Coords a = coordsOf(img, MakePatternDesc(k.asked)), b = coordsOf(img, MakePatternDesc(k.drawn));
        EXPECT_EQ(a.texture, b.texture) << k.asked;
        EXPECT_EQ(a.uv, b.uv) << k.asked;
    }
    EXPECT_EQ(coordsOf(img, MakePatternDesc(49)).texture, 3);
}

TEST(GfxImage, VisibleAreaSourceAreaMirrorAndFlip) {
    ImageRecordSource s = SolidPatterns(4, 64, 64, 128, 128);
    // A visible area of 60 in a cell of 64 is centred: (64 - 60) / 2 = 2. Pattern 3 starts at (64,
    // 64), so it is drawn from 66 to 66 + 60 - 0.5 = 125.5.
    s.VisibleWidth = s.VisibleHeight = 60;
    TGfxImage img;
    ASSERT_TRUE(loadRecord(img, WriteImageRecord(s)));
    // Drawn from 2 pixels inside the cell on each side.
    Coords c = coordsOf(img, MakePatternDesc(3));
    EXPECT_FLOAT_EQ(c.uv[0].X, 66.0f / 128);
    EXPECT_FLOAT_EQ(c.uv[0].Y, 66.0f / 128);
    EXPECT_FLOAT_EQ(c.uv[1].X, 125.5f / 128);
    EXPECT_FLOAT_EQ(c.uv[3].Y, 125.5f / 128);

    // The source area counts from the visible area, not from the cell: x is 2 + 5 = 7, y is 2 + 7
    // = 9, and the right edge is 7 + 10 - 0.5 = 16.5.
    TPatternDesc area = MakePatternDesc(0);
    area.SrcX = 5;
    area.SrcY = 7;
    area.SrcW = 10;
    Coords a = coordsOf(img, area);
    EXPECT_FLOAT_EQ(a.uv[0].X, 7.0f / 128);
    EXPECT_FLOAT_EQ(a.uv[0].Y, 9.0f / 128);
    EXPECT_FLOAT_EQ(a.uv[1].X, 16.5f / 128);
    EXPECT_FLOAT_EQ(a.uv[2].Y, 68.5f / 128);  // height below 1: the visible height

    Coords plain = coordsOf(img, MakePatternDesc(0));
    // Mirror and flip swap the same corner values, hence the exact comparison; the other axis must
    // stay as it was.
    Coords m = coordsOf(img, MakePatternDesc(0, true, false));
    EXPECT_EQ(m.uv[0].X, plain.uv[1].X);
    EXPECT_EQ(m.uv[1].X, plain.uv[0].X);
    EXPECT_EQ(m.uv[0].Y, plain.uv[0].Y);
    Coords f = coordsOf(img, MakePatternDesc(0, false, true));
    EXPECT_EQ(f.uv[0].Y, plain.uv[3].Y);
    EXPECT_EQ(f.uv[3].Y, plain.uv[0].Y);
    EXPECT_EQ(f.uv[0].X, plain.uv[0].X);
}

// Even a record that states no patterns and no sizes gives one pattern of 64 x 32, so a plain
// picture can be drawn as pattern 0.
TEST(GfxImage, ZeroSizesMeanTheWholeTexture) {
    ImageRecordSource s = SolidPatterns(0, 0, 0, 64, 32);
    TGfxImage img;
    ASSERT_TRUE(loadRecord(img, WriteImageRecord(s)));
    EXPECT_EQ(img.PatternSize, (TPoint{64, 32}));
    EXPECT_EQ(img.VisibleSize, (TPoint{64, 32}));
    EXPECT_EQ(img.PatternCount, 1);
    Coords c = coordsOf(img, MakePatternDesc(0));
    EXPECT_FLOAT_EQ(c.uv[2].X, 63.5f / 64);
}

TEST(GfxImage, PatternCountPastTheTexturesDrawsNothing) {
    auto rec = WriteImageRecord(SolidPatterns(4, 16, 16, 32, 32));
    // Offset 17 holds the pattern count. Indexes are clamped to this stated count, so 999 gets
    // through the clamp and must be refused because no texture holds it; pattern 3, which has its
    // pixels, still works.
    SetI32(rec, 17, 1000);
    TGfxImage img;
    ASSERT_TRUE(loadRecord(img, rec));
    int t = 0;
    TPoint4 uv;
    EXPECT_FALSE(img.PatternTexCoords(MakePatternDesc(999), t, uv));
    EXPECT_TRUE(img.PatternTexCoords(MakePatternDesc(3), t, uv));
    // An image that was never loaded has no textures, so even pattern 0 is refused.
    TGfxImage none;
    EXPECT_FALSE(none.PatternTexCoords(MakePatternDesc(0), t, uv));
}

// Stored rows in every format arrive decoded as 0xAARRGGBB; format 2 is opaque.
TEST(GfxImage, StoredFormatsAreDecoded) {
    // In format 2 the alpha is forced to FF: 0x00123456 becomes 0xFF123456. Format 10 keeps the
    // alpha and makes the colour white, so 0x80000000 becomes 0x80FFFFFF.
    struct Case {
        int format;
        uint32_t stored, texel;
    };
    const Case cases[] = {
        {0, 0xFFFFFFFFu, 0xFFFFFFFFu}, {1, 0xFF00FF00u, 0xFF00FF00u}, {2, 0x00123456u, 0xFF123456u},
        {3, 0xFFFF0000u, 0xFFFF0000u}, {4, 0x000000FFu, 0xFF0000FFu}, {5, 0x12345678u, 0x12345678u},
        {6, 0x00FFFFFFu, 0x00FFFFFFu}, {7, 0xF0F0F0F0u, 0xFFFFFFFFu}, {8, 0x80000000u, 0x80000000u},
        {9, 0x55555555u, 0x55555555u}, {10, 0x80000000u, 0x80FFFFFFu}, {11, 0x12345678u, 0xFFFFFFFFu},
    };
    for (const Case& c : cases) {
        ImageRecordSource s;
        s.Format = c.format;
        s.TextureWidth = 4;
        s.TextureHeight = 2;
        // One pattern of 4 x 2 equal texels fills the texture; the check reads the last one, (3,
        // 1), so the second row must be decoded too.
        s.Patterns = {std::vector<uint32_t>(8, c.stored)};
        TGfxImage img;
        ASSERT_TRUE(loadRecord(img, WriteImageRecord(s))) << c.format;
        EXPECT_EQ(texel(img, 0, 3, 1), c.texel) << "format " << c.format;
    }
}

// Headers that lie about the record fail before any texture is made.
TEST(GfxImage, LyingHeadersFailCleanly) {
    // "at" is the byte offset of a 32-bit header field. The format takes byte 0, so these fields
    // start at odd offsets: 1 is the pattern width, 9 the visible width, 21 and 25 the texture
    // size, 29 the texture count.
    struct Case {
        const char* what;
        std::size_t at;
        int32_t value;
    };
    const Case cases[] = {
        {"pattern wider than texture", 1, 33},   {"visible wider than pattern", 9, 17},
        {"texture width 0", 21, 0},              {"texture height negative", 25, -32},
        {"texture side past the cap", 21, 1 << 20}, {"texture count negative", 29, -1},
        {"texture count huge", 29, 0x7FFFFFFF},  {"more textures than bytes", 29, 2},
    };
    for (const Case& c : cases) {
        // The sound record has 16 x 16 patterns in one 32 x 32 texture, so 33 and 17 are each one
        // past their limit, and a count of 2 asks for pixels that aren't there.
        auto rec = WriteImageRecord(SolidPatterns(4, 16, 16, 32, 32));
        SetI32(rec, c.at, c.value);
        TGfxImage img;
        EXPECT_FALSE(loadRecord(img, rec)) << c.what;
        EXPECT_EQ(img.Textures(), 0) << c.what;
    }
    auto rec = WriteImageRecord(SolidPatterns(1, 4, 4, 4, 4));
    // Formats 0 to 11 load in the test above; 12 is the first index past them.
    rec[0] = 12;
    TGfxImage img;
    EXPECT_FALSE(loadRecord(img, rec)) << "format index 12";

    const auto full = WriteImageRecord(SolidPatterns(2, 4, 4, 8, 4, 1));
    // Tries every shorter prefix, from no bytes at all to one byte less than the whole, so a cut
    // inside any field or pixel row has to be noticed and must leave no texture.
    for (std::size_t n = 0; n < full.size(); ++n) {
        TGfxImage cut;
        EXPECT_FALSE(loadRecord(cut, std::vector<uint8_t>(full.begin(), full.begin() + std::ptrdiff_t(n)))) << n;
        EXPECT_EQ(cut.Textures(), 0);
    }
}

// A record that stores its pixels is bounded by its own bytes, whatever its
// texture size; only the pixel-less format is held to the side and texel caps.
TEST(GfxImage, OnlyThePixelLessFormatIsCappedInSize) {
    // The limits are tested from both sides: 4096 x 1024 is exactly 4,194,304 texels, while 2049 x
    // 2048 is 2048 more. Two textures of 2048 x 2048 fail although each alone would fit, so the
    // texels of all textures count together.
    struct Case {
        int format, width, height, textures;
        bool loads;
        uint32_t first, last;  // texels at the first and the last corner once loaded
    };
    const Case cases[] = {
        {5, 8200, 4, 1, true, 0xFF102030u, 0u},                // one side past 8192
        {5, 2049, 2048, 1, true, 0xFF102030u, 0u},             // past 4M texels
        {10, 1500, 1500, 2, true, 0xFFFFFFFFu, 0x00FFFFFFu},   // past 4M texels over two textures
        {11, 4096, 1024, 1, true, 0xFFFFFFFFu, 0xFFFFFFFFu},   // 4M texels exactly
        {11, 8193, 4, 1, false, 0, 0},
        {11, 2049, 2048, 1, false, 0, 0},
        {11, 2048, 2048, 2, false, 0, 0},
        {11, 2, 2, 1024, true, 0xFFFFFFFFu, 0xFFFFFFFFu},       // the most textures an image may have
        {11, 2, 2, 1025, false, 0, 0},
        {10, 2, 2, 1025, false, 0, 0},                          // its bytes do not lift the texture count
    };
    for (const Case& c : cases) {
        ImageRecordSource s;
        s.Format = c.format;
        s.TextureWidth = c.width;
        s.TextureHeight = c.height;
        // Each texture is given only one pixel, its top-left one. The others are stored as zero,
        // so the last corner reads 0 in format 5 and 0x00FFFFFF in format 10.
        s.Patterns.assign(std::size_t(c.textures), {0xFF102030u});
        TGfxImage img;
        EXPECT_EQ(loadRecord(img, WriteImageRecord(s)), c.loads) << c.format << ": " << c.width << "x" << c.height;
        if (!c.loads) {
            EXPECT_EQ(img.Textures(), 0);
            continue;
        }
        ASSERT_EQ(img.Textures(), c.textures);
        // The last texture is examined, which shows that the ones after the first are filled as
        // well.
        EXPECT_EQ(texel(img, c.textures - 1, 0, 0), c.first) << c.format;
        EXPECT_EQ(texel(img, c.textures - 1, c.width - 1, c.height - 1), c.last) << c.format;
    }
}

TEST(GfxImage, BitmapCellsAndColorKey) {
    // Three cells side by side, filled with 1, 2 and 3 in the low byte, so a texel tells which
    // cell it came from.
    TBitmap32 bmp{96, 32, std::vector<uint32_t>(96 * 32)};
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 96; ++x) bmp.Pixels[std::size_t(y * 96 + x)] = 0xFF000000u | uint32_t(x / 32 + 1);
    // A pixel close to the key colour but not equal to it, for the tolerance below.
    bmp.Pixels[0] = 0xFF00FF00u;
    TGfxImage img;
    // A bitmap brings no cell layout, so the texture, pattern and visible sizes have to be set
    // before it is loaded.
    img.TextureWidth = img.TextureHeight = 64;
    img.PatternSize = img.VisibleSize = {32, 32};
    // The key 01FF01 differs from the pixel 00FF00 by 1 in red and blue, which the tolerance of 1
    // allows, so the pixel becomes fully transparent. Its neighbour 000001 is far off in green and
    // stays.
    ASSERT_TRUE(img.LoadFromBitmap(bmp, true, 0x0001FF01u, 1));
    EXPECT_EQ(img.Textures(), 1);
    EXPECT_EQ(texel(img, 0, 0, 0), 0u);  // keyed out
    EXPECT_EQ(texel(img, 0, 1, 0), 0xFF000001u);
    EXPECT_EQ(texel(img, 0, 32, 0), 0xFF000002u);
    EXPECT_EQ(texel(img, 0, 0, 32), 0xFF000003u);  // third cell starts the second row
    EXPECT_EQ(coordsOf(img, MakePatternDesc(2)).uv[0].Y, 0.5f);

    TempDir dir;
    ASSERT_TRUE(SavePixelsPng(dir.File("p.png"), bmp.Pixels, 96, 32));
    TGfxImage file;
    file.TextureWidth = file.TextureHeight = 64;
    file.PatternSize = file.VisibleSize = {32, 32};
    // Loaded without a colour key, the same green pixel is kept.
    ASSERT_TRUE(file.LoadFromFile(dir.File("p.png")));
    EXPECT_EQ(texel(file, 0, 0, 0), 0xFF00FF00u);
    EXPECT_EQ(texel(file, 0, 32, 0), 0xFF000002u);
    EXPECT_FALSE(file.LoadFromFile(dir.File("missing.png")));
}

namespace {

// A font and a particle record stand between the pictures, and the particle's bytes are no valid
// image. The load succeeds only if it picks records by type and goes on past the others. For the
// damaged version, ball claims nine textures but has the pixels of one.
std::vector<uint8_t> collectionArchive(bool damageBall) {
    ArchiveWriter w;
    w.Add("back", 1, WriteImageRecord(SolidPatterns(1, 8, 8, 8, 8)));
    auto ball = WriteImageRecord(SolidPatterns(2, 8, 8, 16, 8));
    if (damageBall) SetI32(ball, 29, 9);
    w.Add("ball", 1, ball);
    FontRecordSource font;
    font.GlyphSizes = {{8, 8}};
    font.Image = SolidPatterns(1, 8, 8, 8, 8);
    w.Add("ParamFont", 3, WriteFontRecord(font));
    w.Add("fire.pss", 5, Bytes("not an image"));
    w.Add("particles", 1, WriteImageRecord(SolidPatterns(3, 8, 8, 32, 8)));
    return w.Bytes();
}

// The collection archive saved and loaded into a fresh collection.
struct Collection {
    // Members are initialised in this order, not in that of the initialiser list: loaded comes
    // last because its value needs the folder, the archive and the collection. The archive object
    // is thus made before its file is written, and a failed save skips the load.
    TempDir dir;
    TGfxDb db{dir.File("a.zqk"), opReadOnly};
    TGfxImages images;
    bool loaded;
    explicit Collection(bool DamageBall)
        : loaded(SaveBytes(dir.File("a.zqk"), collectionArchive(DamageBall)) && images.LoadFromGfxDb(db)) {}
};

}  // namespace

TEST(GfxImages, LoadsEveryImageRecordInArchiveOrder) {
    Collection c(false);
    ASSERT_TRUE(c.loaded);
    TGfxDb& db = c.db;
    TGfxImages& images = c.images;
    ASSERT_EQ(images.Count(), 3);
    EXPECT_EQ(images.Items(2)->Name, "particles");
    // Lookups ignore case. A name that belongs to a record of another type gives null, as do
    // indexes outside the list.
    EXPECT_EQ(images.IndexOfName("BALL"), 1);
    EXPECT_EQ(images.Image("BACK"), images.Items(0));
    EXPECT_EQ(images.Image("fire.pss"), nullptr);
    EXPECT_EQ(images.Items(3), nullptr);
    EXPECT_EQ(images.Items(-1), nullptr);

    // Other record types and missing keys add nothing.
    EXPECT_FALSE(images.LoadImageFromGfxDb("ParamFont", db, alFull, aqHigh));
    EXPECT_FALSE(images.LoadImageFromGfxDb("nothing", db, alFull, aqHigh));
    EXPECT_EQ(images.Count(), 3);

    // Removing an entry moves the later ones down, so ball becomes item 0; an index past the end
    // changes nothing.
    images.Remove(0);
    EXPECT_EQ(images.Items(0)->Name, "ball");
    images.Remove(7);
    EXPECT_EQ(images.Count(), 2);
}

// The load stops at ball: back, read before it, stays in the collection and particles is never
// reached. A false result therefore doesn't mean an empty collection.
TEST(GfxImages, FirstFailureEndsTheLoad) {
    Collection c(true);
    EXPECT_FALSE(c.loaded);
    ASSERT_EQ(c.images.Count(), 1);
    EXPECT_EQ(c.images.Items(0)->Name, "back");

    TGfxDb missing(c.dir.File("none.zqk"), opReadOnly);
    EXPECT_FALSE(c.images.LoadFromGfxDb(missing));
}

TEST(GfxImages, DeviceNotices) {
    TGfxImages images;
    TGfxImage* img = images.Add();
    ASSERT_TRUE(loadRecord(*img, WriteImageRecord(SolidPatterns(1, 4, 4, 4, 4))));
    EXPECT_TRUE(images.HandleNotice(msgDeviceLost));
    EXPECT_EQ(img->State(), tsLost);
    EXPECT_TRUE(images.HandleNotice(msgDeviceReset));
    EXPECT_EQ(img->State(), tsReady);
    EXPECT_EQ(texel(*img, 0, 3, 3), 0xFF000000u);  // pictures survive
    // Finalising empties the collection, so img isn't used after this.
    EXPECT_TRUE(images.HandleNotice(msgDeviceFinalize));
    EXPECT_EQ(images.Count(), 0);
}

// A back end (the renderer, the software one) that took the pixels over:
// after a device loss the pictures and the font pages are read again from the
// archive, not from a kept copy, and draw as before.
TEST(GfxImages, TexturesWithoutTheirPixelsAreRebuiltFromTheArchive) {
    TempDir dir;
    FontRecordSource font;
    font.GlyphSizes = {{6, 8}, {6, 8}};
    font.Image = SolidPatterns(2, 8, 8, 16, 8);
    ArchiveWriter w;
    w.Add("pic", kArchiveImage, WriteImageRecord(SolidPatterns(1, 4, 4, 4, 4)));
    w.Add("Face", kArchiveFont, WriteFontRecord(font));
    ASSERT_TRUE(w.Save(dir.File("a.zqk")));
    // The renderer needs a real window, though a hidden one will do; the window serves both passes
    // of the loop.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("upload", 0, 0, 16, 16, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    for (bool software : {false, true}) {
        // Each pass starts with new collections that hold their pixels. The archive object is
        // declared before them and so outlives them.
        TGfxDb db(dir.File("a.zqk"));
        TGfxImages images;
        TGfxFonts fonts;
        ASSERT_TRUE(images.LoadFromGfxDb(db));
        ASSERT_TRUE(fonts.LoadFromGfxDb(db));
        TGfxImage* img = images.Image("pic");
        TGfxImage* page = fonts.Font("Face") ? fonts.Font("Face")->Image.get() : nullptr;
        ASSERT_TRUE(img && page);
        // Read before the first draw, since drawing hands the pixels over and they can't be read
        // afterwards. Texel (9, 1) lies in the second glyph's cell, which starts at x = 8.
        const uint32_t before = texel(*img, 0, 3, 3), pageBefore = texel(*page, 0, 9, 1);
        std::unique_ptr<TDrawBackend> r = software ? CreateSoftwareBackend(nullptr, 16, 16, true, false)
                                                   : CreateRendererBackend(window, 16, 16, false, "software", false);
        ASSERT_NE(r, nullptr);
        // Draws a 4 x 4 piece of the texture on a black 16 x 16 frame and returns the frame, so
        // whole pictures can be compared.
        auto draw = [&](TGfxImage* I) {
            return DrawnFrame({QuadBatch(I->Texture(0), 0, 0, 4, 4)}, 16, 16, 0xFF000000u, r.get());
        };
        std::vector<std::vector<uint32_t>> frames;
        for (TGfxImage* i : {img, page}) {
            frames.push_back(draw(i));
            EXPECT_FALSE(i->Texture(0)->HasPixels()) << software;  // one copy: the back end's
        }
        // The loss comes before the reset for both collections, in the order a device reports
        // them.
        EXPECT_TRUE(images.HandleNotice(msgDeviceLost));
        EXPECT_TRUE(fonts.HandleNotice(msgDeviceLost));
        EXPECT_TRUE(images.HandleNotice(msgDeviceReset));
        EXPECT_TRUE(fonts.HandleNotice(msgDeviceReset));
        EXPECT_EQ(img->State(), tsReady);
        EXPECT_EQ(page->State(), tsReady);
        // The texels are compared before the next draw, which would hand the rebuilt pixels over
        // again.
        EXPECT_EQ(texel(*img, 0, 3, 3), before) << software;
        EXPECT_EQ(texel(*page, 0, 9, 1), pageBefore) << software;
        EXPECT_EQ(draw(img), frames[0]) << software;
        EXPECT_EQ(draw(page), frames[1]) << software;
    }
    // The back ends were destroyed at the end of each pass, so nothing uses the window any more.
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Placement and mirror through the software renderer.
TEST(GfxImage, DrawnPixels) {
    RenderFixture r;
    ASSERT_TRUE(r.Ok());
    // One 8x8 cell: a green border, a red left half and a blue right half inside it.
    ImageRecordSource s;
    // A visible size of 6 in a cell of 8 leaves a border of one pixel on each side, which must
    // never be drawn.
    s.PatternWidth = s.PatternHeight = 8;
    s.VisibleWidth = s.VisibleHeight = 6;
    s.TextureWidth = s.TextureHeight = 8;
    std::vector<uint32_t> p(64, 0xFF00FF00u);
    // Columns 1 to 3 are red and 4 to 6 blue, so a mirrored picture has its colours swapped.
    for (int y = 1; y < 7; ++y)
        for (int x = 1; x < 7; ++x) p[std::size_t(y * 8 + x)] = x < 4 ? 0xFFFF0000u : 0xFF0000FFu;
    s.Patterns = {p};
    TGfxImage img;
    ASSERT_TRUE(loadRecord(img, WriteImageRecord(s)));

    r.Frame([&](TGfxCanvas& c) {
        c.Draw(&img, 10, 10, 0, fxBlend);
        // The first flag after the angle mirrors the picture; position and scale stay plain, so
        // only the sides change places.
        c.DrawEx(&img, 0, 30, 10, 1, 1, 0, true, false, 255, 255, 255, 255, fxBlend);
    });
    // Six visible pixels drawn at 10 cover 10 to 15. Pixels 9 and 16 must show the black
    // background; green there would mean that the border was drawn.
    EXPECT_EQ(r.Pixel(10, 10), 0xFFFF0000u);
    EXPECT_EQ(r.Pixel(15, 15), 0xFF0000FFu);
    EXPECT_EQ(r.Pixel(16, 10), 0xFF000000u);  // six pixels wide, no border
    EXPECT_EQ(r.Pixel(9, 10), 0xFF000000u);
    EXPECT_EQ(r.Pixel(30, 10), 0xFF0000FFu);  // mirrored: the right edge on the left
    EXPECT_EQ(r.Pixel(35, 15), 0xFFFF0000u);
}
