#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GuiFixtures.h"

namespace {

struct ListBox : ::testing::Test {
    GuiTargets t;
    TGuiTaskbar root;
    TGuiListBox* l = new TGuiListBox(&root);
    int changes = 0;
    void SetUp() override {
        root.SetBound(2, 800);
        root.SetBound(3, 600);
        l->SetBound(0, 100);
        l->SetBound(1, 100);
        l->OnChange = [this](TGuiControl*) { ++changes; };
    }
    void draw() {
        t.canvas.Recorded.clear();
        root.DrawTree();
    }
    void items(int N) {
        l->Items.clear();
        for (int i = 0; i < N; ++i) l->Items.push_back("Item " + std::to_string(i));
    }
    // Routed like the window's mouse, through the root.
    void press(int X, int Y) {
        root.MouseMove(0, X, Y);
        root.MouseDown(mbLeft, 0, X, Y);
        root.MouseUp(mbLeft, 0, X, Y);
    }
};

TEST_F(ListBox, DefaultRowsFitWithoutAScrollBar) {
    draw();
    EXPECT_EQ(l->RowCount(), 3);
    EXPECT_FALSE(l->Scroll->Visible);
    // Row fills come only with hover and selection; the texts sit centred in 198-wide rows.
    const auto g = GlyphOrigins(t);
    ASSERT_EQ(g.size(), 18u);
    EXPECT_EQ(g[0].X, 101 + 99 - 18);
    EXPECT_EQ(g[0].Y, 101 + 1 + 4);
    EXPECT_EQ(g[6].Y, 101 + 18 + 1 + 4);
}

TEST_F(ListBox, MoreItemsThanRowsStartAtTheEndAndScrollByRows) {
    items(10);
    draw();
    EXPECT_EQ(l->RowCount(), 8);
    EXPECT_TRUE(l->Scroll->Visible);
    EXPECT_EQ(l->TopIndex, 2);  // a new list box is scrolled to its end
    EXPECT_DOUBLE_EQ(l->Scroll->SmallStep, 0.5);
    EXPECT_DOUBLE_EQ(l->Scroll->LargeStep, 2.0);
    const TRect up = l->Scroll->UpRect();
    press(up.Left + 2, up.Top + 2);
    EXPECT_DOUBLE_EQ(l->Scroll->Position, 0.5);
    draw();
    EXPECT_EQ(l->TopIndex, 1);
    const TRect track = l->Scroll->TrackRect();
    press(track.Left + 2, track.Bottom - 1);  // below the thumb: four rows, clamped
    EXPECT_DOUBLE_EQ(l->Scroll->Position, 1.0);
    // The scroll bar sits at the right edge, as high as the list.
    EXPECT_EQ(l->Scroll->BoundsRect, (TRect{184, 0, 200, 150}));
}

TEST_F(ListBox, SelectionHoverAndTheirGuards) {
    items(10);
    draw();
    press(150, 101 + 18 * 3);  // row 3 of the shown rows
    EXPECT_EQ(l->ItemIndex, 5);
    press(150, 101 + 18 * 3);  // the same item again still reports a change
    EXPECT_EQ(changes, 2);
    l->TopIndex = 0;
    l->OnMouse = nullptr;
    l->MouseEvent(TPoint{150, 100 + 145}, meMove, 3, 0);  // the strip below the last whole row
    EXPECT_EQ(l->HoverIndex, 8);
    l->MouseEvent(TPoint{150, 40}, meDown, 0, 0);  // far above the top (while captured)
    EXPECT_EQ(l->HoverIndex, -1);
    EXPECT_EQ(l->ItemIndex, 5);
    l->ItemSize = 0;  // no rows and no hover, no division by zero
    l->MouseEvent(TPoint{150, 120}, meDown, 0, 0);
    EXPECT_EQ(l->HoverIndex, -1);
    draw();
    EXPECT_TRUE(GlyphOrigins(t).empty());
}

TEST_F(ListBox, AnOutOfRangeSelectionIsResetByTheNextDraw) {
    l->ItemIndex = 5;
    draw();
    EXPECT_EQ(l->ItemIndex, -1);
}

TEST_F(ListBox, EnteringTheScrollBarClearsTheHoverRow) {
    items(10);
    draw();
    root.MouseMove(0, 150, 110);
    EXPECT_EQ(l->HoverIndex, 2);
    root.MouseMove(0, 290, 160);
    EXPECT_EQ(l->HoverIndex, -1);
}

TEST_F(ListBox, ATransparentBorderColourDrawsNoOutlines) {
    l->ItemIndex = 0;
    draw();
    const std::size_t outlined = t.Ops("WireQuad").size();
    EXPECT_EQ(outlined, 2u);  // the frame and the selected row
    l->SetBorderColor(0x00FF0000u);
    draw();
    EXPECT_TRUE(t.Ops("WireQuad").empty());
}

TEST(GuiScroll, ThumbDragSnapsBackBeyondFourWidths) {
    TGuiTaskbar root;
    auto* s = new TGuiScroll(&root);  // 16 x 100: button 14, travel 100 - 46 = 54
    s->SetBound(0, 10);
    s->SetBound(1, 10);
    ASSERT_EQ(s->Travel(), 54);
    const TRect thumb = s->ThumbRect();
    EXPECT_EQ(thumb.Top, 10 + 16 + 27);
    const TPoint start{thumb.Left + 3, thumb.Top + 3};
    s->MouseEvent(start, meDown, 0, 0);
    ASSERT_TRUE(s->ThumbPressed);
    s->MouseEvent(TPoint{start.X, start.Y + 27}, meMove, 3, 0);
    EXPECT_DOUBLE_EQ(s->Position, 1.0);
    s->MouseEvent(TPoint{start.X + 64, start.Y + 27}, meMove, 3, 0);
    EXPECT_DOUBLE_EQ(s->Position, 0.5);
    s->MouseEvent(TPoint{start.X + 63, start.Y - 27}, meMove, 3, 0);
    EXPECT_DOUBLE_EQ(s->Position, 0.0);
    s->MouseEvent(start, meUp, 0, 0);
    EXPECT_FALSE(s->ThumbPressed);
    // Too short to drag: moves are ignored.
    s->SetBound(3, 40);
    s->Position = 0.5;
    s->ThumbPressed = true;
    s->MouseEvent(TPoint{start.X, start.Y + 30}, meMove, 3, 0);
    EXPECT_DOUBLE_EQ(s->Position, 0.5);
}

struct Toggles : ::testing::Test {
    GuiTargets t;
    TGuiTaskbar root;
    TGuiForm* screen = new TGuiForm(&root);
    std::vector<std::string> changes;
    void SetUp() override {
        root.SetBound(2, 800);
        root.SetBound(3, 600);
        screen->SetBound(0, 0);
    }
    TGuiRadioButton* radio(TGuiControl* Owner, const char* N, int Y, int Group = 0) {
        auto* r = new TGuiRadioButton(Owner);
        r->Name = N;
        r->SetBound(1, Y);
        r->GroupIndex = Group;
        r->OnChange = [this](TGuiControl* S) { changes.push_back(S->Name); };
        return r;
    }
    static void click(TGuiControl* C, TPoint Down, TPoint Up, uint8_t Button = 0) {
        C->MouseEvent(Down, meDown, Button, 0);
        C->MouseEvent(Up, meUp, Button, 0);
    }
};

TEST_F(Toggles, CheckBoxTogglesOnALeftClickInsideOnly) {
    auto* c = new TGuiCheckBox(screen);
    c->OnChange = [this](TGuiControl*) { changes.push_back("box"); };
    EXPECT_TRUE(c->Checked);  // starts checked
    click(c, {5, 5}, {200, 5});  // released outside
    EXPECT_TRUE(c->Checked);
    click(c, {5, 5}, {5, 5}, 1);  // right button
    EXPECT_TRUE(c->Checked);
    click(c, {5, 5}, {100, 15});  // edges count
    EXPECT_FALSE(c->Checked);
    c->SetChecked(false);
    EXPECT_EQ(changes, (std::vector<std::string>{"box"}));
    // A disabled box gets no clicks through the router.
    c->SetEnabled(false);
    root.MouseDown(mbLeft, 0, 5, 5);
    root.MouseUp(mbLeft, 0, 5, 5);
    EXPECT_FALSE(c->Checked);
}

TEST_F(Toggles, CheckBoxGeometry) {
    auto* c = new TGuiCheckBox(screen);
    c->SetBound(0, 20);
    c->SetBound(1, 30);
    root.DrawTree();
    const auto fills = t.Ops("FillQuad");
    ASSERT_FALSE(fills.empty());
    EXPECT_EQ(fills.back().X, 21);  // the box, offset 1 from the left and the top
    EXPECT_EQ(fills.back().Y, 31);
    EXPECT_EQ(t.Ops("PutPixel").size(), 21u);  // the tick
    EXPECT_EQ(GlyphOrigins(t).front().X, 20 + 16);
    c->SetBound(3, 12);  // (12 - 13) div 2 truncates to 0
    t.canvas.Recorded.clear();
    root.DrawTree();
    EXPECT_EQ(t.Ops("FillQuad").back().X, 20);
}

TEST_F(Toggles, RadioGroupsByOwnerAndIndex) {
    auto* a = radio(screen, "a", 0);
    auto* b = radio(screen, "b", 20);
    auto* other = radio(screen, "other", 40, 1);
    auto* elsewhere = radio(new TGuiForm(&root), "elsewhere", 0);
    other->SetChecked(true);
    elsewhere->SetChecked(true);
    changes.clear();
    click(a, {5, 5}, {5, 5});
    EXPECT_TRUE(a->Checked);
    b->Checked = true;  // two checked in one group
    click(a, {5, 5}, {5, 5});  // already checked: stays, no change, unchecks the other
    EXPECT_TRUE(a->Checked);
    EXPECT_FALSE(b->Checked);
    click(a, {5, 5}, {300, 5});  // released outside: stays checked
    EXPECT_TRUE(a->Checked);
    EXPECT_TRUE(other->Checked);
    EXPECT_TRUE(elsewhere->Checked);
    EXPECT_EQ(changes, (std::vector<std::string>{"a", "b"}));
}

TEST_F(Toggles, RadioGeometry) {
    auto* r = radio(screen, "r", 0);
    r->SetBound(0, 50);
    r->Checked = true;
    root.DrawTree();
    const auto rings = t.Ops("Circle");
    ASSERT_EQ(rings.size(), 3u);  // the border twice and the dot's edge
    EXPECT_EQ(rings[0].X, 57);
    EXPECT_EQ(rings[0].Y, 7);
    EXPECT_EQ(GlyphOrigins(t).front().X, 50 + 15 + 2);
}

TEST(GuiLayoutToggles, CheckingARadioButtonUnchecksTheEarlierOnesOfItsGroup) {
    LayoutControl screen("TGuiForm");
    screen.Add(LayoutControl("TGuiRadioButton")).Set("Name", "r1").SetBool("Checked", true);
    screen.Add(LayoutControl("TGuiRadioButton")).Set("Name", "r2").SetBool("Checked", true);
    TGuiTaskbar root;
    ASSERT_TRUE(LoadLayoutInto(&root, WriteLayout({screen})));
    EXPECT_FALSE(dynamic_cast<TGuiRadioButton*>(root.FindControl("r1"))->Checked);
    EXPECT_TRUE(dynamic_cast<TGuiRadioButton*>(root.FindControl("r2"))->Checked);
}

}  // namespace
