// The software back end's frame: W by H pixels 0x??RRGGBB in memory, and the
// pixman image over them.
#pragma once

#include <pixman.h>

#include <cstddef>
#include <cstdint>
#include <vector>

class TFrameSurface {
public:
    TFrameSurface(int Width, int Height)
        : W(Width), H(Height), Bits(std::size_t(Width) * std::size_t(Height), 0xFF000000u) {
        Image = pixman_image_create_bits(PIXMAN_x8r8g8b8, W, H, Bits.data(), W * 4);
    }
    ~TFrameSurface() { pixman_image_unref(Image); }
    TFrameSurface(const TFrameSurface&) = delete;
    TFrameSurface& operator=(const TFrameSurface&) = delete;

    uint32_t* Row(int Y) { return Bits.data() + std::size_t(Y) * std::size_t(W); }
    const uint32_t* Row(int Y) const { return Bits.data() + std::size_t(Y) * std::size_t(W); }

    const int W, H;
    std::vector<uint32_t> Bits;
    pixman_image_t* Image;
};
