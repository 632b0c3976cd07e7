/*
 * Turns a texture's straight pixels into a premultiplied copy with a pixman image and an opacity
 * bitmap laid over it, and can work the straight pixels back out. The copy hangs on the texture
 * under one shared key, so every caller here finds the same one. Comparing its version with the
 * texture's decides whether it is used as it stands or filled again by Take.
 */
#include "SoftwareTexture.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// The key the software back ends keep their copies under.
const char kSoftCopies = 0;

// Computes a * b / 255 rounded to nearest without dividing, for 8-bit factors: 200 and 128 give t
// = 25728, then (25728 + 100) >> 8 = 100.
inline uint32_t mulDiv255(uint32_t a, uint32_t b) {
    uint32_t t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}

TSoftTexture* copyOf(TGfxTexture& T) { return static_cast<TSoftTexture*>(T.CopyFor(&kSoftCopies)); }

}  // namespace

TSoftTexture::~TSoftTexture() {
    if (image_) pixman_image_unref(image_);
    std::free(texels_);
}

// With Pixels the conversion runs in place: source and target are then the same memory, which
// works because each texel is read before its own slot is written. Pixels must come from malloc,
// since this object frees them.
void TSoftTexture::Take(const TGfxTexture& T, uint32_t* Pixels) {
    const std::size_t n = std::size_t(w_) * std::size_t(h_), words = (std::size_t(w_) + 63) / 64;
    const uint32_t* src = Pixels ? Pixels : T.Pixels().data();
    if (Pixels || !texels_) {
        // The image points into texels_, so it goes before the memory does; a refresh that keeps
        // the buffer keeps the image too.
        if (image_) pixman_image_unref(image_);
        image_ = nullptr;
        std::free(texels_);
        texels_ = Pixels ? Pixels : static_cast<uint32_t*>(std::malloc(n * sizeof(uint32_t)));
    }
    opaque_.assign(words * std::size_t(h_), 0);
    for (int y = 0; y < h_; ++y) {
        const uint32_t* in = src + std::size_t(y) * std::size_t(w_);
        uint32_t* out = texels_ + std::size_t(y) * std::size_t(w_);
        uint64_t* bits = opaque_.data() + std::size_t(y) * words;
        for (int x = 0; x < w_; ++x) {
            const uint32_t p = in[x], a = p >> 24;
            if (a == 255) {
                out[x] = p;
                bits[x >> 6] |= uint64_t(1) << (x & 63);
            } else if (a == 0) {
                out[x] = 0;
            } else {
                out[x] = (a << 24) | (mulDiv255((p >> 16) & 0xFF, a) << 16) | (mulDiv255((p >> 8) & 0xFF, a) << 8) |
                         mulDiv255(p & 0xFF, a);
            }
        }
    }
    if (!image_) image_ = pixman_image_create_bits(PIXMAN_a8r8g8b8, w_, h_, texels_, w_ * 4);
    version_ = T.Version();
}

bool TSoftTexture::Opaque(int X, int Y, int W, int H) const {
    if (X < 0 || Y < 0 || W <= 0 || H <= 0 || X + W > w_ || Y + H > h_) return false;
    const std::size_t words = (std::size_t(w_) + 63) / 64;
    for (int y = Y; y < Y + H; ++y) {
        const uint64_t* row = opaque_.data() + std::size_t(y) * words;
        for (int x = X; x < X + W;) {
            const int bit = x & 63, n = std::min(64 - bit, X + W - x);
            // A shift by 64 would be undefined, hence the separate full-word case. For X = 60, W =
            // 10 the masks cover bits 60..63, then bits 0..5 of the next word.
            const uint64_t want = (n == 64 ? ~uint64_t(0) : (uint64_t(1) << n) - 1) << bit;
            if ((row[x >> 6] & want) != want) return false;
            x += n;
        }
    }
    return true;
}

bool TSoftTexture::GiveBack(uint32_t* Pixels) const {
    const std::size_t n = std::size_t(w_) * std::size_t(h_);
    for (std::size_t i = 0; i < n; ++i) {
        const uint32_t p = texels_[i], a = p >> 24;
        if (a == 255 || a == 0) {
            Pixels[i] = p;
            continue;
        }
        // Rounding loses a little: at alpha 128 a straight 200 is stored as 100 and comes back as
        // 199.
        auto un = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
        Pixels[i] = (a << 24) | (un((p >> 16) & 0xFF) << 16) | (un((p >> 8) & 0xFF) << 8) | un(p & 0xFF);
    }
    return true;
}

TSoftTexture* SoftCopyOf(TGfxTexture& T) {
    TSoftTexture* c = copyOf(T);
    // Without pixels to refresh from, even an outdated copy is returned.
    if (c && (c->Version() == T.Version() || !T.HasPixels())) return c;
    if (!T.HasPixels() || T.Width() == 0 || T.Height() == 0) return nullptr;
    if (!c) {
        auto made = std::make_unique<TSoftTexture>(T);
        c = made.get();
        T.KeepCopy(&kSoftCopies, std::move(made));
    }
    c->Take(T);
    return c;
}

bool SoftOpaque(TGfxTexture& T, int X, int Y, int W, int H) {
    const TSoftTexture* c = SoftCopyOf(T);
    return c && c->Opaque(X, Y, W, H);
}

void MoveIntoSoftCopy(TGfxTexture& T) {
    if (!T.HasPixels() || T.Width() == 0 || T.Height() == 0) return;
    TSoftTexture* c = copyOf(T);
    // The copy is already current, so the pixels are dropped without converting them again.
    if (c && c->Version() == T.Version()) return T.FreePixels();
    uint32_t* pixels = T.TakePixels();
    if (!pixels) return;  // a texture written again after its pixels were freed keeps them
    if (!c) {
        auto made = std::make_unique<TSoftTexture>(T);
        c = made.get();
        T.KeepCopy(&kSoftCopies, std::move(made));
    }
    c->Take(T, pixels);
}
