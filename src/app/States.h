// Dispatch of the game states and the binding of the menu buttons.
#pragma once

#include <cstdint>

void EnterState(uint8_t State);
void ProcessState(uint8_t State);
void LeaveState(uint8_t State);
void BindMenuButtons();

// The names of the menu buttons, in binding order (for checks of the layout).
int MenuButtonCount();
const char* MenuButtonName(int Index);
