/*
 * Renders SVG text into straight-alpha pixels and prepares their transparent borders for
 * filtering. RasterizeSvg draws with librsvg onto a cairo surface and hands the surface memory to
 * UnpremultiplyArgb, which undoes cairo's premultiplied format. BleedEdges is a separate step on
 * such a pixel array and works from its alpha values, so it belongs after the conversion.
 */
#include "SvgRaster.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cstring>

void UnpremultiplyArgb(const uint8_t* Data, int Stride, int Width, int Height, std::vector<uint32_t>& Pixels) {
    Pixels.assign(static_cast<size_t>(Width) * Height, 0);
    for (int y = 0; y < Height; ++y) {
        // Rows are Stride bytes apart, which may be more than Width * 4 because cairo can pad
        // them.
        const uint8_t* row = Data + static_cast<size_t>(y) * Stride;
        for (int x = 0; x < Width; ++x) {
            uint32_t p;
            // Cairo stores each pixel as a 32-bit word in native byte order, so copying the whole
            // word puts alpha in the top byte on any machine.
            std::memcpy(&p, row + x * 4, 4);
            uint32_t a = p >> 24;
            if (a == 0) {
                p = 0;
            } else if (a < 255) {
                // Divides by alpha with rounding: a stored 64 at alpha 128 gives (64 * 255 + 64) /
                // 128 = 128. The cap stops a channel larger than its alpha from spilling into the
                // next one.
                auto un = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
                p = (a << 24) | (un((p >> 16) & 255) << 16) | (un((p >> 8) & 255) << 8) | un(p & 255);
            }
            Pixels[static_cast<size_t>(y) * Width + x] = p;
        }
    }
}

bool RasterizeSvg(const std::string& Svg, int Width, int Height, std::vector<uint32_t>& Pixels, std::string& Error) {
    // Checked before anything is allocated, so this return has nothing to release. The limit also
    // bounds the result to 4096 * 4096 pixels.
    if (Width <= 0 || Height <= 0 || Width > 4096 || Height > 4096) {
        Error = "bad raster size";
        return false;
    }
    GError* err = nullptr;
    RsvgHandle* handle =
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(Svg.data()), static_cast<gsize>(Svg.size()), &err);
    if (!handle) {
        Error = err ? err->message : "cannot parse SVG";
        if (err) g_error_free(err);
        return false;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, Width, Height);
    cairo_t* cr = cairo_create(surface);
    RsvgRectangle viewport{0, 0, static_cast<double>(Width), static_cast<double>(Height)};
    bool ok = rsvg_handle_render_document(handle, cr, &viewport, &err);
    if (!ok) {
        Error = err ? err->message : "cannot render SVG";
        // The message is copied into Error first, since freeing the GError frees its text as well.
        if (err) g_error_free(err);
    }
    cairo_destroy(cr);
    // Cairo requires a flush before the surface memory is read directly, as drawing may still be
    // pending.
    cairo_surface_flush(surface);
    if (ok)
        UnpremultiplyArgb(cairo_image_surface_get_data(surface), cairo_image_surface_get_stride(surface), Width, Height,
                          Pixels);
    // The pixel data belongs to the surface, so it can be released only after the conversion
    // above. A failed render also comes through here and leaves Pixels untouched.
    cairo_surface_destroy(surface);
    g_object_unref(handle);
    return ok;
}

void BleedEdges(std::vector<uint32_t>& Pixels, int Width, int Height, int Passes) {
    // filled: the pixel has a colour (visible, or given one in an earlier pass)
    std::vector<uint8_t> filled(Pixels.size());
    for (size_t i = 0; i < Pixels.size(); ++i) filled[i] = (Pixels[i] >> 24) != 0;
    for (int pass = 0; pass < Passes; ++pass) {
        // Pixels coloured in this pass are marked in a copy, so they do not serve as sources until
        // the next one. Without it, colour would run right and down along the scan order; with it,
        // each pass reaches exactly one pixel further.
        std::vector<uint8_t> next = filled;
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x) {
                const size_t i = static_cast<size_t>(y) * Width + x;
                // Visible pixels are skipped here, so their colour and alpha never change.
                if (filled[i]) continue;
                uint32_t r = 0, g = 0, b = 0, n = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= Width || ny >= Height) continue;
                        const size_t j = static_cast<size_t>(ny) * Width + nx;
                        if (!filled[j]) continue;
                        r += (Pixels[j] >> 16) & 255;
                        g += (Pixels[j] >> 8) & 255;
                        b += Pixels[j] & 255;
                        ++n;
                    }
                // Nothing coloured is adjacent yet; a later pass may still reach this pixel.
                if (!n) continue;
                // Leaves the alpha byte at 0, so the pixel stays invisible. Two neighbours with
                // red 200 and 101 give 150, the fraction being dropped.
                Pixels[i] = ((r / n) << 16) | ((g / n) << 8) | (b / n);
                next[i] = 1;
            }
        filled.swap(next);
    }
}
