// The picture file reader on arbitrary bytes, as a file of a scratch folder:
// whatever it reads fits the screen, and what it reads has a header that
// tells a size that fits.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "LittleEndian.h"
#include "Picture.h"
#include "Scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    const std::vector<uint8_t> bytes(Data, Data + Size);
    const std::string path = ScratchDir() + "/back.png";
    if (!SaveBytes(path, bytes)) std::abort();
    TBitmap32 bmp;
    if (!LoadPictureFile(path, bmp)) {
        if (bmp.Width != 0 || bmp.Height != 0 || !bmp.Pixels.empty()) std::abort();
        return 0;
    }
    if (bmp.Width < 1 || bmp.Width > kMaxPictureWidth || bmp.Height < 1 || bmp.Height > kMaxPictureHeight) std::abort();
    if (bmp.Pixels.size() != std::size_t(bmp.Width) * std::size_t(bmp.Height)) std::abort();
    int w = 0, h = 0;
    if (!PictureHeaderSize(bytes, w, h) || w < 1 || w > kMaxPictureWidth || h < 1 || h > kMaxPictureHeight)
        std::abort();
    return 0;
}
