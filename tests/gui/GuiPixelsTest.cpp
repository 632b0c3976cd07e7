#include <gtest/gtest.h>

#include "GuiFixtures.h"

namespace {

// Drawing colours are 0xAABBGGRR; frame pixels 0xAARRGGBB.
constexpr uint32_t kDrawRed = 0xFF0000FFu, kDrawGreen = 0xFF00FF00u, kDrawBlue = 0xFFFF0000u;
constexpr uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu, kBlack = 0xFF000000u;

struct Pixels : ::testing::Test {
    GuiScreen s;
    void SetUp() override { ASSERT_TRUE(s.render.Ok()); }
};

TEST_F(Pixels, ButtonStatesPickTheirPatternAndMoveTheCaption) {
    auto* b = new TGuiButton(s.Root());
    b->SetBound(0, 100);
    b->SetBound(1, 100);
    b->SetBound(2, 60);
    b->SetBound(3, 30);
    b->ImageIndex = 0;  // red, green, blue patterns stretched over the button
    b->Caption = "ab";  // 12 x 8, centred at (124, 111)
    b->Font.SetColors(kDrawBlue);
    b->DisabledFont.SetColors(kDrawGreen);
    s.Frame();
    EXPECT_EQ(s.Pixel(100, 100), kRed);
    EXPECT_EQ(s.Pixel(159, 129), kRed);
    EXPECT_EQ(s.Pixel(160, 130), kBlack);
    EXPECT_EQ(s.Pixel(124, 111), kBlue);
    EXPECT_EQ(s.Pixel(123, 111), kRed);
    b->MouseOver = true;  // the "disabled" glyph is the hover look
    s.Frame();
    EXPECT_EQ(s.Pixel(100, 100), kGreen);
    b->Pressed = true;  // pressed wins, the caption moves one pixel right and down
    s.Frame();
    EXPECT_EQ(s.Pixel(100, 100), kRed);
    EXPECT_EQ(s.Pixel(124, 111), kRed);
    EXPECT_EQ(s.Pixel(125, 112), kBlue);
    b->Pressed = false;
    b->SetEnabled(false);  // a disabled button under the mouse: hover look, disabled font
    s.Frame();
    EXPECT_EQ(s.Pixel(100, 100), kGreen);
    EXPECT_EQ(s.Pixel(124, 111), kGreen);
    b->DisabledFont.FontIndex = 3;  // no font: nothing at all, picture included
    s.Frame();
    EXPECT_EQ(s.Pixel(100, 100), kBlack);
}

// A pressed button or thumb of the scroll bar is drawn with the pressed fill.
TEST_F(Pixels, PressedScrollPartsTakeThePressedFill) {
    auto* sb = new TGuiScroll(s.Root());  // 16 x 100 at (100, 100): up, down 14 high, thumb at the middle
    sb->SetBound(0, 100);
    sb->SetBound(1, 100);
    sb->ButtonFill.SetAllColors(kDrawRed);
    sb->PressedFill.SetAllColors(kDrawGreen);
    sb->TrackFill.SetAllColors(kDrawBlue);
    sb->BorderColor = 0;
    const TRect up = sb->UpRect(), down = sb->DownRect(), thumb = sb->ThumbRect();
    auto fill = [&](const TRect& R) { return s.Pixel(R.Left + 2, R.Top + 11); };  // beside the arrows
    for (int pressed = 0; pressed < 3; ++pressed) {
        sb->UpPressed = pressed == 0;
        sb->DownPressed = pressed == 1;
        sb->ThumbPressed = pressed == 2;
        s.Frame();
        EXPECT_EQ(fill(up), sb->UpPressed ? kGreen : kRed) << pressed;
        EXPECT_EQ(fill(down), sb->DownPressed ? kGreen : kRed) << pressed;
        EXPECT_EQ(fill(thumb), sb->ThumbPressed ? kGreen : kRed) << pressed;
    }
}

TEST_F(Pixels, GaugeBarStartsOnePixelInAndIsFiftyNineWide) {
    auto* g = new TGuiGauge(s.Root());
    g->SetBound(0, 100);
    g->SetBound(1, 200);
    g->ShowText = false;
    g->Border.Visible = false;
    g->Bkgrnd.SetAllColors(kDrawGreen);
    g->Selected.SetAllColors(kDrawRed);
    s.Frame();
    EXPECT_EQ(s.Pixel(100, 210), kGreen);
    EXPECT_EQ(s.Pixel(101, 210), kRed);
    EXPECT_EQ(s.Pixel(159, 210), kRed);
    EXPECT_EQ(s.Pixel(160, 210), kGreen);
    g->Theta = g->MaxValue;  // W - 2
    s.Frame();
    EXPECT_EQ(s.Pixel(218, 210), kRed);
    EXPECT_EQ(s.Pixel(219, 210), kGreen);
    g->Theta = 1000;  // beyond the maximum: cut at the control's edge
    s.Frame();
    EXPECT_EQ(s.Pixel(219, 210), kRed);
    EXPECT_EQ(s.Pixel(220, 210), kBlack);
}

TEST_F(Pixels, ScreenBodyOverlapsTheCaptionAndLeavesTheShadowStrip) {
    auto* f = new TGuiForm(s.Root());
    f->SetBound(0, 300);
    f->SetBound(1, 300);
    f->SetBound(2, 100);
    f->SetBound(3, 80);
    f->ImageIndex = 0;
    f->ImagePattern = 2;  // blue
    f->Bkgrnd.SetAllColors(0xFFFFFFFFu);
    f->CaptActive.SetAllColors(kDrawRed);
    s.Frame();
    EXPECT_EQ(s.Pixel(350, 300), kRed);
    EXPECT_EQ(s.Pixel(350, 318), kRed);
    EXPECT_EQ(s.Pixel(350, 319), kBlue);  // the body starts on the caption's last row
    EXPECT_EQ(s.Pixel(395, 375), kBlue);
    EXPECT_EQ(s.Pixel(396, 350), kBlack);  // the 4-pixel shadow strip stays undrawn
    EXPECT_EQ(s.Pixel(350, 376), kBlack);
    f->ImageIndex = 9;  // no such image: only the caption bar
    f->CaptSize = 0;    // and without one, nothing
    s.Frame();
    EXPECT_EQ(s.Pixel(350, 310), kBlack);
}

TEST_F(Pixels, EditCaretIsABlockOverTheNextCharacterAndBlinks) {
    auto* e = new TGuiEdit(s.Root());
    e->SetBound(0, 100);
    e->SetBound(1, 400);
    e->Font.SetColors(0xFFFFFFFFu);
    e->Selector.SetAllColors(kDrawBlue);
    e->SetText("abc");
    e->CaretPos = 1;  // the cell of "b": x 108..113, y 402..417
    s.Frame();
    EXPECT_EQ(s.Pixel(108, 403), kBlue);
    EXPECT_EQ(s.Pixel(113, 416), kBlue);
    EXPECT_EQ(s.Pixel(114, 403), kBlack);
    EXPECT_EQ(s.Pixel(102, 408), 0xFFFFFFFFu);  // "a"
    EXPECT_EQ(s.Pixel(108, 401), kBlack);
    for (int i = 0; i < 8; ++i) s.gui->Update();  // the second blink phase hides it
    s.Frame();
    EXPECT_EQ(s.Pixel(108, 403), kBlack);
    EXPECT_EQ(s.Pixel(108, 408), 0xFFFFFFFFu);
}

}  // namespace
