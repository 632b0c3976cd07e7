// Translation of SDL keys to Windows virtual-key codes.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

// The virtual-key code of an SDL key, or -1 when the key has none. Letters, digits and
// punctuation follow the layout (the character the key types); other keys, the digit
// row and layouts without Latin letters, the key's position (the scancode).
int VirtualKeyFromSdl(int32_t Keycode, int32_t Scancode);

// The code of the key that types C without Shift on the US layout (the numeric pad's for
// '*' and '+'); -1 for characters of no key.
int KeyCodeOfCharacter(char C);

// The codes of every key of one keyboard layout: those of VirtualKeyFromSdl, except that
// no two keys share one. A key whose code comes from its position gives way to a key that
// types that code's character, and takes a spare code (223 and up).
class TKeyLayout {
public:
    using TKeycodeOf = std::function<int32_t(int32_t Scancode)>;
    // KeycodeOf gives the SDL keycode each scancode types in this layout.
    explicit TKeyLayout(const TKeycodeOf& KeycodeOf);
    int Code(int32_t Keycode, int32_t Scancode) const;
    // The upper-case character the key of this code types, or else its US name (Num0 to
    // Num9 and Num* Num+ Num, Num- Num. Num/ for the numeric pad); empty for other keys.
    std::string Label(int Code) const;

    static constexpr int kScancodes = 512;  // SDL's scancode count

private:
    std::array<int32_t, kScancodes> keycodes_{};
    std::array<int, kScancodes> codes_{};
};

// The layout SDL's keymap gives, built again after KeyLayoutChanged.
TKeyLayout& CurrentKeyLayout();
void KeyLayoutChanged();
