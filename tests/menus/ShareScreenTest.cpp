// The goodbye screen's side file: what is read, where reading stops, the
// countdown, the hover area and what a click may open.
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <fstream>

#include "Harness.h"
#include "Share.h"
#include "Shell.h"
#include "Unit1.h"

namespace {

// A scratch game folder with the pictures and link files a side file names.
class ShareFolder {
public:
    // Side files name their pictures relative to the game folder, so the scratch tree is filled
    // first and then made the working directory. The pictures are empty files: they exist by name
    // but hold no image data.
    ShareFolder() {
        mkdir(dir_.File("wdata").c_str(), 0755);
        for (const char* f : {"back.png", "a.png", "a2.png", "x.png", "x2.png", "x3.png"}) write("wdata/" + std::string(f), "");
        write("wdata/a.url", "[InternetShortcut]\r\nURL=https://tallowick.example.org/\r\n");
        write("evil.sh", "#!/bin/sh\n");
        char buf[4096];
        // Read before the chdir below, so the destructor can go back. If getcwd fails, "." stands
        // in and the later chdir stays where it is.
        old_ = getcwd(buf, sizeof buf) ? buf : ".";
        EXPECT_EQ(chdir(dir_.Path().c_str()), 0);
    }
    // The body runs before the members are destroyed, so the process has left the scratch folder
    // by the time dir_ goes away.
    ~ShareFolder() { EXPECT_EQ(chdir(old_.c_str()), 0); }
    // Binary mode keeps CR LF and LF exactly as the case spells them. Opening truncates, so a
    // second write to the same name replaces the first.
    void write(const std::string& Name, const std::string& Text) { std::ofstream(dir_.File(Name), std::ios::binary) << Text; }
    void Config(const std::string& Text) { write("wdata/config.ini", Text); }

private:
    TempDir dir_;
    std::string old_;
};

// One link button takes five lines: the hover picture's position, then X, Y, width and height,
// then two pictures and the target to open.
const std::string kLink = "10 20 0 0\n12 22 100 40\nwdata\\a.png\nwdata\\a2.png\nwdata\\a.url\n";
// The exit takes six lines: a third number line places its disabled picture, which is the third
// picture named. It has no target line; Target reads back as "exit".
const std::string kExit = "30 40 0 0\n32 42 200 60\n34 44 0 0\nwdata\\x.png\nwdata\\x2.png\nwdata\\x3.png\n";
// After the buttons come the countdown's position, its start value, its colour as red, green and
// blue, and the word that decides whether a text size follows.
const std::string kTail = "660 480\n5\n255 128 1\nFALSE\n";

std::vector<std::string> g_opened;
void NoteOpen(const std::string& Url) { g_opened.push_back(Url); }

}  // namespace

TEST(ShareScreen, SideFileFaultsStopTheReading) {
    const struct {
        const char* What;
        std::string Text;
        bool Ok;
        // Buttons completed before reading stopped. A failed load keeps the earlier ones: with the
        // second button's picture missing, the first link remains and the count is 1.
        size_t Buttons;
    } cases[] = {
        {"two links and the exit", "3\nwdata\\back.png\n" + kLink + kLink + kExit + kTail, true, 3},
        {"CR LF lines, blanks before a text", "2\r\n   wdata\\back.png\r\n" + kLink + kExit + "660 480\r\n5\r\n1 2 3\r\nx\r\n", true, 2},
        {"only the exit", "1\nwdata\\back.png\n" + kExit + kTail, true, 1},
        {"no button at all", "0\nwdata\\back.png\n" + kTail, true, 0},
        {"two blanks make an empty number", "2\nwdata\\back.png\n10  20 0 0\n" + kExit + kTail, false, 0},
        {"too few numbers", "2\nwdata\\back.png\n10 20 0\n" + kExit + kTail, false, 0},
        {"not a number", "2\nwdata\\back.png\n10 twenty 0 0\n" + kExit + kTail, false, 0},
        {"empty count line", "\nwdata\\back.png\n" + kTail, false, 0},
        {"missing background", "1\nwdata\\nothing.png\n" + kExit + kTail, false, 0},
        {"missing picture of the second button", "3\nwdata\\back.png\n" + kLink +
             "10 20 0 0\n12 22 100 40\nwdata\\gone.png\nwdata\\a2.png\nwdata\\a.url\n" + kExit + kTail, false, 1},
        {"the file ends early", "2\nwdata\\back.png\n" + kLink + "30 40 0 0\n", false, 1},
        {"a target outside the game folder", "2\nwdata\\back.png\n10 20 0 0\n12 22 100 40\nwdata\\a.png\nwdata\\a2.png\n..\\evil.sh\n" + kExit + kTail, false, 0},
        {"a button wider than the screen", "2\nwdata\\back.png\n10 20 0 0\n12 22 801 40\nwdata\\a.png\nwdata\\a2.png\nwdata\\a.url\n" + kExit + kTail, false, 0},
        {"an exit taller than the screen", "1\nwdata\\back.png\n30 40 0 0\n32 42 200 2147483647\n34 44 0 0\nwdata\\x.png\nwdata\\x2.png\nwdata\\x3.png\n" + kTail, false, 0},
        {"a button of negative size", "2\nwdata\\back.png\n10 20 0 0\n-2147483648 -2147483648 -1 -1\nwdata\\a.png\nwdata\\a2.png\nwdata\\a.url\n" + kExit + kTail, false, 0},
        {"an absolute target", "2\nwdata\\back.png\n10 20 0 0\n12 22 100 40\nwdata\\a.png\nwdata\\a2.png\n/bin/sh\n" + kExit + kTail, false, 0},
    };
    for (const auto& c : cases) {
        ShareFolder dir;
        dir.Config(c.Text);
        TShareScreen s;
        s.LoadConfig();
        EXPECT_EQ(s.Ok, c.Ok) << c.What;
        EXPECT_EQ(s.Buttons.size(), c.Buttons) << c.What;
        // Guards back() against an empty list. The exit is read last, so the last button is the
        // exit exactly when loading succeeded; in the failing cases that keep a button, it is the
        // link.
        if (c.Buttons) {
            EXPECT_EQ(s.Buttons.back()->IsExit(), c.Ok) << c.What;
        }
    }
    // This folder has the pictures but never gets a config.ini.
    ShareFolder none;
    TShareScreen s;
    s.LoadConfig();
    EXPECT_FALSE(s.Ok) << "no side file";
}

