#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GuiFixtures.h"

namespace {

struct Conversion {
    const char* Property;
    const char* Text;
    bool Converts;
    int64_t Expected;  // the property read back as a 64-bit integer (Booleans: 1 true, 0 false)
};

// Layout values arrive as text; each class converts them by the property's kind.
TEST(GuiProperties, TextConversionsAndTheirFailures) {
    const Conversion cases[] = {
        {"Width", "50", true, 50},
        {"Width", " -7", true, -7},
        {"Width", "2.5", true, 2},  // a real rounds half to even
        {"Width", "abc", false, 0},
        {"Width", "", false, 0},
        {"Width", "4294967296", false, 0},  // beyond 32 bits
        {"DrawFx", "1284", true, 0x504},
        {"DrawFx", "4294967295", true, 0xFFFFFFFF},
        {"DrawFx", "4294967297", true, 1},  // low 32 bits of the 64-bit value
        {"DrawFx", "x", false, 0},
        {"Visible", "False", true, 0},
        {"Visible", "TRUE", true, 1},
        {"Visible", "0", true, 0},
        {"Visible", "2", true, 1},
        {"Visible", "yes", false, 0},
        {"ShadowColor", "1073741824", true, 0x40000000},
    };
    for (const Conversion& c : cases) {
        TGuiForm f(nullptr);
        SCOPED_TRACE(std::string(c.Property) + " = '" + c.Text + "'");
        if (!c.Converts) {
            EXPECT_THROW(f.SetPropertyByName(c.Property, TGuiVariant(c.Text)), EGuiConvertError);
            continue;
        }
        f.SetPropertyByName(c.Property, TGuiVariant(c.Text));
        const TGuiVariant v = f.GetPropertyByName(c.Property);
        if (v.VarType() == TGuiVariant::vkBoolean)
            EXPECT_EQ(v.AsBoolean() ? 1 : 0, c.Expected);
        else
            EXPECT_EQ(v.AsInt64(), c.Expected);
    }
}

TEST(GuiProperties, NamesFoldOnlyAsciiCase) {
    TGuiForm f(nullptr);
    EXPECT_EQ(f.IndexOfProperty("LEFT"), f.IndexOfProperty("Left"));
    EXPECT_EQ(f.IndexOfProperty("Left"), 0);
    EXPECT_EQ(f.IndexOfProperty("L\xC9" "FT"), -1);
    EXPECT_EQ(f.IndexOfProperty("nothing"), -1);
    // Ancestors' descriptors come first; the class's own follow.
    EXPECT_EQ(f.Properties()[0].Name, "Left");
    EXPECT_EQ(f.TypeName(), "TGuiForm");
    // A fill is found only under a fill name the class describes.
    EXPECT_EQ(f.FindFillByName("bkgrnd"), &f.Bkgrnd);
    EXPECT_EQ(f.FindFillByName("Selected"), nullptr);  // answered by code, but not described here
    EXPECT_EQ(f.FindFontByName("Caption"), nullptr);
    TGuiListBox l(nullptr);
    EXPECT_EQ(l.FindFillByName("Border"), nullptr);
    EXPECT_EQ(l.FindFillByName("ScrollFill"), &l.Scroll->TrackFill);
}

TEST(GuiProperties, BoundsKeepTheSizeWhenMoved) {
    TGuiComponent c;
    c.SetBound(0, 10);
    c.SetPropertyByName("Width", TGuiVariant("50"));
    EXPECT_EQ(c.BoundsRect.Right, 60);
    c.SetPropertyByName("Left", TGuiVariant("20"));
    EXPECT_EQ(c.BoundsRect.Right, 70);
    EXPECT_EQ(c.GetBound(2), 50);
    EXPECT_EQ(c.GetBound(0), 0);
    c.SetBound(7, 99);
    EXPECT_EQ(c.BoundsRect, (TRect{20, 0, 70, 0}));
}

TEST(GuiProperties, TagComparesAsANumber) {
    TGuiComponent c;
    EXPECT_TRUE(c.TagIs(0));
    c.SetPropertyByName("Tag", TGuiVariant("1"));
    EXPECT_TRUE(c.TagIs(1));
    EXPECT_FALSE(c.TagIs(0));
    c.SetPropertyByName("Tag", TGuiVariant("spec"));  // stored unconverted; equals no number
    EXPECT_FALSE(c.TagIs(0));
    EXPECT_FALSE(c.TagIs(1));
}

TEST(GuiProperties, ShowAndHideHooksRunInOrderOnlyOnChange) {
    TGuiTaskbar root;
    auto* a = new TGuiForm(&root);
    auto* b = new TGuiForm(&root);
    std::vector<std::string> log;
    b->OnShow = [&](TGuiComponent*) { log.push_back("show, focus " + std::to_string(root.CtrlIndex)); };
    b->OnHide = [&](TGuiComponent*) { log.push_back("hide, focus " + std::to_string(root.CtrlIndex)); };
    a->SetVisible(false);  // focus 0 -> 1
    b->SetVisible(true);   // already visible: nothing
    root.CtrlIndex = 1;
    b->SetVisible(false);  // OnHide sees the focus still on b, then DoHide moves it
    EXPECT_EQ(root.CtrlIndex, -1);
    b->SetVisible(true);  // DoShow gives the root a focus before OnShow runs
    EXPECT_EQ(log, (std::vector<std::string>{"hide, focus 1", "show, focus 1"}));
}

TEST(GuiProperties, FillColorsAndPayloads) {
    TGuiFill f;
    EXPECT_EQ(f.GetColor(4), 0u);
    EXPECT_EQ(f.GetColor(-1), 0u);
    std::vector<uint8_t> fill;
    PutLayoutFill(fill, LayoutFill{{1, 2, 3, 4}, true});
    fill[16] = 2;
    f.Visible = false;
    ReadGuiFill(f, fill.data());
    EXPECT_TRUE(f.Visible);
    EXPECT_EQ(f.Colors, (TColor4{1, 2, 3, 4}));
    std::vector<uint8_t> font;
    PutLayoutFont(font, LayoutFont{-3, 0x11223344u, 0x55667788u, 1.5, 0x0A, -0.25});
    ASSERT_EQ(font.size(), kGuiFontPayload);
    TGuiFont g;
    ReadGuiFont(g, font.data());
    EXPECT_EQ(g.FontIndex, -3);
    EXPECT_EQ(g.TopColor, 0x11223344u);
    EXPECT_EQ(g.BottomColor, 0x55667788u);
    EXPECT_EQ(g.Scale, 1.5);
    EXPECT_EQ(g.Style, 0x0A);
    EXPECT_EQ(g.Interleave, -0.25);
}

TEST(GuiProperties, FontSetupNeedsAFontAtItsIndex) {
    GuiTargets t;
    TGuiFont f;
    for (int index : {-1, 1}) {
        f.FontIndex = index;
        EXPECT_EQ(f.Setup(), nullptr) << index;
    }
    // The renderer font is shared: each setup writes its own scale into it.
    TGuiFont big, small;
    big.Scale = 2.0;
    small.Scale = 0.5;
    ASSERT_NE(big.Setup(), nullptr);
    EXPECT_EQ(t.fonts.Items(0)->TextWidth("ab"), 24.0);
    small.Setup();
    EXPECT_EQ(t.fonts.Items(0)->TextWidth("ab"), 6.0);
    GuiFonts = nullptr;
    EXPECT_EQ(big.Setup(), nullptr);
}

TEST(GuiRects, HelpersKeepEdgesAndOrder) {
    EXPECT_TRUE(PointInRectIncl(TPoint{10, 20}, TRect{0, 0, 10, 20}));
    EXPECT_FALSE(PointInRectIncl(TPoint{11, 20}, TRect{0, 0, 10, 20}));
    EXPECT_EQ(IntersectRects(TRect{0, 0, 10, 10}, TRect{20, 5, 30, 8}), (TRect{20, 5, 10, 8}));  // not normalised
    EXPECT_EQ(ReverseColors(TColor4{1, 2, 3, 4}), (TColor4{4, 3, 2, 1}));
    EXPECT_EQ(MapMouseButton(2), 2);
    EXPECT_EQ(MapMouseButton(7), 3);
}

}  // namespace
