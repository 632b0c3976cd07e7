// The settings file "Config.cfg" and the default high-score tables.
#pragma once

void ResetHighScores();
void LoadConfig();
// False when the file could not be written (the old one is kept).
bool SaveConfig();
