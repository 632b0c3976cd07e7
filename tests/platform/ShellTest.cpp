#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "Harness.h"
#include "Shell.h"

namespace {

std::vector<std::string> g_opened;
void noteOpen(const std::string& Url) { g_opened.push_back(Url); }

void writeFile(const std::string& Path, const std::string& Text) { std::ofstream(Path, std::ios::binary) << Text; }

TEST(LinkFiles, OnlyHttpUrlsOfLinkFilesAreOpened) {
    TempDir dir;
    struct Case {
        const char* Text;
        const char* Url;
    };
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
    ShellOpenUrl("mailto:someone@example.org?subject=Hi");
    EXPECT_EQ(g_opened.size(), 1u);
    SetShellOpenHook(nullptr);
}

TEST(LinkFiles, PathsOfTheGameMapToLocalForm) {
    EXPECT_EQ(MapPath("Data\\data.zqk"), "Data/data.zqk");
    EXPECT_EQ(MapPath("Sounds/1.xm"), "Sounds/1.xm");
}

}  // namespace
