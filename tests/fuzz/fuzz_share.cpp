// The goodbye screen's side file on arbitrary bytes, as "wdata\config.ini" of
// a scratch folder that holds the pictures and link files the seeds name; the
// same bytes are also read as a link file. What is read must stay within the
// bounds the screen can show, and no target may leave the folder.
#include <sys/stat.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "LittleEndian.h"
#include "Scratch.h"
#include "Share.h"
#include "Shell.h"

namespace {

void startUp() {
    static bool done = false;
    if (done) return;
    done = true;
    if (mkdir((ScratchDir() + "/wdata").c_str(), 0755) != 0) std::abort();
    for (const char* f : {"back.png", "a.png", "a2.png", "x.png", "x2.png", "x3.png", "a.url"})
        SaveBytes(ScratchDir() + "/wdata/" + f, {});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    startUp();
    const std::vector<uint8_t> bytes(Data, Data + Size);
    if (!SaveBytes(ScratchDir() + "/wdata/config.ini", bytes)) std::abort();
    if (!SaveBytes(ScratchDir() + "/wdata/link.url", bytes)) std::abort();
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
