/*
 * Lays patterns out on texture pages and packs each page into stored pixels. WriteImageRecord
 * checks the sizes, writes the header, then reuses one page buffer for all textures, passing every
 * pixel to EncodePixel. The format table behind StoredFormat decides the bytes per pixel.
 */
#include "ImageRecord.h"

#include <algorithm>
#include <stdexcept>

#include "LittleEndian.h"
#include "GfxFormats.h"

void EncodePixel(std::vector<uint8_t>& Out, uint32_t Pixel, int Format) {
    const TStoredFormat* f = StoredFormat(Format);
    if (!f) throw std::invalid_argument("unknown stored pixel format");
    // Blue comes first because it takes the lowest bits, both in the 0xAARRGGBB source and in the
    // packed value.
    const int widths[4] = {f->Blue, f->Green, f->Red, f->Alpha};
    uint32_t raw = 0;
    int shift = 0;
    for (int c = 0; c < 4; ++c) {
        const int n = widths[c];
        if (n == 0) continue;
        // With widths 5, 6, 5, 0, a full red of 0xFF becomes 31 and lands at bit 11, giving
        // 0xF800. A channel of width 0 is skipped and leaves no gap.
        raw |= ((Pixel >> (8 * c) & 0xFF) >> (8 - n)) << shift;
        shift += n;
    }
    for (int i = 0; i < f->Bytes; ++i) Out.push_back(uint8_t(raw >> (8 * i)));
}

std::vector<uint8_t> WriteImageRecord(const ImageRecordSource& S) {
    if (!StoredFormat(S.Format)) throw std::invalid_argument("unknown stored pixel format");
    if (S.TextureWidth <= 0 || S.TextureHeight <= 0) throw std::invalid_argument("bad texture size");
    const int pw = S.PatternWidth > 0 ? S.PatternWidth : S.TextureWidth;
    const int ph = S.PatternHeight > 0 ? S.PatternHeight : S.TextureHeight;
    if (pw > S.TextureWidth || ph > S.TextureHeight) throw std::invalid_argument("pattern larger than texture");
    const int perRow = S.TextureWidth / pw;
    const int perTexture = perRow * (S.TextureHeight / ph);
    const int count = int(S.Patterns.size());
    // Rounds up: 5 patterns at 4 per texture give (5 + 3) / 4 = 2. With no patterns one blank
    // texture is still written. The size check above keeps perTexture at 1 or more, so the
    // division is sound.
    const int textures = std::max(1, (count + perTexture - 1) / perTexture);

    // Visible size 0 with a pattern size given means the whole cell.
    const int vw = S.VisibleWidth > 0 ? S.VisibleWidth : S.PatternWidth;
    const int vh = S.VisibleHeight > 0 ? S.VisibleHeight : S.PatternHeight;

    std::vector<uint8_t> out;
    Put8(out, uint32_t(S.Format));
    for (int v : {S.PatternWidth, S.PatternHeight, vw, vh, count, S.TextureWidth, S.TextureHeight, textures})
        Put32(out, uint32_t(v));

    std::vector<uint32_t> page(std::size_t(S.TextureWidth) * std::size_t(S.TextureHeight));
    for (int t = 0; t < textures; ++t) {
        // Clearing the shared page keeps pixels of the previous texture out of unused cells and
        // short patterns.
        std::fill(page.begin(), page.end(), 0u);
        for (int local = 0; local < perTexture; ++local) {
            const int index = t * perTexture + local;
            if (index >= count) break;
            const std::vector<uint32_t>& p = S.Patterns[std::size_t(index)];
            // With 4 cells per row, local 5 goes to column 1 of row 1.
            const int ox = (local % perRow) * pw, oy = (local / perRow) * ph;
            for (int y = 0; y < ph; ++y)
                for (int x = 0; x < pw; ++x) {
                    const std::size_t src = std::size_t(y) * std::size_t(pw) + std::size_t(x);
                    if (src < p.size())
                        page[std::size_t(oy + y) * std::size_t(S.TextureWidth) + std::size_t(ox + x)] = p[src];
                }
        }
        for (uint32_t px : page) EncodePixel(out, px, S.Format);
    }
    return out;
}
