// The sprite sampler: affine sampling of one textured quad of a uniform colour
// into the frame, nearest texel or the four around the sample point (texels
// outside the pattern count as transparent), modulated and blended. It serves
// the small quads (particles, glyphs) and the slanted ones.
#pragma once

#include <pixman.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "FrameSurface.h"

struct TSprite {
    const uint32_t* Texels;  // premultiplied 0xAARRGGBB
    int Stride, X0, Y0, X1, Y1;         // the texel rectangle that may show
    double M00, M01, T0, M10, M11, T1;  // dest pixel centre to texel position
    uint32_t Tint[3], Alpha;            // 0..255 each: tint times alpha, and alpha
    int Blend;
    bool Linear;
};

// Samples S into the pixels of the X, Y, W, H box of F inside Clip.
void DrawSprite(TFrameSurface& F, const TSprite& S, int X, int Y, int W, int H, pixman_region32_t& Clip);

// A pattern as an upright quad shows it: the texture (by address and content
// version) and the texel positions of the quad's left, right, top and bottom edges.
struct TStampSource {
    const void* Texture;
    uint64_t Version;
    double U0, U1, V0, V1;
};

// Samples kept from frame to frame, so that what is drawn again is blended, not
// resampled:
// - small scaled upright patterns (particles), resampled once for each whole-pixel
//   size they are drawn at. Such a quad, filtered, is drawn from the copy for the
//   pixels whose centres it holds, its texels blended one for one with its tint: its
//   place and size snap to whole pixels, which the sampler would keep to a fraction
//   of one;
// - large turned filtered pictures (their turn snapped by SnapTurn), sampled over
//   their box and kept while they stay, so that damage from beneath them is mended
//   without resampling them.
class TSpriteStamps {
public:
    // Whether a quad of S's sampling over the pixels Box is drawn from a copy:
    // upright, filtered, scaled, and small.
    static bool Takes(const TSprite& S, const pixman_box32_t& Box);
    // Draws S over the pixels Box holds, within Area and Clip, from Source's copy for Box's size.
    void Draw(TFrameSurface& F, const TSprite& S, const TStampSource& Source, const pixman_box32_t& Box,
              const pixman_box32_t& Area, pixman_region32_t& Clip);
    // Whether S is a large slanted filtered quad over Box, drawn from a copy of its samples.
    static bool TakesTurned(const TSprite& S, const pixman_box32_t& Box);
    // Draws S over the pixels Box within Area and Clip from a copy of its samples over Box,
    // made (where Clip first needs them) when a quad of the same texels and sampling was not
    // drawn over Box in the last frame; one copy is kept of each pattern.
    void DrawTurned(TFrameSurface& F, const TSprite& S, const void* Texture, uint64_t Version,
                    const pixman_box32_t& Box, const pixman_box32_t& Area, pixman_region32_t& Clip);
    // Drops the copies of slanted quads drawn neither in this frame nor the last.
    void NextFrame();
    // The texels held by all copies.
    std::size_t Texels() const { return texels_ + turnedTexels_; }

private:
    struct TurnedKey {
        const void* Texture;
        uint64_t Version;
        double M00, M01, T0, M10, M11, T1;
        int X0, Y0, X1, Y1;
        int Bx1, By1, Bx2, By2;
        bool operator==(const TurnedKey&) const = default;
    };
    struct TurnedHash {
        std::size_t operator()(const TurnedKey& K) const;
    };
    // Samples over a box, made in blocks as they are first needed (a block hidden
    // beneath later pictures never is).
    struct Turned {
        std::unique_ptr<TFrameSurface> Samples;
        std::vector<uint8_t> Done;  // per block, row by row
        int Blocks;                 // blocks a row
        uint64_t Frame;
    };
    std::unordered_map<TurnedKey, Turned, TurnedHash> turned_;
    // The one copy kept of each pattern (texture, version and texel rectangle), by its key.
    struct Pattern {
        const void* Texture;
        uint64_t Version;
        int X0, Y0, X1, Y1;
        bool operator==(const Pattern&) const = default;
    };
    struct PatternHash {
        std::size_t operator()(const Pattern& P) const;
    };
    std::unordered_map<Pattern, TurnedKey, PatternHash> turnedOf_;
    std::size_t turnedTexels_ = 0;
    uint64_t frame_ = 0;

    struct Key {
        const void* Texture;
        uint64_t Version;
        double U0, U1, V0, V1;
        int W, H;
        bool operator==(const Key&) const = default;
    };
    struct Hash {
        std::size_t operator()(const Key& K) const;
    };
    std::unordered_map<Key, std::vector<uint32_t>, Hash> stamps_;
    std::size_t texels_ = 0;
};
