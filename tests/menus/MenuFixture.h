// A run directory for menu tests: the compiled data of the build linked into
// a scratch folder, so the game writes its settings there and starts afresh.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "GuiBase.h"
#include "Harness.h"
#include "Unit1.h"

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

// A click in the middle of a shown control; false when it is not shown.
inline bool ClickControl(GameHarness& H, const char* Name) {
    TGuiControl* c = H.Form().GuiBase->FindControl(Name);
    if (!c || !c->Visible) return false;
    const TRect r = c->GetScreenRect();
    ClickAt(H, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    return true;
}

// Steps until Done holds or Budget ticks have run; true when it held.
inline bool StepUntil(GameHarness& H, const std::function<bool()>& Done, int Budget) {
    for (int i = 0; i < Budget && !Done(); ++i) H.Step();
    return Done();
}
