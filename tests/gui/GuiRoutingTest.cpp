/*
 * Checks how a GUI attached to a window form takes over the form's mouse and key handlers and
 * passes events on to its controls. The fixture sets the form's own handlers first, then builds
 * the GUI over them, with two screens holding one button each. Tests fire the form's handlers as
 * the platform would, and the form and the buttons append to one shared log, so a single
 * comparison covers both who received an event and in what order. Hover, capture, capture count
 * and focus are read from the root.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GuiFixtures.h"

namespace {

// Indexed by the event code passed to OnMouse, so the order must match the codes.
const char* kEvents[] = {"down", "up", "move", "click", "dbl", "enter", "leave"};

// A root with two screens; "btn" on the first and "off" (disabled) on the second.
struct Routing : ::testing::Test {
    // Declared before gui, so it is destroyed after it; the GUI gives handlers back to this form
    // when it is freed.
    TFormBase form;
    std::vector<std::string> log;
    std::unique_ptr<TGuiBase> gui;
    TGuiButton* btn = nullptr;
    TGuiButton* off = nullptr;
    TGuiForm* s1 = nullptr;
    TGuiForm* s2 = nullptr;

    void SetUp() override {
        // Set before the GUI exists, because the GUI keeps these handlers, runs them ahead of its
        // own routing and restores them at the end.
        form.OnMouseDown = [&](TMouseButton, TShiftState, int, int) { log.push_back("form down"); };
        form.OnKeyDown = [&](uint16_t& Key, TShiftState) {
            log.push_back("form key");
            Key = 66;  // the form's handler may change the key
        };
        gui = std::make_unique<TGuiBase>(nullptr, &form);
        TGuiTaskbar* root = gui->Root();
        root->SetBound(2, 800);
        root->SetBound(3, 600);
        s1 = new TGuiForm(root);
        s1->Name = "s1";
        s1->SetBound(0, 0);
        s1->SetBound(1, 0);
        s2 = new TGuiForm(root);
        s2->Name = "s2";
        s2->SetBound(0, 400);
        btn = button(s1, "btn", 100, 100);
        off = button(s2, "off", 500, 100);
        off->SetEnabled(false);
    }
    TGuiButton* button(TGuiForm* Screen, const char* N, int X, int Y) {
        auto* b = new TGuiButton(Screen);
        b->Name = N;
        // A control's bounds are relative to its owner: off gets 500 - 400 = 100 and so lies at
        // window x 500.
        b->SetBound(0, X - Screen->Left());
        b->SetBound(1, Y);
        b->OnMouse = [this](TGuiControl* S, TPoint, uint8_t E, uint8_t, uint8_t) {
            log.push_back(S->Name + " " + kEvents[E]);
        };
        b->OnClick = [this](TGuiControl* S) { log.push_back(S->Name + " OnClick"); };
        return b;
    }
    // The window's events in the order the platform sends them (the click before the up).
    void press(int X, int Y) { form.OnMouseDown(mbLeft, 0, X, Y); }
    void move(int X, int Y) { form.OnMouseMove(0, X, Y); }
    void release(int X, int Y, bool Click = true) {
        if (Click) form.OnClick();
        form.OnMouseUp(mbLeft, 0, X, Y);
    }
};

TEST_F(Routing, EnterComesBeforeTheEventAndLeaveAfterIt) {
    move(110, 110);
    move(112, 110);
    move(600, 150);  // over the second screen
    EXPECT_EQ(log, (std::vector<std::string>{"btn enter", "btn move", "btn move", "btn leave"}));
    // The point lies on the second screen but beside its button, so the screen itself is hovered.
    EXPECT_EQ(gui->Root()->Hover, s2);
}

TEST_F(Routing, APressedControlKeepsEveryEventUntilTheUp) {
    move(110, 110);
    press(110, 110);
    EXPECT_TRUE(btn->Pressed);
    move(300, 300);  // off the button, still captured: no leave
    release(300, 300);
    EXPECT_FALSE(btn->Pressed);
    // The click event still reaches the captured button, but OnClick is absent because the mouse
    // was outside it. The leave held back during the drag follows the up.
    EXPECT_EQ(log, (std::vector<std::string>{"btn enter", "btn move", "form down", "btn down", "btn move",
                                             "btn click", "btn up", "btn leave"}));
    EXPECT_EQ(gui->Root()->CaptureCount, 0);
    EXPECT_EQ(gui->Root()->Captured, nullptr);
}

TEST_F(Routing, AnUpWithoutADownLetsTheCountGoNegative) {
    press(790, 590);  // the root's empty area: no capture
    EXPECT_EQ(gui->Root()->Captured, nullptr);
    EXPECT_EQ(gui->Root()->CaptureCount, 0);
    release(790, 590, false);
    EXPECT_EQ(gui->Root()->CaptureCount, -1);
    log.clear();
    press(110, 110);  // counted to 0: the drag that follows still sends enter and leave
    EXPECT_EQ(gui->Root()->CaptureCount, 0);
    move(300, 300);
    move(110, 110);
    release(110, 110);
    // With the count at 0 rather than 1, the move to (300, 300) still goes to the button but is
    // followed by a leave. The first enter comes from the press, as no move had come before it.
    EXPECT_EQ(log, (std::vector<std::string>{"form down", "btn enter", "btn down", "btn move", "btn leave",
                                             "btn enter", "btn move", "btn click", "btn OnClick", "btn up"}));
}

TEST_F(Routing, ADisabledButtonSeesOnlyEnterAndLeaveButTakesFocusAndCapture) {
    move(510, 110);
    press(510, 110);
    EXPECT_EQ(gui->Root()->Captured, off);
    EXPECT_TRUE(off->IsFocused());
    EXPECT_FALSE(off->Pressed);
    release(510, 110);
    move(700, 500);
    EXPECT_EQ(log, (std::vector<std::string>{"off enter", "form down", "off leave"}));
}

TEST_F(Routing, PressingInsideAScreenBringsItToTheFront) {
    ASSERT_EQ(gui->Root()->GetControl(1), s2);
    press(510, 110);
    // Position 0 is the front. The focus index follows the raised screen there, which takes the
    // focus away from the button on the first screen.
    EXPECT_EQ(gui->Root()->GetControl(0), s2);
    EXPECT_EQ(gui->Root()->CtrlIndex, 0);
    EXPECT_FALSE(btn->IsFocused());
}

TEST_F(Routing, TheFormHandlerRunsFirstAndMayChangeTheKey) {
    auto* e = new TGuiEdit(s1);
    e->Tag = TGuiVariant(int32_t(0));
    std::vector<int> keys;
    e->OnKey = [&](TGuiControl*, uint8_t Key, uint8_t, uint8_t) { keys.push_back(Key); };
    e->SetFocus();
    uint16_t key = 65;
    form.OnKeyDown(key, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"form key"}));
    EXPECT_EQ(keys, (std::vector<int>{66}));
}

TEST_F(Routing, TheRootIsForcedTo800By600AndOneGuiPerForm) {
    gui->Root()->SetBound(2, 100);
    gui->Draw();
    EXPECT_EQ(gui->Root()->BoundsRect, (TRect{0, 0, 800, 600}));
    // The form already has a living GUI, so a second one is refused; a null form is refused as
    // well.
    EXPECT_THROW(TGuiBase(nullptr, &form), std::runtime_error);
    EXPECT_THROW(TGuiBase(nullptr, nullptr), std::runtime_error);
    // Freed, the GUI gives the form its own handlers back.
    gui.reset();
    log.clear();
    press(110, 110);
    EXPECT_EQ(log, (std::vector<std::string>{"form down"}));
}

}  // namespace

namespace {

TEST_F(Routing, TheCaptionBarDragsItsScreenWithTheLeftButtonOnly) {
    s2->SetBound(1, 300);  // caption bar 400..699 x 300..319
    form.OnMouseDown(mbRight, 0, 450, 305);
    form.OnMouseMove(0, 470, 315);
    form.OnMouseUp(mbRight, 0, 470, 315);
    EXPECT_EQ(s2->BoundsRect.Left, 400);
    press(450, 305);
    move(470, 320);
    move(300, 250);  // the capture keeps the moves coming outside the screen
    release(300, 250, false);
    // The offset counts from the press at (450, 305): 300 - 450 = -150 and 250 - 305 = -55, so the
    // corner goes from (400, 300) to (250, 245) and the size stays 300 x 200.
    EXPECT_EQ(s2->BoundsRect, (TRect{250, 245, 550, 445}));
    move(350, 300);
    EXPECT_EQ(s2->BoundsRect.Left, 250);
}

}  // namespace
