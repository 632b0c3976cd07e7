#include "GfxFonts.h"

// Placeholder until the font reader lands.
bool TGfxFont::LoadFromGfxDb(const std::string&, TGfxDb&, TAlphaLevel, TGfxQuality) { return false; }
void TGfxFont::TextOutEx(const std::string&, double, double, uint32_t, uint32_t, int) {}
void TGfxFont::TextOut(const std::string& Text, double X, double Y, uint32_t Color) {
    TextOutEx(Text, X, Y, Color, Color, fxBlend);
}
double TGfxFont::TextWidth(const std::string&) const { return 0; }
double TGfxFont::TextHeight(const std::string&) const { return 0; }

TGfxFonts::TGfxFonts(TGfxDevice* Publisher) : device_(Publisher) {
    if (device_) device_->Subscribe(this);
}
TGfxFonts::~TGfxFonts() {
    if (device_) device_->Unsubscribe(this);
}
TGfxFont* TGfxFonts::Items(int Index) const {
    return Index >= 0 && Index < Count() ? items_[static_cast<std::size_t>(Index)].get() : nullptr;
}
TGfxFont* TGfxFonts::Add() {
    items_.push_back(std::make_unique<TGfxFont>(this));
    return items_.back().get();
}
int TGfxFonts::IndexOfName(const std::string& Name) const {
    for (int i = 0; i < Count(); ++i)
        if (SameText(items_[static_cast<std::size_t>(i)]->Name, Name)) return i;
    return -1;
}
TGfxFont* TGfxFonts::Font(const std::string& Name) const { return Items(IndexOfName(Name)); }
void TGfxFonts::RemoveAll() { items_.clear(); }
bool TGfxFonts::LoadFromGfxDb(TGfxDb& Archive) { return Archive.EnsureOpen(); }
bool TGfxFonts::HandleNotice(int Notice) {
    if (Notice == msgDeviceFinalize) RemoveAll();
    return true;
}
