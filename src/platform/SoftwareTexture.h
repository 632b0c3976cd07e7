// The software back ends' copy of a texture: its pixels premultiplied, the
// pixman image over them, and a bit per texel for the opaque ones. One copy
// serves every software back end; it is made from the texture's straight
// pixels on first use (or takes their memory over) and made again when the
// texture's content changes.
#pragma once

#include <pixman.h>

#include <cstdint>
#include <vector>

#include "Texture.h"

class TSoftTexture final : public TTextureCopy {
public:
    explicit TSoftTexture(const TGfxTexture& T) : w_(T.Width()), h_(T.Height()) {}
    ~TSoftTexture() override;
    TSoftTexture(const TSoftTexture&) = delete;
    TSoftTexture& operator=(const TSoftTexture&) = delete;

    // Premultiplied a8r8g8b8, Width * 4 bytes a row.
    pixman_image_t* Image() const { return image_; }
    // The texture's content version this copy was made from.
    uint64_t Version() const { return version_; }
    // True when every texel of the rectangle is fully opaque.
    bool Opaque(int X, int Y, int W, int H) const;
    // Straight pixels worked out from the copy: opaque texels exactly, empty ones
    // as 0, translucent ones within rounding.
    bool GiveBack(uint32_t* Pixels) const override;

    // Made anew from T's pixels, into memory of its own or (Pixels, taken from T
    // by TakePixels) into theirs.
    void Take(const TGfxTexture& T, uint32_t* Pixels = nullptr);

private:
    int w_, h_;
    uint64_t version_ = 0;
    uint32_t* texels_ = nullptr;  // malloc'd
    std::vector<uint64_t> opaque_;  // a bit per texel, rows of (w_ + 63) / 64 words
    pixman_image_t* image_ = nullptr;
};

// T's software copy, made or refreshed from T's pixels when T changed; null when T
// is empty, or when its pixels are gone and no copy holds them (its owner rebuilds it).
TSoftTexture* SoftCopyOf(TGfxTexture& T);
// Whether the texels of the rectangle of T's software copy are all opaque (false without a copy).
bool SoftOpaque(TGfxTexture& T, int X, int Y, int W, int H);
// Makes T's software copy in the memory of T's pixels, which T then no longer holds.
void MoveIntoSoftCopy(TGfxTexture& T);
