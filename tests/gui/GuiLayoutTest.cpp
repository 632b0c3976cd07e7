/*
 * Checks the layout loader by building layout bytes, reading them into a fresh root control and
 * inspecting the tree that results. Well-formed layouts come from LayoutControl and WriteLayout,
 * while damaged ones are put together byte by byte, because the writer's normal path would not
 * produce them. Controls are then looked up by name or position and cast to their class, so a
 * wrong class shows up as a null pointer. The tests that draw also create GuiTargets, which sets
 * the global canvas, fonts and images. One test skips the loader and builds its controls directly,
 * and the last goes through real files.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "LittleEndian.h"
#include "GuiFixtures.h"
#include "Harness.h"

namespace {

// Negative counts keep their bit pattern through the cast: -5 is written as 0xFFFFFFFB, which the
// loader has to read back as a signed number.
std::vector<uint8_t> bytesOf(std::initializer_list<int32_t> Counts) {
    std::vector<uint8_t> b;
    for (int32_t c : Counts) Put32(b, uint32_t(c));
    return b;
}

// A stream without even a control count is a failure, whereas a count of zero or less is a valid
// layout that adds nothing.
TEST(GuiLayout, EmptyAndZeroCountFiles) {
    TGuiTaskbar root;
    EXPECT_FALSE(LoadLayoutInto(&root, {}));
    EXPECT_TRUE(LoadLayoutInto(&root, bytesOf({0})));
    EXPECT_TRUE(LoadLayoutInto(&root, bytesOf({-5})));
    EXPECT_EQ(root.ControlCount(), 0);
}

TEST(GuiLayout, ATreeWithEveryKindOfValue) {
    LayoutControl screen("TGuiForm");
    screen.Set("Name", "scr_main").SetBool("Visible", false).SetInt("CaptSize", 0);
    // Four different colours, so that a reader mixing up the corners is noticed.
    screen.SetFill("Bkgrnd", LayoutFill{{1, 2, 3, 4}, false});
    screen.SetFont("FontActive", LayoutFont{3, 5, 6, 2.0, 1, 0.5});
    // The reference points at the child held by the screen, so entries set through it below become
    // part of the written layout.
    LayoutControl& list = screen.Add(LayoutControl("tguilistbox"));  // class names fold case
    list.Set("Name", "players").SetStrings("Items", {"Ann", "", "Bob"}).SetColor("BorderColor", 0x00FF0000u);
    list.SetFill("ScrollFill", LayoutFill::Solid(7));
    screen.Add(LayoutControl("TGuiButtonEdit")).Set("Name", "b_ok").Set("Caption", "OK");
    TGuiTaskbar root;
    ASSERT_TRUE(LoadLayoutInto(&root, WriteLayout({screen, LayoutControl("TGuiLabel")})));
    ASSERT_EQ(root.ControlCount(), 2);
    auto* s = dynamic_cast<TGuiForm*>(root.FindControl("scr_main"));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(root.GetControl(0), s);  // the first is the front
    EXPECT_FALSE(s->Visible);
    EXPECT_EQ(s->CaptSize, 0);
    EXPECT_EQ(s->Bkgrnd.Colors, (TColor4{1, 2, 3, 4}));
    EXPECT_FALSE(s->Bkgrnd.Visible);
    EXPECT_EQ(s->FontActive.FontIndex, 3);
    EXPECT_EQ(s->FontActive.Scale, 2.0);
    auto* l = dynamic_cast<TGuiListBox*>(root.FindControl("players"));
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->Items, (std::vector<std::string>{"Ann", "", "Bob"}));
    EXPECT_EQ(l->BorderColor, 0x00FF0000u);
    // The list box hands its border colour and its ScrollFill on to the scroll bar it owns;
    // neither is stored on the list box alone.
    EXPECT_EQ(l->Scroll->BorderColor, 0x00FF0000u);
    EXPECT_EQ(l->Scroll->TrackFill.Colors, Color4(7));
    auto* b = dynamic_cast<TGuiButton*>(root.FindControl("b_ok"));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Caption, "OK");
    EXPECT_NE(dynamic_cast<TGuiLabel*>(root.GetControl(1)), nullptr);
}

TEST(GuiLayout, EntriesApplyInOrder) {
    LayoutControl c("TGuiButton");
    // Left moves the control and keeps its width, so 50 wide at 20 ends at 70. The second caption
    // differs in case yet replaces the first, as property names fold case.
    c.SetInt("Width", 50).SetInt("Left", 20).Set("Caption", "first").Set("caption", "second");
    c.Set("Bkgrnd", "123");     // a fill as text is ignored
    c.Set("Unknown", "x");      // an unknown name is skipped
    c.Set("DrawFx", "1284", lptDrawFx);
    TGuiTaskbar root;
    ASSERT_TRUE(LoadLayoutInto(&root, WriteLayout({c})));
    auto* b = dynamic_cast<TGuiButton*>(root.GetControl(0));
    EXPECT_EQ(b->BoundsRect, (TRect{20, 0, 70, 24}));
    EXPECT_EQ(b->Caption, "second");
    // The decimal text 1284 is 5 * 256 + 4, hence 0x504.
    EXPECT_EQ(b->DrawFx, 0x504u);
    EXPECT_EQ(b->Bkgrnd.Colors[0], 0xFFFCFCFCu);
}

TEST(GuiLayout, ChildrenOfSpec1AreButtons) {
    LayoutControl quirk("TGuiEdit");
    quirk.Set("Name", "spec1");
    // Set returns the control it was called on, so the last Add nests a label inside "inner", not
    // beside it. That grandchild shows that the rule looks at the direct parent only.
    quirk.Add(LayoutControl("TGuiLabel")).Set("Name", "inner").Set("Caption", "c").Add(LayoutControl("TGuiLabel"));
    LayoutControl plain("TGuiEdit");
    plain.Set("Name", "Spec1");  // differs in case: not the special parent
    plain.Add(LayoutControl("TGuiLabel")).Set("Name", "inner2");
    TGuiTaskbar root;
    ASSERT_TRUE(LoadLayoutInto(&root, WriteLayout({quirk, plain})));
    auto* inner = dynamic_cast<TGuiButton*>(root.FindControl("inner"));
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->Caption, "c");
    EXPECT_NE(dynamic_cast<TGuiLabel*>(inner->GetControl(0)), nullptr);  // only direct children
    EXPECT_NE(dynamic_cast<TGuiLabel*>(root.FindControl("inner2")), nullptr);
}

TEST(GuiLayout, ANegativeStringCountReadsAsEmpty) {
    // One label whose one property has the name "Text" and a value of count -3.
    std::vector<uint8_t> b = bytesOf({1});
    // A control is stored as its class name, a property count, the properties (name, kind byte,
    // value) and a child count, after which the children follow.
    PutLayoutString(b, "TGuiLabel");
    Put32(b, uint32_t(2));
    PutLayoutString(b, "Text");
    Put8(b, lptText);
    // The negative count must consume no bytes after itself. The Name entry behind it proves this:
    // had the reader lost its place, no control called "after" would be found.
    Put32(b, uint32_t(-3));
    PutLayoutString(b, "Name");
    Put8(b, lptText);
    PutLayoutString(b, "after");
    Put32(b, uint32_t(0));
    TGuiTaskbar root;
    ASSERT_TRUE(LoadLayoutInto(&root, b));
    auto* l = dynamic_cast<TGuiLabel*>(root.FindControl("after"));
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->Text, "");
}

// Faults end the load with False; controls read before the fault stay.
TEST(GuiLayout, FaultsFailTheLoadAndKeepWhatWasRead) {
    const LayoutControl good = LayoutControl("TGuiPaint").Set("Name", "kept");
    struct Case {
        const char* What;
        std::vector<uint8_t> Tail;  // the second control of the list
    };
    auto control = [](const LayoutControl& C) {
        std::vector<uint8_t> b;
        PutLayoutControl(b, C);
        return b;
    };
    // Promises 1000 characters but supplies one; the good control appended later adds far too few
    // bytes to make up the rest.
    std::vector<uint8_t> longString;
    Put32(longString, uint32_t(1000));
    longString.push_back('T');
    std::vector<uint8_t> nested;
    // Builds a chain in which each control but the last announces one child. With a limit of 3
    // this would be four controls with child counts 1, 1, 1 and 0, one level too many.
    for (int i = 0; i < kMaxLayoutDepth + 1; ++i) {
        PutLayoutString(nested, "TGuiPaint");
        Put32(nested, uint32_t(0));
        Put32(nested, uint32_t(i < kMaxLayoutDepth ? 1 : 0));  // well formed but for its depth
    }
    std::vector<uint8_t> shortFill = control(LayoutControl("TGuiPaint").SetFill("Bkgrnd", LayoutFill{}));
    // Removes the child count and the end of the fill, so the bytes of the control appended next
    // are read in their place.
    shortFill.resize(shortFill.size() - 8);
    const Case cases[] = {
        {"unconvertible Boolean", control(LayoutControl("TGuiPaint").Set("Visible", "maybe", lptBoolean))},
        {"unconvertible integer", control(LayoutControl("TGuiPaint").Set("Width", "wide", lptInteger))},
        {"fill name not described", control(LayoutControl("TGuiListBox").SetFill("Border", LayoutFill{}))},
        {"font name not described", control(LayoutControl("TGuiForm").SetFont("Font", LayoutFont{}))},
        {"fill named as a font", control(LayoutControl("TGuiButton").SetFill("Font", LayoutFill{}))},
        {"unregistered class", control(LayoutControl("TGuiScroll"))},
        {"string beyond the end", longString},
        {"fill cut short", shortFill},
        {"nested too deeply", nested},
        {"no property count", [] {
             std::vector<uint8_t> b;
             // With the count left out, the length of the next class name (9) is taken for it, and
             // the letters after that for the length of a property name, which runs past the end.
             PutLayoutString(b, "TGuiPaint");
             return b;
         }()},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.What);
        // Three controls are announced: a good one, the damaged one and another good one.
        std::vector<uint8_t> file = bytesOf({3});
        const std::vector<uint8_t> first = control(good);
        file.insert(file.end(), first.begin(), first.end());
        file.insert(file.end(), k.Tail.begin(), k.Tail.end());
        file.insert(file.end(), first.begin(), first.end());  // never reached
        TGuiTaskbar root;
        EXPECT_FALSE(LoadLayoutInto(&root, file));
        EXPECT_EQ(root.GetControl(0)->Name, "kept");
        // The damaged control may or may not remain, depending on how far it was read, but the
        // third must not appear.
        EXPECT_LE(root.ControlCount(), 2);
    }
}

// What a stored font or text asks for is kept to what the screen can show:
// no NaN or endless width reaches the drawing arithmetic, no text costs more
// than a screen's worth of characters.
TEST(GuiLayout, FontsAndTextsAreKeptToWhatTheScreenShows) {
    // NaN and infinities fall back to scale 1 and interleave 0, while finite values are clamped
    // with their sign kept: -1e308 becomes -16 as a scale.
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double Scale, Interleave, WantScale, WantInterleave;
    } fonts[] = {
        {2.0, 0.5, 2.0, 0.5},   {nan, nan, 1.0, 0.0},    {-inf, -inf, 1.0, 0.0},
        {-1e308, 1e308, -16.0, 800.0}, {1e6, -1e6, 16.0, -800.0},
    };
    for (const auto& f : fonts) {
        LayoutControl list("TGuiListBox");
        list.SetBounds(0, 0, 200, 100).SetStrings("Items", {"one", "two"}).SetInt("ItemIndex", 1);
        list.SetFont("Font", LayoutFont{0, 1, 1, f.Scale, 0, f.Interleave});
        LayoutControl screen("TGuiForm");
        screen.Set("Name", "scr").Set("Caption", std::string(100000, 'W')).SetInt("CaptSize", 2147483647);
        screen.Add(std::move(list)).Set("Name", "list");
        // Declared before the root so that it is destroyed after it, and the global drawing
        // targets stay set as long as the controls exist.
        GuiTargets t;
        TGuiTaskbar root;
        root.SetBound(2, 800);
        root.SetBound(3, 600);
        ASSERT_TRUE(LoadLayoutInto(&root, WriteLayout({screen})));
        auto* l = dynamic_cast<TGuiListBox*>(root.FindControl("list"));
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->Font.Scale, f.WantScale) << f.Scale;
        EXPECT_EQ(l->Font.Interleave, f.WantInterleave) << f.Interleave;
        EXPECT_EQ(dynamic_cast<TGuiForm*>(root.FindControl("scr"))->Caption.size(), kMaxLayoutValueLength);
        // Nothing is compared afterwards; the drawing only has to finish with the extreme caption
        // size and fonts.
        root.DrawTree();
    }
}

// A control's place and size come from the layout one entry at a time; a
// negative or far too large result is damage, whichever class and nesting.
TEST(GuiLayout, PlacesAndSizesBeyondTheLimitFailTheLoad) {
    // The limit itself is accepted in both directions for a position, and one beyond it is
    // refused. It applies to place and size separately: Top at the limit loads although the height
    // of 20 puts the bottom edge past it.
    const int32_t most = kMaxLayoutExtent, low = std::numeric_limits<int32_t>::min(),
                  high = std::numeric_limits<int32_t>::max();
    const struct {
        const char* Property;
        int64_t Value;
        bool Loads;
    } cases[] = {
        {"Width", 0, true},       {"Height", 0, true},          {"Width", most, true},    {"Height", most, true},
        {"Left", -most, true},    {"Top", most, true},          {"Width", -1, false},     {"Height", low, false},
        {"Height", high, false},  {"Width", most + 1, false},   {"Left", low, false},     {"Top", high, false},
        {"Left", -most - 1, false},
    };
    for (const char* cls : {"TGuiEdit", "TGuiForm", "TGuiListBox"})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(cls) + " " + c.Property + " " + std::to_string(c.Value));
            LayoutControl inner(cls);
            // The tested entry comes after the ordinary bounds and overrides one of them.
            inner.SetBounds(10, 10, 100, 20).SetInt(c.Property, c.Value);
            LayoutControl screen("TGuiForm");
            screen.Set("Name", "scr").Add(std::move(inner));
            GuiTargets t;
            TGuiTaskbar root;
            EXPECT_EQ(LoadLayoutInto(&root, WriteLayout({screen})), c.Loads);
            // The same entry on a top-level control, this time starting from the default bounds of
            // its class.
            EXPECT_EQ(LoadLayoutInto(&root, WriteLayout({LayoutControl(cls).SetInt(c.Property, c.Value)})), c.Loads);
        }
}

// The arithmetic of the caret and the text of an edit holds for any size set
// at run time.
TEST(GuiLayout, AnEditOfAnySizeDrawsAndPlacesItsCaret) {
    // These sizes are set directly with SetBound, so the loader's limits do not apply and the edit
    // itself has to cope with them.
    for (int32_t h : {std::numeric_limits<int32_t>::min(), -1, 0, std::numeric_limits<int32_t>::max()}) {
        GuiTargets t;
        TGuiTaskbar root;
        root.SetBound(2, 800);
        root.SetBound(3, 600);
        auto* e = new TGuiEdit(new TGuiForm(&root));
        e->SetBound(3, h);
        e->SetBound(2, h);
        // Key presses go to the root, which passes them to the focused control; without focus the
        // text would stay empty.
        e->SetFocus();
        for (char c : std::string("abc")) root.KeyPress(c);
        root.KeyDown(37, 0);
        root.MouseDown(0, 0, 20, 20);
        root.MouseUp(0, 0, 20, 20);
        for (int i = 0; i < 40; ++i) root.UpdateTree();
        root.DrawTree();
        EXPECT_EQ(e->Text, "abc");
    }
}

TEST(GuiLayout, FilesAreReadFromTheirGamePath) {
    TempDir dir;
    TGuiTaskbar root;
    // A missing file is reported as False, not as an exception.
    EXPECT_FALSE(root.LoadFromFile(dir.File("missing.zqk")));
    ASSERT_TRUE(SaveLayout(dir.File("gfx.zqk"), {LayoutControl("TGuiForm").Set("Name", "scr_a")}));
    // Joined with a backslash on purpose: game paths use it, and it must lead to the file just
    // saved on any platform.
    EXPECT_TRUE(root.LoadFromFile(dir.Path() + "\\gfx.zqk"));
    EXPECT_NE(root.FindControl("scr_a"), nullptr);
}

}  // namespace
