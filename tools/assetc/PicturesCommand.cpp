// assetc pictures MANIFEST OUTDIR: every image of a picture manifest as its own
// PNG file (NAME.png, pattern 0), for pictures the game reads from disk.
// A manifest's "stages" give its images the blocks of levels (see StageText.h).
#include <cairo.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <stdexcept>

#include "Commands.h"
#include "ImageManifest.h"
#include "StageText.h"

namespace {

void WritePng(const std::vector<uint32_t>& Pixels, int Width, int Height, const std::string& Path) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, Width, Height);
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < Height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + std::size_t(y) * std::size_t(stride));
        for (int x = 0; x < Width; ++x) {
            // cairo keeps premultiplied alpha
            const uint32_t p = Pixels[std::size_t(y) * std::size_t(Width) + std::size_t(x)];
            const uint32_t a = p >> 24;
            auto mul = [a](uint32_t c) { return (c * a + 127) / 255; };
            row[x] = (a << 24) | (mul(p >> 16 & 0xFF) << 16) | (mul(p >> 8 & 0xFF) << 8) | mul(p & 0xFF);
        }
    }
    cairo_surface_mark_dirty(s);
    const bool ok = cairo_surface_write_to_png(s, Path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(s);
    if (!ok) throw std::runtime_error("cannot write " + Path);
}

int RunPictures(const std::vector<std::string>& Args) {
    if (Args.size() != 2) {
        std::fprintf(stderr, "usage: assetc pictures MANIFEST OUTDIR\n");
        return 2;
    }
    try {
        ImageManifest m = LoadImageManifest(Args[0]);
        AddStageVars(Args[0], m);
        std::filesystem::create_directories(Args[1]);
        for (CompiledImage& c : CompileImages(m))
            WritePng(c.Patterns.at(0), c.Entry->Width, c.Entry->Height, Args[1] + "/" + c.Entry->Name + ".png");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "assetc pictures: %s\n", e.what());
        return 1;
    }
    return 0;
}

}  // namespace

REGISTER_ASSET_COMMAND("pictures", "MANIFEST OUTDIR   every image of a manifest as NAME.png", RunPictures);
