/*
 * Gives SDL keys Windows virtual-key codes, by the character a key types or else by its position.
 * claimOf makes that choice for a single key; TKeyLayout runs it over the whole scancode range and
 * settles clashes, so its codes can differ from those of VirtualKeyFromSdl. KeyLayoutChanged only
 * marks the shared layout stale, and the next CurrentKeyLayout call rebuilds it from SDL's keymap.
 */
#include "Keys.h"

#include <SDL.h>

#include <bitset>

// The header writes this count out and sizes both tables with it; scancodes index them, so a
// different count in SDL must stop the build.
static_assert(TKeyLayout::kScancodes == SDL_NUM_SCANCODES);

namespace {
bool keyLayoutStale = true;

// The codes of the punctuation characters, by the character.
int punctuationKey(int32_t Keycode) {
    switch (Keycode) {
        case ';': return 186;
        case '=': return 187;
        case ',': return 188;
        case '-': return 189;
        case '.': return 190;
        case '/': return 191;
        case '`': return 192;
        case '[': return 219;
        case '\\': return 220;
        case ']': return 221;
        case '\'': return 222;
        default: return -1;
    }
}

// The code a key's position gives, whatever it types.
int positionKey(int32_t Scancode) {
    // SDL numbers 0 after 9, so 0 needs its own test below. SDL_SCANCODE_C gives 65 + 2 = 67.
    if (Scancode >= SDL_SCANCODE_A && Scancode <= SDL_SCANCODE_Z) return 'A' + (Scancode - SDL_SCANCODE_A);
    if (Scancode >= SDL_SCANCODE_1 && Scancode <= SDL_SCANCODE_9) return '1' + (Scancode - SDL_SCANCODE_1);
    if (Scancode == SDL_SCANCODE_0) return '0';
    if (Scancode >= SDL_SCANCODE_F1 && Scancode <= SDL_SCANCODE_F12) return 112 + (Scancode - SDL_SCANCODE_F1);
    // The codes run on from F12's 123, but SDL's F13 scancode does not follow F12's.
    if (Scancode >= SDL_SCANCODE_F13 && Scancode <= SDL_SCANCODE_F24) return 124 + (Scancode - SDL_SCANCODE_F13);
    switch (Scancode) {
        case SDL_SCANCODE_BACKSPACE: return 8;
        case SDL_SCANCODE_TAB: return 9;
        case SDL_SCANCODE_CLEAR: return 12;
        case SDL_SCANCODE_RETURN: return 13;
        // Positions can share a code, as both Enter keys do here. TKeyLayout leaves such pairs
        // alone: a position gives way only to a key that types the code's character.
        case SDL_SCANCODE_KP_ENTER: return 13;
        case SDL_SCANCODE_LSHIFT: case SDL_SCANCODE_RSHIFT: return 16;
        case SDL_SCANCODE_LCTRL: case SDL_SCANCODE_RCTRL: return 17;
        case SDL_SCANCODE_LALT: case SDL_SCANCODE_RALT: return 18;
        case SDL_SCANCODE_PAUSE: return 19;
        case SDL_SCANCODE_CAPSLOCK: return 20;
        case SDL_SCANCODE_ESCAPE: return 27;
        case SDL_SCANCODE_SPACE: return 32;
        case SDL_SCANCODE_PAGEUP: return 33;
        case SDL_SCANCODE_PAGEDOWN: return 34;
        case SDL_SCANCODE_END: return 35;
        case SDL_SCANCODE_HOME: return 36;
        case SDL_SCANCODE_LEFT: return 37;
        case SDL_SCANCODE_UP: return 38;
        case SDL_SCANCODE_RIGHT: return 39;
        case SDL_SCANCODE_DOWN: return 40;
        case SDL_SCANCODE_PRINTSCREEN: return 44;
        case SDL_SCANCODE_INSERT: return 45;
        case SDL_SCANCODE_DELETE: return 46;
        case SDL_SCANCODE_LGUI: return 91;
        case SDL_SCANCODE_RGUI: return 92;
        case SDL_SCANCODE_APPLICATION: return 93;
        case SDL_SCANCODE_KP_0: return 96;
        case SDL_SCANCODE_KP_1: return 97;
        case SDL_SCANCODE_KP_2: return 98;
        case SDL_SCANCODE_KP_3: return 99;
        case SDL_SCANCODE_KP_4: return 100;
        case SDL_SCANCODE_KP_5: return 101;
        case SDL_SCANCODE_KP_6: return 102;
        case SDL_SCANCODE_KP_7: return 103;
        case SDL_SCANCODE_KP_8: return 104;
        case SDL_SCANCODE_KP_9: return 105;
        case SDL_SCANCODE_KP_MULTIPLY: return 106;
        case SDL_SCANCODE_KP_PLUS: return 107;
        case SDL_SCANCODE_KP_MINUS: return 109;
        case SDL_SCANCODE_KP_PERIOD: return 110;
        case SDL_SCANCODE_KP_DIVIDE: return 111;
        case SDL_SCANCODE_NUMLOCKCLEAR: return 144;
        case SDL_SCANCODE_SCROLLLOCK: return 145;
        case SDL_SCANCODE_SEMICOLON: return 186;
        case SDL_SCANCODE_EQUALS: return 187;
        case SDL_SCANCODE_COMMA: return 188;
        case SDL_SCANCODE_MINUS: return 189;
        case SDL_SCANCODE_PERIOD: return 190;
        case SDL_SCANCODE_SLASH: return 191;
        case SDL_SCANCODE_GRAVE: return 192;
        case SDL_SCANCODE_LEFTBRACKET: return 219;
        case SDL_SCANCODE_BACKSLASH: return 220;
        case SDL_SCANCODE_RIGHTBRACKET: return 221;
        case SDL_SCANCODE_APOSTROPHE: return 222;
        case SDL_SCANCODE_NONUSHASH: return 220;
        case SDL_SCANCODE_NONUSBACKSLASH: return 226;
        case SDL_SCANCODE_KP_EQUALS: return 146;
        case SDL_SCANCODE_KP_COMMA: return 108;
        case SDL_SCANCODE_CANCEL: return 3;
        case SDL_SCANCODE_SELECT: return 41;
        case SDL_SCANCODE_EXECUTE: return 43;
        case SDL_SCANCODE_HELP: return 47;
        case SDL_SCANCODE_MENU: return 93;
        case SDL_SCANCODE_SLEEP: return 95;
        case SDL_SCANCODE_AC_BACK: return 166;
        case SDL_SCANCODE_AC_FORWARD: return 167;
        case SDL_SCANCODE_AC_REFRESH: return 168;
        case SDL_SCANCODE_AC_STOP: return 169;
        case SDL_SCANCODE_AC_SEARCH: return 170;
        case SDL_SCANCODE_AC_BOOKMARKS: return 171;
        case SDL_SCANCODE_AC_HOME: return 172;
        case SDL_SCANCODE_MUTE: case SDL_SCANCODE_AUDIOMUTE: return 173;
        case SDL_SCANCODE_VOLUMEDOWN: return 174;
        case SDL_SCANCODE_VOLUMEUP: return 175;
        case SDL_SCANCODE_AUDIONEXT: return 176;
        case SDL_SCANCODE_AUDIOPREV: return 177;
        case SDL_SCANCODE_AUDIOSTOP: return 178;
        case SDL_SCANCODE_AUDIOPLAY: return 179;
        case SDL_SCANCODE_MAIL: return 180;
        case SDL_SCANCODE_MEDIASELECT: return 181;
        case SDL_SCANCODE_APP1: return 182;
        case SDL_SCANCODE_APP2: return 183;
        default: break;
    }
    return -1;
}

// A key's wish for a code, before clashes are settled. Code may be -1 when ByCharacter is false.
struct TClaim {
    int Code;
    bool ByCharacter;  // the key types the code's character
};

// The order of the tests decides: a key in the digit row that types '-' gives its digit, since the
// row is tested before punctuation, while one there that types 'a' gives 65.
TClaim claimOf(int32_t Keycode, int32_t Scancode) {
    // Letters and digits follow the layout: the letter or digit the key gives.
    if (Keycode >= 'a' && Keycode <= 'z') return {'A' + (Keycode - 'a'), true};
    if (Keycode >= '0' && Keycode <= '9') return {Keycode, true};
    // The digit row by position where the layout gives symbols there.
    if (Scancode >= SDL_SCANCODE_1 && Scancode <= SDL_SCANCODE_0) return {positionKey(Scancode), false};
    // A key that types punctuation is that punctuation key wherever it sits, so a key
    // moved by the layout neither copies a letter nor takes the code of the key whose
    // place it has.
    if (const int p = punctuationKey(Keycode); p >= 0) return {p, true};
    return {positionKey(Scancode), false};
}

// Codes no position gives, for keys that lose theirs to a key typing its character.
constexpr int kFirstSpareKey = 223, kLastSpareKey = 254;
}  // namespace

