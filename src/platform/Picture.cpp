#include "Picture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "FileAccess.h"

namespace {

// These four readers build numbers byte by byte, so neither alignment nor the host's byte order
// matters. They do not check bounds: the caller must know that the bytes are there.
uint32_t be16(const unsigned char* p) { return uint32_t(p[0]) << 8 | p[1]; }
uint32_t be32(const unsigned char* p) { return be16(p) << 16 | be16(p + 2); }
uint32_t le16(const unsigned char* p) { return uint32_t(p[1]) << 8 | p[0]; }
int32_t le32(const unsigned char* p) { return int32_t(le16(p + 2) << 16 | le16(p)); }

bool fits(int64_t W, int64_t H) { return W > 0 && H > 0 && W <= kMaxPictureWidth && H <= kMaxPictureHeight; }

// The frame size of the first start-of-frame marker.
bool jpegSize(const std::vector<unsigned char>& B, int& W, int& H) {
    // The caller has already matched the two bytes of the start marker.
    std::size_t p = 2;
    while (p + 4 <= B.size()) {
        if (B[p] != 0xFF) return false;
        const unsigned char m = B[p + 1];
        // Extra 0xFF bytes may fill the space before a marker: step over one and look again.
        if (m == 0xFF) {
            ++p;
            continue;
        }
        // These markers stand alone, with no length after them.
        if (m == 0xD8 || m == 0x01 || (m >= 0xD0 && m <= 0xD7)) {
            p += 2;
            continue;
        }
        // The length counts its own two bytes but not the marker. A segment at 2 with length 16
        // puts the next marker at 2 + 2 + 16 = 20.
        const std::size_t len = be16(&B[p + 2]);
        if (len < 2) return false;
        // C4, C8 and CC lie in the range of frame markers but do not start a frame.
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

// What the block walk of a GIF finds: the largest width and height of the
// logical screen and of every frame, and where the first frame is.
struct TGifWalk {
    uint32_t W = 0, H = 0;
    bool HasFrame = false;
    uint32_t FrameW = 0, FrameH = 0;
    bool Interlaced = false;
    std::size_t Colours = 0, ColourTable = 0;  // entries, offset of the first
    int Transparent = -1;
    unsigned CodeSize = 0;
    std::size_t Data = 0;  // offset of the first frame's first sub-block
};

// The blocks are walked to the trailer or the end of the bytes, each step
// moving forward, so the walk ends within the file.
bool walkGif(const std::vector<unsigned char>& B, TGifWalk& G) {
    if (B.size() < 13) return false;
    G.W = le16(&B[6]);
    G.H = le16(&B[8]);
    const auto colours = [](unsigned char Flags) { return Flags & 0x80 ? std::size_t(2) << (Flags & 7) : 0; };
    std::size_t globalColours = colours(B[10]), p = 13 + 3 * globalColours;
    int transparent = -1;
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
            // A graphic control extension may name the next frame's transparent colour.
            if (p + 6 <= B.size() && B[p] == 0xF9 && B[p + 1] == 4) transparent = B[p + 2] & 1 ? B[p + 5] : -1;
            ++p;  // the extension's label
            if (!skipSubBlocks()) break;
            continue;
        }
        // A decoder skips stray bytes and would find a descriptor further on: refused.
        if (introducer != 0x2C || p + 9 > B.size()) return false;
        const uint32_t w = le16(&B[p + 4]), h = le16(&B[p + 6]);
        const unsigned char flags = B[p + 8];
        G.W = std::max(G.W, w);
        G.H = std::max(G.H, h);
        const std::size_t localColours = colours(flags);
        if (!G.HasFrame) {
            G.HasFrame = true;
            G.FrameW = w;
            G.FrameH = h;
            G.Interlaced = flags & 0x40;
            G.Colours = localColours ? localColours : globalColours;
            G.ColourTable = localColours ? p + 9 : 13;
            G.Transparent = transparent;
            G.CodeSize = p + 9 + 3 * localColours < B.size() ? B[p + 9 + 3 * localColours] : 0;
            G.Data = p + 10 + 3 * localColours;
        }
        transparent = -1;
        p += 10 + 3 * localColours;  // the descriptor, its colour table, the code size
        if (!skipSubBlocks()) break;
    }
    return true;
}

// The first frame of a GIF at its own size, its transparent colour of alpha 0; the
// codes are checked as they come, and pixels past the end of the codes stay
// clear. False when there is no frame, no colour table or no valid code size.
bool decodeGif(const std::vector<unsigned char>& B, const TGifWalk& G, TBitmap32& Out) {
    if (!G.HasFrame || G.Colours == 0 || G.CodeSize < 1 || G.CodeSize > 8 || G.ColourTable + 3 * G.Colours > B.size())
        return false;
    const std::size_t w = G.FrameW, h = G.FrameH, total = w * h;
    if (total == 0) return false;
    Out.Width = int(w);
    Out.Height = int(h);
    Out.Pixels.assign(total, 0);
    // Colours past the table are black.
    uint32_t palette[256];
    std::fill(palette, palette + 256, 0xFF000000u);
    for (std::size_t i = 0; i < G.Colours; ++i) {
        const unsigned char* c = &B[G.ColourTable + 3 * i];
        palette[i] = 0xFF000000u | uint32_t(c[0]) << 16 | uint32_t(c[1]) << 8 | c[2];
    }
    if (G.Transparent >= 0) palette[G.Transparent] &= 0x00FFFFFFu;
    // Output row y of the frame is file row rowOf(y) when interlaced: every
    // 8th row from 0, every 8th from 4, every 4th from 2, every 2nd from 1.
    std::vector<std::size_t> rows(h);
    if (G.Interlaced) {
        std::size_t r = 0;
        for (const auto& [from, step] : {std::pair<std::size_t, std::size_t>{0, 8}, {4, 8}, {2, 4}, {1, 2}})
            for (std::size_t y = from; y < h; y += step) rows[r++] = y;
    } else {
        for (std::size_t y = 0; y < h; ++y) rows[y] = y;
    }
    std::size_t written = 0;
    const auto put = [&](unsigned char Index) {
        if (written >= total) return;
        Out.Pixels[rows[written / w] * w + written % w] = palette[Index];
        ++written;
    };

    const unsigned clear = 1u << G.CodeSize, end = clear + 1;
    uint16_t prefix[4096];
    unsigned char suffix[4096], first[4096];
    for (unsigned c = 0; c < clear; ++c) {
        prefix[c] = 0;
        suffix[c] = first[c] = static_cast<unsigned char>(c);
    }
    unsigned char stack[4096];
    unsigned size = G.CodeSize + 1, next = clear + 2;
    int prev = -1;
    uint32_t bits = 0;
    unsigned held = 0;
    std::size_t p = G.Data, left = 0;  // bytes left in the current sub-block
    while (written < total) {
        while (held < size) {
            if (left == 0) {
                if (p >= B.size() || B[p] == 0) return true;
                left = B[p++];
            }
            if (p >= B.size()) return true;
            bits |= uint32_t(B[p++]) << held;
            held += 8;
            --left;
        }
        const unsigned code = bits & ((1u << size) - 1);
        bits >>= size;
        held -= size;
        if (code == clear) {
            size = G.CodeSize + 1;
            next = clear + 2;
            prev = -1;
            continue;
        }
        if (code == end) break;
        unsigned string;
        if (prev < 0) {
            if (code >= clear) break;  // no string to refer to yet
            put(static_cast<unsigned char>(code));
            prev = int(code);
            continue;
        }
        if (code < next) {
            string = code;
        } else if (code == next && next < 4096) {
            string = unsigned(prev);  // the previous string and its own first colour
        } else {
            break;
        }
        if (next < 4096) {
            prefix[next] = uint16_t(prev);
            suffix[next] = first[string];
            first[next] = first[prev];
            if (code == next) string = next;
            if (++next == 1u << size && size < 12) ++size;
        }
        std::size_t n = 0;
        for (unsigned c = string; c >= clear && n < 4096; c = prefix[c]) stack[n++] = suffix[c];
        put(first[string]);
        while (n > 0) put(stack[--n]);
        prev = int(code);
    }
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
    if (B.size() >= 6 && (std::memcmp(B.data(), "GIF87a", 6) == 0 || std::memcmp(B.data(), "GIF89a", 6) == 0)) {
        TGifWalk g;
        if (!walkGif(B, g)) return TPictureKind::None;
        Width = int(g.W);
        Height = int(g.H);
        return TPictureKind::Gif;
    }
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
    // The library's GIF decoder is not safe on damaged codes: decoded here.
    if (kind == TPictureKind::Gif) {
        TGifWalk g;
        if (walkGif(bytes, g) && decodeGif(bytes, g, Out)) return true;
        Out = TBitmap32{};
        return false;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    if (!rw) return false;
    SDL_Surface* loaded = kind == TPictureKind::Png    ? IMG_LoadPNG_RW(rw)
                          : kind == TPictureKind::Jpeg ? IMG_LoadJPG_RW(rw)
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
