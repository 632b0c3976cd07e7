// Textures: 32-bit pixels kept in memory (0xAARRGGBB, blue in the low byte)
// and uploaded to the renderer on demand, so they survive a device reset.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Types.h"

struct SDL_Texture;
struct SDL_Renderer;

class TGfxTexture {
public:
    TGfxTexture(int Width, int Height);
    ~TGfxTexture();
    TGfxTexture(const TGfxTexture&) = delete;
    TGfxTexture& operator=(const TGfxTexture&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }

    // Pixels for writing; Pitch is in pixels. Unlock schedules the upload.
    uint32_t* Lock(int& Pitch);
    void Unlock();
    const std::vector<uint32_t>& Pixels() const { return pixels_; }

    // The renderer's copy, created or refreshed when needed.
    SDL_Texture* Native(SDL_Renderer* Renderer, bool Linear);
    // Drops the renderer's copy (device lost); the pixels stay.
    void DropNative();

private:
    int width_;
    int height_;
    std::vector<uint32_t> pixels_;
    SDL_Texture* native_ = nullptr;
    SDL_Renderer* nativeOwner_ = nullptr;
    bool dirty_ = true;
    int scaleMode_ = -1;
};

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

// A set of equal-sized square textures; images derive from it and tell the
// canvas where each pattern lies.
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
    void LoseTextures();
    void RestoreTextures();
    int Textures() const { return static_cast<int>(textures_.size()); }
    TGfxTexture* Texture(int Index);
    int TextureFormat() const { return kTextureFormatIndex; }

    // Called before the textures are created; false cancels the creation.
    virtual bool Prepare() { return true; }

    // Where a pattern lies: texture index and the four texture coordinates
    // (top-left, top-right, bottom-right, bottom-left).
    virtual bool PatternTexCoords(const TPatternDesc& Desc, int& TextureIndex, TPoint4& Coords) = 0;
    // The drawn size of one pattern.
    virtual TPoint DrawSize() const = 0;

private:
    std::vector<std::unique_ptr<TGfxTexture>> textures_;
    TTextureState state_ = tsNone;
};
