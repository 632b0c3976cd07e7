// A run directory for menu tests: the compiled data of the build linked into
// a scratch folder, so the game writes its settings there and starts afresh.
#pragma once

#include <filesystem>
#include <string>

#include "Harness.h"

class MenuRunDir {
public:
    // Links Data and Sounds of the build's run directory; WithShare adds wdata.
    explicit MenuRunDir(bool WithShare = false) {
        const std::filesystem::path run(TALLOWICK_RUN_DIR);
        for (const char* d : {"Data", "Sounds"}) std::filesystem::create_directory_symlink(run / d, path(d));
        if (WithShare) std::filesystem::create_directory_symlink(run / "wdata", path("wdata"));
    }
    const std::string& Path() const { return dir_.Path(); }
    std::string File(const std::string& Name) const { return dir_.File(Name); }

private:
    std::filesystem::path path(const char* Name) const { return std::filesystem::path(dir_.Path()) / Name; }
    TempDir dir_;
};

// Folder for frames saved for review, under the build directory.
inline std::string MenuFramesDir() {
    const std::string d = std::string(TALLOWICK_RUN_DIR) + "/../menu-frames";
    std::filesystem::create_directories(d);
    return d;
}

// A left click at a point, delivered before the next tick.
inline void ClickAt(GameHarness& H, int X, int Y) {
    H.MouseMove(X, Y);
    H.Step();
    H.MouseDown(X, Y);
    H.MouseUp(X, Y);
    H.Step();
}
