#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GuiFixtures.h"

namespace {

// A control that logs the events delivered to it.
class Probe : public TGuiControl {
public:
    Probe(TGuiControl* Owner, std::string N, std::vector<std::string>* Log) : TGuiControl(Owner), log_(Log) {
        Name = std::move(N);
        OnClick = [this](TGuiControl*) { log_->push_back(Name + " click"); };
    }
    void DoMouseEvent(TPoint, uint8_t E, uint8_t, uint8_t) override {
        static const char* names[] = {"down", "up", "move", "clickev", "dblev", "enter", "leave"};
        log_->push_back(Name + " " + names[E]);
    }
    void DoKeyEvent(uint8_t Key, uint8_t, uint8_t) override { log_->push_back(Name + " key " + std::to_string(Key)); }

private:
    std::vector<std::string>* log_;
};

std::string order(const TGuiControl& P) {
    std::string s;
    for (int i = 0; i < P.ControlCount(); ++i) s += P.GetControl(i)->Name;
    return s;
}

struct Abc : ::testing::Test {
    std::vector<std::string> log;
    TGuiTaskbar root;
    TGuiControl* a = new Probe(&root, "A", &log);
    TGuiControl* b = new Probe(&root, "B", &log);
    TGuiControl* c = new Probe(&root, "C", &log);
};

TEST_F(Abc, FirstChildTakesTheFocus) { EXPECT_EQ(root.CtrlIndex, 0); }

// The focus is an index: reordering keeps it, except on the moved child.
TEST_F(Abc, FrontAndBackMoveTheFocusIndexByTheirRules) {
    struct Case {
        const char* Move;  // "front C" etc.
        int FocusBefore;
        const char* Order;
        int FocusAfter;
    };
    const Case cases[] = {
        {"front C", 0, "CAB", 0},  // the focus at 0 passes to C
        {"front C", 1, "CAB", 1},  // was B, now names A
        {"front C", 2, "CAB", 0},  // C itself: follows it
        {"back A", 2, "BCA", 2},   // was C, now names A
        {"back A", 0, "BCA", 2},   // A itself: follows it
        {"back C", 1, "ABC", 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.Move) + " with focus " + std::to_string(k.FocusBefore));
        // Back to A, B, C.
        a->SendToBack();
        b->SendToBack();
        c->SendToBack();
        ASSERT_EQ(order(root), "ABC");
        root.CtrlIndex = k.FocusBefore;
        TGuiControl* moved = root.FindControl(std::string(1, k.Move[std::string(k.Move).size() - 1]));
        if (k.Move[0] == 'f')
            moved->BringToFront();
        else
            moved->SendToBack();
        EXPECT_EQ(order(root), k.Order);
        EXPECT_EQ(root.CtrlIndex, k.FocusAfter);
    }
}

TEST_F(Abc, HidingAndShowingRefocus) {
    a->SetVisible(false);
    EXPECT_EQ(root.CtrlIndex, 1);  // first visible and enabled
    b->SetEnabled(false);
    b->SetVisible(false);
    c->SetVisible(false);
    EXPECT_EQ(root.CtrlIndex, -1);
    b->SetVisible(true);  // the root has no focus: the first focusable child, not b (disabled)
    EXPECT_EQ(root.CtrlIndex, -1);
    c->SetVisible(true);
    EXPECT_EQ(root.CtrlIndex, 2);
    delete c;  // removing the focused child refocuses
    EXPECT_EQ(root.CtrlIndex, -1);
    EXPECT_EQ(root.ControlCount(), 2);
}

TEST(GuiTree, FindControlIsPreOrderAndCaseFolded) {
    TGuiTaskbar root;
    auto* s1 = new TGuiForm(&root);
    s1->Name = "scr_one";
    auto* inner = new TGuiButton(s1);
    inner->Name = "b_x";
    auto* s2 = new TGuiForm(&root);
    s2->Name = "B_X";
    EXPECT_EQ(root.FindControl("B_x"), inner);  // the subtree of the first screen comes before the second
    EXPECT_EQ(root.FindControl(""), &root);
    EXPECT_EQ(root.FindControl("missing"), nullptr);
}

