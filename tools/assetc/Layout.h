// The GUI layout compiler: a JSON layout source to the controls of the
// layout file, with pictures and fonts named and resolved to their positions
// in the game's image and font collections.
//
// Source: { "screens": [ CONTROL, ... ] }, where CONTROL is
//   { "class": "TGuiForm", "name": "scr_x", "bounds": [left, top, width, height],
//     "properties": { NAME: VALUE, ... }, "children": [ CONTROL, ... ] }
// Entries are written in this order: name, bounds, then the properties in
// file order. VALUE is
//   true / false                 a Boolean
//   a number                     an integer or a real, as text
//   "text"                       a text; for a colour property of the class (and in fills
//                                and fonts) "0xAABBGGRR", "#RRGGBB" or "#AARRGGBB"
//   [ "line", ... ]              a string list (lines joined with CR LF)
//   { "image": "name" }          the image's collection position
//   { "fill": COLOURS, "visible": true }          a fill; COLOURS is one colour or four
//                                                 (top-left, top-right, bottom-right, bottom-left);
//                                                 a colour may be { "image": "name" } (image modes)
//   { "font": "name", "top": C, "bottom": C, "scale": 1, "style": ["bold", "italic", "shadow", "emboss"],
//     "interleave": 0 }          a font
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "LayoutWriter.h"

struct LayoutNames {
    std::vector<std::string> Images;  // in collection order
    std::vector<std::string> Fonts;   // in collection order
};

// Throws std::runtime_error naming the control and property at fault.
std::vector<LayoutControl> CompileLayout(const nlohmann::ordered_json& Source, const LayoutNames& Names);
// The image names of the first archive and the font names of all, in the
// order the game loads them.
LayoutNames LayoutNamesFromArchives(const std::vector<std::string>& Archives);