int VirtualKeyFromSdl(int32_t Keycode, int32_t Scancode) { return claimOf(Keycode, Scancode).Code; }

// Both cases of a letter give one code. '*' and '+' are tested here because punctuationKey has no
// case for them.
int KeyCodeOfCharacter(char C) {
    if (C >= 'a' && C <= 'z') return 'A' + (C - 'a');
    if ((C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9')) return C;
    if (C == '*') return 106;
    if (C == '+') return 107;
    return punctuationKey(C);
}

// Two passes, because a key may lose its code to one with a higher scancode. If the SLASH position
// types '-' and the MINUS position 'ß', both claim 189, the first by character; the second then
// takes a spare, 223 if none is used yet. An empty KeycodeOf records keycode 0 everywhere, which
// leaves every key its position's code.
TKeyLayout::TKeyLayout(const TKeycodeOf& KeycodeOf) {
    std::array<TClaim, SDL_NUM_SCANCODES> claims{};
    std::bitset<256> typed, taken;
    for (int s = 0; s < SDL_NUM_SCANCODES; ++s) {
        keycodes_[std::size_t(s)] = KeycodeOf ? KeycodeOf(s) : 0;
        TClaim& c = claims[std::size_t(s)];
        c = claimOf(keycodes_[std::size_t(s)], s);
        // A second key typing the same character falls back to its position.
        if (c.ByCharacter && typed.test(std::size_t(c.Code))) c = {positionKey(s), false};
        // The lowest scancode keeps a character's code. If BACKSLASH and NONUSHASH both type '\',
        // the later one falls back to its position, also 220, and so moves to a spare in the
        // second pass.
        if (c.ByCharacter) typed.set(std::size_t(c.Code));
        // Counted even when the key ends up with another code, so no spare equals a position's
        // code, such as 226.
        if (const int p = positionKey(s); p >= 0) taken.set(std::size_t(p));
    }
    taken |= typed;
    int spare = kFirstSpareKey;
    for (int s = 0; s < SDL_NUM_SCANCODES; ++s) {
        TClaim c = claims[std::size_t(s)];
        // A position whose code a key elsewhere types gives way; the key takes a spare code.
        if (c.Code >= 0 && !c.ByCharacter && typed.test(std::size_t(c.Code))) {
            while (spare <= kLastSpareKey && taken.test(std::size_t(spare))) ++spare;
            // The counter only moves up, so each spare is given once; when they run out, the key
            // gets -1.
            c.Code = spare <= kLastSpareKey ? spare++ : -1;
        }
        codes_[std::size_t(s)] = c.Code;
    }
}

int TKeyLayout::Code(int32_t Keycode, int32_t Scancode) const {
    // A key this layout does not know (or a keymap that changed since) by its own rule.
    if (Scancode <= SDL_SCANCODE_UNKNOWN || Scancode >= SDL_NUM_SCANCODES || keycodes_[std::size_t(Scancode)] != Keycode)
        return VirtualKeyFromSdl(Keycode, Scancode);
    return codes_[std::size_t(Scancode)];
}

std::string TKeyLayout::Label(int Code) const {
    if (Code <= 0 || Code > 255) return {};
    for (int s = 0; s < SDL_NUM_SCANCODES; ++s) {
        const int32_t k = keycodes_[std::size_t(s)];
        // The first match in scancode order wins; a key of this code that types nothing printable
        // is passed over for a later one.
        if (codes_[std::size_t(s)] == Code && k > 32 && k < 127)
            return std::string(1, k >= 'a' && k <= 'z' ? char(k - 'a' + 'A') : char(k));
    }
    // The key's name on the US layout when this layout's key types nothing printable.
    if ((Code >= '0' && Code <= '9') || (Code >= 'A' && Code <= 'Z')) return std::string(1, char(Code));
    if (Code >= 96 && Code <= 105) return "Num" + std::string(1, char('0' + Code - 96));
    // Must stay in the order of codes 106 to 111: 109 gives entry 3, "Num-".
    static constexpr const char* kPad[] = {"Num*", "Num+", "Num,", "Num-", "Num.", "Num/"};
    if (Code >= 106 && Code <= 111) return kPad[Code - 106];
    // Runs punctuationKey backwards by trying each printable character: 186 is found at ';', while
    // 13 matches none.
    for (char c = 33; c < 127; ++c)
        if (punctuationKey(c) == Code) return std::string(1, c);
    return {};
}

// A rebuild assigns over the same object, so a reference kept by a caller shows the new codes
// after the next call here, not from KeyLayoutChanged on.
TKeyLayout& CurrentKeyLayout() {
    static TKeyLayout layout{nullptr};
    static bool built = false;
    if (!built || keyLayoutStale) {
        layout = TKeyLayout([](int32_t S) { return int32_t(SDL_GetKeyFromScancode(SDL_Scancode(S))); });
        built = true;
        keyLayoutStale = false;
    }
    return layout;
}

void KeyLayoutChanged() { keyLayoutStale = true; }
