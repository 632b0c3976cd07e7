/*
 * Starts the whole game on folders whose data is absent, damaged or incomplete and checks that the
 * start is refused with exactly one message. The harness runs the start in its constructor, so
 * each test prepares its folder first and then reads Started and Messages. A bad archive gives the
 * device message, a bad layout its own message. An intact layout serves as the counter-example,
 * and the last test also checks that a refused start leaves the settings file untouched.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>

#include "ArchiveWriter.h"
#include "GameData.h"
#include "GuiBase.h"
#include "Harness.h"
#include "LayoutControls.h"
#include "LayoutWriter.h"
#include "LittleEndian.h"
#include "Shell.h"

// With no game data the device start fails: the box is shown and the game ends.
TEST(Startup, MissingArchiveFailsDeviceStart) {
    // The folder is declared before the harness and so is removed only after the harness is gone.
    TempDir dir;
    GameHarness h(dir.Path());
    EXPECT_FALSE(h.Started());
    ASSERT_EQ(h.Messages().size(), 1u);
    EXPECT_EQ(h.Messages()[0], "Failed to initialize device!");
}

// An archive without records is no game data either (not a black game).
TEST(Startup, ArchiveWithoutRecordsFailsDeviceStart) {
    TempDir dir;
    // Here the archive file does exist, so the refusal comes from its lack of records and not from
    // a failed open.
    ASSERT_TRUE(SaveRunData(dir.Path(), ArchiveWriter()));
    GameHarness h(dir.Path());
    EXPECT_FALSE(h.Started());
    ASSERT_EQ(h.Messages().size(), 1u);
    EXPECT_EQ(h.Messages()[0], "Failed to initialize device!");
}

// A layout that cannot be read whole would leave screens without a way out:
// the start fails with a message and the game ends.
TEST(Startup, LayoutThatCannotBeReadWholeEndsTheStart) {
    const std::vector<LayoutControl> bare = BareLayout();
    const std::vector<uint8_t> good = WriteLayout(bare);
    // Overwrites the first four bytes with N, lowest byte first: 3 becomes 03 00 00 00. The rest
    // stays as written, so only the number disagrees with the content.
    auto withCount = [&](int32_t N) {
        std::vector<uint8_t> v = good;
        for (int i = 0; i < 4; ++i) v[std::size_t(i)] = uint8_t(uint32_t(N) >> (8 * i));
        return v;
    };
    // One byte short is the smallest possible cut and hits the very end of the file, which a
    // reader that doesn't check its last read would let pass.
    std::vector<uint8_t> truncated(good.begin(), good.end() - 1);
    // It is appended after the intact screens by the regular writer, so the bytes are well formed
    // and only the class name can cause the refusal.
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
        {"an unregistered class", WriteLayout([&] { auto v = bare; v.push_back(odd); return v; }()), ""},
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
        // The minimal data already includes a layout file. It has to go first, or mkdir, mkfifo
        // and symlink would fail because the name is taken; for "missing" this is the whole
        // preparation.
        ASSERT_EQ(::unlink(path.c_str()), 0);
        const std::string kind = c.Kind;
        bool made = true;
        if (kind == "dir") made = ::mkdir(path.c_str(), 0755) == 0;
        // Opening a FIFO for reading normally blocks until a writer comes, and /dev/zero never
        // reaches an end. A start that simply opened and read the path would hang on these two
        // cases instead of failing.
        if (kind == "fifo") made = ::mkfifo(path.c_str(), 0644) == 0;
        if (kind == "zero") made = ::symlink("/dev/zero", path.c_str()) == 0;
        if (kind.empty()) made = SaveBytes(path, c.Bytes);
        ASSERT_TRUE(made);
        GameHarness h(dir.Path());
        // Comparing with a std::string compares the text; two char pointers would compare
        // addresses.
        const bool whole = c.What == std::string("whole");
        EXPECT_EQ(h.Started(), whole);
        if (whole) {
            EXPECT_TRUE(h.Messages().empty());
            // The first property of a bare screen holds its name, so finding it shows that the
            // layout really was loaded.
            EXPECT_NE(h.Form().GuiBase->FindControl(bare.front().Properties[0].Text), nullptr);
        } else {
            ASSERT_EQ(h.Messages().size(), 1u);
            EXPECT_EQ(h.Messages()[0], "The layout file \"Data\\gfx.zqk\" is missing or damaged.");
        }
    }
}

// A layout read whole that lacks a control the game finds by name, holds it
// with another class or away from its screen: the same message and end, and
// the settings file stays as it was.
TEST(Startup, LayoutLackingAControlTheGameFindsEndsTheStart) {
    const std::vector<LayoutControl> bare = BareLayout();
    // The name is the first property; a control without properties counts as unnamed, which keeps
    // the index inside the list.
    auto named = [](const LayoutControl& C) { return C.Properties.empty() ? std::string() : C.Properties[0].Text; };
    // Returns a reference into the case's own copy, so edits reach that case. It is valid only
    // until the list is changed, and an unknown name throws so that a renamed screen can't turn a
    // case into a silent no-op.
    auto screen = [&](std::vector<LayoutControl>& V, const std::string& Name) -> LayoutControl& {
        for (LayoutControl& c : V)
            if (named(c) == Name) return c;
        throw std::runtime_error("no screen " + Name);
    };
    struct Case {
        std::string What;
        std::vector<LayoutControl> Screens;
    };
    std::vector<Case> cases = {{"no screens", {}}};
    // One case for each entry of the game's own table, so new entries are covered without touching
    // this test. An entry that lists controls loses all children of its screen; one that lists
    // none has nothing to clear, so the screen itself is removed.
    for (const TLayoutScreen& s : LayoutScreens()) {
        Case c{"the controls of " + (s.Name.empty() ? std::string("no screen") : s.Name) + " dropped", bare};
        std::vector<LayoutControl>& v = c.Screens;
        if (s.Controls.empty())
            std::erase_if(v, [&](const LayoutControl& x) { return named(x) == s.Name; });
        else
            for (LayoutControl& x : v)
                if (named(x) == s.Name) x.Children.clear();
        cases.push_back(std::move(c));
    }
    {
        // The name still matches here; only the class is wrong, so a check by name alone would
        // accept it.
        Case c{"the name edit is a label", bare};
        for (LayoutControl& x : screen(c.Screens, "scr_entername").Children)
            if (named(x) == "edit_name1") x.ClassName = "TGuiLabel";
        cases.push_back(std::move(c));
    }
    {
        Case c{"the exit question's no sits on the main menu", bare};
        auto& from = screen(c.Screens, "scr_exitgame").Children;
        auto no = std::find_if(from.begin(), from.end(), [&](const LayoutControl& x) { return named(x) == "b_exit_no"; });
        // The copy is made before the erase, which would invalidate the iterator. Adding to the
        // main menu's list leaves it valid, since that is another vector.
        screen(c.Screens, "scr_mainmenu").Children.push_back(*no);
        from.erase(no);
        cases.push_back(std::move(c));
    }
    {
        // The right button is still in its place, but a search by name meets the copy first;
        // finding a control of that name somewhere is therefore not enough.
        Case c{"a second no on the main menu, found first", bare};
        for (const LayoutControl& x : screen(c.Screens, "scr_exitgame").Children)
            if (named(x) == "b_exit_no") screen(c.Screens, "scr_mainmenu").Children.push_back(x);
        cases.push_back(std::move(c));
    }
    {
        Case c{"a screen inside another", bare};
        // Taken by value, because the erase below destroys the original; the main menu is looked
        // up again afterwards, since the erase may have moved it.
        LayoutControl exit = screen(c.Screens, "scr_exitgame");
        std::erase_if(c.Screens, [&](const LayoutControl& x) { return named(x) == "scr_exitgame"; });
        screen(c.Screens, "scr_mainmenu").Children.push_back(exit);
        cases.push_back(std::move(c));
    }
    // Text unlike any settings the game would write, so even a rewrite with default values would
    // show.
    const std::string settings = "kept as it was\r\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TempDir dir;
        ASSERT_TRUE(WriteMinimalGameData(dir.Path()));
        ASSERT_TRUE(SaveLayout(dir.File("Data/gfx.zqk"), c.Screens));
        ASSERT_TRUE(SaveBytes(dir.File("Config.cfg"), std::vector<uint8_t>(settings.begin(), settings.end())));
        {
            // The inner block destroys the harness before the file is read, so a save during
            // shutdown would be caught as well.
            GameHarness h(dir.Path());
            EXPECT_FALSE(h.Started());
            ASSERT_EQ(h.Messages().size(), 1u);
            EXPECT_EQ(h.Messages()[0], "The layout file \"Data\\gfx.zqk\" is missing or damaged.");
            // Both ways out of the program leave the settings alone.
            h.Form().FormClose();
            h.Form().FormQuitSignal();
        }
        // Binary mode and an exact comparison, so a changed line ending counts as a change.
        std::ifstream in(dir.File("Config.cfg"), std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), settings);
    }
}
