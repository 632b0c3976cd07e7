// The smallest data set the game starts with: both archives, holding only the
// two pointer pictures.
#pragma once

#include <string>

// Writes RunDir/Data/data.zqk and RunDir/Data/data1.zqk; false on a write error.
bool WriteMinimalGameData(const std::string& RunDir);
