// The compiled game data in the run directory: what the game looks up by name,
// with the pattern counts and sizes its code relies on.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <map>

#include "Commands.h"
#include "GfxDb.h"
#include "GfxFonts.h"
#include "GfxImages.h"
#include "Harness.h"
#include "menus/MenuFixture.h"
#include "Stream.h"
#include "XParticleDefinition.h"

namespace {

// Checks the built archives against what the game needs from them: picture names and sizes, text
// widths, font ranges and particle settings. Four of the tests open an archive read-only, call
// Update, then read records by key; pictures and fonts go through a memory stream that is rewound
// before loading. ReadImages does this for pictures and serves three of those tests. The first
// test starts the game harness instead, and the last runs an asset command on the archive. The
// tests share nothing but this constant path, so they can run in any order.
const std::string kRun = TALLOWICK_RUN_DIR;

struct ImageInfo {
    // Index counts records of every type, Rank just the images. With an image, a particle record
    // and another image, the second image has Index 2 and Rank 1. The two agree only while no
    // other kind of record comes earlier.
    int Index = -1;  // position among all records
    int Rank = -1;   // position among image records
    int Patterns = 0, Width = 0, Height = 0, VisibleWidth = 0;
};

// Maps each image key to its measurements. A record that cannot be read or loaded still gets an
// entry, with zero patterns and sizes, so the caller's comparison fails on the name instead of the
// picture vanishing. Should a key occur twice, the later record wins.
std::map<std::string, ImageInfo> ReadImages(TGfxDb& Db) {
    std::map<std::string, ImageInfo> out;
    int rank = 0;
    for (int i = 0; i < Db.RecordCount(); ++i) {
        if (Db.RecordType(i) != kRecordImage) continue;
        TMemoryStream s;
        TGfxImage img;
        ImageInfo info;
        info.Index = i;
        // Counted before the load is tried, so a broken image still takes its rank and those after
        // it keep theirs.
        info.Rank = rank++;
        // The comma expression rewinds the stream between reading and loading, because the image
        // has to be parsed from byte 0 wherever the read left the position.
        if (Db.ReadStream(Db.RecordKey(i), s) && (s.SetPosition(0), img.LoadFromStream(s))) {
            info.Patterns = img.PatternCount;
            info.Width = img.PatternSize.X;
            info.Height = img.PatternSize.Y;
            info.VisibleWidth = img.VisibleSize.X;
        }
        out[Db.RecordKey(i)] = info;
    }
    return out;
}

}  // namespace

TEST(GameData, TheGameStartsOnTheCompiledData) {
    // Declared before the harness, so the directory object outlives the game that runs in it.
    MenuRunDir run(true);
    GameHarness h(run.Path());
    ASSERT_TRUE(h.Started());
    EXPECT_TRUE(h.Messages().empty());
    EXPECT_TRUE(h.Form().Timer.Enabled);
    // Nothing is checked afterwards: the steps only have to complete on the compiled data.
    h.Step(30);
}

