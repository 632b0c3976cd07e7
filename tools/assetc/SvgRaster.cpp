#include "SvgRaster.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cstring>

void UnpremultiplyArgb(const uint8_t* Data, int Stride, int Width, int Height, std::vector<uint32_t>& Pixels) {
    Pixels.assign(static_cast<size_t>(Width) * Height, 0);
    for (int y = 0; y < Height; ++y) {
        const uint8_t* row = Data + static_cast<size_t>(y) * Stride;
        for (int x = 0; x < Width; ++x) {
            uint32_t p;
            std::memcpy(&p, row + x * 4, 4);
            uint32_t a = p >> 24;
            if (a == 0) {
                p = 0;
            } else if (a < 255) {
                auto un = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
                p = (a << 24) | (un((p >> 16) & 255) << 16) | (un((p >> 8) & 255) << 8) | un(p & 255);
            }
            Pixels[static_cast<size_t>(y) * Width + x] = p;
        }
    }
}

bool RasterizeSvg(const std::string& Svg, int Width, int Height, std::vector<uint32_t>& Pixels, std::string& Error) {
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
        if (err) g_error_free(err);
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    if (ok)
        UnpremultiplyArgb(cairo_image_surface_get_data(surface), cairo_image_surface_get_stride(surface), Width, Height,
                          Pixels);
    cairo_surface_destroy(surface);
    g_object_unref(handle);
    return ok;
}
