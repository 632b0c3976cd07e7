#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "ArchiveWriter.h"
#include "GameData.h"
#include "GuiBase.h"
#include "Harness.h"
#include "LayoutWriter.h"
#include "LittleEndian.h"
#include "Shell.h"

// With no game data the device start fails: the box is shown and the game ends.
TEST(Startup, MissingArchiveFailsDeviceStart) {
    TempDir dir;
    GameHarness h(dir.Path());
    EXPECT_FALSE(h.Started());
    ASSERT_EQ(h.Messages().size(), 1u);
    EXPECT_EQ(h.Messages()[0], "Failed to initialize device!");
}

// An archive without records is no game data either (not a black game).
TEST(Startup, ArchiveWithoutRecordsFailsDeviceStart) {
    TempDir dir;
    ASSERT_TRUE(SaveRunData(dir.Path(), ArchiveWriter()));
    GameHarness h(dir.Path());
    EXPECT_FALSE(h.Started());
    ASSERT_EQ(h.Messages().size(), 1u);
    EXPECT_EQ(h.Messages()[0], "Failed to initialize device!");
}

// A layout that cannot be read whole would leave screens without a way out:
// the start fails with a message and the game ends.
TEST(Startup, LayoutThatCannotBeReadWholeEndsTheStart) {
    LayoutControl a("TGuiForm"), b("TGuiForm");
    a.Set("Name", "scr_a").Add(LayoutControl("TGuiButton")).Set("Name", "b_a");
    b.Set("Name", "scr_b");
    const std::vector<uint8_t> good = WriteLayout({a, b});
    auto withCount = [&](int32_t N) {
        std::vector<uint8_t> v = good;
        for (int i = 0; i < 4; ++i) v[std::size_t(i)] = uint8_t(uint32_t(N) >> (8 * i));
        return v;
    };
    std::vector<uint8_t> truncated(good.begin(), good.end() - 1);
    LayoutControl odd("TGuiWindow");
    const struct {
        const char* What;
        std::vector<uint8_t> Bytes;
        const char* Kind;  // "" for the bytes as a file
    } cases[] = {
        {"whole", good, ""},
        {"truncated", truncated, ""},
        {"a count raised", withCount(3), ""},
        {"a count lowered: the last screen is lost", withCount(1), ""},
        {"an unregistered class", WriteLayout({a, odd}), ""},
        {"empty file", {}, ""},
        {"missing", {}, "missing"},
        {"a directory", {}, "dir"},
        {"a FIFO", {}, "fifo"},
        {"a link to /dev/zero", {}, "zero"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        TempDir dir;
        ASSERT_TRUE(WriteMinimalGameData(dir.Path()));
        const std::string path = dir.File("Data/gfx.zqk");
        ASSERT_EQ(::unlink(path.c_str()), 0);
        const std::string kind = c.Kind;
        bool made = true;
        if (kind == "dir") made = ::mkdir(path.c_str(), 0755) == 0;
        if (kind == "fifo") made = ::mkfifo(path.c_str(), 0644) == 0;
        if (kind == "zero") made = ::symlink("/dev/zero", path.c_str()) == 0;
        if (kind.empty()) made = SaveBytes(path, c.Bytes);
        ASSERT_TRUE(made);
        GameHarness h(dir.Path());
        const bool whole = c.What == std::string("whole");
        EXPECT_EQ(h.Started(), whole);
        if (whole) {
            EXPECT_TRUE(h.Messages().empty());
            EXPECT_NE(h.Form().GuiBase->FindControl("scr_b"), nullptr);
        } else {
            ASSERT_EQ(h.Messages().size(), 1u);
            EXPECT_EQ(h.Messages()[0], "The layout file \"Data\\gfx.zqk\" is missing or damaged.");
        }
    }
}
