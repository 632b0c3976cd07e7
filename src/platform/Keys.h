// Translation of SDL keys to Windows virtual-key codes.
#pragma once

#include <cstdint>

// The virtual-key code of an SDL key, or -1 when the key has none. Letters and digits
// follow the layout (the keycode); other keys, and layouts without Latin letters, the
// key's position (the scancode).
int VirtualKeyFromSdl(int32_t Keycode, int32_t Scancode);
