/*
 * Writes a run directory's Data folder for tests: a main archive, an empty second archive and a
 * layout file. WriteMinimalGameData puts two cursor images in the main archive and passes it to
 * SaveRunData, which a test with its own archive can call directly. The layout is generated from
 * LayoutScreens(), so its names follow that table.
 */
#include "GameData.h"

#include <filesystem>

#include "ArchiveWriter.h"
#include "ImageRecord.h"
#include "LayoutControls.h"
#include "LayoutWriter.h"

namespace {

// A 16 x 16 pointer: a filled triangle of one colour with a dark edge.
ImageRecordSource Pointer(uint32_t Color) {
    ImageRecordSource s;
    s.PatternWidth = s.PatternHeight = 16;
    s.TextureWidth = s.TextureHeight = 16;
    std::vector<uint32_t> px(16 * 16, 0);
    // Row 5, for example, fills x 0 to 5: the ends are dark and 1 to 4 take Color. Pixels beyond
    // the diagonal stay 0.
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
    // Stops at the first failure, so a false result can leave some of the files unwritten.
    return Main.Save(RunDir + "/Data/data.zqk") && ArchiveWriter().Save(RunDir + "/Data/data1.zqk") &&
           WriteBareLayout(RunDir);
}

std::vector<LayoutControl> BareLayout() {
    auto className = [](TLayoutKind Kind) {
        switch (Kind) {
            case TLayoutKind::Form: return "TGuiForm";
            case TLayoutKind::Button: return "TGuiButton";
            case TLayoutKind::Edit: return "TGuiEdit";
            case TLayoutKind::ListBox: return "TGuiListBox";
            case TLayoutKind::Gauge: return "TGuiGauge";
            // Both leave the switch and become a plain TGuiLabel.
            case TLayoutKind::Any: case TLayoutKind::Label: break;
        }
        return "TGuiLabel";
    };
    std::vector<LayoutControl> screens;
    for (const TLayoutScreen& s : LayoutScreens()) {
        LayoutControl& screen = screens.emplace_back("TGuiForm");
        // Screens start hidden and far to the right, with their controls directly beneath them.
        screen.Set("Name", s.Name).SetBounds(4000, 0, 10, 10).SetBool("Visible", false);
        for (const TLayoutControl& c : s.Controls) screen.Add(LayoutControl(className(c.Kind))).Set("Name", c.Name);
    }
    return screens;
}

bool WriteBareLayout(const std::string& RunDir) { return SaveLayout(RunDir + "/Data/gfx.zqk", BareLayout()); }
