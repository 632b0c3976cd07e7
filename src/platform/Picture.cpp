#include "Picture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "FileAccess.h"

namespace {

uint32_t be16(const unsigned char* p) { return uint32_t(p[0]) << 8 | p[1]; }
uint32_t be32(const unsigned char* p) { return be16(p) << 16 | be16(p + 2); }
uint32_t le16(const unsigned char* p) { return uint32_t(p[1]) << 8 | p[0]; }
int32_t le32(const unsigned char* p) { return int32_t(le16(p + 2) << 16 | le16(p)); }

bool fits(int64_t W, int64_t H) { return W > 0 && H > 0 && W <= kMaxPictureWidth && H <= kMaxPictureHeight; }

// The frame size of the first start-of-frame marker.
bool jpegSize(const std::vector<unsigned char>& B, int& W, int& H) {
    std::size_t p = 2;
    while (p + 4 <= B.size()) {
        if (B[p] != 0xFF) return false;
        const unsigned char m = B[p + 1];
        if (m == 0xFF) {
            ++p;
            continue;
        }
        if (m == 0xD8 || m == 0x01 || (m >= 0xD0 && m <= 0xD7)) {
            p += 2;
            continue;
        }
        const std::size_t len = be16(&B[p + 2]);
        if (len < 2) return false;
        if (m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC) {
            if (p + 9 > B.size()) return false;
            H = int(be16(&B[p + 5]));
            W = int(be16(&B[p + 7]));
            return true;
        }
        p += 2 + len;
    }
    return false;
}

}  // namespace

bool PictureHeaderSize(const std::vector<unsigned char>& B, int& Width, int& Height) {
    static const unsigned char png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (B.size() >= 24 && std::memcmp(B.data(), png, 8) == 0 && std::memcmp(B.data() + 12, "IHDR", 4) == 0) {
        const uint32_t w = be32(&B[16]), h = be32(&B[20]);
        if (w > INT32_MAX || h > INT32_MAX) return false;
        Width = int(w);
        Height = int(h);
        return true;
    }
    if (B.size() >= 4 && B[0] == 0xFF && B[1] == 0xD8) return jpegSize(B, Width, Height);
    if (B.size() >= 10 && (std::memcmp(B.data(), "GIF87a", 6) == 0 || std::memcmp(B.data(), "GIF89a", 6) == 0)) {
        Width = int(le16(&B[6]));
        Height = int(le16(&B[8]));
        return true;
    }
    if (B.size() >= 26 && B[0] == 'B' && B[1] == 'M') {
        const int32_t w = le32(&B[18]), h = le32(&B[22]);
        // A negative height is a top-down bitmap.
        if (w == INT32_MIN || h == INT32_MIN) return false;
        Width = w < 0 ? -w : w;
        Height = h < 0 ? -h : h;
        return true;
    }
    return false;
}

bool LoadPictureFile(const std::string& FileName, TBitmap32& Out) {
    Out = TBitmap32{};
    std::vector<unsigned char> bytes;
    if (!ReadWholeFile(FileName, bytes, kMaxPictureFileBytes) || bytes.empty()) return false;
    // Refused before decoding when the header tells the size.
    int hw = 0, hh = 0;
    if (PictureHeaderSize(bytes, hw, hh) && !fits(hw, hh)) return false;
    SDL_Surface* loaded = IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1);
    if (!loaded) return false;
    if (!fits(loaded->w, loaded->h)) {
        SDL_FreeSurface(loaded);
        return false;
    }
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!s) return false;
    bool ok = s->w > 0 && s->h > 0 && SDL_LockSurface(s) == 0;
    if (ok) {
        Out.Width = s->w;
        Out.Height = s->h;
        Out.Pixels.resize(std::size_t(s->w) * std::size_t(s->h));
        for (int y = 0; y < s->h; ++y)
            std::memcpy(Out.Pixels.data() + std::size_t(y) * std::size_t(s->w),
                        static_cast<const uint8_t*>(s->pixels) + std::size_t(y) * std::size_t(s->pitch),
                        std::size_t(s->w) * 4);
        SDL_UnlockSurface(s);
    }
    SDL_FreeSurface(s);
    return ok;
}
