// assetc pack DESC.json OUT.zqk: builds an archive from its description:
//   { "images": "images.json", "fonts": "fonts.json", "particles": ["p/Waterfall.json", ...] }
// Records go in that order: every image (manifest order), the fonts, then the
// particle definitions, so an image's rank among all records is its rank among images.
#include <cstdio>
#include <exception>
#include <stdexcept>

#include "ArchiveWriter.h"
#include "Commands.h"
#include "Files.h"
#include "FontCompiler.h"
#include "ImageManifest.h"
#include "ParticleCompiler.h"

namespace {

ImageRecordSource ToRecord(CompiledImage& C) {
    const ImageEntry& e = *C.Entry;
    ImageRecordSource r;
    r.Format = 5;
    r.PatternWidth = e.Width;
    r.PatternHeight = e.Height;
    r.VisibleWidth = e.VisibleWidth;
    r.VisibleHeight = e.VisibleHeight;
    r.TextureWidth = e.TextureWidth;
    r.TextureHeight = e.TextureHeight;
    r.Patterns = std::move(C.Patterns);
    return r;
}

void Pack(const std::string& DescPath, const std::string& OutPath) {
    nlohmann::json d = ReadJsonFile(DescPath);
    const std::string folder = FolderOf(DescPath);
    ArchiveWriter archive;
    if (d.contains("images")) {
        ImageManifest m = LoadImageManifest(ResolvePath(folder, d["images"].get<std::string>()));
        for (CompiledImage& c : CompileImages(m)) archive.Add(c.Entry->Name, kArchiveImage, WriteImageRecord(ToRecord(c)));
    }
    if (d.contains("fonts"))
        for (const FontEntry& f : LoadFontList(ResolvePath(folder, d["fonts"].get<std::string>())))
            archive.Add(f.Name, kArchiveFont, WriteFontRecord(CompileFont(f)));
    if (d.contains("particles"))
        for (const nlohmann::json& p : d["particles"]) {
            ParticleEntry e = LoadParticle(ResolvePath(folder, p.get<std::string>()));
            archive.Add(e.Key, kArchiveParticle, WriteParticleRecord(e.Record));
        }
    // write next to the target and rename, so a failed build leaves no half archive
    const std::string temp = OutPath + ".part";
    if (!archive.Save(temp) || std::rename(temp.c_str(), OutPath.c_str()) != 0) {
        std::remove(temp.c_str());
        throw std::runtime_error("cannot write " + OutPath);
    }
}

int RunPack(const std::vector<std::string>& Args) {
    if (Args.size() != 2) {
        std::fprintf(stderr, "usage: assetc pack DESC.json OUT.zqk\n");
        return 2;
    }
    try {
        Pack(Args[0], Args[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "assetc pack: %s\n", e.what());
        return 1;
    }
    return 0;
}

}  // namespace

REGISTER_ASSET_COMMAND("pack", "DESC.json OUT.zqk   build an archive of images, fonts and particle definitions", RunPack);
