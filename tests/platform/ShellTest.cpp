/*
 * Writes small files to a temporary directory and checks what the link, file-reading and path
 * functions make of them, mostly through tables of cases. The link test installs a hook that
 * appends each URL it is handed to a shared list, so the list must be cleared before each new
 * expectation. The file test runs two readers over the same names and limits, so both must accept
 * and refuse alike.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "FileAccess.h"
#include "Harness.h"
#include "Shell.h"
#include "TextFile.h"

namespace {

std::vector<std::string> g_opened;
void noteOpen(const std::string& Url) { g_opened.push_back(Url); }

// Binary mode keeps the \r\n endings as given, and the temporary stream closes at the end of the
// statement, so the file is complete before it is read back.
void writeFile(const std::string& Path, const std::string& Text) { std::ofstream(Path, std::ios::binary) << Text; }

TEST(LinkFiles, OnlyHttpUrlsOfLinkFilesAreOpened) {
    TempDir dir;
    struct Case {
        const char* Text;
        const char* Url;
    };
    // An empty Url means that the text must yield no link and nothing may reach the hook.
    const Case cases[] = {
        {"[InternetShortcut]\r\nURL=http://example.org/play\r\n", "http://example.org/play"},
        {"[InternetShortcut]\nurl=https://example.org/a?b=1\n", "https://example.org/a?b=1"},
        {"[InternetShortcut]\r\nURL=file:///bin/sh\r\n", ""},
        {"[InternetShortcut]\r\nURL=C:\\game\\setup.exe\r\n", ""},
        {"[InternetShortcut]\r\nURL=http://example.org/a b\r\n", ""},
        {"no link here\n", ""},
    };
    SetShellOpenHook(noteOpen);
    for (const Case& c : cases) {
        g_opened.clear();
        writeFile(dir.File("x.url"), c.Text);
        EXPECT_EQ(LinkFileUrl(dir.File("x.url")), c.Url) << c.Text;
        ShellOpenLinkFile(dir.File("x.url"));
        if (*c.Url) {
            ASSERT_EQ(g_opened.size(), 1u) << c.Text;
            EXPECT_EQ(g_opened[0], c.Url);
        } else {
            EXPECT_TRUE(g_opened.empty()) << c.Text;
        }
    }
    g_opened.clear();
    ShellOpenLinkFile(dir.File("missing.url"));
    ShellOpenUrl("javascript:alert(1)");
    EXPECT_TRUE(g_opened.empty());
    // Unlike the javascript URL above, a mailto one does reach the hook.
    ShellOpenUrl("mailto:someone@example.org?subject=Hi");
    EXPECT_EQ(g_opened.size(), 1u);
    // The hook outlives this test unless it is taken out here.
    SetShellOpenHook(nullptr);
}

// Anything but a regular file within the size limit reads as a missing file:
// without an exception, without blocking on a FIFO, without reading /dev/zero for ever.
TEST(Files, OnlyRegularFilesWithinTheLimitAreRead) {
    TempDir dir;
    writeFile(dir.File("ten"), "0123456789");
    writeFile(dir.File("lines"), "a\r\nb\n\nc");
    writeFile(dir.File("empty"), "");
    ASSERT_EQ(mkdir(dir.File("dir").c_str(), 0755), 0);
    ASSERT_EQ(mkfifo(dir.File("fifo").c_str(), 0644), 0);
    ASSERT_EQ(symlink("/dev/zero", dir.File("zero").c_str()), 0);
    ASSERT_EQ(symlink(dir.File("dir").c_str(), dir.File("dirlink").c_str()), 0);
    ASSERT_EQ(symlink(dir.File("ten").c_str(), dir.File("tenlink").c_str()), 0);
    // The limit is inclusive: ten bytes pass with Max 10 and fail with Max 9. Symbolic links are
    // judged by their target.
    const struct {
        const char* Name;
        std::size_t Max;
        bool Read;
        std::size_t Size;
    } cases[] = {
        {"ten", 10, true, 10},      {"tenlink", 100, true, 10}, {"empty", 10, true, 0},
        {"ten", 9, false, 0},       {"dir", 100, false, 0},     {"dirlink", 100, false, 0},
        {"fifo", 100, false, 0},    {"zero", 1u << 30, false, 0}, {"missing", 100, false, 0},
    };
    for (const auto& c : cases) {
        // Starts filled, so a read must replace the old bytes (10, not 13) and a refusal must
        // empty the vector.
        std::vector<unsigned char> out{1, 2, 3};
        EXPECT_EQ(ReadWholeFile(dir.File(c.Name), out, c.Max), c.Read) << c.Name;
        EXPECT_EQ(out.size(), c.Size) << c.Name;
        std::vector<std::string> lines{"old"};
        EXPECT_EQ(ReadTextLines(dir.File(c.Name), lines, c.Max), c.Read) << c.Name;
    }
    std::vector<std::string> lines;
    ASSERT_TRUE(ReadTextLines(dir.File("lines"), lines));
    // Both line endings are stripped, the blank line is kept, and the last line counts without a
    // newline.
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "", "c"}));
    EXPECT_EQ(LinkFileUrl(dir.File("fifo")), "");
    EXPECT_EQ(LinkFileUrl(dir.File("dir")), "");
}

TEST(LinkFiles, PathsOfTheGameMapToLocalForm) {
    EXPECT_EQ(MapPath("Data\\data.zqk"), "Data/data.zqk");
    EXPECT_EQ(MapPath("Sounds/1.xm"), "Sounds/1.xm");
}

}  // namespace
