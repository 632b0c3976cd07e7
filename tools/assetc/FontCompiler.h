// Bitmap fonts from TrueType/OpenType files with FreeType.
//
// A font list file:
//   { "fonts": [ { "name": "ParamFont", "file": "/usr/share/fonts/.../Face.ttf",
//                  "size": 26, "first": 32, "last": 126, "outline": 2, "spacing": 0 }, ... ] }
// Glyphs are white with alpha, drawn left-aligned in equal cells; "outline"
// adds a black rim of that many pixels (it stays dark under any text colour).
#pragma once

#include <string>
#include <vector>

#include "FontRecord.h"

struct FontEntry {
    std::string Name;
    std::string File;
    int Size = 16;
    int First = 32, Last = 126;
    int Outline = 0;
    int Spacing = 0;
};

// Reads a font list; throws std::runtime_error with the reason.
std::vector<FontEntry> LoadFontList(const std::string& Path);

// Rasterises one font; throws std::runtime_error naming the font.
FontRecordSource CompileFont(const FontEntry& E);
