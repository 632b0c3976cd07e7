/*
 * Maps the game's backslash paths to local ones, opens them as regular files under a size cap and
 * reads them whole. ReadWholeFile opens through OpenRegularFile, which maps the path itself; the
 * descriptor that function returns is the caller's to close.
 */
#include "FileAccess.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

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
    const int fd = ::open(MapPath(Path).c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st;
    // Tested on the open descriptor, so the file checked is the one read even if the path is
    // replaced meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0 || uint64_t(st.st_size) > MaxBytes) {
        ::close(fd);
        return -1;
    }
    if (Size) *Size = int64_t(st.st_size);
    return fd;
}

bool ReadWholeFile(const std::string& Path, std::vector<unsigned char>& Out, std::size_t MaxBytes) {
    Out.clear();
    int64_t size = 0;
    const int fd = OpenRegularFile(Path, MaxBytes, &size);
    if (fd < 0) return false;
    // The file may change while it is read: never take more than MaxBytes.
    std::vector<unsigned char> data(std::size_t(size) + 1);
    std::size_t done = 0;
    bool ok = true;
    while (ok) {
        // The spare byte spares an unchanged file any growth: 10 bytes fill 10 of 11, and the next
        // read returns 0.
        if (done == data.size()) {
            if (data.size() > MaxBytes) {
                ok = false;
                break;
            }
            // One byte over the cap is enough to show that the file is too large.
            data.resize(std::min(MaxBytes + 1, data.size() * 2));
        }
        const ssize_t n = ::read(fd, data.data() + done, data.size() - done);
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
