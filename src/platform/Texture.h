// Textures: one copy of each picture's pixels. Writers lock the pixels as
// 0xAARRGGBB (blue in the low byte, not premultiplied) into the texture's
// store; a back end that draws a texture derives its own drawing copy from
// it. The renderer back end keeps an uploaded texture (a TTextureCopy of its
// own) and, unless told to keep them, frees the pixels afterwards. The
// software back end's copy is the store itself, premultiplied in place on
// first use: readers then get straight pixels worked out from it
// (translucent ones within rounding, the same on every read) and the next
// writer gets them back straight. A texture whose pixels are gone is rebuilt
// from its source after a device loss.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "Types.h"

typedef union pixman_image pixman_image_t;

// A back end's drawing copy of a texture, kept with the texture and dropped
// with it, on a device loss, or when the back end goes.
class TTextureCopy {
public:
    virtual ~TTextureCopy() = default;
};

class TGfxTexture {
public:
    TGfxTexture(int Width, int Height);
    ~TGfxTexture();
    TGfxTexture(const TGfxTexture&) = delete;
    TGfxTexture& operator=(const TGfxTexture&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }

    // Pixels for writing (0xAARRGGBB); Pitch is in pixels. Unlock marks the
    // content changed for every back end.
    uint32_t* Lock(int& Pitch);
    void Unlock();
    // The pixels, straight alpha (empty once a renderer took them over), valid
    // until the texture is next locked or drawn. Reading them leaves every
    // drawing copy as it is.
    std::span<const uint32_t> Pixels() const;
    bool HasPixels() const { return bits_ != nullptr; }
    // Grows on every change of the content; no two textures share one.
    uint64_t Version() const { return version_; }

    // The drawing copy kept for Owner (a back end), or null.
    TTextureCopy* CopyFor(const void* Owner) const;
    void KeepCopy(const void* Owner, std::unique_ptr<TTextureCopy> Copy);
    // Drops every back end's copy (device lost).
    void DropCopies();
    // Frees the pixels once a back end's copy holds them all.
    void FreePixels();

    // The software back end's view: premultiplied a8r8g8b8 over the same memory.
    pixman_image_t* Image();
    // True when every pixel of the rectangle is fully opaque.
    bool Opaque(int X, int Y, int W, int H);

private:
    void premultiply();
    void unpremultiplyInto(uint32_t* Out) const;
    void dropImage();

    int width_;
    int height_;
    uint32_t* bits_ = nullptr;     // the store
    bool premultiplied_ = false;  // the store is the software back end's copy
    // Straight pixels worked out from that copy for readers, of content version readVersion_.
    mutable std::vector<uint32_t> read_;
    mutable uint64_t readVersion_ = 0;
    pixman_image_t* image_ = nullptr;
    uint64_t version_;
    std::vector<uint64_t> opaque_;  // a bit per texel: opaque
    std::vector<std::pair<const void*, std::unique_ptr<TTextureCopy>>> copies_;
};

// Drops every texture's copy kept for Owner; a back end calls it before it goes.
void DropCopiesOf(const void* Owner);

enum TTextureState { tsNone, tsReady, tsLost };

// A pattern descriptor: pattern index, source area inside the visible part
// (a width or height below 1 means the whole visible size), flip and mirror.
struct TPatternDesc {
    int32_t Pattern = 0;
    int32_t SrcX = 0;
    int32_t SrcY = 0;
    int32_t SrcW = 0;
    int32_t SrcH = 0;
    bool Flip = false;
    bool Mirror = false;
};

inline TPatternDesc MakePatternDesc(int32_t Pattern, bool Mirror = false, bool Flip = false) {
    TPatternDesc d;
    d.Pattern = Pattern;
    d.Mirror = Mirror;
    d.Flip = Flip;
    return d;
}

// Stored format index of the textures' own pixel layout (A8R8G8B8).
constexpr int kTextureFormatIndex = 5;

// A set of equal-sized textures; images derive from it and tell the canvas
// where each pattern lies.
class TGfxMultiTexture {
public:
    virtual ~TGfxMultiTexture();

    int TextureWidth = 256;
    int TextureHeight = 256;
    int TextureCount = 1;
    bool MipMapping = false;

    TTextureState State() const { return state_; }
    // Calls Prepare, then creates TextureCount textures of the texture size.
    bool CreateTextures();
    void ReleaseTextures();
    // Drops the back ends' copies; textures that still hold their pixels are
    // simply uploaded again, the others are rebuilt by Reload on restore.
    void LoseTextures();
    void RestoreTextures();
    int Textures() const { return static_cast<int>(textures_.size()); }
    TGfxTexture* Texture(int Index);
    int TextureFormat() const { return kTextureFormatIndex; }

    // Called before the textures are created; false cancels the creation.
    virtual bool Prepare() { return true; }
    // Reads the pixels again from where they came from; false when there is no source.
    virtual bool Reload() { return false; }

    // Where a pattern lies: texture index and the four texture coordinates
    // (top-left, top-right, bottom-right, bottom-left).
    virtual bool PatternTexCoords(const TPatternDesc& Desc, int& TextureIndex, TPoint4& Coords) = 0;
    // The drawn size of one pattern.
    virtual TPoint DrawSize() const = 0;

private:
    std::vector<std::unique_ptr<TGfxTexture>> textures_;
    TTextureState state_ = tsNone;
};
