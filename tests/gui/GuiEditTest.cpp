#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GuiFixtures.h"

namespace {

TEST(GuiEditNames, KeyNamesAndPasteCleaning) {
    const std::pair<int, const char*> names[] = {
        {65, "A"},    {32, "Space"}, {45, "Insert"},   {46, "Delete"}, {39, "Right"}, {192, "`"}, {112, ""},
        {96, ""},     {97, "Num1"},  {106, "Num*"},    {48 + 256, ""}, {9, "Tab"},    {186, ";"}, {59, ""},
        {222, "'"},   {8, ""}};
    for (const auto& [key, name] : names) EXPECT_EQ(TGuiEdit::KeyName(key), name) << key;
    const std::pair<const char*, const char*> pastes[] = {
        {"  ab\tc\r\n ", "abc"}, {"\x01x y\x7f\xe9", "x y"}, {"", ""}, {"\n\n", ""}};
    for (const auto& [in, out] : pastes) EXPECT_EQ(TGuiEdit::CleanPastedText(in), out) << in;
}

struct Edit : ::testing::Test {
    GuiTargets t;
    TGuiTaskbar root;
    TGuiForm* screen = new TGuiForm(&root);
    TGuiEdit* e = new TGuiEdit(screen);
    int changes = 0;
    void SetUp() override {
        root.SetBound(2, 800);
        root.SetBound(3, 600);
        screen->SetBound(0, 0);
        e->SetBound(0, 100);
        e->SetBound(1, 100);
        e->OnChange = [this](TGuiControl*) { ++changes; };
        e->SetFocus();
    }
    void type(const std::string& S) {
        for (char c : S) root.KeyPress(c);
    }
    void key(uint16_t K, uint8_t Shift = 0) {
        root.KeyDown(K, Shift);
        root.KeyUp(K, Shift);
    }
};

TEST_F(Edit, TypingMovingAndDeleting) {
    type("abd");
    key(37);  // Left
    type("c");
    EXPECT_EQ(e->Text, "abcd");
    EXPECT_EQ(e->CaretPos, 3);
    key(36);  // Home
    key(46);  // Delete
    EXPECT_EQ(e->Text, "bcd");
    changes = 0;
    key(8);  // Backspace at 0 deletes nothing and still reports
    EXPECT_EQ(e->Text, "bcd");
    EXPECT_EQ(changes, 1);
    key(35);  // End
    key(46);  // Delete at the end
    EXPECT_EQ(changes, 2);
    e->ReadOnly = true;
    type("x");
    key(8);
    EXPECT_EQ(e->Text, "bcd");
}

TEST_F(Edit, TheLengthLimitHoldsForTypingAndPaste) {
    e->SetMaxLength(10);
    e->SetText("0123456789");
    type("x");
    EXPECT_EQ(e->Text, "0123456789");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
    ASSERT_EQ(SDL_SetClipboardText(" ab\tc\n"), 0);
    key(37);
    key(37);  // caret before "89"
    key(86, ssCtrl);
    EXPECT_EQ(e->Text, "01234567ab");  // inserted, then cut to the limit
    EXPECT_EQ(e->CaretPos, 10);
    key(86);  // V without Ctrl pastes nothing
    EXPECT_EQ(e->Text, "01234567ab");
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    e->SetText("0123456789abc");
    EXPECT_EQ(e->Text, "0123456789");
    e->SetMaxLength(4);
    EXPECT_EQ(e->Text, "0123");
    EXPECT_EQ(e->CaretPos, 4);
}

TEST_F(Edit, TabFollowsTheTabOrderAndWrapsToTheLowest) {
    auto* second = new TGuiEdit(screen);
    auto* third = new TGuiEdit(screen);
    EXPECT_EQ(e->TabOrder, 0);
    EXPECT_EQ(second->TabOrder, 1);
    EXPECT_EQ(third->TabOrder, 2);
    type("\t");
    EXPECT_TRUE(second->IsFocused());
    type("\t\t");
    EXPECT_TRUE(e->IsFocused());  // from the highest back to the lowest
    third->SetTabOrder(0);  // equal orders are pushed up in a chain
    EXPECT_EQ(e->TabOrder, 1);
    EXPECT_EQ(second->TabOrder, 2);
    e->ReadOnly = true;
    type("\t");
    EXPECT_TRUE(e->IsFocused());
}

TEST_F(Edit, ClicksPlaceTheCaretAndScrollByTheHalfClicked) {
    e->SetText("abcdefghijklmnopqrstuvwxyz");  // 156 wide in a 100-wide edit: scrolled to show the end
    EXPECT_EQ(e->ScrollX, 156 + 10 + 4 - 100);
    e->MouseEvent(TPoint{190, 105}, meDown, 0, 0);  // right of the last character
    EXPECT_EQ(e->CaretPos, 26);
    e->SetScrollX(0);
    e->MouseEvent(TPoint{100 + 2 + 6 * 16 + 1, 105}, meDown, 0, 0);  // "q", cut by the right edge
    EXPECT_EQ(e->CaretPos, 16);
    EXPECT_EQ(e->ScrollX, 6 * 17 + 2 - 100 + 2);  // its right edge shows
    e->SetScrollX(52);
    e->MouseEvent(TPoint{101, 105}, meDown, 0, 0);  // "i", cut by the left edge
    EXPECT_EQ(e->CaretPos, 8);
    EXPECT_EQ(e->ScrollX, 6 * 8);  // its left edge shows
}

TEST_F(Edit, ATagOtherThanZeroOrOneIsInert) {
    e->Tag = TGuiVariant("2");
    type("abc");
    e->MouseEvent(TPoint{105, 105}, meDown, 0, 0);
    root.DrawTree();
    EXPECT_EQ(e->Text, "");
    EXPECT_TRUE(t.canvas.Recorded.size() <= 2u);  // the screen's own drawing only
}

// Three key-binding fields after a button, with the default bindings taken.
struct Binding : ::testing::Test {
    GuiTargets t;
    TKeyCodeSet special = SpecialKeyCodes(), printable = BindableKeyCodes();
    TGuiTaskbar root;
    TGuiForm* screen = new TGuiForm(&root);
    TGuiButton* back = new TGuiButton(screen);
    TGuiEdit* keys[3] = {new TGuiEdit(screen), new TGuiEdit(screen), new TGuiEdit(screen)};
    void SetUp() override {
        GuiFreeSpecialKeys = &special;
        GuiFreePrintableKeys = &printable;
        root.SetBound(2, 800);
        root.SetBound(3, 600);
        const int codes[3] = {39, 37, 32};
        for (int i = 0; i < 3; ++i) {
            keys[i]->Tag = TGuiVariant("1");
            keys[i]->SetBound(0, 10);
            keys[i]->SetBound(1, 30 + 30 * i);
            *keys[i]->KeyCode = codes[i];
            keys[i]->SetText(TGuiEdit::KeyName(codes[i]));
            special.reset(std::size_t(codes[i]));
        }
    }
    void TearDown() override {
        GuiFreeSpecialKeys = nullptr;
        GuiFreePrintableKeys = nullptr;
    }
    void clickOn(TGuiEdit* E) {
        const TRect r = E->GetScreenRect();
        root.MouseDown(mbLeft, 0, r.Left + 5, r.Top + 5);
        root.MouseUp(mbLeft, 0, r.Left + 5, r.Top + 5);
    }
    // What the platform sends for a key: the down (virtual key), then the character if any.
    void press(uint16_t VirtualKey, char Character = 0) {
        root.KeyDown(VirtualKey, 0);
        if (Character) root.KeyPress(Character);
        root.KeyUp(VirtualKey, 0);
    }
};

TEST_F(Binding, AFreeKeyIsTakenAndABoundOneRefused) {
    clickOn(keys[0]);
    EXPECT_EQ(keys[0]->Text, "");
    EXPECT_TRUE(special.test(39));  // given back while waiting
    special.reset(37);
    press(37);  // Left is bound to another action
    EXPECT_EQ(keys[0]->Text, "");
    press(40);  // Down is free
    EXPECT_EQ(keys[0]->Text, "Down");
    EXPECT_EQ(*keys[0]->KeyCode, 40);
    EXPECT_FALSE(special.test(40));
    EXPECT_TRUE(back->IsFocused());  // the focus went to the screen's first focusable child
}

// A key that types a character binds the key's own code, which play tests as held.
TEST_F(Binding, PrintableKeysStoreTheirKeyCode) {
    clickOn(keys[2]);
    press(222, '\'');  // the apostrophe key
    EXPECT_EQ(keys[2]->Text, "'");
    EXPECT_EQ(*keys[2]->KeyCode, 222);
    EXPECT_FALSE(printable.test(222));
    EXPECT_FALSE(special.test(39));  // the Right arrow stays bound
    clickOn(keys[1]);
    press(222, '"');  // the same key with Shift: taken already
    EXPECT_EQ(keys[1]->Text, "");
    press(65, 'a');
    EXPECT_EQ(*keys[1]->KeyCode, 65);
    EXPECT_EQ(keys[1]->Text, "A");
    clickOn(keys[0]);
    press(56, '*');  // Shift+8 binds the 8 key
    EXPECT_EQ(*keys[0]->KeyCode, 56);
    EXPECT_EQ(keys[0]->Text, "8");
    clickOn(keys[0]);
    root.KeyPress(',');  // a character without its key down: the key that types it
    EXPECT_EQ(*keys[0]->KeyCode, 188);
    EXPECT_TRUE(printable.test(56));
    clickOn(keys[0]);
    press(96, '0');  // the pad's 0 is not bindable: the field goes on waiting
    EXPECT_EQ(keys[0]->Text, "");
}

// A field waiting for a key shows a prompt in every phase of its blink, and its key's
// name once it has one.
TEST_F(Binding, AWaitingFieldShowsAPrompt) {
    auto glyphsIn = [&](TGuiEdit* E) {
        t.canvas.Recorded.clear();
        root.DrawTree();
        const TRect r = E->GetScreenRect();
        int n = 0;
        for (const auto& c : t.Ops("TexMap")) n += c.Y >= r.Top && c.Y < r.Bottom;
        return n;
    };
    clickOn(keys[0]);
    const int prompt = int(std::string(TGuiEdit::kKeyPrompt).size());
    for (int phase : {0, keys[0]->BlinkTicks}) {
        keys[0]->BlinkCounter = phase;
        EXPECT_GE(glyphsIn(keys[0]), prompt - 2) << phase;
    }
    press(40);  // Down
    EXPECT_EQ(glyphsIn(keys[0]), 4);
}

TEST_F(Binding, LeavingAnEmptyFieldRestoresItsOldKey) {
    clickOn(keys[1]);
    EXPECT_TRUE(special.test(37));
    clickOn(keys[2]);  // elsewhere, without a key
    root.DrawTree();
    EXPECT_EQ(keys[1]->Text, "Left");
    EXPECT_FALSE(special.test(37));
}

TEST_F(Binding, AFieldLeftWaitingTakesItsKeyBackBeforeAnotherTakesOne) {
    clickOn(keys[1]);
    clickOn(keys[2]);  // no frame drawn in between
    press(37);         // Left: still the move-left field's key
    EXPECT_EQ(keys[2]->Text, "");
    EXPECT_EQ(keys[1]->Text, "Left");
    EXPECT_FALSE(special.test(37));
    press(40);
    EXPECT_EQ(*keys[2]->KeyCode, 40);
}

TEST_F(Binding, AFieldThatIsTheFirstChildKeepsTheFocusAndAppends) {
    delete back;
    clickOn(keys[0]);
    press(40);
    EXPECT_TRUE(keys[0]->IsFocused());
    press(38);
    EXPECT_EQ(keys[0]->Text, "DownUp");
    EXPECT_EQ(*keys[0]->KeyCode, 38);
    EXPECT_FALSE(special.test(40));  // the first key stays out of the free set
}

}  // namespace
