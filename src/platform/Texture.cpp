#include "Texture.h"

#include <pixman.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <unordered_set>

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
    dropImage();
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

void TGfxTexture::FreePixels() {
    dropImage();
    std::free(bits_);
    bits_ = nullptr;
    premultiplied_ = false;
    opaque_.clear();
    read_.clear();
    read_.shrink_to_fit();
}

void TGfxTexture::dropImage() {
    if (image_) pixman_image_unref(image_);
    image_ = nullptr;
}

uint32_t* TGfxTexture::Lock(int& Pitch) {
    Pitch = width_;
    if (!bits_) {
        const std::size_t n = std::size_t(width_) * std::size_t(height_);
        bits_ = static_cast<uint32_t*>(std::calloc(n ? n : 1, sizeof(uint32_t)));
        premultiplied_ = false;
    }
    // Taken back from the software back end: straight again for the writer.
    if (premultiplied_) {
        unpremultiplyInto(bits_);
        premultiplied_ = false;
    }
    return bits_;
}

void TGfxTexture::Unlock() {
    version_ = nextVersion();
    opaque_.clear();
    read_.clear();
    read_.shrink_to_fit();
}

std::span<const uint32_t> TGfxTexture::Pixels() const {
    if (!bits_) return {};
    const std::size_t n = std::size_t(width_) * std::size_t(height_);
    if (!premultiplied_) return {bits_, n};
    // The store is the software back end's drawing copy: straight values
    // worked out from it, which leaves it as it is.
    if (read_.size() != n || readVersion_ != version_) {
        read_.resize(n);
        unpremultiplyInto(read_.data());
        readVersion_ = version_;
    }
    return {read_.data(), n};
}

static inline uint32_t mulDiv255(uint32_t a, uint32_t b) {
    uint32_t t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}

void TGfxTexture::premultiply() {
    if (!bits_ || premultiplied_) return;
    const std::size_t n = std::size_t(width_) * std::size_t(height_);
    for (std::size_t i = 0; i < n; ++i) {
        uint32_t p = bits_[i];
        uint32_t a = p >> 24;
        if (a == 255) continue;
        if (a == 0) {
            bits_[i] = 0;
            continue;
        }
        bits_[i] = (a << 24) | (mulDiv255((p >> 16) & 0xFF, a) << 16) | (mulDiv255((p >> 8) & 0xFF, a) << 8) |
                   mulDiv255(p & 0xFF, a);
    }
    premultiplied_ = true;
}

// Straight alpha from the premultiplied store; translucent pixels come back within rounding.
void TGfxTexture::unpremultiplyInto(uint32_t* Out) const {
    const std::size_t n = std::size_t(width_) * std::size_t(height_);
    for (std::size_t i = 0; i < n; ++i) {
        uint32_t p = bits_[i];
        uint32_t a = p >> 24;
        if (a == 255 || a == 0) {
            Out[i] = p;
            continue;
        }
        auto un = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
        Out[i] = (a << 24) | (un((p >> 16) & 0xFF) << 16) | (un((p >> 8) & 0xFF) << 8) | un(p & 0xFF);
    }
}

pixman_image_t* TGfxTexture::Image() {
    if (!bits_ || width_ == 0 || height_ == 0) return nullptr;
    premultiply();
    if (!image_) image_ = pixman_image_create_bits(PIXMAN_a8r8g8b8, width_, height_, bits_, width_ * 4);
    return image_;
}

bool TGfxTexture::Opaque(int X, int Y, int W, int H) {
    if (!bits_) return false;
    if (X < 0 || Y < 0 || W <= 0 || H <= 0 || X + W > width_ || Y + H > height_) return false;
    // One bit per texel, set for the opaque ones, made on first use after each change.
    const std::size_t words = (std::size_t(width_) + 63) / 64;
    if (opaque_.empty()) {
        opaque_.assign(words * std::size_t(height_), 0);
        for (int y = 0; y < height_; ++y) {
            const uint32_t* row = bits_ + std::size_t(y) * std::size_t(width_);
            uint64_t* out = opaque_.data() + std::size_t(y) * words;
            for (int x = 0; x < width_; ++x)
                if (row[x] >> 24 == 255) out[x >> 6] |= uint64_t(1) << (x & 63);
        }
    }
    for (int y = Y; y < Y + H; ++y) {
        const uint64_t* row = opaque_.data() + std::size_t(y) * words;
        for (int x = X; x < X + W;) {
            const int bit = x & 63, n = std::min(64 - bit, X + W - x);
            const uint64_t want = (n == 64 ? ~uint64_t(0) : (uint64_t(1) << n) - 1) << bit;
            if ((row[x >> 6] & want) != want) return false;
            x += n;
        }
    }
    return true;
}

TGfxMultiTexture::~TGfxMultiTexture() = default;

bool TGfxMultiTexture::CreateTextures() {
    ReleaseTextures();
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
    if (complete || !Reload()) state_ = tsReady;
}

TGfxTexture* TGfxMultiTexture::Texture(int Index) {
    if (Index < 0 || Index >= static_cast<int>(textures_.size())) return nullptr;
    return textures_[static_cast<std::size_t>(Index)].get();
}
