// The committed score, kept only in encoded form, and the status panel numbers.
#pragma once

#include <cstdint>

void SetScore(int32_t Score);
int32_t GetScore();
void DrawPanelNumbers();
