/*
 * Draws every image as a labelled block of its patterns, stacks the blocks down one sheet and
 * writes it as a PNG. The work takes two passes: BlockHeight adds up the space, then WriteSheetPng
 * places the same blocks, so the layout arithmetic in both must stay equal. Both passes take their
 * scale from ShownScale, which reads the shared gZoom; it is therefore set before anything else,
 * and two sheets cannot be drawn at the same time.
 */
#include "Sheet.h"

#include <cairo.h>

#include <algorithm>
#include <cstring>

namespace {

double gZoom = 0;

// A zoom above zero applies to every image. Otherwise the longer side decides: 24 is shown at 3,
// 48 at 2, 399 at 1 and 400 at 0.5.
double ShownScale(const SheetImage& I) {
    if (gZoom > 0) return gZoom;
    int big = std::max(I.Width, I.Height);
    if (big <= 24) return 3;
    if (big <= 48) return 2;
    if (big >= 400) return 0.5;
    return 1;
}

// Cairo wants colours premultiplied by alpha, so each channel is scaled and rounded: 200 at alpha
// 128 becomes 100. The caller owns the surface and must destroy it.
cairo_surface_t* PatternSurface(const SheetImage& I, const std::vector<uint32_t>& P) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, I.Width, I.Height);
    cairo_surface_flush(s);
    uint8_t* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < I.Height; ++y)
        for (int x = 0; x < I.Width; ++x) {
            uint32_t p = P[static_cast<size_t>(y) * I.Width + x];
            uint32_t a = p >> 24;
            auto pm = [a](uint32_t c) { return (c * a + 127) / 255; };
            uint32_t q = (a << 24) | (pm((p >> 16) & 255) << 16) | (pm((p >> 8) & 255) << 8) | pm(p & 255);
            // Rows are found by cairo's stride, which may be longer than the pixels need.
            std::memcpy(data + static_cast<size_t>(y) * stride + x * 4, &q, 4);
        }
    cairo_surface_mark_dirty(s);
    return s;
}

const int kLabel = 18, kGap = 6, kMargin = 10;

// Height of one image's block, patterns wrapped at the sheet width.
int BlockHeight(const SheetImage& I, int SheetWidth) {
    double s = ShownScale(I);
    int cw = static_cast<int>(I.Width * s) + kGap, ch = static_cast<int>(I.Height * s) + kGap;
    // Here cw already includes the gap. A 24 pixel image at scale 3 takes 78, so a sheet of 1600
    // fits 1580 / 78 = 20 per row, and 45 patterns need 3 rows. An image wider than the sheet
    // still gets one per row, which also keeps the next division from being by zero.
    int perRow = std::max(1, (SheetWidth - 2 * kMargin) / cw);
    int rows = (static_cast<int>(I.Patterns.size()) + perRow - 1) / perRow;
    return kLabel + rows * ch + kGap;
}

}  // namespace

bool WriteSheetPng(const std::vector<SheetImage>& Images, const std::string& Path, int SheetWidth, double Zoom) {
    gZoom = Zoom;
    int height = kMargin;
    for (const SheetImage& I : Images) height += BlockHeight(I, SheetWidth);
    // Cairo image surfaces end at 32767 pixels a side, so a longer sheet is cut off at the bottom.
    height = std::min(height + kMargin, 32000);
    cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, SheetWidth, height);
    cairo_t* cr = cairo_create(sheet);
    cairo_set_source_rgb(cr, 0.22, 0.24, 0.27);
    cairo_paint(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 12);

    int y = kMargin;
    for (const SheetImage& I : Images) {
        double s = ShownScale(I);
        int cw = static_cast<int>(I.Width * s), ch = static_cast<int>(I.Height * s);
        int perRow = std::max(1, (SheetWidth - 2 * kMargin) / (cw + kGap));
        std::string label = I.Name + "   " + std::to_string(I.Patterns.size()) + " x " + std::to_string(I.Width) +
                            "x" + std::to_string(I.Height);
        if (s != 1) label += "   (shown x" + (s < 1 ? std::string("0.5") : std::to_string(static_cast<int>(s))) + ")";
        cairo_set_source_rgb(cr, 1, 0.9, 0.5);
        cairo_move_to(cr, kMargin, y + 13);
        cairo_show_text(cr, label.c_str());
        y += kLabel;
        for (size_t p = 0; p < I.Patterns.size(); ++p) {
            int px = kMargin + static_cast<int>(p % perRow) * (cw + kGap);
            int py = y + static_cast<int>(p / perRow) * (ch + kGap);
            // a checkerboard under each cell shows where the picture is transparent
            for (int cy = 0; cy < ch; cy += 8)
                for (int cx = 0; cx < cw; cx += 8) {
                    double v = ((cx / 8 + cy / 8) % 2) ? 0.42 : 0.34;
                    cairo_set_source_rgb(cr, v, v, v);
                    // Tiles at the right and lower edge are trimmed to the cell.
                    cairo_rectangle(cr, px + cx, py + cy, std::min(8, cw - cx), std::min(8, ch - cy));
                    cairo_fill(cr);
                }
            cairo_surface_t* ps = PatternSurface(I, I.Patterns[p]);
            // Saved and restored so that the shift and scale of one pattern do not carry over to
            // the next.
            cairo_save(cr);
            cairo_translate(cr, px, py);
            cairo_scale(cr, s, s);
            cairo_set_source_surface(cr, ps, 0, 0);
            // The filter belongs to the current source, so it is set after the source. Nearest
            // keeps enlarged pixels sharp.
            cairo_pattern_set_filter(cairo_get_source(cr), s > 1 ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
            cairo_paint(cr);
            cairo_restore(cr);
            cairo_surface_destroy(ps);
        }
        int rows = (static_cast<int>(I.Patterns.size()) + perRow - 1) / perRow;
        y += rows * (ch + kGap) + kGap;
        if (y > height) break;
    }
    cairo_destroy(cr);
    bool ok = cairo_surface_write_to_png(sheet, Path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(sheet);
    return ok;
}
