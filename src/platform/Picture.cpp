#include "Picture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>

#include "Shell.h"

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

// The largest width and height of the logical screen and of every image
// descriptor. The blocks are walked to the trailer or the end of the bytes,
// each step moving forward, so the walk ends within the file.
bool gifSize(const std::vector<unsigned char>& B, int& W, int& H) {
    if (B.size() < 13) return false;
    uint32_t w = le16(&B[6]), h = le16(&B[8]);
    const auto colourTable = [](unsigned char Flags) {
        return Flags & 0x80 ? std::size_t(3) << ((Flags & 7) + 1) : std::size_t(0);
    };
    std::size_t p = 13 + colourTable(B[10]);
    // Sub-blocks up to their empty terminator; false at the end of the bytes.
    const auto skipSubBlocks = [&] {
        while (p < B.size()) {
            const std::size_t n = B[p++];
            if (n == 0) return true;
            p += n;
        }
        return false;
    };
    while (p < B.size()) {
        const unsigned char introducer = B[p++];
        if (introducer == 0x3B) break;
        if (introducer == 0x21) {
            ++p;  // the extension's label
            if (!skipSubBlocks()) break;
            continue;
        }
        // A decoder skips stray bytes and would find a descriptor further on: refused.
        if (introducer != 0x2C || p + 9 > B.size()) return false;
        w = std::max(w, le16(&B[p + 4]));
        h = std::max(h, le16(&B[p + 6]));
        p += 9 + colourTable(B[p + 8]) + 1;  // the descriptor, its colour table, the code size
        if (!skipSubBlocks()) break;
    }
    W = int(w);
    H = int(h);
    return true;
}

enum class TPictureKind { None, Png, Jpeg, Gif, Bmp };

// The format by the leading bytes and the size its header gives.
TPictureKind pictureHeader(const std::vector<unsigned char>& B, int& Width, int& Height) {
    static const unsigned char png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (B.size() >= 24 && std::memcmp(B.data(), png, 8) == 0 && std::memcmp(B.data() + 12, "IHDR", 4) == 0) {
        const uint32_t w = be32(&B[16]), h = be32(&B[20]);
        if (w > INT32_MAX || h > INT32_MAX) return TPictureKind::None;
        Width = int(w);
        Height = int(h);
        return TPictureKind::Png;
    }
    if (B.size() >= 4 && B[0] == 0xFF && B[1] == 0xD8)
        return jpegSize(B, Width, Height) ? TPictureKind::Jpeg : TPictureKind::None;
    if (B.size() >= 6 && (std::memcmp(B.data(), "GIF87a", 6) == 0 || std::memcmp(B.data(), "GIF89a", 6) == 0))
        return gifSize(B, Width, Height) ? TPictureKind::Gif : TPictureKind::None;
    if (B.size() >= 26 && B[0] == 'B' && B[1] == 'M') {
        // The oldest header holds 16-bit sizes, the later ones 32-bit sizes.
        if (le32(&B[14]) == 12) {
            Width = int(le16(&B[18]));
            Height = int(le16(&B[20]));
            return TPictureKind::Bmp;
        }
        const int32_t w = le32(&B[18]), h = le32(&B[22]);
        // A negative height is a top-down bitmap.
        if (w == INT32_MIN || h == INT32_MIN) return TPictureKind::None;
        Width = w < 0 ? -w : w;
        Height = h < 0 ? -h : h;
        return TPictureKind::Bmp;
    }
    return TPictureKind::None;
}

}  // namespace

bool PictureHeaderSize(const std::vector<unsigned char>& B, int& Width, int& Height) {
    return pictureHeader(B, Width, Height) != TPictureKind::None;
}

bool LoadPictureFile(const std::string& FileName, TBitmap32& Out) {
    Out = TBitmap32{};
    std::vector<unsigned char> bytes;
    if (!ReadWholeFile(FileName, bytes, kMaxPictureFileBytes) || bytes.empty()) return false;
    // Only the formats whose header tells the size are decoded, each by its own
    // loader, and only when that size fits.
    int hw = 0, hh = 0;
    const TPictureKind kind = pictureHeader(bytes, hw, hh);
    if (kind == TPictureKind::None || !fits(hw, hh)) return false;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    if (!rw) return false;
    SDL_Surface* loaded = kind == TPictureKind::Png    ? IMG_LoadPNG_RW(rw)
                          : kind == TPictureKind::Jpeg ? IMG_LoadJPG_RW(rw)
                          : kind == TPictureKind::Gif  ? IMG_LoadGIF_RW(rw)
                                                       : IMG_LoadBMP_RW(rw);
    SDL_RWclose(rw);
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
