// Images (sets of equal-sized patterns in textures of any size) and the image collection.
//
// Image record (little-endian): format byte (0..11), pattern width and
// height, visible width and height, pattern count, texture width and height,
// texture count (signed 32-bit each), then the pixels of every texture row
// by row in the stored format.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Device.h"
#include "GfxDb.h"
#include "Picture.h"
#include "Stream.h"
#include "Texture.h"
#include "Types.h"

enum TGfxQuality { aqLow, aqMedium, aqHigh };
enum TAlphaLevel { alNone, alMask, alFull, alExclusive };

constexpr int kImageHeaderSize = 33;
// Largest texture side and total texture pixels a record of the pixel-less
// format (or a picture file) may ask for; other records are bounded by their bytes.
constexpr int kMaxTextureSide = 8192;
constexpr int64_t kMaxImagePixels = int64_t(1) << 22;
// Most textures one image may have: each is an object of its own, whatever its size.
constexpr int kMaxImageTextures = 1024;

class TGfxImage : public TGfxMultiTexture {
public:
    std::string Name = "[unnamed]";
    TGfxQuality Quality = aqHigh;
    TAlphaLevel AlphaLevel = alFull;
    int PatternsPerRow = 0;
    int PatternsPerColumn = 0;
    int PatternsPerTexture = 0;
    TPoint VisibleSize{0, 0};
    TPoint PatternSize{0, 0};
    int PatternCount = 0;

    // Fills in default pattern and visible sizes and the pattern grid; false
    // when the sizes do not fit the texture.
    bool PreparePatterns();
    bool Prepare() override;

    // Reads one image record from the stream's position.
    bool LoadFromStream(TMemoryStream& Stream);
    bool LoadFromGfxDb(const std::string& Key, TGfxDb& Archive);
    // A picture file, laid out in cells of PatternSize. ColorKey is 0x00RRGGBB;
    // with UseColorKey, pixels whose channels all lie within Tolerance of it become transparent.
    bool LoadFromFile(const std::string& FileName, bool UseColorKey = false, uint32_t ColorKey = 0, int Tolerance = 0);
    bool LoadFromBitmap(const TBitmap32& Bitmap, bool UseColorKey = false, uint32_t ColorKey = 0, int Tolerance = 0);

    bool PatternTexCoords(const TPatternDesc& Desc, int& TextureIndex, TPoint4& Coords) override;
    TPoint DrawSize() const override { return VisibleSize; }

    // Where the image record lies, so that textures whose pixels went to the
    // renderer can be read again after a device loss: the archive's file, the
    // record's key and the image's offset inside the record.
    void SetSource(const std::string& File, const std::string& Key, std::size_t Offset);
    bool Reload() override;

private:
    std::string sourceFile_, sourceKey_;
    std::size_t sourceOffset_ = 0;
    bool readPixels(TMemoryStream& Stream, int Format);
};

class TGfxImages : public TGfxDeviceSubscriber {
public:
    explicit TGfxImages(TGfxDevice* Publisher = nullptr);
    ~TGfxImages() override;

    bool MipMappping = false;

    int Count() const { return static_cast<int>(items_.size()); }
    TGfxImage* Items(int Index) const;
    TGfxImage* Add();
    int IndexOf(const TGfxImage* Image) const;
    int IndexOfName(const std::string& Name) const;
    TGfxImage* Image(const std::string& Name) const;
    void Remove(int Index);
    void RemoveAll();
    bool LoadImageFromGfxDb(const std::string& Key, TGfxDb& Archive, TAlphaLevel AlphaLevel, TGfxQuality Quality);
    // Every image record (type 1) of the archive, in archive order.
    bool LoadFromGfxDb(TGfxDb& Archive);
    bool HandleNotice(int Notice) override;

private:
    TGfxDevice* device_;
    std::vector<std::unique_ptr<TGfxImage>> items_;
};

constexpr int kRecordImage = 1;
constexpr int kRecordFont = 3;
