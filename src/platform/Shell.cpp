/*
 * Hands links to the desktop only after checking their scheme. ShellOpenLinkFile takes the URL out
 * of a link file with LinkFileUrl and passes it on to ShellOpenUrl, which tests the scheme again
 * and then calls the hook, if one is set, or SDL.
 */
#include "Shell.h"

#include <SDL.h>

#include <cstddef>
#include <vector>

#include "FileAccess.h"
#include "TextFile.h"
#include "Types.h"

namespace {
void (*g_openHook)(const std::string&) = nullptr;
// A link file is a few lines.
constexpr std::size_t kMaxLinkFileBytes = 64u << 10;
}

bool IsWebUrl(const std::string& Url) {
    std::string l = LowerCaseAscii(Url.substr(0, 8));
    return l.rfind("http://", 0) == 0 || l.rfind("https://", 0) == 0;
}

std::string LinkFileUrl(const std::string& Path) {
    std::vector<std::string> lines;
    if (!ReadTextLines(Path, lines, kMaxLinkFileBytes)) return "";
    for (std::string& line : lines) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
        std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos) continue;
        line = line.substr(start);
        // A bare "URL=" is passed over and the search goes on; the first line with text after it
        // decides the result, even when that is "".
        if (line.size() > 4 && SameText(line.substr(0, 4), "URL=")) {
            std::string url = line.substr(4);
            for (char c : url)
                if (static_cast<unsigned char>(c) < 33 || c == '"' || c == 127) return "";
            return IsWebUrl(url) ? url : "";
        }
    }
    return "";
}

void ShellOpenUrl(const std::string& Url) {
    bool mail = LowerCaseAscii(Url.substr(0, 7)) == "mailto:";
    if (!IsWebUrl(Url) && !mail) return;
    // The hook sees just the URLs that pass the check above.
    if (g_openHook) {
        g_openHook(Url);
        return;
    }
    SDL_OpenURL(Url.c_str());
}

void ShellOpenLinkFile(const std::string& Path) {
    if (!FileExists(Path)) return;
    std::string url = LinkFileUrl(Path);
    if (!url.empty()) ShellOpenUrl(url);
}

void SetShellOpenHook(void (*Hook)(const std::string& Url)) { g_openHook = Hook; }
