// Translation of SDL keys to Windows virtual-key codes.
#pragma once

#include <cstdint>

// The virtual-key code of an SDL key (keycode and scancode), or -1 when the key has none.
int VirtualKeyFromSdl(int32_t Keycode, int32_t Scancode);