TEST(GuiTree, HitTestIncludesRightAndBottomEdgesAndFrontWins) {
    TGuiTaskbar root;
    root.SetBound(2, 800);
    root.SetBound(3, 600);
    auto* front = new TGuiPaint(&root);
    front->SetBound(0, 10);
    front->SetBound(1, 10);
    front->SetBound(2, 20);
    front->SetBound(3, 20);
    auto* back = new TGuiPaint(&root);
    back->SetBound(0, 30);
    back->SetBound(1, 10);
    back->SetBound(2, 20);
    back->SetBound(3, 20);
    struct Case {
        TPoint P;
        TGuiControl* Hit;
    } cases[] = {{{10, 10}, front}, {{30, 30}, front}, {{31, 30}, back}, {{50, 30}, back}, {{51, 30}, nullptr},
                 {{20, 31}, nullptr}};
    for (const auto& k : cases) EXPECT_EQ(root.ControlAtPoint(k.P), k.Hit) << k.P.X << "," << k.P.Y;
    // A child is hit only inside its ancestors' rectangles; a hidden control not at all.
    auto* child = new TGuiPaint(front);
    child->SetBound(0, 15);
    child->SetBound(2, 40);
    child->SetBound(3, 20);
    EXPECT_EQ(root.ControlAtPoint(TPoint{28, 15}), child);
    EXPECT_EQ(root.ControlAtPoint(TPoint{45, 15}), back);
    front->SetVisible(false);
    EXPECT_EQ(root.ControlAtPoint(TPoint{30, 15}), back);
}

TEST(GuiTree, ClicksNeedVisibleAncestorsAndAnEnabledControl) {
    std::vector<std::string> log;
    TGuiTaskbar root;
    auto* screen = new TGuiForm(&root);
    auto* p = new Probe(screen, "P", &log);
    p->SetBound(2, 10);
    p->SetBound(3, 10);
    screen->SetVisible(false);
    p->MouseEvent(TPoint{5, 5}, meClick, 0, 0);
    EXPECT_TRUE(log.empty());
    p->MouseEvent(TPoint{5, 5}, meMove, 3, 0);  // moves still arrive
    EXPECT_EQ(log, (std::vector<std::string>{"P move"}));
    screen->SetVisible(true);
    p->SetEnabled(false);
    log.clear();
    p->MouseEvent(TPoint{5, 5}, meClick, 0, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"P clickev"}));  // the hook runs, OnClick does not
    p->SetEnabled(true);
    log.clear();
    p->MouseEvent(TPoint{11, 5}, meClick, 0, 0);  // outside its rectangle
    p->MouseEvent(TPoint{10, 10}, meClick, 0, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"P clickev", "P clickev", "P click"}));
}

TEST(GuiTree, KeysFollowTheFocusPathIntoHiddenScreens) {
    std::vector<std::string> log;
    TGuiTaskbar root;
    auto* screen = new TGuiForm(&root);
    new Probe(screen, "E", &log);
    screen->Visible = false;  // hidden without refocusing the root
    root.KeyDown(0x141, 0);  // the low 8 bits
    EXPECT_EQ(log, (std::vector<std::string>{"E key 65"}));
    root.CtrlIndex = -1;
    root.KeyDown(65, 0);
    EXPECT_EQ(log.size(), 1u);
}

TEST(GuiTree, UpdateReachesHiddenControlsAndEmptyRectanglesDrawNothing) {
    GuiTargets t;
    TGuiTaskbar root;
    root.SetBound(2, 800);
    root.SetBound(3, 600);
    auto* screen = new TGuiPaint(&root);
    auto* label = new TGuiLabel(screen);
    label->Progressive = true;
    label->ShowDelay = 1;
    screen->SetVisible(false);
    root.UpdateTree();
    EXPECT_EQ(label->ShownChars, 1);
    screen->SetVisible(true);
    screen->SetBound(2, 0);  // empty: neither it nor its children draw
    label->Bkgrnd.Visible = true;
    root.DrawTree();
    EXPECT_TRUE(t.canvas.Recorded.empty());
    screen->SetBound(2, 50);
    root.DrawTree();
    // The parent draws first (fill, border), then the child.
    ASSERT_EQ(t.Ops("FillQuad").size(), 2u);
    EXPECT_EQ(t.canvas.Recorded[0].Op, "FillQuad");
    EXPECT_EQ(t.canvas.Recorded[1].Op, "WireQuad");
    EXPECT_EQ(t.canvas.Recorded[2].Op, "FillQuad");
}

}  // namespace

namespace {

TEST(GuiTree, ThePositionZeroChildIsDrawnLastOnTop) {
    GuiTargets t;
    TGuiTaskbar root;
    root.SetBound(2, 800);
    root.SetBound(3, 600);
    auto* front = new TGuiPaint(&root);
    front->SetBound(0, 1);
    auto* back = new TGuiPaint(&root);
    back->SetBound(0, 2);
    root.DrawTree();
    auto fills = t.Ops("FillQuad");
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[0].X, 2);
    EXPECT_EQ(fills[1].X, 1);
    back->BringToFront();
    t.canvas.Recorded.clear();
    root.DrawTree();
    fills = t.Ops("FillQuad");
    EXPECT_EQ(fills[1].X, 2);
}

}  // namespace
