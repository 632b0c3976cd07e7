#include "Settings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "Application.h"
#include "FileAccess.h"
#include "GuiEdit.h"
#include "SettingsCode.h"
#include "TextFile.h"
#include "Unit1.h"

namespace {

const char* const kConfigFile = "Config.cfg";
const char* const kBackupFile = "Config.cfg.bak";

// The last LoadConfig found a file it could not read whole; the first save
// keeps that file before it writes over it.
bool g_keepOldFile = false;

// The old file becomes "Config.cfg.bak" (an older copy is replaced) while
// "Config.cfg" stays in place: a second name for it where the file system
// allows, else the file is moved. True when nothing is left to keep.
bool keepOldFile() {
    struct stat st;
    if (::lstat(kConfigFile, &st) != 0) return errno == ENOENT;
    if (S_ISDIR(st.st_mode)) return true;  // no file to keep; the save fails on its own
    const std::string staging = ReplaceTempPath(kBackupFile);
    ::unlink(staging.c_str());
    if (::link(kConfigFile, staging.c_str()) == 0) {
        if (std::rename(staging.c_str(), kBackupFile) == 0) return true;
        ::unlink(staging.c_str());
        return false;
    }
    return std::rename(kConfigFile, kBackupFile) == 0;
}

constexpr int kMaxPlayers = 10;
constexpr int kMaxKeys = 6;

// Lines of the file, each filled with "%" before it is encoded.
std::string numberLine(int32_t Value) { return EncodeText(FillTo(std::to_string(Value), 10, '%')); }
std::string textLine(const std::string& Text, std::size_t Multiple) { return EncodeText(FillTo(Text, Multiple, '%')); }

class ConfigReader {
public:
    explicit ConfigReader(const std::vector<std::string>& Lines) : lines_(Lines) {}

    // The two flags: false only for exactly "false"; nothing is stripped.
    bool Flag(bool& Value) {
        std::string t;
        if (!next(t)) return false;
        Value = t != "false";
        return true;
    }
    bool Text(std::string& Value) {
        if (!next(Value)) return false;
        Value = StripTrailing(Value, '%');
        return true;
    }
    bool Number(int32_t& Value) {
        std::string t;
        return Text(t) && ParseDecimal(t, Value);
    }

private:
    bool next(std::string& Decoded) {
        if (at_ >= lines_.size()) return false;
        Decoded = DecodeText(lines_[at_++]);
        return true;
    }
    const std::vector<std::string>& lines_;
    std::size_t at_ = 0;
};

bool readConfig(const std::vector<std::string>& Lines) {
    ConfigReader r(Lines);
    if (!r.Flag(FullScreen) || !r.Flag(AntialiasOption)) return false;
    if (!r.Number(MusicVolume) || !r.Number(EffectsVolume)) return false;
    if (!r.Text(PlayerCountry) || !r.Text(PlayerName)) return false;

    // An empty cell, or a score that is not a number, keeps its default.
    for (int d = 1; d <= 3; ++d)
        for (int n = 1; n <= 10; ++n) {
            THighScoreRow& row = Form1->HighScores[n];
            std::string name, score;
            if (!r.Text(name)) return false;
            if (!name.empty()) row.Name[d] = name;
            if (!r.Text(score)) return false;
            int32_t value;
            if (!score.empty() && ParseDecimal(score, value)) row.Score[d] = score;
        }

    // The profiles count only as a whole: the names that exist, at most ten,
    // and a current player that indexes one of them.
    int32_t count = 0, current = 0;
    if (!r.Number(count) || !r.Number(current)) return false;
    int32_t stored = 0;
    bool complete = true;
    for (int64_t i = 0; i < count; ++i) {
        std::string name;
        if (!r.Text(name)) {
            complete = false;
            break;
        }
        if (stored < kMaxPlayers) Form1->Players[stored++].Name = name;
    }
    PlayerCount = stored;
    CurrentPlayer = current >= 0 && current < stored ? current : 0;
    if (!complete) return false;

    // Key codes are kept as they stand, also outside 0..255, but the character codes of
    // punctuation keys that older files hold.
    int32_t keys = 0;
    if (!r.Number(keys)) return false;
    KeyCount = std::clamp(keys, 0, kMaxKeys);
    for (int32_t i = 0; i < keys; ++i) {
        int32_t code;
        if (!r.Number(code)) return false;
        if (i < kMaxKeys) Keys[i] = KeyCodeFromSettings(code);
    }
    return true;
}

}  // namespace

void ResetHighScores() {
    if (!Form1) return;
    for (int n = 1; n <= 10; ++n)
        for (int d = 1; d <= 3; ++d) {
            THighScoreRow& row = Form1->HighScores[n];
            row.Place[d] = std::to_string(n);
            row.Name[d] = "Anonymous";
            row.Score[d] = std::to_string(1100 - 100 * n);
        }
}

bool LoadConfig() {
    // What a killed save or backup left behind.
    RemoveCutReplace(kConfigFile);
    RemoveCutReplace(kBackupFile);
    g_keepOldFile = false;
    if (!Form1 || !FileExists(kConfigFile)) return true;
    std::vector<std::string> lines;
    const bool whole = ReadTextLines(kConfigFile, lines) && readConfig(lines);
    g_keepOldFile = !whole;
    return whole;
}

bool SaveConfig() {
    if (!Form1) return false;
    // The file records the live device and canvas.
    if (Form1->Device) FullScreen = !Form1->Device->Windowed();
    if (Form1->MyCanvas) AntialiasOption = Form1->MyCanvas->Antialias;

    std::vector<std::string> lines;
    lines.push_back(EncodeText(FullScreen ? "true" : "false"));
    lines.push_back(EncodeText(AntialiasOption ? "true" : "false"));
    lines.push_back(numberLine(MusicVolume));
    lines.push_back(numberLine(EffectsVolume));
    // The country and the name lose their trailing "%" in memory too.
    PlayerCountry = StripTrailing(PlayerCountry, '%');
    PlayerName = StripTrailing(PlayerName, '%');
    lines.push_back(textLine(PlayerCountry, 5));
    lines.push_back(textLine(PlayerName, 5));
    for (int d = 1; d <= 3; ++d)
        for (int n = 1; n <= 10; ++n) {
            const THighScoreRow& row = Form1->HighScores[n];
            lines.push_back(textLine(row.Name[d], 5));
            lines.push_back(textLine(row.Score[d], 5));
        }
    const int32_t players = std::clamp(PlayerCount, 0, kMaxPlayers);
    lines.push_back(numberLine(players));
    lines.push_back(numberLine(CurrentPlayer));
    for (int i = 0; i < players; ++i) lines.push_back(textLine(Form1->Players[i].Name, 10));
    const int32_t keys = std::clamp(KeyCount, 0, kMaxKeys);
    lines.push_back(numberLine(keys));
    for (int i = 0; i < keys; ++i) lines.push_back(numberLine(Keys[i]));
    if (g_keepOldFile) {
        if (!keepOldFile()) return false;
        g_keepOldFile = false;
    }
    return ReplaceTextFile(kConfigFile, lines);
}

bool SaveConfigReported() {
    if (SaveConfig()) return true;
    ShowMessageBox(kSettingsNotSaved, Application().Title, miError);
    return false;
}
