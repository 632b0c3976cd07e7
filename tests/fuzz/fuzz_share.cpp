// The goodbye screen's side file on arbitrary bytes, as "wdata\config.ini" of
// a scratch folder that holds the pictures and link files the seeds name; the
// same bytes are also read as a link file. What is read must stay within the
// bounds the screen can show, and no target may leave the folder.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "LittleEndian.h"
#include "Share.h"
#include "Shell.h"

namespace {

char g_dir[] = "/tmp/fuzz-share-XXXXXX";
const char* const kFiles[] = {"wdata/back.png", "wdata/a.png", "wdata/a2.png", "wdata/x.png",
                              "wdata/x2.png",   "wdata/x3.png", "wdata/a.url"};

void cleanUp() {
    for (const char* f : kFiles) unlink((std::string(g_dir) + "/" + f).c_str());
    unlink((std::string(g_dir) + "/wdata/config.ini").c_str());
    unlink((std::string(g_dir) + "/wdata/link.url").c_str());
    rmdir((std::string(g_dir) + "/wdata").c_str());
    rmdir(g_dir);
}

// The scratch folder, and the current directory kept for the fuzzer's own relative paths.
struct InScratch {
    int home = open(".", O_RDONLY | O_DIRECTORY);
    InScratch() {
        if (home < 0 || chdir(g_dir) != 0) std::abort();
    }
    ~InScratch() {
        if (fchdir(home) != 0) std::abort();
        close(home);
    }
};

void startUp() {
    static bool done = false;
    if (done) return;
    done = true;
    if (!mkdtemp(g_dir)) std::abort();
    std::atexit(cleanUp);
    if (mkdir((std::string(g_dir) + "/wdata").c_str(), 0755) != 0) std::abort();
    for (const char* f : kFiles) SaveBytes(std::string(g_dir) + "/" + f, {});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    startUp();
    const std::vector<uint8_t> bytes(Data, Data + Size);
    if (!SaveBytes(std::string(g_dir) + "/wdata/config.ini", bytes)) std::abort();
    if (!SaveBytes(std::string(g_dir) + "/wdata/link.url", bytes)) std::abort();
    InScratch scratch;
    TShareScreen s;
    s.LoadConfig();
    if (s.Ok) {
        if (s.Countdown < 0 || s.Countdown > 500) std::abort();
        if (s.FixedTextSize && (s.TextSize < 0 || s.TextSize > 600)) std::abort();
    }
    for (TShareButton* b : s.Buttons) {
        if (b->Width < 0 || b->Width > 800 || b->Height < 0 || b->Height > 600) std::abort();
        if (!b->IsExit() && !IsSafeShareTarget(b->Target)) std::abort();
        for (int p : {INT_MIN, -1, 0, 400, INT_MAX}) b->UpdateHover(p, p);
    }
    const std::string url = LinkFileUrl("wdata\\link.url");
    if (!url.empty() && !IsWebUrl(url)) std::abort();
    return 0;
}
