/*
 * Checks the compiler that turns a JSON description of screens into layout controls. Most tests go
 * the whole way round: CompileLayout builds the controls, WriteLayout turns them into bytes, and
 * LoadLayoutInto reads those into an empty root, where the controls are looked up by name and
 * compared. Image and font names are resolved through LayoutNames, whose positions become the
 * stored indexes, so the order of its lists matters. The last test obtains such lists from
 * archives saved in a temporary directory.
 */
#include <gtest/gtest.h>

#include "ArchiveWriter.h"
#include "GuiFixtures.h"
#include "Harness.h"
#include "Layout.h"

namespace {

using Json = nlohmann::ordered_json;

TEST(LayoutCompile, ASourceReadsBackThroughTheGameReader) {
    const Json source = Json::parse(R"({"screens": [
      {"class": "TGuiForm", "name": "scr_main", "bounds": [10, 20, 300, 200],
       "properties": {"Visible": false, "CaptSize": 0, "ImageIndex": {"image": "Back"},
                      "Bkgrnd": {"fill": "#FFFFFF"}, "ShadowColor": "0x40000000"},
       "children": [
         {"class": "TGuiButton", "name": "b_go",
          "properties": {"Caption": "Go", "Font": {"font": "ParamFont", "color": "#C56A31", "style": ["bold"], "scale": 1.5}}},
         {"class": "TGuiGauge", "name": "bar",
          "properties": {"Tag": "1", "Bkgrnd": {"fill": [{"image": "track"}, 0, 0, 0], "visible": false}}},
         {"class": "TGuiListBox", "name": "players", "properties": {"Items": ["a", "b"]}}
       ]}]})");
    // The positions here give the numbers expected below: "Back" finds "back" at 1 despite its
    // capital, "track" is 2 and "ParamFont" is font 1.
    const LayoutNames names{{"logo", "back", "track"}, {"DialogFont", "ParamFont"}};
    TGuiTaskbar root;
    ASSERT_TRUE(LoadLayoutInto(&root, WriteLayout(CompileLayout(source, names))));
    auto* s = dynamic_cast<TGuiForm*>(root.FindControl("scr_main"));
    ASSERT_NE(s, nullptr);
    // Bounds in the source are left, top, width and height, while the rectangle holds right and
    // bottom: 10 + 300 = 310 and 20 + 200 = 220.
    EXPECT_EQ(s->BoundsRect, (TRect{10, 20, 310, 220}));
    EXPECT_FALSE(s->Visible);
    EXPECT_EQ(s->ImageIndex, 1);
    EXPECT_EQ(s->Bkgrnd.Colors, Color4(0xFFFFFFFFu));
    // A 0x text is taken as the stored number as it stands, alpha included; a # text has its bytes
    // turned round and alpha FF added.
    EXPECT_EQ(s->ShadowColor, 0x40000000u);
    auto* b = dynamic_cast<TGuiButton*>(root.FindControl("b_go"));
    EXPECT_EQ(b->Font.FontIndex, 1);
    EXPECT_EQ(b->Font.TopColor, 0xFF316AC5u);  // red in the low byte
    EXPECT_EQ(b->Font.Style, 1);
    EXPECT_EQ(b->Font.Scale, 1.5);
    auto* g = dynamic_cast<TGuiGauge*>(root.FindControl("bar"));
    // One fill may mix image names and plain numbers; "track" became its position.
    EXPECT_EQ(g->Bkgrnd.GetColor(0), 2u);
    EXPECT_FALSE(g->Bkgrnd.Visible);
    EXPECT_EQ(dynamic_cast<TGuiListBox*>(root.FindControl("players"))->Items, (std::vector<std::string>{"a", "b"}));
}

// A text is a colour only in a colour property of the control's class.
TEST(LayoutCompile, TextsThatLookLikeColoursStayTexts) {
    const Json source = Json::parse(R"({"screens": [
      {"class": "TGuiForm", "name": "scr", "properties": {"Caption": "#1 player"}, "children": [
        {"class": "TGuiLabel", "name": "l", "properties": {"Text": "0x10 lives", "Tag": "#2"}},
        {"class": "TGuiListBox", "name": "lb", "properties": {"BorderColor": "#6B3D1A", "Items": ["#1"]}}]}]})");
    TGuiTaskbar root;
    ASSERT_TRUE(LoadLayoutInto(&root, WriteLayout(CompileLayout(source, LayoutNames{}))));
    EXPECT_EQ(dynamic_cast<TGuiForm*>(root.FindControl("scr"))->Caption, "#1 player");
    auto* l = dynamic_cast<TGuiLabel*>(root.FindControl("l"));
    EXPECT_EQ(l->Text, "0x10 lives");
    EXPECT_EQ(l->Tag.AsText(), "#2");
    auto* lb = dynamic_cast<TGuiListBox*>(root.FindControl("lb"));
    // Red 6B moves to the low byte and blue 1A up to the third, with alpha FF in front.
    EXPECT_EQ(lb->BorderColor, 0xFF1A3D6Bu);
    EXPECT_EQ(lb->Items, std::vector<std::string>{"#1"});
    // A colour property still takes nothing but a colour.
    EXPECT_THROW(CompileLayout(Json::parse(R"({"screens": [{"class": "TGuiListBox", "properties": {"BorderColor": "#1 player"}}]})"),
                               LayoutNames{}),
                 std::runtime_error);
}

TEST(LayoutCompile, FaultsNameTheControlAndProperty) {
    const LayoutNames names{{"back"}, {}};
    // A control without a name is reported by its class, as in the second case.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"screens": [{"class": "TGuiForm", "name": "scr_a", "properties": {"ImageIndex": {"image": "nope"}}}]})",
         "scr_a: ImageIndex: unknown image \"nope\""},
        {R"({"screens": [{"class": "TGuiForm", "properties": {"Bkgrnd": {"fill": "#12"}}}]})", "TGuiForm: Bkgrnd: bad colour"},
        {R"({"screens": [{"class": "TGuiForm", "bounds": [1, 2]}]})", "bounds are"},
    };
    for (const auto& [text, message] : cases) {
        try {
            CompileLayout(Json::parse(text), names);
            ADD_FAILURE() << text;
        } catch (const std::runtime_error& e) {
            // Only a part of the message is compared; an exception of another type is not caught
            // here and fails the test.
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
    }
}

TEST(LayoutCompile, NamesComeFromTheArchivesInLoadOrder) {
    TempDir dir;
    ImageRecordSource img;
    img.PatternWidth = img.PatternHeight = 4;
    img.TextureWidth = img.TextureHeight = 4;
    img.Patterns.emplace_back(16, 0xFFFFFFFFu);
    ArchiveWriter first, second;
    first.Add("a", kArchiveImage, WriteImageRecord(img));
    first.Add("ParamFont", kArchiveFont, BlockFontRecord());
    first.Add("b", kArchiveImage, WriteImageRecord(img));
    second.Add("c", kArchiveImage, WriteImageRecord(img));  // images of the second archive are not loaded
    second.Add("DialogFont", kArchiveFont, BlockFontRecord());
    ASSERT_TRUE(first.Save(dir.File("data.zqk")));
    ASSERT_TRUE(second.Save(dir.File("data1.zqk")));
    // Font positions run on from one archive to the next, so ParamFont is 0 and DialogFont 1.
    const LayoutNames n = LayoutNamesFromArchives({dir.File("data.zqk"), dir.File("data1.zqk")});
    EXPECT_EQ(n.Images, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(n.Fonts, (std::vector<std::string>{"ParamFont", "DialogFont"}));
}

}  // namespace
