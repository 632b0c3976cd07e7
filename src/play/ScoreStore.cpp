#include "ScoreStore.h"

#include <string>

#include "Unit1.h"

// Placeholders until the score store lands.
void SetScore(int32_t Score) { ScoreCode = std::to_string(Score); }
int32_t GetScore() { return ScoreCode.empty() ? 0 : std::stoi(ScoreCode); }
void DrawPanelNumbers() {}
