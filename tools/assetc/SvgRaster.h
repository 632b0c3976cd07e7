// SVG to pixels with librsvg and cairo.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Renders an SVG document scaled to fit a Width x Height viewport (aspect kept,
// centred). Pixels are 0xAARRGGBB with straight (not premultiplied) alpha.
bool RasterizeSvg(const std::string& Svg, int Width, int Height, std::vector<uint32_t>& Pixels, std::string& Error);

// Converts a cairo ARGB32 surface row-set (premultiplied) to straight alpha.
void UnpremultiplyArgb(const uint8_t* Data, int Stride, int Width, int Height, std::vector<uint32_t>& Pixels);

// Gives every fully transparent pixel the average colour of its visible
// neighbours (alpha stays 0), over a few pixels of distance, so that filtered
// drawing does not pull dark fringes in from the transparent area.
void BleedEdges(std::vector<uint32_t>& Pixels, int Width, int Height, int Passes = 3);
