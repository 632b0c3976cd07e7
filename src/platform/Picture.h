// Picture files (PNG, JPEG, GIF, BMP) decoded to 32-bit pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A 32-bit bitmap, pixels 0xAARRGGBB row by row.
struct TBitmap32 {
    int Width = 0;
    int Height = 0;
    std::vector<uint32_t> Pixels;
};

// A picture file is shown on the 800 x 600 screen: no larger one is read.
constexpr int kMaxPictureWidth = 800;
constexpr int kMaxPictureHeight = 600;
constexpr std::size_t kMaxPictureFileBytes = 16u << 20;

// The size a PNG, JPEG, GIF or BMP header gives, read without decoding (for a
// GIF the largest of its screen and of every frame); false for another format
// or a damaged header.
bool PictureHeaderSize(const std::vector<unsigned char>& Bytes, int& Width, int& Height);

// Loads a PNG, JPEG, GIF or BMP picture file, told by its content; false for
// any other format, when it cannot be read or decoded, or when it is larger
// than kMaxPictureWidth x kMaxPictureHeight (refused by its header first).
bool LoadPictureFile(const std::string& FileName, TBitmap32& Out);
