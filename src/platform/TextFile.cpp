#include "TextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "Shell.h"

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

bool ReplaceTextFile(const std::string& Path, const std::vector<std::string>& Lines) {
    const std::string target = MapPath(Path);
    std::string text;
    for (const std::string& l : Lines) {
        text += l;
        text += "\r\n";
    }
    std::string tmp = target + ".XXXXXX";
    const int fd = ::mkstemp(tmp.data());
    if (fd < 0) return false;
    bool ok = writeAll(fd, text);
    // Keep the old file's permissions when there is one; a new file gets the usual 0644.
    struct stat st;
    const mode_t mode = ::stat(target.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
    ok = ok && ::fchmod(fd, mode) == 0;
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && std::rename(tmp.c_str(), target.c_str()) == 0;
    if (!ok) ::unlink(tmp.c_str());
    return ok;
}
