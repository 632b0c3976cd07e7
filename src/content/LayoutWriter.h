// Writes the GUI layout file: a control list (int32 count, then each control
// as its class name, its property list and the control list of its
// children). A property entry is its name, a type byte and then a 17-byte
// fill (type 4), a 29-byte font (type 5) or the value as text (any other
// type). Strings are an int32 length and that many 8-bit characters.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Type bytes of property entries.
enum : uint8_t {
    lptInteger = 0,
    lptText = 2,
    lptBoolean = 3,
    lptFill = 4,
    lptFont = 5,
    lptDrawFx = 6,
    lptAlignment = 7,
    lptColor = 8,
    lptStrings = 9,
    lptGlyphPosition = 10
};

struct LayoutFill {
    // Top-left, top-right, bottom-right, bottom-left; 0xAABBGGRR.
    std::array<uint32_t, 4> Colors{0xFFD0D0D0u, 0xFFD0D0D0u, 0xFFD0D0D0u, 0xFFD0D0D0u};
    bool Visible = true;
    static LayoutFill Solid(uint32_t Color, bool Visible = true) { return LayoutFill{{Color, Color, Color, Color}, Visible}; }
};

struct LayoutFont {
    int32_t FontIndex = 0;
    uint32_t TopColor = 0xFFA0A0A0u;
    uint32_t BottomColor = 0xFFFFFFFFu;
    double Scale = 1.0;
    uint8_t Style = 0;  // bit 0 bold, 1 italic, 2 shadow, 3 emboss
    double Interleave = 0.0;
};

struct LayoutProperty {
    std::string Name;
    uint8_t Type = lptText;
    std::string Text;  // every type but fills and fonts
    LayoutFill Fill;
    LayoutFont Font;
};

struct LayoutControl {
    std::string ClassName;
    std::vector<LayoutProperty> Properties;
    std::vector<LayoutControl> Children;

    explicit LayoutControl(std::string Class = "TGuiForm") : ClassName(std::move(Class)) {}

    // Entries are written in the order they are set (later ones override earlier ones when read).
    LayoutControl& Set(const std::string& Name, const std::string& Text, uint8_t Type = lptText);
    LayoutControl& Set(const std::string& Name, const char* Text, uint8_t Type = lptText) {
        return Set(Name, std::string(Text), Type);
    }
    LayoutControl& SetInt(const std::string& Name, int64_t Value, uint8_t Type = lptInteger);
    LayoutControl& SetBool(const std::string& Name, bool Value);
    // Colours and draw effects as unsigned decimal text.
    LayoutControl& SetColor(const std::string& Name, uint32_t Value, uint8_t Type = lptColor);
    // Lines joined with CR LF.
    LayoutControl& SetStrings(const std::string& Name, const std::vector<std::string>& Lines);
    LayoutControl& SetFill(const std::string& Name, const LayoutFill& Fill);
    LayoutControl& SetFont(const std::string& Name, const LayoutFont& Font);
    // Left, Top, Width, Height in that order (the size is kept when the position is read).
    LayoutControl& SetBounds(int32_t Left, int32_t Top, int32_t Width, int32_t Height);
    // Appends a child and returns it.
    LayoutControl& Add(LayoutControl Child);

private:
    LayoutProperty& add(const std::string& Name, uint8_t Type);
};

void PutLayoutString(std::vector<uint8_t>& Out, const std::string& S);
void PutLayoutFill(std::vector<uint8_t>& Out, const LayoutFill& F);
void PutLayoutFont(std::vector<uint8_t>& Out, const LayoutFont& F);
void PutLayoutControl(std::vector<uint8_t>& Out, const LayoutControl& C);
// The whole file: the list of top-level controls (the screens).
std::vector<uint8_t> WriteLayout(const std::vector<LayoutControl>& Controls);
bool SaveLayout(const std::string& Path, const std::vector<LayoutControl>& Controls);
