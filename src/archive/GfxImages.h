// Images (sets of equal-sized patterns in square textures) and the image collection.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Device.h"
#include "GfxDb.h"
#include "Texture.h"
#include "Types.h"

enum TGfxQuality { aqLow, aqMedium, aqHigh };
enum TAlphaLevel { alNone, alMask, alFull, alExclusive };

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

    bool PatternTexCoords(const TPatternDesc& Desc, int& TextureIndex, TPoint4& Coords) override;
    TPoint DrawSize() const override { return VisibleSize; }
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
    bool LoadFromGfxDb(TGfxDb& Archive);
    bool HandleNotice(int Notice) override;

private:
    TGfxDevice* device_;
    std::vector<std::unique_ptr<TGfxImage>> items_;
};
