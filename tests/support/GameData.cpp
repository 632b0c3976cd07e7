/*
 * Draws two pointer pictures in memory, packs them as image records and writes a run folder around
 * them. WriteMinimalGameData hands its archive to SaveRunData, which adds an empty second archive
 * and an empty layout, so a test with pictures of its own can call SaveRunData directly.
 */
#include "GameData.h"

#include <filesystem>

#include "ArchiveWriter.h"
#include "ImageRecord.h"
#include "LayoutWriter.h"

namespace {

// A 16 x 16 pointer: a filled triangle of one colour with a dark edge.
ImageRecordSource Pointer(uint32_t Color) {
    ImageRecordSource s;
    s.PatternWidth = s.PatternHeight = 16;
    s.TextureWidth = s.TextureHeight = 16;
    std::vector<uint32_t> px(16 * 16, 0);
    // Row y fills x = 0..y: row 5 has dark pixels at 0 and 5 and Color between. The rest stays 0,
    // fully transparent.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x <= y; ++x) px[std::size_t(y * 16 + x)] = (x == 0 || x == y || y == 15) ? 0xFF000000u : Color;
    s.Patterns.push_back(px);
    return s;
}

}  // namespace

bool WriteMinimalGameData(const std::string& RunDir) {
    std::error_code ec;
    std::filesystem::create_directories(RunDir + "/Data", ec);
    ArchiveWriter main;
    main.Add("cursor", kArchiveImage, WriteImageRecord(Pointer(0xFFFFFFFFu)));
    main.Add("cursor1", kArchiveImage, WriteImageRecord(Pointer(0xFFFF4040u)));
    return SaveRunData(RunDir, main);
}

bool SaveRunData(const std::string& RunDir, const ArchiveWriter& Main) {
    std::error_code ec;
    std::filesystem::create_directories(RunDir + "/Data", ec);
    // The chain stops at the first failed save, so the files after it are not written.
    return Main.Save(RunDir + "/Data/data.zqk") && ArchiveWriter().Save(RunDir + "/Data/data1.zqk") &&
           WriteEmptyLayout(RunDir);
}

bool WriteEmptyLayout(const std::string& RunDir) { return SaveLayout(RunDir + "/Data/gfx.zqk", {}); }
