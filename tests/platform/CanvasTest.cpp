#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "Application.h"
#include "Canvas.h"
#include "DeferredDrawing.h"
#include "Device.h"

namespace {

// An image of one texture whose only pattern is the whole texture.
class TestImage : public TGfxMultiTexture {
public:
    TestImage(int W, int H) {
        TextureWidth = W;
        TextureHeight = H;
        TextureCount = 1;
        CreateTextures();
    }
    void Fill(const std::function<uint32_t(int, int)>& Fn) {
        int pitch = 0;
        uint32_t* p = Texture(0)->Lock(pitch);
        for (int y = 0; y < TextureHeight; ++y)
            for (int x = 0; x < TextureWidth; ++x) p[y * pitch + x] = Fn(x, y);
        Texture(0)->Unlock();
    }
    bool PatternTexCoords(const TPatternDesc& D, int& Index, TPoint4& C) override {
        Index = 0;
        float l = 0, r = 1, t = 0, b = 1;
        if (D.Mirror) std::swap(l, r);
        if (D.Flip) std::swap(t, b);
        C = {TPoint2{l, t}, TPoint2{r, t}, TPoint2{r, b}, TPoint2{l, b}};
        return true;
    }
    TPoint DrawSize() const override { return TPoint{TextureWidth, TextureHeight}; }
};

// Texture pixels are 0xAARRGGBB.
constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF;

struct CanvasPixels : ::testing::Test {
    DeferredSwitch direct{false};  // the real back end's damage and presenting
    TFormBase form;
    std::unique_ptr<TGfxDevice> device;
    std::unique_ptr<TGfxCanvas> canvas;
    std::unique_ptr<TestImage> quadrants;

    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_RENDER_DRIVER", "software", 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        ASSERT_TRUE(form.CreateWindowHandle());
        device = std::make_unique<TGfxDevice>(&form);
        device->KeepFrames = true;
        ASSERT_TRUE(device->Initialize());
        canvas = std::make_unique<TGfxCanvas>(device.get());
        // Quadrants of an 8 by 8 picture: red, green / blue, white.
        quadrants = std::make_unique<TestImage>(8, 8);
        quadrants->Fill([](int x, int y) { return y < 4 ? (x < 4 ? kRed : kGreen) : (x < 4 ? kBlue : kWhite); });
    }
    void TearDown() override {
        canvas.reset();
        quadrants.reset();
        device.reset();
    }
    void frame() {
        device->Render(0, true);
        device->Flip();
    }
    uint32_t at(int x, int y) const { return device->LastFrame()[static_cast<std::size_t>(y) * 800 + x] | 0xFF000000u; }
};

TEST_F(CanvasPixels, PatternPlacementAtItsTopLeftCorner) {
    canvas->Draw(quadrants.get(), 100, 50, 0, fxOpaque);
    frame();
    EXPECT_EQ(at(100, 50), kRed);
    EXPECT_EQ(at(107, 50), kGreen);
    EXPECT_EQ(at(100, 57), kBlue);
    EXPECT_EQ(at(107, 57), kWhite);
    EXPECT_EQ(at(99, 50), 0xFF000000u);
    EXPECT_EQ(at(108, 50), 0xFF000000u);
    EXPECT_EQ(at(100, 58), 0xFF000000u);
}

TEST_F(CanvasPixels, MirrorFlipAndScaleAboutTheCentre) {
    canvas->DrawEx(quadrants.get(), 0, 100, 100, 1, 1, 0, true, false, 255, 255, 255, 255, fxOpaque);
    canvas->DrawEx(quadrants.get(), 0, 200, 100, 1, 1, 0, false, true, 255, 255, 255, 255, fxOpaque);
    // Scale 2 about the centre: the 16 by 16 picture is centred where the 8 by 8 one was.
    canvas->DrawEx(quadrants.get(), 0, 300, 100, 2, 2, 1, false, false, 255, 255, 255, 255, fxOpaque);
    frame();
    EXPECT_EQ(at(101, 101), kGreen);  // mirrored: the left edge shows the right side
    EXPECT_EQ(at(201, 101), kBlue);   // flipped
    EXPECT_EQ(at(296, 96), kRed);
    EXPECT_EQ(at(311, 111), kWhite);
    EXPECT_EQ(at(295, 95), 0xFF000000u);
}

TEST_F(CanvasPixels, RotationIsClockwiseOnScreen) {
    TestImage big(40, 40);
    big.Fill([](int x, int y) { return y < 20 ? (x < 20 ? kRed : kGreen) : (x < 20 ? kBlue : kWhite); });
    canvas->DrawRot(&big, 400, 300, M_PI / 2, 1.0f, 0xFFFFFFFF, 0, fxOpaque);
    frame();
    // A quarter turn clockwise takes the top-left quadrant to the top right.
    EXPECT_EQ(at(410, 290), kRed);
    EXPECT_EQ(at(410, 310), kGreen);
    EXPECT_EQ(at(390, 290), kBlue);
    EXPECT_EQ(at(390, 310), kWhite);
}

