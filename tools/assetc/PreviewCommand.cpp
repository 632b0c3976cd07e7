// assetc preview MANIFEST OUT.png [NAME...]: rasterises images straight from
// their sources onto a contact sheet, for quick looks while drawing.
#include <cstdio>
#include <exception>

#include "Commands.h"
#include "ImageManifest.h"
#include "Sheet.h"

namespace {

// Returns 2 for wrong usage and 1 for any failure, including a zoom that stod cannot read, since
// its exception is caught below.
int RunPreview(const std::vector<std::string>& Args) {
    if (Args.size() < 2) {
        std::fprintf(stderr, "usage: assetc preview MANIFEST OUT.png [--zoom N] [NAME...]\n");
        return 2;
    }
    try {
        ImageManifest m = LoadImageManifest(Args[0]);
        std::vector<std::string> names;
        // Zero lets the sheet choose a scale for each image by its size.
        double zoom = 0;
        for (size_t i = 2; i < Args.size(); ++i) {
            // The option may stand anywhere after the first two arguments and uses up the one
            // after it; as the very last argument it is taken for an image name.
            if (Args[i] == "--zoom" && i + 1 < Args.size()) zoom = std::stod(Args[++i]);
            else names.push_back(Args[i]);
        }
        std::vector<SheetImage> sheet;
        // With no names given the list is empty, which selects the whole manifest.
        for (CompiledImage& c : CompileImages(m, names))
            sheet.push_back(SheetImage{c.Entry->Name, c.Entry->Width, c.Entry->Height, std::move(c.Patterns)});
        if (!WriteSheetPng(sheet, Args[1], 1600, zoom)) {
            std::fprintf(stderr, "assetc preview: cannot write %s\n", Args[1].c_str());
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "assetc preview: %s\n", e.what());
        return 1;
    }
    return 0;
}

}  // namespace

REGISTER_ASSET_COMMAND("preview", "MANIFEST OUT.png [--zoom N] [NAME...]   rasterise images to a contact sheet", RunPreview);
