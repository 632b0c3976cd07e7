// The smallest data set the game starts with: both archives, holding only the
// two pointer pictures.
#pragma once

#include <string>
#include <vector>

#include "LayoutWriter.h"

class ArchiveWriter;

// Writes RunDir/Data/data.zqk and RunDir/Data/data1.zqk; false on a write error.
bool WriteMinimalGameData(const std::string& RunDir);
// Writes Main as RunDir/Data/data.zqk, an empty RunDir/Data/data1.zqk and the
// bare layout; false on a write error.
bool SaveRunData(const std::string& RunDir, const ArchiveWriter& Main);
// The smallest layout the game starts with: every screen and control it finds
// by name, of its class and nothing more, the screens hidden and outside the window.
std::vector<LayoutControl> BareLayout();
// The bare layout as RunDir/Data/gfx.zqk.
bool WriteBareLayout(const std::string& RunDir);
