#include "Texture.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <unordered_set>
#include <utility>

// Versions are unique across all textures, so that a texture and its version name
// one content even after another texture took over the memory of a freed one.
static uint64_t nextVersion() {
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

// The textures that keep a back end's copy, so that a back end going away can take its copies back first.
static std::unordered_set<TGfxTexture*>& withCopies() {
    static std::unordered_set<TGfxTexture*> set;
    return set;
}

void DropCopiesOf(const void* Owner) {
    const std::vector<TGfxTexture*> all(withCopies().begin(), withCopies().end());
    for (TGfxTexture* t : all) t->KeepCopy(Owner, nullptr);
}

TGfxTexture::TGfxTexture(int Width, int Height)
    : width_(Width > 0 ? Width : 0), height_(Height > 0 ? Height : 0), version_(nextVersion()) {}

TGfxTexture::~TGfxTexture() {
    DropCopies();
    std::free(bits_);
}

TTextureCopy* TGfxTexture::CopyFor(const void* Owner) const {
    for (const auto& [owner, copy] : copies_)
        if (owner == Owner) return copy.get();
    return nullptr;
}

// A null Copy drops Owner's.
void TGfxTexture::KeepCopy(const void* Owner, std::unique_ptr<TTextureCopy> Copy) {
    auto it = std::find_if(copies_.begin(), copies_.end(), [&](const auto& c) { return c.first == Owner; });
    if (it != copies_.end()) {
        if (Copy) {
            it->second = std::move(Copy);
            return;
        }
        copies_.erase(it);
    } else if (Copy) {
        copies_.emplace_back(Owner, std::move(Copy));
    }
    if (copies_.empty()) withCopies().erase(this);
    else withCopies().insert(this);
}

void TGfxTexture::DropCopies() {
    copies_.clear();
    withCopies().erase(this);
}

void TGfxTexture::FreePixels() { std::free(TakePixels()); }

uint32_t* TGfxTexture::TakePixels() {
    if (!bits_ || rewritten_) return nullptr;
    freed_ = true;
    return std::exchange(bits_, nullptr);
}

uint32_t* TGfxTexture::Lock(int& Pitch) {
    Pitch = width_;
    if (!bits_) {
        const std::size_t n = std::size_t(width_) * std::size_t(height_);
        bits_ = static_cast<uint32_t*>(std::calloc(n ? n : 1, sizeof(uint32_t)));
        if (bits_ && freed_) {
            // Written again after a copy took the pixels: they come back from it, and stay.
            for (const auto& c : copies_)
                if (c.second->GiveBack(bits_)) break;
            rewritten_ = true;
        }
    }
    return bits_;
}

void TGfxTexture::Unlock() { version_ = nextVersion(); }

std::span<const uint32_t> TGfxTexture::Pixels() const {
    if (!bits_) return {};
    return {bits_, std::size_t(width_) * std::size_t(height_)};
}

TGfxMultiTexture::~TGfxMultiTexture() = default;

bool TGfxMultiTexture::CreateTextures() {
    ReleaseTextures();
    // Prepare runs before the checks, so an override can still set the size and count.
    if (!Prepare()) return false;
    if (TextureWidth <= 0 || TextureHeight <= 0 || TextureCount < 0) return false;
    for (int i = 0; i < TextureCount; ++i) textures_.push_back(std::make_unique<TGfxTexture>(TextureWidth, TextureHeight));
    state_ = tsReady;
    return true;
}

void TGfxMultiTexture::ReleaseTextures() {
    textures_.clear();
    state_ = tsNone;
}

void TGfxMultiTexture::LoseTextures() {
    if (state_ != tsReady) return;
    for (auto& t : textures_) t->DropCopies();
    state_ = tsLost;
}

void TGfxMultiTexture::RestoreTextures() {
    if (state_ != tsLost) return;
    bool complete = true;
    for (auto& t : textures_) complete = complete && t->HasPixels();
    // A Reload that returns true must have set the state itself, as CreateTextures does; otherwise
    // it stays tsLost.
    if (complete || !Reload()) state_ = tsReady;
}

TGfxTexture* TGfxMultiTexture::Texture(int Index) {
    if (Index < 0 || Index >= static_cast<int>(textures_.size())) return nullptr;
    return textures_[static_cast<std::size_t>(Index)].get();
}
