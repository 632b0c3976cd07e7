// Level file reader on arbitrary bytes: the grid fields it leaves must stay
// inside the 41 x 41 grid or say "no grid".
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Level.h"
#include "LittleEndian.h"
#include "Scratch.h"
#include "Unit1.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    TForm1& f = FuzzForm();
    const std::string file = ScratchDir() + "/data1";
    if (!SaveBytes(file, std::vector<uint8_t>(Data, Data + Size))) std::abort();
    const bool loaded = LoadLevelFile(file);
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
