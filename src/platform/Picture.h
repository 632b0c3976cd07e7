// Picture files (PNG, JPEG, TGA, BMP) decoded to 32-bit pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A 32-bit bitmap, pixels 0xAARRGGBB row by row.
struct TBitmap32 {
    int Width = 0;
    int Height = 0;
    std::vector<uint32_t> Pixels;
};

// Loads a picture file; false when it cannot be read or decoded.
bool LoadPictureFile(const std::string& FileName, TBitmap32& Out);
