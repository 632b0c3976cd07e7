#include "Settings.h"

// Placeholders until the settings file lands.
void ResetHighScores() {}
void LoadConfig() {}
bool SaveConfig() { return true; }
