/*
 * Checks how SDL key, text and mouse button events become virtual key codes and form callbacks.
 * Some checks call VirtualKeyFromSdl and TKeyLayout directly with a symbol and a scancode. The
 * others make a local form the main form of the shared application, hand events built on the spot
 * to DispatchEvent, and compare what the form's callbacks logged, so order counts as well as
 * content. The application outlives those forms, so each such test puts the former main form back
 * before it ends.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "Application.h"
#include "Keys.h"
#include "KeyboardLayouts.h"

namespace {

// The symbol comes from SDL's current keymap, so the codes expected of this helper assume a US
// keymap.
int Vk(SDL_Scancode S) { return VirtualKeyFromSdl(SDL_GetKeyFromScancode(S), S); }

}  // namespace

// The mapping is many to one: both Shift keys give 16, both Ctrl keys 17, and Return and keypad
// Enter 13, so a code does not tell which key was pressed.
TEST(WindowEvents, VirtualKeyCodes) {
    const std::pair<SDL_Scancode, int> cases[] = {
        {SDL_SCANCODE_BACKSPACE, 8},    {SDL_SCANCODE_TAB, 9},          {SDL_SCANCODE_RETURN, 13},
        {SDL_SCANCODE_KP_ENTER, 13},    {SDL_SCANCODE_LSHIFT, 16},      {SDL_SCANCODE_RSHIFT, 16},
        {SDL_SCANCODE_LCTRL, 17},       {SDL_SCANCODE_RCTRL, 17},       {SDL_SCANCODE_ESCAPE, 27},
        {SDL_SCANCODE_SPACE, 32},       {SDL_SCANCODE_PAGEUP, 33},      {SDL_SCANCODE_PAGEDOWN, 34},
        {SDL_SCANCODE_END, 35},         {SDL_SCANCODE_HOME, 36},        {SDL_SCANCODE_LEFT, 37},
        {SDL_SCANCODE_UP, 38},          {SDL_SCANCODE_RIGHT, 39},       {SDL_SCANCODE_DOWN, 40},
        {SDL_SCANCODE_INSERT, 45},      {SDL_SCANCODE_DELETE, 46},      {SDL_SCANCODE_0, 48},
        {SDL_SCANCODE_1, 49},           {SDL_SCANCODE_9, 57},           {SDL_SCANCODE_A, 65},
        {SDL_SCANCODE_P, 80},           {SDL_SCANCODE_Z, 90},           {SDL_SCANCODE_F1, 112},
        {SDL_SCANCODE_F12, 123},        {SDL_SCANCODE_SEMICOLON, 186},  {SDL_SCANCODE_EQUALS, 187},
        {SDL_SCANCODE_COMMA, 188},      {SDL_SCANCODE_MINUS, 189},      {SDL_SCANCODE_PERIOD, 190},
        {SDL_SCANCODE_SLASH, 191},      {SDL_SCANCODE_GRAVE, 192},      {SDL_SCANCODE_LEFTBRACKET, 219},
        {SDL_SCANCODE_BACKSLASH, 220},  {SDL_SCANCODE_RIGHTBRACKET, 221}, {SDL_SCANCODE_APOSTROPHE, 222},
        {SDL_SCANCODE_KP_0, 96},        {SDL_SCANCODE_KP_9, 105},       {SDL_SCANCODE_KP_MULTIPLY, 106},
        {SDL_SCANCODE_KP_PLUS, 107},    {SDL_SCANCODE_KP_MINUS, 109},   {SDL_SCANCODE_KP_PERIOD, 110},
        {SDL_SCANCODE_KP_DIVIDE, 111},  {SDL_SCANCODE_NUMLOCKCLEAR, 144}, {SDL_SCANCODE_LALT, 18},
    };
    for (auto [scancode, vk] : cases) EXPECT_EQ(Vk(scancode), vk) << SDL_GetScancodeName(scancode);
    // Every code is a byte; keys without one give -1.
    for (int s = 0; s < SDL_NUM_SCANCODES; ++s) {
        // The scancode numbers have gaps, so this also passes values that name no key; the mapping
        // must take them too.
        int v = Vk(static_cast<SDL_Scancode>(s));
        // Zero fails here: a key without a code must give -1.
        EXPECT_TRUE(v == -1 || (v > 0 && v < 256)) << s;
    }
}

// Letters and digits come from the layout's symbol, not the key's US position;
// the position serves only keys that give no letter or digit.
TEST(WindowEvents, LettersAndDigitsFollowTheLayout) {
    // Punctuation with a code of its own also goes by symbol: the comma at the US M position gives
    // 188, not 'M'. The ampersand, 0xE9 and the Cyrillic 0x444 have none, so their positions
    // decide and give '1', '2' and 'A'.
    const struct {
        const char* key;
        SDL_Keycode sym;
        SDL_Scancode scancode;
        int vk;
    } cases[] = {
        {"AZERTY A", SDLK_a, SDL_SCANCODE_Q, 'A'},
        {"AZERTY Q", SDLK_q, SDL_SCANCODE_A, 'Q'},
        {"AZERTY M", SDLK_m, SDL_SCANCODE_SEMICOLON, 'M'},
        {"AZERTY comma", SDLK_COMMA, SDL_SCANCODE_M, 188},
        {"AZERTY 1", SDLK_AMPERSAND, SDL_SCANCODE_1, '1'},
        {"AZERTY 2", 0xE9, SDL_SCANCODE_2, '2'},
        {"Dvorak L", SDLK_l, SDL_SCANCODE_P, 'L'},
        {"Dvorak P", SDLK_p, SDL_SCANCODE_R, 'P'},
        {"Dvorak quote", SDLK_QUOTE, SDL_SCANCODE_Q, 222},
        {"Russian A position", 0x444, SDL_SCANCODE_A, 'A'},
        {"no scancode", SDLK_k, SDL_SCANCODE_UNKNOWN, 'K'},
    };
    for (const auto& c : cases) EXPECT_EQ(VirtualKeyFromSdl(c.sym, c.scancode), c.vk) << c.key;

    // Through the window's events: the Dvorak L key is down and up as L.
    TFormBase form;
    // Key-ups are stored negated, so one list shows both order and direction: L down and up is 76,
    // -76.
    std::vector<int> log;
    form.OnKeyDown = [&](uint16_t& Key, TShiftState) { log.push_back(Key); };
    form.OnKeyUp = [&](uint16_t& Key, TShiftState) { log.push_back(-Key); };
    TApplication& app = Application();
    TFormBase* old = app.MainForm();
    app.SetMainForm(&form);
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = SDLK_l;
        e.key.keysym.scancode = SDL_SCANCODE_P;
        app.DispatchEvent(e);
    }
    // Must be reached before the form goes out of scope. An ASSERT above would return early and
    // leave the application with a dead form.
    app.SetMainForm(old);
    EXPECT_EQ(log, (std::vector<int>{'L', -'L'}));
}

// Over a whole layout no two keys of the main block share a code; a key that types a
// code's character keeps it, and a key at that code's US place takes a spare one.
TEST(WindowEvents, NoTwoKeysOfALayoutShareACode) {
    // The German rows show a spare code at work: the slash position types "-" and so owns 189, and
    // the key at the US minus position has to take 223 instead. Dvorak shifts a whole chain:
    // quote, minus, bracket and slash each keep their code on another key.
    const struct {
        const TestLayout& layout;
        std::vector<std::tuple<SDL_Scancode, int, const char*>> keys;  // scancode, code, label
    } cases[] = {
        {UsLayout(), {{SDL_SCANCODE_COMMA, 188, ","}, {SDL_SCANCODE_APOSTROPHE, 222, "'"}, {SDL_SCANCODE_Q, 'Q', "Q"}}},
        {AzertyLayout(),
         {{SDL_SCANCODE_M, 188, ","}, {SDL_SCANCODE_COMMA, 186, ";"}, {SDL_SCANCODE_SEMICOLON, 'M', "M"},
          {SDL_SCANCODE_PERIOD, 190, ":"}, {SDL_SCANCODE_BACKSLASH, 220, "*"}, {SDL_SCANCODE_2, '2', "2"}}},
        {DvorakLayout(),
         {{SDL_SCANCODE_Q, 222, "'"}, {SDL_SCANCODE_APOSTROPHE, 189, "-"}, {SDL_SCANCODE_MINUS, 219, "["},
          {SDL_SCANCODE_LEFTBRACKET, 191, "/"}, {SDL_SCANCODE_SLASH, 'Z', "Z"}}},
        {GermanLayout(),
         {{SDL_SCANCODE_SLASH, 189, "-"}, {SDL_SCANCODE_MINUS, 223, ""}, {SDL_SCANCODE_Y, 'Z', "Z"},
          {SDL_SCANCODE_RIGHTBRACKET, 221, "+"}}},
    };
    for (const auto& c : cases) {
        // Built from the whole layout, not from one key, because a key's code depends on what the
        // other keys type.
        const TKeyLayout layout([&](int32_t S) { return int32_t(c.layout(S)); });
        std::map<int, SDL_Scancode> owner;
        // Scancodes from A to slash form one run, 4 to 56; Return, Escape, Backspace, Tab and
        // Space lie inside it at 40 to 44 and are passed over.
        for (int s = SDL_SCANCODE_A; s <= SDL_SCANCODE_SLASH; ++s) {
            // (the ISO "#" position is the US backslash key's, one key on any keyboard)
            if ((s >= SDL_SCANCODE_RETURN && s <= SDL_SCANCODE_SPACE) || s == SDL_SCANCODE_NONUSHASH) continue;
            const int code = layout.Code(c.layout(s), s);
            EXPECT_GT(code, 0) << c.layout.Name << " " << SDL_GetScancodeName(SDL_Scancode(s));
            // On a duplicate, emplace keeps the first entry and returns it, so the message below
            // can name both keys.
            auto [it, fresh] = owner.emplace(code, SDL_Scancode(s));
            EXPECT_TRUE(fresh) << c.layout.Name << ": " << SDL_GetScancodeName(SDL_Scancode(s)) << " and "
                               << SDL_GetScancodeName(it->second) << " give " << code;
        }
        for (const auto& [scancode, code, label] : c.keys) {
            EXPECT_EQ(layout.Code(c.layout(scancode), scancode), code) << c.layout.Name << " " << SDL_GetScancodeName(scancode);
            EXPECT_EQ(layout.Label(code), label) << c.layout.Name << " " << code;
        }
    }
}

// The window layer turns key and text events into down, press and up in that order:
// characters 32..126 from text input, 9 for Tab, none for Ctrl combinations but AltGr.
TEST(WindowEvents, KeyPressCharacters) {
    TFormBase form;
    std::vector<std::string> log;
    form.OnKeyDown = [&](uint16_t& Key, TShiftState) { log.push_back("down " + std::to_string(Key)); };
    form.OnKeyUp = [&](uint16_t& Key, TShiftState) { log.push_back("up " + std::to_string(Key)); };
    form.OnKeyPress = [&](char& C) { log.push_back("press " + std::to_string(int(C))); };
    TApplication& app = Application();
    TFormBase* old = app.MainForm();
    app.SetMainForm(&form);

    auto key = [&](Uint32 Type, SDL_Scancode S, uint16_t Mod) {
        SDL_Event e{};
        e.type = Type;
        e.key.keysym.scancode = S;
        e.key.keysym.sym = SDL_GetKeyFromScancode(S);
        e.key.keysym.mod = Mod;
        // Text events carry no modifiers, so SDL's global state is set as well, before the
        // dispatch; a key-up clears it, though its own event still holds Mod.
        SDL_SetModState(static_cast<SDL_Keymod>(Type == SDL_KEYDOWN ? Mod : 0));
        app.DispatchEvent(e);
    };
    auto text = [&](const char* T) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        SDL_strlcpy(e.text.text, T, sizeof e.text.text);
        app.DispatchEvent(e);
    };
    // Sends one keystroke in SDL's order: key down, its text, key up. A null T sends no text
    // event. The log is cleared first and returned as a copy, so each call stands alone.
    auto typed = [&](SDL_Scancode S, uint16_t Mod, const char* T) {
        log.clear();
        key(SDL_KEYDOWN, S, Mod);
        if (T) text(T);
        key(SDL_KEYUP, S, Mod);
        return log;
    };
    using L = std::vector<std::string>;
    EXPECT_EQ(typed(SDL_SCANCODE_A, KMOD_NONE, "a"), (L{"down 65", "press 97", "up 65"}));
    EXPECT_EQ(typed(SDL_SCANCODE_A, KMOD_LSHIFT, "A"), (L{"down 65", "press 65", "up 65"}));
    // Tab comes without text here, so its press of 9 must arise from the key event itself.
    EXPECT_EQ(typed(SDL_SCANCODE_TAB, KMOD_NONE, nullptr), (L{"down 9", "press 9", "up 9"}));
    EXPECT_EQ(typed(SDL_SCANCODE_TAB, KMOD_LCTRL, nullptr), (L{"down 9", "up 9"}));
    // The text "v" does arrive, but is dropped because Ctrl is held; with the right Alt added, as
    // AltGr does below, the press goes through.
    EXPECT_EQ(typed(SDL_SCANCODE_V, KMOD_LCTRL, "v"), (L{"down 86", "up 86"}));
    EXPECT_EQ(typed(SDL_SCANCODE_8, KMOD_LCTRL | KMOD_RALT, "["), (L{"down 56", "press 91", "up 56"}));
    // One text event can hold several characters: both UTF-8 bytes of the accented letter fall
    // outside 32..126, and only "~", 126, is pressed.
    EXPECT_EQ(typed(SDL_SCANCODE_E, KMOD_NONE, "\xC3\xA9~"), (L{"down 69", "press 126", "up 69"}));
    SDL_SetModState(KMOD_NONE);
    app.SetMainForm(old);
}

// Mouse buttons: down, then for a left release inside the client area the click before the up.
TEST(WindowEvents, ClickComesBeforeTheUp) {
    TFormBase form;
    std::vector<std::string> log;
    auto at = [](const char* What, int X, int Y) { return std::string(What) + " " + std::to_string(X) + "," + std::to_string(Y); };
    // Any button but the left is logged with the "r" prefix.
    form.OnMouseDown = [&](TMouseButton B, TShiftState, int X, int Y) { log.push_back(at(B == mbLeft ? "down" : "rdown", X, Y)); };
    form.OnMouseUp = [&](TMouseButton B, TShiftState, int X, int Y) { log.push_back(at(B == mbLeft ? "up" : "rup", X, Y)); };
    form.OnClick = [&] { log.push_back("click"); };
    TApplication& app = Application();
    TFormBase* old = app.MainForm();
    app.SetMainForm(&form);
    auto button = [&](Uint32 Type, uint8_t B, int X, int Y) {
        SDL_Event e{};
        e.type = Type;
        e.button.button = B;
        e.button.clicks = 1;
        e.button.x = X;
        e.button.y = Y;
        app.DispatchEvent(e);
    };
    using L = std::vector<std::string>;
    button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20);
    // The release may be far from the press and still click; 799 is the last column inside, as 800
    // below gives no click.
    button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 799, 599);
    EXPECT_EQ(log, (L{"down 10,20", "click", "up 799,599"}));
    log.clear();
    button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 5, 5);
    button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 5, 5);
    button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 5, 5);
    button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 800, 5);  // released outside
    // The right button never clicks here, and a left release outside loses its click but still
    // reports the up.
    EXPECT_EQ(log, (L{"rdown 5,5", "rup 5,5", "down 5,5", "up 800,5"}));
    app.SetMainForm(old);
}