TEST(GameData, EveryImageWithItsPatternsAndSize) {
    TGfxDb db(kRun + "/Data/data.zqk", opReadOnly);
    ASSERT_TRUE(db.Update());
    auto images = ReadImages(db);
    // name, patterns, pattern width and height (0: any)
    struct Want {
        std::string Name;
        int Patterns, Width, Height;
    };
    // Keys are compared exactly, including case. A zero width or height skips that check, while
    // the pattern count is always compared.
    std::vector<Want> want = {
        {"back", 1, 800, 600},      {"endgame", 1, 800, 600},    {"backgame", 1, 800, 600},
        {"sky", 1, 800, 0},         {"panel", 1, 172, 600},      {"logo_zqk", 1, 0, 0},
        {"logo", 1, 0, 0},          {"leafs", 5, 0, 0},          {"leafer", 1, 0, 0},
        {"smallscr", 1, 0, 0},      {"ball", 8, 12, 12},         {"ball2", 8, 0, 0},
        {"ballcrash", 9, 0, 0},     {"ball2crash", 9, 0, 0},     {"bitka1", 7, 0, 0},
        {"bitka4", 1, 0, 0},        {"bitka1_1", 1, 0, 0},       {"bitka2_1", 1, 0, 0},       {"bitka3_1", 1, 0, 0},
        {"bitka4_1", 1, 0, 0},      {"m_jump", 14, 100, 0},      {"m_stay", 9, 100, 0},
        {"m_run", 9, 100, 0},       {"m_hit", 8, 100, 0},        {"m_throw", 9, 100, 0},
        {"m_ches", 11, 100, 0},     {"m_vipuch", 7, 100, 0},     {"m_finish", 14, 100, 0},
        {"playerpula", 1, 0, 0},    {"cursor", 1, 0, 0},         {"cursor1", 1, 0, 0},
        {"gold", 8, 37, 20},        {"block_n2", 8, 37, 20},     {"block_n22", 8, 37, 20},
        {"block_n51", 8, 37, 20},   {"block_n52", 8, 37, 20},    {"block_n53", 8, 37, 20},
        {"block_n54", 8, 37, 20},   {"bomb", 1, 0, 0},           {"bonus1", 1, 0, 0},
        {"keyblanc", 8, 0, 0},      {"cageback", 1, 0, 0},       {"cagefront", 1, 0, 0},
        {"cagedoor", 9, 0, 0},      {"hunter", 1, 0, 0},         {"hunter_1", 1, 0, 0},
        {"hunter_2", 1, 0, 0},      {"kibbet", 1, 0, 0},         {"kibbet_1", 1, 0, 0},
        {"kibbet_2", 1, 0, 0},      {"cloud", 1, 0, 0},          {"pressanykey", 1, 0, 0},
        {"logo_zqkm", 1, 0, 0},     {"particles", 10, 0, 0},
    };
    for (int i = 1; i <= 5; ++i) want.push_back({"scr_help" + std::to_string(i), 1, 0, 0});
    for (int i = 1; i <= 6; ++i) want.push_back({"block" + std::to_string(i), 8, 37, 20});
    for (const char* b : {"bon_big", "bon_small", "bon_magnit", "bon_money", "bon_life", "bon_bigball", "bon_3ball",
                          "bon_superball", "bon_banan"})
        want.push_back({b, 8, 0, 0});
    // Yields twenty names, k1el1 to k4el5.
    for (int k = 1; k <= 4; ++k)
        for (int m = 1; m <= 5; ++m)
            want.push_back({"k" + std::to_string(k) + "el" + std::to_string(m), 8, 0, 0});
    for (const char* a : {"panda", "lion", "begemot", "gorilla"})
        for (const char* suffix : {"", "_1", "_2"})
            want.push_back({std::string(a) + suffix, 1, 0, 0});
    // Guards the list itself: 54 names in the table, then 5 + 6 + 9 + 20 + 12 from the loops make
    // 106. Adding or dropping a name means changing this total too.
    EXPECT_EQ(want.size(), 106u);
    for (const Want& w : want) {
        auto it = images.find(w.Name);
        // Has to stop the test, since the iterator is dereferenced next. The size checks below go
        // on after a failure, so one run can report several wrong pictures.
        ASSERT_NE(it, images.end()) << w.Name;
        EXPECT_EQ(it->second.Patterns, w.Patterns) << w.Name;
        if (w.Width) {
            EXPECT_EQ(it->second.Width, w.Width) << w.Name;
        }
        if (w.Height) {
            EXPECT_EQ(it->second.Height, w.Height) << w.Name;
        }
    }
    // the held ball sits centred on the normal bat; the big and small hit boxes
    // are as wide as the body at its big and small patterns' drawn widths
    EXPECT_EQ(images["bitka1_1"].Width, 80 + images["ball"].Width);
    EXPECT_EQ(images["bitka4_1"].Width, images["bitka4"].Width);
    EXPECT_GE(images["bitka1"].Width, images["bitka2_1"].Width);
    // With a 12 wide ball, bitka1_1 is 80 + 12 = 92 wide, so bitka3_1 may be at most 91 and
    // bitka2_1 at least 93.
    EXPECT_LT(images["bitka3_1"].Width, images["bitka1_1"].Width);
    EXPECT_LT(images["bitka1_1"].Width, images["bitka2_1"].Width);
    // the particle picture is found at its record index among all records
    EXPECT_EQ(images["particles"].Index, images["particles"].Rank);
    // Pictures beyond the list are allowed.
    EXPECT_GE(images.size(), want.size());
}

TEST(GameData, TextsFitTheirPlates) {
    TGfxDb db(kRun + "/Data/data.zqk", opReadOnly);
    ASSERT_TRUE(db.Update());
    // A plate missing from this map would be created with width 0 by the lookups below, giving a
    // limit of -40 that even an empty text exceeds.
    auto images = ReadImages(db);
    // Measures with the archive's own font, created without a device because nothing is drawn. The
    // checks inside are EXPECT, as gtest's ASSERT cannot be used in a function that returns a
    // value.
    auto width = [&](const char* Font, const std::string& Text) {
        TMemoryStream s;
        TGfxFont font(nullptr);
        EXPECT_TRUE(db.ReadStream(Font, s));
        s.SetPosition(0);
        EXPECT_TRUE(font.LoadFromStream(s));
        return font.TextWidth(Text);
    };
    // the stage title on its plate, the longest score on the panel's plate,
    // a full dialogue row in the bubble
    EXPECT_LE(width("ParamFont", "Level 25"), images["smallscr"].Width - 40);
    EXPECT_LE(width("ParamFont2", "9999999999"), 146);
    EXPECT_LE(width("DialogFont", "We are the best of mates"), images["cloud"].Width - 40);
    EXPECT_LE(width("ParamFont", "99"), 100);
}

