#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <dirent.h>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Application.h"
#include "GameData.h"
#include "Harness.h"
#include "Settings.h"
#include "SettingsCode.h"
#include "Shell.h"
#include "Unit1.h"

namespace {

void startUpDefaults() {
    FullScreen = false;
    AntialiasOption = true;
    MusicVolume = EffectsVolume = 250;
    PlayerCountry = PlayerName = "";
    PlayerCount = CurrentPlayer = 0;
    KeyCount = 4;
    Keys.Fill(0);
    const int32_t keys[4] = {39, 37, 32, 38};
    for (int i = 0; i < 4; ++i) Keys[i] = keys[i];
}

// A number as the file holds it.
std::string num(int64_t V) { return FillTo(std::to_string(V), 10, '%'); }

std::string readFile(const std::string& Path) {
    std::ifstream f(Path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// The names in Dir, without "." and "..".
std::vector<std::string> entries(const std::string& Dir) {
    std::vector<std::string> out;
    if (DIR* d = opendir(Dir.c_str())) {
        while (dirent* e = readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") out.push_back(e->d_name);
        closedir(d);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Runs Fn in a child process as an ordinary user (root reads files of any
// mode), with Dir handed to that user for the while; true when Fn's
// expectations held there.
bool asPlayer(const std::string& Dir, const std::function<void()>& Fn) {
    const bool root = geteuid() == 0;
    if (root && chown(Dir.c_str(), 65534, 65534) != 0) return false;
    const pid_t pid = fork();
    if (pid == 0) {
        if (root && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
        Fn();
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    const bool waited = waitpid(pid, &status, 0) == pid;
    if (root && chown(Dir.c_str(), 0, 0) != 0) return false;
    return waited && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct SettingsFile : ::testing::Test {
    TempDir dir;
    std::string oldDir;
    std::unique_ptr<TForm1> form;

    void SetUp() override {
        char buf[4096];
        oldDir = getcwd(buf, sizeof buf);
        ASSERT_EQ(chdir(dir.Path().c_str()), 0);
        form = std::make_unique<TForm1>();
        form->MyCanvas->Antialias = true;
        Form1 = form.get();
        startUpDefaults();
        ResetHighScores();
        ASSERT_TRUE(LoadConfig());  // no file: no copy is due from an earlier test
    }
    void TearDown() override {
        Form1 = nullptr;
        form.reset();
        startUpDefaults();
        ASSERT_EQ(chdir(oldDir.c_str()), 0);
    }

    // The decoded texts of the lines of "Config.cfg".
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        std::istringstream in(readFile(dir.File("Config.cfg")));
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            out.push_back(DecodeText(line));
        }
        return out;
    }
    // Writes texts, each encoded as it stands, one a line (LF only, as another writer might).
    void write(const std::vector<std::string>& Texts) const {
        std::ofstream f(dir.File("Config.cfg"), std::ios::binary);
        for (const std::string& t : Texts) f << EncodeText(t) << "\n";
    }
    // The texts of a saved file of the start-up defaults, with LoadConfig's state restored.
    std::vector<std::string> defaultTexts() {
        EXPECT_TRUE(SaveConfig());
        return texts();
    }
    // Defaults back, then the file is read.
    bool reload() {
        startUpDefaults();
        ResetHighScores();
        for (TGamePlayer& p : form->Players) p.Name.clear();
        return LoadConfig();
    }
    THighScoreRow& row(int Rank) { return form->HighScores[Rank]; }
};

}  // namespace

TEST_F(SettingsFile, DefaultsStandWithoutAFile) {
    EXPECT_TRUE(LoadConfig());
    EXPECT_FALSE(FullScreen);
    EXPECT_TRUE(AntialiasOption);
    EXPECT_EQ(MusicVolume, 250);
    EXPECT_EQ(EffectsVolume, 250);
    EXPECT_EQ(PlayerCount, 0);
    EXPECT_EQ(KeyCount, 4);
    EXPECT_EQ(Keys[2], 32);
    for (int n = 1; n <= 10; ++n)
        for (int d = 1; d <= 3; ++d) {
            EXPECT_EQ(row(n).Place[d], std::to_string(n));
            EXPECT_EQ(row(n).Name[d], "Anonymous");
            EXPECT_EQ(row(n).Score[d], std::to_string(1100 - 100 * n));
        }
}

TEST_F(SettingsFile, EveryFieldSurvivesSaveAndLoad) {
    form->Device->SetWindowed(false);
    form->MyCanvas->Antialias = false;
    MusicVolume = 240;
    EffectsVolume = 0;
    PlayerCountry = "Ruritania";
    PlayerName = "Zo\xEB";
    row(1).Name[1] = "Ann";
    row(1).Score[1] = "123456";
    row(10).Name[3] = "Bob|%x";
    row(10).Score[3] = "7";
    PlayerCount = 3;
    CurrentPlayer = 2;
    form->Players[0].Name = "Ann";
    form->Players[1].Name = "";
    form->Players[2].Name = "Zo\xEB";
    KeyCount = 6;
    const int32_t keys[6] = {81, 37, 32, 38, 300, -1};  // codes outside 0..255 stay as they are
    for (int i = 0; i < 6; ++i) Keys[i] = keys[i];
    ASSERT_TRUE(SaveConfig());

    const std::string raw = readFile(dir.File("Config.cfg"));
    std::size_t lines = 0;
    for (std::size_t i = 0; i < raw.size(); ++i)
        if (raw[i] == '\n') {
            ++lines;
            EXPECT_TRUE(i > 0 && raw[i - 1] == '\r') << "line " << lines;
        }
    EXPECT_EQ(lines, 68u + 3 + 1 + 6);
    for (char c : raw) EXPECT_TRUE(c == '\r' || c == '\n' || std::string(CfgSymbols).find(c) != std::string::npos);

    ASSERT_TRUE(reload());
    EXPECT_TRUE(FullScreen);
    EXPECT_FALSE(AntialiasOption);
    EXPECT_EQ(MusicVolume, 240);
    EXPECT_EQ(EffectsVolume, 0);
    EXPECT_EQ(PlayerCountry, "Ruritania");
    EXPECT_EQ(PlayerName, "Zo\xEB");
    EXPECT_EQ(row(1).Name[1], "Ann");
    EXPECT_EQ(row(1).Score[1], "123456");
    EXPECT_EQ(row(10).Name[3], "Bob|%x");
    EXPECT_EQ(row(10).Score[3], "7");
    EXPECT_EQ(row(5).Name[2], "Anonymous");
    EXPECT_EQ(PlayerCount, 3);
    EXPECT_EQ(CurrentPlayer, 2);
    EXPECT_EQ(form->Players[0].Name, "Ann");
    EXPECT_EQ(form->Players[1].Name, "");
    EXPECT_EQ(form->Players[2].Name, "Zo\xEB");
    EXPECT_EQ(KeyCount, 6);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(Keys[i], keys[i]) << i;
}

TEST_F(SettingsFile, LayoutOfTheLines) {
    std::vector<std::string> t = defaultTexts();
    ASSERT_EQ(t.size(), 73u);  // no players, four keys
    EXPECT_EQ(t[0], "false");
    EXPECT_EQ(t[1], std::string("\0true", 5));  // unfilled
    EXPECT_EQ(t[2], "250%%%%%%%");
    EXPECT_EQ(t[4], "");  // empty country
    EXPECT_EQ(t[5], "");  // empty name
    EXPECT_EQ(t[6], "Anonymous%");
    EXPECT_EQ(t[7], "1000%");
    EXPECT_EQ(t[6 + 2 * 10], "Anonymous%");  // medium, rank 1
    EXPECT_EQ(t[66], "0%%%%%%%%%");
    EXPECT_EQ(t[68], "4%%%%%%%%%");
    EXPECT_EQ(t[72], "38%%%%%%%%");

    PlayerCount = 1;
    form->Players[0].Name = "Ann";
    t = defaultTexts();
    ASSERT_EQ(t.size(), 74u);
    EXPECT_EQ(t[68], "Ann%%%%%%%");

    // An empty high-score cell is an empty line and comes back as its default.
    row(3).Name[1] = "";
    row(3).Score[1] = "";
    t = defaultTexts();
    EXPECT_EQ(t[6 + 4], "");
    EXPECT_EQ(t[6 + 5], "");
    ASSERT_TRUE(reload());
    EXPECT_EQ(row(3).Name[1], "Anonymous");
    EXPECT_EQ(row(3).Score[1], "800");
}

// Only exactly "false" is false; nothing is stripped from the two flags.
TEST_F(SettingsFile, FlagLines) {
    const std::vector<std::string> base = defaultTexts();
    const struct {
        std::string text;
        bool value;
    } cases[] = {
        {"false", false}, {"False", true}, {"FALSE", true},         {"true", true},
        {"", true},       {"no", true},    {"false%%%%%", true},    {std::string("\0false", 6), true},
    };
    for (const auto& c : cases) {
        std::vector<std::string> t = base;
        t[0] = c.text;
        t[1] = c.text;
        write(t);
        ASSERT_TRUE(reload());
        EXPECT_EQ(FullScreen, c.value) << c.text;
        EXPECT_EQ(AntialiasOption, c.value) << c.text;
    }
}

// The "%" fill goes on load, and from the globals on save.
TEST_F(SettingsFile, TrailingFillIsStripped) {
    const struct {
        std::string given, kept;
    } cases[] = {{"Ann%", "Ann"}, {"%%%", ""}, {"50%", "50"}, {"a%b", "a%b"}, {"Jo", "Jo"}};
    for (const auto& c : cases) {
        PlayerCountry = c.given;
        PlayerName = c.given;
        PlayerCount = 1;
        form->Players[0].Name = c.given;
        ASSERT_TRUE(SaveConfig());
        EXPECT_EQ(PlayerCountry, c.kept) << c.given;
        EXPECT_EQ(PlayerName, c.kept) << c.given;
        ASSERT_TRUE(reload());
        EXPECT_EQ(PlayerCountry, c.kept) << c.given;
        EXPECT_EQ(PlayerName, c.kept) << c.given;
        EXPECT_EQ(form->Players[0].Name, c.kept) << c.given;
    }
}

// A damaged or short file stops at its first bad line: what came before it
// is kept, everything after it keeps its default.
TEST_F(SettingsFile, DamagedFileStopsAtTheBadLine) {
    form->MyCanvas->Antialias = false;
    MusicVolume = 100;
    EffectsVolume = 50;
    PlayerCountry = "Ruritania";
    row(1).Name[1] = "Ann";
    PlayerCount = 1;
    form->Players[0].Name = "Ann";
    Keys[0] = 81;
    Keys[1] = 87;
    const std::vector<std::string> good = defaultTexts();
    ASSERT_EQ(good.size(), 74u);

    // Effects volume not a number: the music volume before it is read.
    std::vector<std::string> t = good;
    t[3] = "12x%%%%%%%";
    write(t);
    EXPECT_FALSE(reload());
    EXPECT_FALSE(AntialiasOption);
    EXPECT_EQ(MusicVolume, 100);
    EXPECT_EQ(EffectsVolume, 250);
    EXPECT_EQ(PlayerCountry, "");
    EXPECT_EQ(row(1).Name[1], "Anonymous");

    // Second key not a number: the first key is read, the rest keep theirs.
    t = good;
    t[71] = "";
    write(t);
    EXPECT_FALSE(reload());
    EXPECT_EQ(PlayerCount, 1);
    EXPECT_EQ(Keys[0], 81);
    EXPECT_EQ(Keys[1], 37);

    // Cut after the high scores: the player list and keys keep their defaults.
    write(std::vector<std::string>(good.begin(), good.begin() + 66));
    EXPECT_FALSE(reload());
    EXPECT_EQ(row(1).Name[1], "Ann");
    EXPECT_EQ(PlayerCount, 0);
    EXPECT_EQ(Keys[0], 39);

    // An empty file reads nothing at all: no full screen from empty flag lines.
    write({});
    EXPECT_FALSE(reload());
    EXPECT_FALSE(FullScreen);
    EXPECT_TRUE(AntialiasOption);

    // A score that is not a number keeps its default and the reading goes on.
    t = good;
    t[7] = "9x%%%";
    write(t);
    EXPECT_TRUE(reload());
    EXPECT_EQ(row(1).Score[1], "1000");
    EXPECT_EQ(row(1).Name[1], "Ann");
    EXPECT_EQ(Keys[1], 87);
}

// The counts are checked against the tables and the lines that exist.
TEST_F(SettingsFile, CountsAndRanges) {
    const std::vector<std::string> head = [&] {
        std::vector<std::string> t = defaultTexts();
        t.resize(66);
        return t;
    }();
    auto file = [&](int64_t Players, int64_t Current, int Names, std::vector<std::string> Tail) {
        std::vector<std::string> t = head;
        t.push_back(num(Players));
        t.push_back(num(Current));
        for (int i = 0; i < Names; ++i) t.push_back(FillTo("P" + std::to_string(i), 10, '%'));
        t.insert(t.end(), Tail.begin(), Tail.end());
        return t;
    };
    const std::vector<std::string> twoKeys = {num(2), num(81), num(87)};
    const struct Case {
        const char* what;
        std::vector<std::string> texts;
        bool complete;
        int32_t players, current, keyCount, key0;
    } cases[] = {
        {"twelve players", file(12, 11, 12, twoKeys), true, 10, 0, 2, 81},
        {"negative player count", file(-3, 0, 0, twoKeys), true, 0, 0, 2, 81},
        {"current player past the list", file(2, 2, 2, twoKeys), true, 2, 0, 2, 81},
        {"negative current player", file(2, -1, 2, twoKeys), true, 2, 0, 2, 81},
        {"current player in range", file(2, 1, 2, twoKeys), true, 2, 1, 2, 81},
        {"huge player count at the end", file(2147483647, 1, 3, {}), false, 3, 1, 4, 39},
        {"nine keys", file(1, 0, 1, {num(9), num(81), num(1), num(2), num(3), num(4), num(5), num(6), num(7), num(8)}), true, 1, 0, 6,
         81},
        {"negative key count", file(1, 0, 1, {num(-1), num(81)}), true, 1, 0, 0, 39},
        {"key count past the end", file(1, 0, 1, {num(5), num(81)}), false, 1, 0, 5, 81},
    };
    for (const Case& c : cases) {
        write(c.texts);
        EXPECT_EQ(reload(), c.complete) << c.what;
        EXPECT_EQ(PlayerCount, c.players) << c.what;
        EXPECT_EQ(CurrentPlayer, c.current) << c.what;
        EXPECT_EQ(KeyCount, c.keyCount) << c.what;
        EXPECT_EQ(Keys[0], c.key0) << c.what;
        if (c.players > 0) {
            EXPECT_EQ(form->Players[c.players - 1].Name, "P" + std::to_string(c.players - 1)) << c.what;
        }
    }
}

// Older files hold the character code of a bound punctuation key: it reads as that key's
// code. Letters, digits and the special keys (the Right arrow's 39 too) stay.
TEST_F(SettingsFile, OlderPunctuationCodesReadAsTheirKeys) {
    std::vector<std::string> t = defaultTexts();
    t.resize(66);
    for (int64_t v : {1, 0}) t.push_back(num(v));
    t.push_back(FillTo("Ann", 10, '%'));
    for (int64_t v : {6, 44, 59, 96, 91, 39, 81}) t.push_back(num(v));
    write(t);
    ASSERT_TRUE(reload());
    const int32_t want[6] = {188, 186, 192, 219, 39, 81};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(Keys[i], want[i]) << i;
}

// A save that cannot be written keeps the old file whole and leaves no temporary file.
TEST_F(SettingsFile, FailedSaveKeepsTheOldFile) {
    ASSERT_TRUE(SaveConfig());
    const std::string before = readFile(dir.File("Config.cfg"));
    PlayerCount = 1;
    form->Players[0].Name = "A much longer name that makes the file grow";

    const struct {
        const char* what;
        std::function<void()> restrict;
    } cases[] = {
        {"folder not writable",
         [&] {
             chmod(dir.Path().c_str(), 0555);
             if (geteuid() == 0 && setuid(65534) != 0) _exit(3);
         }},
        {"disk full",
         [] {
             signal(SIGXFSZ, SIG_IGN);
             struct rlimit lim{100, 100};
             setrlimit(RLIMIT_FSIZE, &lim);
         }},
    };
    for (const auto& c : cases) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            c.restrict();
            _exit(SaveConfig() ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        chmod(dir.Path().c_str(), 0700);
        ASSERT_TRUE(WIFEXITED(status)) << c.what;
        EXPECT_EQ(WEXITSTATUS(status), 1) << c.what;
        EXPECT_EQ(readFile(dir.File("Config.cfg")), before) << c.what;
        int entries = 0;
        if (DIR* d = opendir(dir.Path().c_str())) {
            while (dirent* e = readdir(d)) entries += e->d_name[0] != '.';
            closedir(d);
        }
        EXPECT_EQ(entries, 1) << c.what;
    }
}

// A file that could not be read whole is kept beside the first save, which
// would otherwise put defaults in its place; later saves leave the copy be.
TEST_F(SettingsFile, UnreadFileIsKeptBesideTheFirstSave) {
    const mode_t oldMask = umask(022);
    const struct {
        const char* what;
        std::function<void(const std::string& Path)> damage;
    } cases[] = {
        {"a line feed turned into a carriage return",
         [](const std::string& Path) {
             std::string raw = readFile(Path);
             raw[raw.find('\n', raw.find('\n') + 1)] = '\r';  // the end of line 2
             std::ofstream(Path, std::ios::binary) << raw;
         }},
        {"unreadable", [](const std::string& Path) { chmod(Path.c_str(), 0); }},
    };
    const std::string cfg = dir.File("Config.cfg"), bak = dir.File("Config.cfg.bak");
    for (const auto& c : cases) {
        EXPECT_TRUE(asPlayer(dir.Path(), [&] {
            PlayerCount = 2;
            form->Players[0].Name = "Ann";
            form->Players[1].Name = "Bob";
            row(1).Name[2] = "Ann";
            ASSERT_TRUE(SaveConfig());
            c.damage(cfg);
            struct stat old;
            ASSERT_EQ(stat(cfg.c_str(), &old), 0);
            EXPECT_FALSE(reload());
            EXPECT_EQ(PlayerCount, 0);

            ASSERT_TRUE(SaveConfig());
            struct stat kept, now;
            ASSERT_EQ(lstat(bak.c_str(), &kept), 0);
            EXPECT_EQ(kept.st_ino, old.st_ino);  // the very file, bytes and mode as they were
            EXPECT_EQ(kept.st_mode, old.st_mode);
            ASSERT_EQ(lstat(cfg.c_str(), &now), 0);
            EXPECT_NE(now.st_ino, old.st_ino);
            EXPECT_EQ(now.st_mode, S_IFREG | 0644);
            EXPECT_TRUE(reload());  // the new file reads whole; later saves keep no copy
            ASSERT_TRUE(SaveConfig());
            ASSERT_TRUE(SaveConfig());
            ASSERT_EQ(lstat(bak.c_str(), &kept), 0);
            EXPECT_EQ(kept.st_ino, old.st_ino);
            EXPECT_EQ(entries(dir.Path()), (std::vector<std::string>{"Config.cfg", "Config.cfg.bak"}));
        })) << c.what;
        unlink(cfg.c_str());
        unlink(bak.c_str());
    }
    // A file that reads whole, or none at all, is simply replaced.
    ASSERT_TRUE(SaveConfig());
    ASSERT_TRUE(reload());
    ASSERT_TRUE(SaveConfig());
    EXPECT_EQ(entries(dir.Path()), std::vector<std::string>{"Config.cfg"});
    umask(oldMask);
}

// Whatever the old name was, a save leaves a regular file of the game's own
// mode there, and writes through no link.
TEST_F(SettingsFile, SaveWritesAPlainFileOfItsOwnMode) {
    const mode_t oldMask = umask(022);
    const std::string cfg = dir.File("Config.cfg"), outside = dir.File("outside");
    const struct {
        const char* what;
        std::function<void()> before;
    } cases[] = {
        {"a link to /dev/zero", [&] { ASSERT_EQ(symlink("/dev/zero", cfg.c_str()), 0); }},
        {"a link to a file elsewhere", [&] { ASSERT_EQ(symlink(outside.c_str(), cfg.c_str()), 0); }},
        {"a set-uid file", [&] {
             std::ofstream(cfg) << "x";
             ASSERT_EQ(chmod(cfg.c_str(), 04777), 0);
         }},
        {"a file nobody may read", [&] {
             std::ofstream(cfg) << "x";
             ASSERT_EQ(chmod(cfg.c_str(), 0), 0);
         }},
        {"a link at the temporary name", [&] { ASSERT_EQ(symlink(outside.c_str(), (cfg + ".tmp").c_str()), 0); }},
    };
    for (const auto& c : cases) {
        std::ofstream(outside) << "keep";
        ASSERT_EQ(chmod(outside.c_str(), 0600), 0);
        c.before();
        ASSERT_TRUE(SaveConfig()) << c.what;
        struct stat st;
        ASSERT_EQ(lstat(cfg.c_str(), &st), 0) << c.what;
        EXPECT_EQ(st.st_mode, S_IFREG | 0644) << c.what;
        EXPECT_EQ(readFile(outside), "keep") << c.what;
        ASSERT_EQ(stat(outside.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode, S_IFREG | 0600) << c.what;
        ASSERT_EQ(stat("/dev/zero", &st), 0);
        EXPECT_TRUE(S_ISCHR(st.st_mode));
        EXPECT_EQ(entries(dir.Path()), (std::vector<std::string>{"Config.cfg", "outside"})) << c.what;
        unlink(cfg.c_str());
    }
    umask(oldMask);
}

// Saves killed at any moment: the file is always whole, and what a cut save
// left is gone after the next start or the next save.
TEST_F(SettingsFile, KilledSavesLeaveNothingBehind) {
    PlayerCount = 10;
    for (int i = 0; i < 10; ++i) form->Players[i].Name = "Player number " + std::to_string(i);
    ASSERT_TRUE(SaveConfig());
    int cut = 0;
    for (int round = 0; round < 20; ++round) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0)
            for (;;) SaveConfig();
        usleep(1000 + 300 * round);
        kill(pid, SIGKILL);
        ASSERT_EQ(waitpid(pid, nullptr, 0), pid);
        cut += entries(dir.Path()).size() > 1;
        if (round % 2) {
            ASSERT_TRUE(SaveConfig());
        } else {
            ASSERT_TRUE(reload()) << round;  // the start
            EXPECT_EQ(PlayerCount, 10);
            EXPECT_EQ(form->Players[9].Name, "Player number 9");
        }
        EXPECT_EQ(entries(dir.Path()), std::vector<std::string>{"Config.cfg"}) << round;
    }
    RecordProperty("cut saves", cut);
}

// The whole game: a damaged file is reported and start-up goes on with what was read.
TEST(SettingsStartup, DamagedFileDoesNotStopStartUp) {
    TempDir run;
    ASSERT_TRUE(WriteMinimalGameData(run.Path()));
    {
        std::ofstream f(run.File("Config.cfg"), std::ios::binary);
        for (const char* t : {"false", "false", "120%%%%%%%", "oops"}) f << EncodeText(t) << "\r\n";
    }
    GameHarness h(run.Path());
    ASSERT_TRUE(h.Started());
    EXPECT_EQ(GameState, gsLogos);
    EXPECT_EQ(h.Messages().size(), 1u);
    EXPECT_FALSE(AntialiasOption);
    EXPECT_EQ(MusicVolume, 120);
    EXPECT_EQ(EffectsVolume, 250);
    EXPECT_EQ(Keys[0], 39);
    EXPECT_EQ(h.Form().HighScores[1].Name[1], "Anonymous");
    startUpDefaults();
}

// The whole game: what the window's close saves, the next start reads back.
TEST(SettingsStartup, SettingsSurviveARestart) {
    TempDir run;
    ASSERT_TRUE(WriteMinimalGameData(run.Path()));
    {
        GameHarness h(run.Path());
        ASSERT_TRUE(h.Started());
        TForm1& f = h.Form();
        MusicVolume = 100;
        PlayerCount = 2;
        f.Players[0].Name = "Ann";
        f.Players[1].Name = "Bob";
        CurrentPlayer = 1;
        Keys[2] = 81;  // fire on Q
        f.HighScores[1].Name[3] = "Bob";
        f.FormClose();
        EXPECT_TRUE(h.Messages().empty());
    }
    startUpDefaults();
    GameHarness h(run.Path());
    ASSERT_TRUE(h.Started());
    EXPECT_TRUE(h.Messages().empty());
    EXPECT_EQ(MusicVolume, 100);
    EXPECT_EQ(PlayerName, "Bob");
    EXPECT_EQ(Keys[2], 81);
    EXPECT_FALSE(h.Form().FreePrintableKeys.test('Q'));
    EXPECT_FALSE(h.Form().FreeSpecialKeys.test(39));
    EXPECT_TRUE(h.Form().FreeSpecialKeys.test(32));  // Space is free again
    EXPECT_EQ(h.Form().HighScores[1].Name[3], "Bob");
    startUpDefaults();
}

// The whole game: an interrupt or terminate signal (a logout, a shutdown)
// saves what the session changed, without the close questions or the link,
// and ends the run; the next start has it.
TEST(SettingsStartup, QuitSignalSavesTheSettings) {
    static std::vector<std::string> opened;
    SetShellOpenHook([](const std::string& Url) { opened.push_back(Url); });
    for (int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig);
        TempDir run;
        ASSERT_TRUE(WriteMinimalGameData(run.Path()));
        std::ofstream(run.File("play.url")) << "[InternetShortcut]\r\nURL=http://example.org/\r\n";
        opened.clear();
        {
            GameHarness h(run.Path());
            ASSERT_TRUE(h.Started());
            h.Step();
            MusicVolume = 75;
            PlayerCount = 1;
            h.Form().Players[0].Name = "Ann";
            PlayerName = "Ann";
            struct sigaction sa{};
            ASSERT_EQ(sigaction(sig, nullptr, &sa), 0);
            ASSERT_NE(sa.sa_handler, SIG_DFL);  // the handler that turns it into a quit event
            raise(sig);
            h.Step();
            EXPECT_TRUE(Application().Terminated());
            EXPECT_NE(GameState, gsExitGame);
            EXPECT_TRUE(h.Messages().empty());
        }
        EXPECT_TRUE(opened.empty());
        startUpDefaults();
        GameHarness h(run.Path());
        ASSERT_TRUE(h.Started());
        EXPECT_EQ(MusicVolume, 75);
        EXPECT_EQ(PlayerCount, 1);
        EXPECT_EQ(PlayerName, "Ann");
        startUpDefaults();
    }
    SetShellOpenHook(nullptr);
}
