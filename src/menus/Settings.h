// The settings file "Config.cfg" and the default high-score tables.
#pragma once

// Every difficulty's table back to "Anonymous" with 1000 down to 100.
void ResetHighScores();
// Reads "Config.cfg" of the current directory when it exists. A damaged or
// short file stops the reading at its first bad line: what was read before
// it stays, everything else keeps its value. False for such a file; true
// when the file was read whole or is missing.
bool LoadConfig();
// Rewrites "Config.cfg" through a temporary file; false when it could not be
// written (the old file is kept). After a LoadConfig that could not read the
// file whole, the first save first keeps the old file as "Config.cfg.bak";
// when that cannot be done the save writes nothing and fails.
bool SaveConfig();
// SaveConfig, and a message box when the save failed.
bool SaveConfigReported();

inline constexpr const char* kSettingsNotSaved = "The settings could not be saved.";