TEST(GameData, FontsCoverPrintableAscii) {
    for (const auto& [file, names] : std::vector<std::pair<std::string, std::vector<std::string>>>{
             {"data.zqk", {"ParamFont", "ParamFont2", "DialogFont", "PauseText", "sharetext"}},
             {"data1.zqk", {"GuiFont", "GuiTitle", "GuiSmall", "GuiText"}}}) {
        TGfxDb db(kRun + "/Data/" + file, opReadOnly);
        ASSERT_TRUE(db.Update()) << file;
        for (const std::string& name : names) {
            TMemoryStream s;
            TGfxFont font(nullptr);
            ASSERT_TRUE(db.ReadStream(name, s)) << name;
            s.SetPosition(0);
            ASSERT_TRUE(font.LoadFromStream(s)) << name;
            // Together with the next check this spans codes 32 to 126. A font starting at 32 needs
            // at least 95 glyphs, as 32 + 95 = 127.
            EXPECT_LE(font.FirstChar, 32) << name;
            EXPECT_GE(font.FirstChar + font.GlyphCount, 127) << name;
            // Glyphs are indexed from FirstChar: with 32 as the first, '0' (48) is entry 16. A
            // positive width shows that the range holds a real digit and not just an empty slot.
            EXPECT_GT(font.Glyphs['0' - font.FirstChar].Width, 0) << name;
        }
    }
}

TEST(GameData, ParticleDefinitions) {
    TGfxDb db(kRun + "/Data/data.zqk", opReadOnly);
    ASSERT_TRUE(db.Update());
    // Stays 0 if the picture is missing or fails to load, and then every definition fails the
    // frame check below.
    const int frames = ReadImages(db)["particles"].Patterns;
    const std::vector<std::string> kept = {"Waterfall", "KeyPart", "BallSuper", "Bonus", "FireSmall", "StLevelTail"};
    const std::vector<std::string> shots = {"GoldExp",    "2PartExp",  "5PartExp",  "RedExp",    "GreenExp",
                                            "BlueExp",    "YellowExp", "BrownExp",  "MagentaExp", "3Balls",
                                            "Crush",      "Bonus2Exp", "Bonus3Exp", "BitkaExp",  "GetLife"};
    int found = 0;
    for (int i = 0; i < db.RecordCount(); ++i) found += db.RecordKey(i).ends_with(".pss");
    // The 6 kept and 15 shot names make 21, so a definition added to the archive must also join
    // one of the lists.
    EXPECT_EQ(found, 21);
    for (const auto* list : {&kept, &shots})
        for (const std::string& name : *list) {
            std::vector<uint8_t> bytes;
            ASSERT_TRUE(db.ReadRecord(name + ".pss", bytes)) << name;
            // The exact size is required before FromBytes decodes the raw bytes.
            ASSERT_EQ(bytes.size(), TParticleDefinition::RecordSize) << name;
            // ReadImages picks records by this type, so a definition marked as an image would be
            // loaded as a picture and shift the ranks.
            EXPECT_NE(db.RecordType(db.IndexOfKey(name + ".pss")), kRecordImage);
            TParticleDefinition d = TParticleDefinition::FromBytes(bytes.data(), bytes.size());
            EXPECT_GT(d.LifeMin, 0) << name;
            EXPECT_GE(d.LifeMax, d.LifeMin) << name;
            EXPECT_GT(d.PhaseFraction, 0) << name;
            EXPECT_GT(d.Emission, 0) << name;
            EXPECT_TRUE(d.BlendFx == 1 || d.BlendFx == 0x504 || d.BlendFx == 0x202) << name;
            EXPECT_TRUE(d.FrameStart >= 0 && d.FrameStart < frames && d.FrameEnd < frames) << name;
            // The list's address tells which group the name belongs to.
            if (list == &kept) {
                // an owner moves and stops these: they must never run out by themselves
                EXPECT_GE(d.SystemLife, 10000) << name;
            } else {
                // one-shot bursts stay short, so bomb chains do not use up the systems
                EXPECT_GT(d.SystemLife, 0) << name;
                // The sum covers a particle born at the very end of the system's life: 0.5 of
                // emission plus a longest particle life of 0.5 just passes.
                EXPECT_LE(d.SystemLife + d.LifeMax, 1.0) << name;
            }
        }
}

TEST(GameData, ContactSheetOfTheArchive) {
    TempDir dir;
    int ran = 0;
    for (const AssetCommand& c : AssetCommands()) {
        // Wrapped in a string to compare the text, not the pointers.
        if (std::string(c.Name) != "sheet") continue;
        EXPECT_EQ(c.Run({kRun + "/Data/data.zqk", dir.File("sheet.png")}), 0);
        ++ran;
    }
    // Without this count the test would pass when no command is called sheet, as the loop body
    // would never get past its continue.
    ASSERT_EQ(ran, 1);
    struct stat st {};
    ASSERT_EQ(::stat(dir.File("sheet.png").c_str(), &st), 0);
    // A file that merely exists is not enough: the size floor rejects an empty or nearly blank
    // sheet.
    EXPECT_GT(st.st_size, 100000);
}
