// Bitmap fonts and the font collection.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Canvas.h"
#include "Device.h"
#include "GfxDb.h"
#include "GfxImages.h"

class TGfxFonts;

class TGfxFont {
public:
    explicit TGfxFont(TGfxFonts* Owner) : Owner(Owner) {}
    TGfxFonts* Owner;
    std::string Name;
    bool Loaded = false;
    double Scale = 1.0;

    bool LoadFromGfxDb(const std::string& Key, TGfxDb& Archive, TAlphaLevel AlphaLevel, TGfxQuality Quality);
    void TextOutEx(const std::string& Text, double X, double Y, uint32_t TopColor, uint32_t BottomColor, int DrawFx);
    void TextOut(const std::string& Text, double X, double Y, uint32_t Color);
    double TextWidth(const std::string& Text) const;
    double TextHeight(const std::string& Text) const;
};

class TGfxFonts : public TGfxDeviceSubscriber {
public:
    explicit TGfxFonts(TGfxDevice* Publisher = nullptr);
    ~TGfxFonts() override;

    TGfxCanvas* Canvas = nullptr;

    int Count() const { return static_cast<int>(items_.size()); }
    TGfxFont* Items(int Index) const;
    TGfxFont* Add();
    int IndexOfName(const std::string& Name) const;
    TGfxFont* Font(const std::string& Name) const;
    void RemoveAll();
    bool LoadFromGfxDb(TGfxDb& Archive);
    bool HandleNotice(int Notice) override;

private:
    TGfxDevice* device_;
    std::vector<std::unique_ptr<TGfxFont>> items_;
    int nameCounter_ = 0;
};