TEST(ShareScreen, ButtonsCountdownColourAndTextSize) {
    ShareFolder dir;
    dir.Config("2\nwdata\\back.png\n" + kLink + kExit + "660 480\n5\n255 128 1\nTRUE\n40\n");
    TShareScreen s;
    s.LoadConfig();
    ASSERT_TRUE(s.Ok);
    ASSERT_EQ(s.Buttons.size(), 2u);
    const TShareButton& link = *s.Buttons[0];
    const TShareButton& exit = *s.Buttons[1];
    EXPECT_EQ((std::vector<int>{link.HoverX, link.HoverY, link.X, link.Y, link.Width, link.Height}),
              (std::vector<int>{10, 20, 12, 22, 100, 40}));
    EXPECT_EQ(link.Target, "wdata\\a.url");
    EXPECT_TRUE(link.Enabled);
    EXPECT_EQ(exit.Target, "exit");
    EXPECT_EQ(exit.DisabledImage, "wdata\\x3.png");
    EXPECT_EQ((std::vector<int>{exit.DisabledX, exit.DisabledY}), (std::vector<int>{34, 44}));
    EXPECT_FALSE(exit.Enabled);
    // The file's number is stored times ten: 5 becomes 50.
    EXPECT_EQ(s.Countdown, 50);
    // Red ends up in the low byte under a full alpha: 255, 128, 1 gives FF, 80, 01 from the bottom
    // up, hence 0xFF0180FF.
    EXPECT_EQ(s.CountdownColor, 0xFF0180FFu);
    EXPECT_EQ((std::vector<int>{s.CountdownX, s.CountdownY}), (std::vector<int>{660, 480}));
    EXPECT_TRUE(s.FixedTextSize);
    EXPECT_EQ(s.TextSize, 40);

    // the size word is exact; a lower-case one does not read the next line as a size
    const struct {
        const char* Tail;
        bool Ok, Fixed;
        // A refused start value leaves 0 here, while a fault in the later text size keeps the 50
        // already read.
        int Countdown;
    } tails[] = {
        {"0 0\n5\n1 2 3\ntrue\n40\n", true, false, 50},
        {"0 0\n5\n1 2 3\nTRUE\n", false, true, 50},
        {"0 0\n0\n1 2 3\nx\n", true, false, 0},
        {"0 0\n-3\n1 2 3\nx\n", true, false, 0},
        {"0 0\n50\n1 2 3\nx\n", true, false, 500},
        // longer than ten times the shipped countdown: the exit would stay locked
        {"0 0\n51\n1 2 3\nx\n", false, false, 0},
        {"0 0\n3600\n1 2 3\nx\n", false, false, 0},
        {"0 0\n2147483647\n1 2 3\nx\n", false, false, 0},
        {"0 0\n2147483648\n1 2 3\nx\n", false, false, 0},
        // text taller than the screen
        {"0 0\n5\n1 2 3\nTRUE\n600\n", true, true, 50},
        {"0 0\n5\n1 2 3\nTRUE\n601\n", false, true, 50},
        {"0 0\n5\n1 2 3\nTRUE\n100000\n", false, true, 50},
        {"0 0\n5\n1 2 3\nTRUE\n-1\n", false, true, 50},
    };
    // One folder serves all rows because Config overwrites the side file; a new screen each time
    // keeps values from the previous row out.
    for (const auto& t : tails) {
        dir.Config("1\nwdata\\back.png\n" + kExit + t.Tail);
        TShareScreen k;
        k.LoadConfig();
        EXPECT_EQ(k.Ok, t.Ok) << t.Tail;
        EXPECT_EQ(k.FixedTextSize, t.Fixed) << t.Tail;
        EXPECT_EQ(k.Countdown, t.Countdown) << t.Tail;
        // 600 is the one size these rows accept, so a refused or missing size must leave TextSize
        // at 0.
        EXPECT_EQ(k.TextSize, k.Ok && k.FixedTextSize ? 600 : 0) << t.Tail;
    }
}

