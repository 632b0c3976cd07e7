#include "Shell.h"

#include <SDL.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "Types.h"

namespace {
void (*g_openHook)(const std::string&) = nullptr;
}

std::string MapPath(const std::string& Path) {
    std::string p = Path;
    for (char& c : p)
        if (c == '\\') c = '/';
    return p;
}

bool FileExists(const std::string& Path) {
    struct stat st;
    return ::stat(MapPath(Path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool ReadWholeFile(const std::string& Path, std::vector<unsigned char>& Out) {
    std::ifstream f(MapPath(Path), std::ios::binary);
    if (!f) return false;
    Out.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    return !f.bad();
}

bool IsWebUrl(const std::string& Url) {
    std::string l = LowerCaseAscii(Url.substr(0, 8));
    return l.rfind("http://", 0) == 0 || l.rfind("https://", 0) == 0;
}

std::string LinkFileUrl(const std::string& Path) {
    std::ifstream f(MapPath(Path), std::ios::binary);
    if (!f) return "";
    std::string line;
    while (std::getline(f, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
        std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos) continue;
        line = line.substr(start);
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
