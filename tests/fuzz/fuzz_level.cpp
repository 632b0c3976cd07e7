// Level file reader on arbitrary bytes: the grid fields it leaves must stay
// inside the 41 x 41 grid or say "no grid".
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Level.h"
#include "LittleEndian.h"
#include "Unit1.h"

namespace {

char g_dir[] = "/tmp/fuzz-level-XXXXXX";
std::string g_file;

void cleanUp() {
    unlink(g_file.c_str());
    rmdir(g_dir);
}

void startUp() {
    if (Form1) return;
    if (!mkdtemp(g_dir)) std::abort();
    g_file = std::string(g_dir) + "/data1";
    std::atexit(cleanUp);
    // Kept to the end of the process: the form outlives the window registry's teardown.
    static TForm1* form = new TForm1();
    Form1 = form;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    startUp();
    if (!SaveBytes(g_file, std::vector<uint8_t>(Data, Data + Size))) std::abort();
    TForm1& f = *Form1;
    const bool loaded = LoadLevelFile(g_file);
    if (!loaded && (f.GridLastX != -1 || f.GridLastY != -1)) std::abort();
    if (loaded && Size < 3 * 128) std::abort();
    // What the stage builder walks: cells 0..40 only.
    int64_t blocks = 0;
    const int lastX = f.GridLastX < 40 ? f.GridLastX : 40, lastY = f.GridLastY < 40 ? f.GridLastY : 40;
    for (int x = 0; x <= lastX; ++x)
        for (int y = 0; y <= lastY; ++y) blocks += f.Grid1[x][y] > 0;
    if (blocks > 41 * 41) std::abort();
    return 0;
}
