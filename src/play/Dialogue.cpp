#include "Dialogue.h"

// Placeholder until the dialogue lands.
void DrawSpeechText() {}
