// The smallest data set the game starts with: both archives, holding only the
// two pointer pictures.
#pragma once

#include <string>

class ArchiveWriter;

// Writes RunDir/Data/data.zqk and RunDir/Data/data1.zqk; false on a write error.
bool WriteMinimalGameData(const std::string& RunDir);
// Writes Main as RunDir/Data/data.zqk, an empty RunDir/Data/data1.zqk and a
// layout without screens; false on a write error.
bool SaveRunData(const std::string& RunDir, const ArchiveWriter& Main);
// The layout file of a run folder that needs no screens: an empty control list.
bool WriteEmptyLayout(const std::string& RunDir);
