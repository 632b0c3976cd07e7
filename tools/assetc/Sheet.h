// Contact sheets: every pattern of a set of images, labelled, on one PNG.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SheetImage {
    std::string Name;
    int Width = 0, Height = 0;                    // pattern size
    std::vector<std::vector<uint32_t>> Patterns;  // 0xAARRGGBB, straight alpha
};

// Lays the images out top to bottom, SheetWidth pixels wide; small pictures are
// shown enlarged and big ones reduced so that every pattern stays readable.
// Zoom > 0 shows every image at that scale instead.
bool WriteSheetPng(const std::vector<SheetImage>& Images, const std::string& Path, int SheetWidth = 1600,
                   double Zoom = 0);
