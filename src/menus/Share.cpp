#include "Share.h"

// Placeholders until the promotion screen lands.
void TShareScreen::LoadConfig() {}
void TShareScreen::UpdateHover() {}
void TShareScreen::Draw() {}
