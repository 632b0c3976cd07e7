#include "GfxImages.h"

// Placeholder until the image reader lands.
bool TGfxImage::PatternTexCoords(const TPatternDesc&, int&, TPoint4&) { return false; }

TGfxImages::TGfxImages(TGfxDevice* Publisher) : device_(Publisher) {
    if (device_) device_->Subscribe(this);
}
TGfxImages::~TGfxImages() {
    if (device_) device_->Unsubscribe(this);
}
TGfxImage* TGfxImages::Items(int Index) const {
    return Index >= 0 && Index < Count() ? items_[static_cast<std::size_t>(Index)].get() : nullptr;
}
TGfxImage* TGfxImages::Add() {
    items_.push_back(std::make_unique<TGfxImage>());
    items_.back()->MipMapping = MipMappping;
    return items_.back().get();
}
int TGfxImages::IndexOf(const TGfxImage* Image) const {
    for (int i = 0; i < Count(); ++i)
        if (items_[static_cast<std::size_t>(i)].get() == Image) return i;
    return -1;
}
int TGfxImages::IndexOfName(const std::string& Name) const {
    for (int i = 0; i < Count(); ++i)
        if (SameText(items_[static_cast<std::size_t>(i)]->Name, Name)) return i;
    return -1;
}
TGfxImage* TGfxImages::Image(const std::string& Name) const { return Items(IndexOfName(Name)); }
void TGfxImages::Remove(int Index) {
    if (Index >= 0 && Index < Count()) items_.erase(items_.begin() + Index);
}
void TGfxImages::RemoveAll() { items_.clear(); }
bool TGfxImages::LoadFromGfxDb(TGfxDb& Archive) { return Archive.EnsureOpen(); }
bool TGfxImages::HandleNotice(int Notice) {
    if (Notice == msgDeviceFinalize) RemoveAll();
    return true;
}
