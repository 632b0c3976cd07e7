/*
 * Opens local files under strict conditions and hands URLs to the desktop. ReadWholeFile relies on
 * OpenRegularFile for the type and size checks. A link file passes through LinkFileUrl to
 * ShellOpenUrl, which tests the scheme before anything is opened. The one piece of shared state is
 * g_openHook, which replaces the call to SDL when set.
 */
#include "Shell.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "TextFile.h"
#include "Types.h"

namespace {
void (*g_openHook)(const std::string&) = nullptr;
// A link file is a few lines.
constexpr std::size_t kMaxLinkFileBytes = 64u << 10;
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

int OpenRegularFile(const std::string& Path, std::size_t MaxBytes, int64_t* Size) {
    // O_NONBLOCK keeps the open from waiting on a FIFO without a writer. The checks then use the
    // descriptor, so they apply to the very file that was opened.
    const int fd = ::open(MapPath(Path).c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0 || uint64_t(st.st_size) > MaxBytes) {
        ::close(fd);
        return -1;
    }
    if (Size) *Size = int64_t(st.st_size);
    // The caller owns the descriptor and must close it.
    return fd;
}

bool ReadWholeFile(const std::string& Path, std::vector<unsigned char>& Out, std::size_t MaxBytes) {
    Out.clear();
    int64_t size = 0;
    const int fd = OpenRegularFile(Path, MaxBytes, &size);
    if (fd < 0) return false;
    // The file may change while it is read: never take more than MaxBytes.
    std::vector<unsigned char> data(std::size_t(size) + 1);
    // The spare byte lets an unchanged file end without growing the buffer: for 5 bytes the buffer
    // holds 6, the first read gives 5 and the next gives 0.
    std::size_t done = 0;
    bool ok = true;
    while (ok) {
        if (done == data.size()) {
            // The buffer grows to MaxBytes + 1 at most, so a full one of that size proves the file
            // is too long.
            if (data.size() > MaxBytes) {
                ok = false;
                break;
            }
            data.resize(std::min(MaxBytes + 1, data.size() * 2));
        }
        const ssize_t n = ::read(fd, data.data() + done, data.size() - done);
        // A read interrupted by a signal is tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        done += std::size_t(n);
    }
    ::close(fd);
    if (!ok || done > MaxBytes) return false;
    data.resize(done);
    Out = std::move(data);
    return true;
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
        // An empty "URL=" line is passed over; the first one with a value decides the result.
        if (line.size() > 4 && SameText(line.substr(0, 4), "URL=")) {
            std::string url = line.substr(4);
            // One space, control character or quote refuses the whole URL.
            for (char c : url)
                if (static_cast<unsigned char>(c) < 33 || c == '"' || c == 127) return "";
            return IsWebUrl(url) ? url : "";
        }
    }
    return "";
}

void ShellOpenUrl(const std::string& Url) {
    // A mailto URL is accepted only from direct callers, since LinkFileUrl returns only http(s).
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
