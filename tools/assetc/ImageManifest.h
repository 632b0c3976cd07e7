// The picture manifest: every image of the main archive, in archive order.
//
//   { "folder": "svg",
//     "images": [ { "name": "ball", "svg": "ball.svg", "patterns": 8, "size": [12, 12],
//                   "visible": [12, 12], "texture": [128, 128], "vars": { "hue": 30 } }, ... ] }
//
// "svg" is one template expanded per pattern (see Template.h) or a list of one
// source per pattern. "visible" defaults to "size"; "texture" defaults to the
// tightest size that holds every pattern (see TextureFor).
// A var text that starts with '=' is an expression of f, n, t and the plain
// vars, e.g. "=2*sin(t*2*pi)".
// "matte": "file.svg" puts that picture's colours under the fully transparent
// pixels (alpha stays 0), for a picture that is also drawn opaque.
// A top-level "defaults": { "file.svg": { vars } } gives every image drawn from
// that source its vars unless the image sets them itself.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Template.h"

struct ImageEntry {
    std::string Name;
    std::vector<std::string> Sources;  // one template, or one per pattern
    std::string Matte;                 // optional source whose colours go under the transparent pixels
    int Patterns = 1;
    int Width = 0, Height = 0;
    int VisibleWidth = 0, VisibleHeight = 0;
    int TextureWidth = 0, TextureHeight = 0;
    std::vector<std::pair<std::string, std::vector<TemplateValue>>> Vars;  // one value, or one per pattern
};

struct ImageManifest {
    std::string Folder;  // absolute folder of the SVG sources
    std::vector<ImageEntry> Images;
    std::vector<std::string> Files;  // every file read, for dependency lists
};

// Longest texture side the compiler chooses, unless a pattern is longer.
constexpr int kLongestTextureSide = 1024;

struct TextureSize {
    int Width = 0, Height = 0;
};

// The texture that holds Count cells of Width x Height, row by row, in the
// fewest texels: a whole number of cells on each side, none longer than
// kLongestTextureSide (or the cell); cells that one texture cannot hold fill
// more of the same size. Ties go to fewer textures, then to the shorter
// longest side.
TextureSize TextureFor(int Width, int Height, int Count);

// Reads a manifest; throws std::runtime_error with the reason.
ImageManifest LoadImageManifest(const std::string& Path);

struct CompiledImage {
    const ImageEntry* Entry = nullptr;
    std::vector<std::vector<uint32_t>> Patterns;  // 0xAARRGGBB, Width x Height each
};

// Expands and rasterises every pattern of the chosen images (all when Names is
// empty) on Threads threads; throws std::runtime_error naming the image.
std::vector<CompiledImage> CompileImages(const ImageManifest& M, const std::vector<std::string>& Names = {},
                                         int Threads = 0);

// The expanded SVG text of one pattern.
std::string ExpandPattern(const ImageManifest& M, const ImageEntry& E, int Pattern);
