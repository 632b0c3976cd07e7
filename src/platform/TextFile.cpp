#include "TextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "FileAccess.h"

bool ReadTextLines(const std::string& Path, std::vector<std::string>& Lines, std::size_t MaxBytes) {
    Lines.clear();
    std::vector<unsigned char> bytes;
    if (!ReadWholeFile(Path, bytes, MaxBytes)) return false;
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t end = at;
        while (end < bytes.size() && bytes[end] != '\n') ++end;
        std::string line(bytes.begin() + std::ptrdiff_t(at), bytes.begin() + std::ptrdiff_t(end));
        if (!line.empty() && line.back() == '\r') line.pop_back();
        Lines.push_back(std::move(line));
        at = end + 1;
    }
    return true;
}

namespace {

bool writeAll(int Fd, const std::string& Data) {
    std::size_t done = 0;
    while (done < Data.size()) {
        const ssize_t n = ::write(Fd, Data.data() + done, Data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

std::string ReplaceTempPath(const std::string& Path) { return MapPath(Path) + ".tmp"; }

void RemoveCutReplace(const std::string& Path) { ::unlink(ReplaceTempPath(Path).c_str()); }

bool ReplaceTextFile(const std::string& Path, const std::vector<std::string>& Lines) {
    const std::string target = MapPath(Path);
    std::string text;
    for (const std::string& l : Lines) {
        text += l;
        text += "\r\n";
    }
    // One fixed temporary name, so what a cut save leaves is replaced by the
    // next one. It is always a new regular file of the process's default
    // mode: nothing found at either name is followed or copied.
    const std::string tmp = ReplaceTempPath(Path);
    ::unlink(tmp.c_str());
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    bool ok = writeAll(fd, text);
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    // The rename replaces whatever the name was, a link included.
    ok = ok && std::rename(tmp.c_str(), target.c_str()) == 0;
    if (!ok) ::unlink(tmp.c_str());
    return ok;
}
