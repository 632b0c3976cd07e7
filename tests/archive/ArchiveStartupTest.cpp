/*
 * Builds a small but complete data folder from two archives and a bare layout and starts the game
 * on it, once intact and once with a single damaged byte. The intact start must fill the image and
 * font collections from both archives and connect the particle manager; the damaged one must end
 * with one message and write no settings.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "ArchiveFixtures.h"
#include "FileAccess.h"
#include "FontRecord.h"
#include "GameData.h"
#include "Harness.h"
#include "XParticles.h"

namespace {

// Two glyphs of 6 x 8 in cells of 8 x 8; the 16 x 8 texture holds exactly these two cells.
FontRecordSource smallFont() {
    FontRecordSource f;
    f.GlyphSizes = {{6, 8}, {6, 8}};
    f.Image = SolidPatterns(2, 8, 8, 16, 8);
    return f;
}

// An ASSERT in here only leaves this helper, not the calling test; the test then goes on and
// checks the start itself.
void writeData(const TempDir& dir, bool damage) {
    ::mkdir(dir.File("Data").c_str(), 0755);
    ArchiveWriter main, second;
    main.Add("back", kArchiveImage, WriteImageRecord(SolidPatterns(1, 0, 0, 64, 64)));
    main.Add("particles", kArchiveImage, WriteImageRecord(SolidPatterns(4, 16, 16, 32, 32)));
    main.Add("logo_zqkm", kArchiveImage, WriteImageRecord(SolidPatterns(1, 32, 32, 32, 32, 1)));
    main.Add("ParamFont", kArchiveFont, WriteFontRecord(smallFont()));
    main.Add("smoke.pss", kArchiveParticle, std::vector<uint8_t>(136, 0));
    second.Add("DialogFont", kArchiveFont, WriteFontRecord(smallFont()));
    second.Add("PauseText", kArchiveFont, WriteFontRecord(smallFont()));
    auto bytes = main.Bytes();
    // Index 2 counts from 0, so the third record is hit. XOR with 0xFF is sure to change the byte,
    // while names, sizes and pixels stay intact: only a check of the digest can notice it.
    if (damage) bytes[RecordOffsetOf(bytes, 2) + 18] ^= 0xFF;  // a wrong digest on one picture
    ASSERT_TRUE(SaveBytes(dir.File("Data/data.zqk"), bytes));
    ASSERT_TRUE(second.Save(dir.File("Data/data1.zqk")));
    ASSERT_TRUE(WriteBareLayout(dir.Path()));
}

}  // namespace

TEST(ArchiveStartup, DeviceStartLoadsEveryImageAndFont) {
    TempDir dir;
    writeData(dir, false);
    GameHarness h(dir.Path());
    ASSERT_TRUE(h.Started());
    EXPECT_TRUE(h.Messages().empty());
    TForm1& f = h.Form();
    // The archive's three pictures in the order they were added; the fonts, one from the first
    // archive and two from the second, end up in one collection.
    ASSERT_EQ(f.Images->Count(), 3);
    EXPECT_EQ(f.Images->Items(1)->Name, "particles");
    ASSERT_EQ(f.Fonts->Count(), 3);
    for (const char* name : {"ParamFont", "DialogFont", "PauseText"}) {
        ASSERT_NE(f.Fonts->Font(name), nullptr) << name;
        EXPECT_TRUE(f.Fonts->Font(name)->Loaded) << name;
    }
    EXPECT_TRUE(f.Timer.Enabled);
    ASSERT_NE(ParticleManager, nullptr);
    // The manager must point at the collection's own picture, not at a second one. The one
    // definition comes from the single particle record.
    EXPECT_EQ(ParticleManager->Image, f.Images->Image("particles"));
    EXPECT_EQ(ParticleManager->Definitions.size(), 1u);
    h.Step(5);
}

TEST(ArchiveStartup, DamagedArchiveEndsTheGameUnsaved) {
    TempDir dir;
    writeData(dir, true);
    {
        // The block ends the harness before the folder is checked, so a save on the way out would
        // be seen too.
        GameHarness h(dir.Path());
        EXPECT_FALSE(h.Started());
        ASSERT_EQ(h.Messages().size(), 1u);
        EXPECT_EQ(h.Messages()[0], "Failed to initialize device!");
        EXPECT_FALSE(h.Form().Timer.Enabled);
    }
    EXPECT_FALSE(FileExists(dir.File("Config.cfg")));
}
