// Textures: one copy of each picture's pixels. Writers lock the pixels as
// 0xAARRGGBB (blue in the low byte, not premultiplied) into the texture's
// store, and readers get them as written; a back end that draws a texture
// derives its own drawing copy from it (a TTextureCopy: the renderer's
// uploaded texture, the software back ends' premultiplied pixels) and, unless
// told to keep them, frees the pixels once its copy holds them. A writer that
// locks a texture whose pixels are gone gets them back from a copy that can
// give them (cleared otherwise), and the texture keeps its pixels from then
// on. A texture whose pixels are gone is rebuilt from its source after a
// device loss.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "Types.h"

// A back end's drawing copy of a texture, kept with the texture and dropped
// with it, on a device loss, or when a back end that owns it goes (the
// software back ends' copy is theirs in common and stays).
class TTextureCopy {
public:
    virtual ~TTextureCopy() = default;
    // Writes the texture's straight pixels as this copy holds them; false when it cannot.
    virtual bool GiveBack(uint32_t* Pixels) const {
        (void)Pixels;
        return false;
    }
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
    // The pixels as written (empty once a back end's copy took them over),
    // valid until they are freed.
    std::span<const uint32_t> Pixels() const;
    bool HasPixels() const { return bits_ != nullptr; }
    // Grows on every change of the content; no two textures share one.
    uint64_t Version() const { return version_; }

    // The drawing copy kept for Owner (a back end), or null.
    TTextureCopy* CopyFor(const void* Owner) const;
    void KeepCopy(const void* Owner, std::unique_ptr<TTextureCopy> Copy);
    // Drops every back end's copy (device lost).
    void DropCopies();
    // Frees the pixels once a back end's copy holds them all (not those of a
    // texture written again after they were freed).
    void FreePixels();
    // Hands the pixels over (to be freed with std::free), as FreePixels frees them;
    // null when there are none or they are kept.
    uint32_t* TakePixels();

private:
    int width_;
    int height_;
    uint32_t* bits_ = nullptr;  // the store
    bool freed_ = false;        // a back end's copy took the pixels over
    bool rewritten_ = false;    // locked again after that: keeps its pixels
    uint64_t version_;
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