TEST(ShareScreen, CountdownUnlocksTheExitAtZero) {
    ShareFolder dir;
    dir.Config("2\nwdata\\back.png\n" + kLink + kExit + kTail);
    TShareScreen s;
    s.LoadConfig();
    ASSERT_EQ(s.Buttons.size(), 2u);
    // 1 is the last value that still keeps the exit locked. The countdown is set by hand, and
    // DrawCountdown is the call that acts on it.
    for (int c : {50, 1}) {
        s.Countdown = c;
        s.DrawCountdown();
        EXPECT_FALSE(s.Buttons[1]->Enabled) << c;
    }
    s.Countdown = 0;
    s.DrawCountdown();
    EXPECT_TRUE(s.Buttons[1]->Enabled);
    EXPECT_TRUE(s.Buttons[0]->Enabled);
}

TEST(ShareScreen, HoverAreaIncludesItsEdgesAndClicksOpenOnlyLinkFilesInTheFolder) {
    TShareButton b(0, 0, 12, 22, 100, 40, 0, 0, "wdata\\a.url", "", "", "");
    const struct {
        int X, Y;
        // Both edges count: 12 + 100 = 112 and 22 + 40 = 62 are inside, while 113 and 63 are one
        // pixel out.
        bool Hover;
    } points[] = {{12, 22, true}, {112, 62, true}, {11, 30, false}, {113, 30, false}, {50, 63, false}, {50, 21, false}};
    for (const auto& p : points) {
        b.UpdateHover(p.X, p.Y);
        EXPECT_EQ(b.Hover, p.Hover) << p.X << "," << p.Y;
    }
    // Edges far out of the screen do not wrap around.
    TShareButton far(0, 0, INT_MIN, INT_MIN, -1, -1, 0, 0, "", "", "", "");
    // INT_MIN plus -1 would wrap to a large positive edge in 32 bits and take the point in; the
    // true edge lies below it.
    far.UpdateHover(INT_MIN, INT_MIN);
    EXPECT_FALSE(far.Hover);
    TShareButton edge(0, 0, INT_MAX - 5, INT_MAX - 5, 100, 100, 0, 0, "", "", "", "");
    // Here the right edge is INT_MAX + 95. Wrapped, it would turn negative and the pointer would
    // miss the button.
    edge.UpdateHover(INT_MAX, INT_MAX);
    EXPECT_TRUE(edge.Hover);
    ShareFolder dir;
    // A well-formed link file whose address is not a web one; clicking it must open nothing.
    dir.write("wdata/file.url", "[InternetShortcut]\r\nURL=file:///etc/passwd\r\n");
    SetShellOpenHook(NoteOpen);
    const struct {
        const char* Target;
        // Address the hook should receive; an empty string means nothing may be opened.
        const char* Opened;
    } targets[] = {
        {"wdata\\a.url", "https://tallowick.example.org/"}, {"wdata\\file.url", ""}, {"evil.sh", ""},
        {"..\\wdata\\a.url", ""}, {"wdata\\gone.url", ""},
    };
    for (const auto& t : targets) {
        g_opened.clear();
        TShareButton link(0, 0, 0, 0, 10, 10, 0, 0, t.Target, "", "", "");
        link.Click();
        // Comparing the whole list also catches an address opened twice.
        EXPECT_EQ(g_opened, *t.Opened ? std::vector<std::string>{t.Opened} : std::vector<std::string>{}) << t.Target;
    }
    // Removes the hook so that later tests in this process do not record into g_opened.
    SetShellOpenHook(nullptr);
}