TEST_F(CanvasPixels, CornerColoursAndModulation) {
    // Colours handed to drawing are 0xAABBGGRR: red in the low byte.
    canvas->FillQuad(QuadFromBounds(100, 300, 100, 100), {0xFF0000FF, 0xFF0000FF, 0xFFFF0000, 0xFFFF0000}, fxOpaque);
    canvas->DrawEx(quadrants.get(), 0, 300, 300, 1, 1, 0, false, false, 0, 255, 0, 255, fxOpaque);
    frame();
    uint32_t top = at(150, 301), bottom = at(150, 398);
    EXPECT_GT((top >> 16) & 0xFF, 240u);     // red at the top
    EXPECT_LT(top & 0xFF, 15u);
    EXPECT_GT(bottom & 0xFF, 240u);          // blue at the bottom
    EXPECT_LT((bottom >> 16) & 0xFF, 15u);
    EXPECT_EQ(at(306, 306), 0xFF00FF00u);  // white modulated by green
    EXPECT_EQ(at(301, 301), 0xFF000000u);  // red modulated by green
}

TEST_F(CanvasPixels, ClipRectangleCutsDrawing) {
    canvas->SetClipRect(TRect{0, 0, 400, 600});
    canvas->FillQuad(QuadFromBounds(350, 100, 100, 20), Color4(0xFFFFFFFF), fxOpaque);
    canvas->SetClipRect(TRect{0, 0, 800, 600});
    frame();
    EXPECT_EQ(at(399, 110), kWhite);
    EXPECT_EQ(at(400, 110), 0xFF000000u);
}

TEST_F(CanvasPixels, OpaqueCopyVersusBlending) {
    TestImage half(4, 4);
    half.Fill([](int, int) { return 0x80FFFFFFu; });
    canvas->FillQuad(QuadFromBounds(0, 0, 200, 50), Color4(0xFF0000FF), fxOpaque);  // red ground
    canvas->Draw(&half, 10, 10, 0, fxOpaque);
    canvas->Draw(&half, 100, 10, 0, fxBlend);
    canvas->Draw(&half, 150, 10, 0, 0x1234);  // an unknown code blends
    frame();
    EXPECT_EQ(at(11, 11), kWhite);  // copied over the red
    for (int x : {101, 151}) {
        uint32_t p = at(x, 11);
        EXPECT_NEAR(double((p >> 16) & 0xFF), 255.0, 3.0) << x;
        EXPECT_NEAR(double(p & 0xFF), 128.0, 2.0) << x;
    }
}

TEST_F(CanvasPixels, PictureDrawnBeforeRenderSurvivesTheClear) {
    canvas->Draw(quadrants.get(), 20, 20, 0, fxOpaque);
    bool rendered = false;
    device->OnRender = [&](TGfxDevice*) {
        rendered = true;
        canvas->Draw(quadrants.get(), 24, 20, 0, fxOpaque);  // drawn on top of the earlier one
    };
    device->Render(0xFF000000, true);
    device->Flip();
    EXPECT_TRUE(rendered);
    EXPECT_EQ(at(20, 20), kRed);
    EXPECT_EQ(at(24, 20), kRed);
    EXPECT_EQ(at(28, 20), kGreen);
}

TEST_F(CanvasPixels, DrawsOfOneTextureShareABatch) {
    std::size_t before = canvas->BatchesFlushed();
    for (int i = 0; i < 200; ++i) canvas->Draw(quadrants.get(), float(i % 50) * 10, float(i / 50) * 10, 0, fxBlend);
    frame();
    EXPECT_EQ(canvas->BatchesFlushed() - before, 1u);
}

TEST_F(CanvasPixels, OnlyWhatChangedIsDrawnAndShownAgain) {
    ASSERT_TRUE(device->SoftwareDrawing());
    auto scene = [&](float SpriteX) {
        canvas->FillQuad(QuadFromBounds(0, 0, 800, 600), Color4(0xFF204060), fxOpaque);
        canvas->Draw(quadrants.get(), SpriteX, 100, 0, fxBlend);
        frame();
    };
    scene(100);
    EXPECT_EQ(device->Backend()->PresentedPixels(), 800 * 600);  // the first frame: all of it
    scene(100);
    EXPECT_EQ(device->Backend()->PresentedPixels(), 0);  // the same commands: nothing new
    EXPECT_EQ(at(107, 107), kWhite);
    scene(300);
    // The sprite left one place and came to another: a few tiles around each.
    const int64_t shown = device->Backend()->PresentedPixels();
    EXPECT_GT(shown, 0);
    EXPECT_LE(shown, 2 * 4 * 16 * 16);
    EXPECT_EQ(at(107, 107), 0xFF604020u);
    EXPECT_EQ(at(307, 107), kWhite);
}

}  // namespace
