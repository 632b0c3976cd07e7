/*
 * Answers which keycode a key gives under four fixed layouts, independent of the keymap SDL has
 * active. The US layout is computed by a function; each other layout stores just the keys that
 * differ from it, and a lookup tries those before falling back to US. The tables are built on the
 * first call and live until the program ends, so the returned references stay valid.
 */
#include "KeyboardLayouts.h"

namespace {
// SDL numbers the letters, and the digits 1 to 9, consecutively, so an offset is enough:
// SDL_SCANCODE_C is A + 2 and gives 'c'. The digit 0 follows 9 in that numbering and needs its own
// case.
SDL_Keycode us(int S) {
    if (S >= SDL_SCANCODE_A && S <= SDL_SCANCODE_Z) return 'a' + (S - SDL_SCANCODE_A);
    if (S >= SDL_SCANCODE_1 && S <= SDL_SCANCODE_9) return '1' + (S - SDL_SCANCODE_1);
    switch (S) {
        case SDL_SCANCODE_0: return '0';
        case SDL_SCANCODE_MINUS: return '-';
        case SDL_SCANCODE_EQUALS: return '=';
        case SDL_SCANCODE_LEFTBRACKET: return '[';
        case SDL_SCANCODE_RIGHTBRACKET: return ']';
        case SDL_SCANCODE_BACKSLASH: return '\\';
        case SDL_SCANCODE_SEMICOLON: return ';';
        case SDL_SCANCODE_APOSTROPHE: return '\'';
        case SDL_SCANCODE_GRAVE: return '`';
        case SDL_SCANCODE_COMMA: return ',';
        case SDL_SCANCODE_PERIOD: return '.';
        case SDL_SCANCODE_SLASH: return '/';
        case SDL_SCANCODE_SPACE: return ' ';
        // Shares its keycode with SDL_SCANCODE_BACKSLASH, so '\\' does not identify one key.
        case SDL_SCANCODE_NONUSBACKSLASH: return '\\';
        // Keys without a case get their scancode with SDL's marker bit 30 set: F1, scancode 58,
        // gives 0x4000003A.
        default: return SDL_SCANCODE_TO_KEYCODE(S);
    }
}
}  // namespace

// On the German layout Y is found in Moved and gives 'z', while A is not and gives the US 'a'.
SDL_Keycode TestLayout::operator()(int S) const {
    auto it = Moved.find(SDL_Scancode(S));
    return it != Moved.end() ? it->second : us(S);
}

const TestLayout& UsLayout() {
    static const TestLayout l{"US", {}};
    return l;
}

// French AZERTY; SDL gives the digit row its digits.
const TestLayout& AzertyLayout() {
    // A moved key needs an entry at every place of its cycle: SEMICOLON gives 'm', M gives ',' and
    // COMMA gives ';'. Without the entry for M, two keys would give 'm'. Characters beyond ASCII
    // are written as code points, which SDL uses as keycodes. No key gives '-' here.
    static const TestLayout l{"AZERTY",
                              {{SDL_SCANCODE_Q, 'a'},           {SDL_SCANCODE_A, 'q'},          {SDL_SCANCODE_W, 'z'},
                               {SDL_SCANCODE_Z, 'w'},           {SDL_SCANCODE_SEMICOLON, 'm'},  {SDL_SCANCODE_M, ','},
                               {SDL_SCANCODE_COMMA, ';'},       {SDL_SCANCODE_PERIOD, ':'},     {SDL_SCANCODE_SLASH, '!'},
                               {SDL_SCANCODE_APOSTROPHE, 0xF9}, {SDL_SCANCODE_LEFTBRACKET, '^'}, {SDL_SCANCODE_RIGHTBRACKET, '$'},
                               {SDL_SCANCODE_BACKSLASH, '*'},   {SDL_SCANCODE_GRAVE, 0xB2},     {SDL_SCANCODE_MINUS, ')'},
                               {SDL_SCANCODE_NONUSBACKSLASH, '<'}}};
    return l;
}

const TestLayout& DvorakLayout() {
    // A and M have no entry because they give the same letters as on US; the digits fall through
    // too. '-' is found at APOSTROPHE, and the US MINUS and EQUALS keys give the brackets. List
    // each scancode once: a map built from a list keeps a single entry per key.
    static const TestLayout l{"Dvorak",
                              {{SDL_SCANCODE_MINUS, '['},       {SDL_SCANCODE_EQUALS, ']'},      {SDL_SCANCODE_Q, '\''},
                               {SDL_SCANCODE_W, ','},           {SDL_SCANCODE_E, '.'},           {SDL_SCANCODE_R, 'p'},
                               {SDL_SCANCODE_T, 'y'},           {SDL_SCANCODE_Y, 'f'},           {SDL_SCANCODE_U, 'g'},
                               {SDL_SCANCODE_I, 'c'},           {SDL_SCANCODE_O, 'r'},           {SDL_SCANCODE_P, 'l'},
                               {SDL_SCANCODE_LEFTBRACKET, '/'}, {SDL_SCANCODE_RIGHTBRACKET, '='}, {SDL_SCANCODE_S, 'o'},
                               {SDL_SCANCODE_D, 'e'},           {SDL_SCANCODE_F, 'u'},           {SDL_SCANCODE_G, 'i'},
                               {SDL_SCANCODE_H, 'd'},           {SDL_SCANCODE_J, 'h'},           {SDL_SCANCODE_K, 't'},
                               {SDL_SCANCODE_L, 'n'},           {SDL_SCANCODE_SEMICOLON, 's'},   {SDL_SCANCODE_APOSTROPHE, '-'},
                               {SDL_SCANCODE_Z, ';'},           {SDL_SCANCODE_X, 'q'},           {SDL_SCANCODE_C, 'j'},
                               {SDL_SCANCODE_V, 'k'},           {SDL_SCANCODE_B, 'x'},           {SDL_SCANCODE_N, 'b'},
                               {SDL_SCANCODE_COMMA, 'w'},       {SDL_SCANCODE_PERIOD, 'v'},      {SDL_SCANCODE_SLASH, 'z'}}};
    return l;
}

// German QWERTZ: "-" sits where US has "/", and the US "-" key types a letter outside ASCII.
const TestLayout& GermanLayout() {
    // Y and Z swap, so both are listed. With EQUALS and SLASH moved, no key gives '=' or '/',
    // while '+' has a key of its own at RIGHTBRACKET.
    static const TestLayout l{"German",
                              {{SDL_SCANCODE_Y, 'z'},            {SDL_SCANCODE_Z, 'y'},          {SDL_SCANCODE_MINUS, 0xDF},
                               {SDL_SCANCODE_EQUALS, 0xB4},      {SDL_SCANCODE_LEFTBRACKET, 0xFC}, {SDL_SCANCODE_RIGHTBRACKET, '+'},
                               {SDL_SCANCODE_SEMICOLON, 0xF6},   {SDL_SCANCODE_APOSTROPHE, 0xE4}, {SDL_SCANCODE_BACKSLASH, '#'},
                               {SDL_SCANCODE_GRAVE, '^'},        {SDL_SCANCODE_SLASH, '-'},       {SDL_SCANCODE_NONUSBACKSLASH, '<'}}};
    return l;
}
