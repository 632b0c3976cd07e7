// Image record reader on arbitrary bytes.
#include <cstdint>
#include <vector>

#include "GfxImages.h"
#include "Stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    TMemoryStream s(std::vector<uint8_t>(Data, Data + Size));
    TGfxImage img;
    if (!img.LoadFromStream(s)) return 0;
    int texture = 0;
    TPoint4 uv;
    // Covers both ends of the pattern range and one step outside each; with no patterns these are
    // -1, 0 and 1.
    for (int p : {-1, 0, 1, img.PatternCount - 1, img.PatternCount}) img.PatternTexCoords(MakePatternDesc(p), texture, uv);
    return 0;
}
