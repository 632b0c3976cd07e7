// The keycodes of three keyboard layouts by scancode, for tests of the key codes.
#pragma once

#include <SDL.h>

#include <map>
#include <string>

struct TestLayout {
    const char* Name;
    std::map<SDL_Scancode, SDL_Keycode> Moved;  // the keys that differ from US
    // The keycode the layout gives at S.
    SDL_Keycode operator()(int S) const;
};

const TestLayout& UsLayout();
const TestLayout& AzertyLayout();
const TestLayout& DvorakLayout();
const TestLayout& GermanLayout();
