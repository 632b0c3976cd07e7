/*
 * Turns text into symbols and back by way of strings of '0' and '1' characters, and parses signed
 * decimal numbers. Encoding looks each character up in a table and joins the bit strings, then
 * cuts the joined bits into groups and maps each group to one character. Decoding runs the same
 * two steps with the other table and group width. The tables are built on first use and shared
 * from then on.
 */
#include "SettingsCode.h"

#include <limits>

namespace {

// Evaluated at compile time by the static_assert below. A repeated symbol would overwrite its
// earlier table entry, so two values would decode alike.
constexpr bool distinctSymbols() {
    for (int i = 0; i < 32; ++i) {
        const char c = CfgSymbols[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
        for (int j = i + 1; j < 32; ++j)
            if (CfgSymbols[j] == c) return false;
    }
    return CfgSymbols[32] == '\0';
}

const TBitTable& byteTable() {
    static const TBitTable t = BuildByteBitTable();
    return t;
}

const TBitTable& symbolTable() {
    static const TBitTable t = BuildSymbolBitTable();
    return t;
}

std::string bitString(unsigned Value, int Width) {
    std::string s(static_cast<std::size_t>(Width), '0');
    for (int i = 0; i < Width; ++i)
        if (Value >> (Width - 1 - i) & 1u) s[static_cast<std::size_t>(i)] = '1';
    return s;
}

}  // namespace

uint8_t BitsToByte(const std::string& Bits) {
    unsigned v = 0;
    for (std::size_t i = 0; i < 8 && i < Bits.size(); ++i)
        if (Bits[i] == '1') v |= 1u << (7 - i);
    return static_cast<uint8_t>(v);
}

int BitsToIndex(const std::string& Bits) {
    int v = 0;
    for (std::size_t i = 0; i < 5 && i < Bits.size(); ++i)
        if (Bits[i] != '0') v |= 1 << (4 - i);
    return v + 1;
}

TBitTable BuildByteBitTable() {
    TBitTable t;
    for (unsigned b = 0; b < 256; ++b) t[b] = bitString(b, 8);
    return t;
}

TBitTable BuildSymbolBitTable() {
    static_assert(distinctSymbols(), "the alphabet needs 32 distinct upper-case letters or digits");
    TBitTable t;
    for (unsigned v = 0; v < 32; ++v) t[static_cast<unsigned char>(CfgSymbols[v])] = bitString(v, 5);
    return t;
}

namespace {

// The table entries of the characters of Text, concatenated.
std::string lookUp(const TBitTable& Table, const std::string& Text, std::size_t Width) {
    std::string bits;
    bits.reserve(Text.size() * Width);
    // The cast keeps the index in 0..255 where char is signed: byte 0xE9 has to index 233, not
    // -23.
    for (char c : Text) bits += Table[static_cast<unsigned char>(c)];
    return bits;
}

// Bits with "0" prepended to a multiple of Width, each group of Width turned into one character.
template <typename Group>
std::string regroup(const std::string& Bits, std::size_t Width, Group&& ToChar) {
    // The outer remainder makes the padding zero for a full multiple. "A" is 01000001, so it gets
    // two zeros, splits into 00010 and 00001 and becomes "M3"; decoding pads those ten bits to
    // sixteen, which gives a zero byte and then "A".
    const std::string padded = std::string((Width - Bits.size() % Width) % Width, '0') + Bits;
    std::string out;
    out.reserve(padded.size() / Width);
    for (std::size_t i = 0; i < padded.size(); i += Width) out += ToChar(padded.substr(i, Width));
    return out;
}

}  // namespace

std::string TextToBits(const std::string& Text) { return lookUp(byteTable(), Text, 8); }

std::string BitsToSymbols(const std::string& Bits) {
    // BitsToIndex counts from 1, the array from 0.
    return regroup(Bits, 5, [](const std::string& G) { return CfgSymbols[BitsToIndex(G) - 1]; });
}

std::string SymbolsToBits(const std::string& Symbols) { return lookUp(symbolTable(), Symbols, 5); }

std::string BitsToText(const std::string& Bits) {
    return regroup(Bits, 8, [](const std::string& G) { return static_cast<char>(BitsToByte(G)); });
}

// Multiple must not be 0. Seven characters with Multiple 5 get three fills; an empty text stays
// empty.
std::string FillTo(std::string Text, std::size_t Multiple, char Fill) {
    while (Text.size() % Multiple != 0) Text += Fill;
    return Text;
}

std::string StripTrailing(std::string Text, char Fill) {
    while (!Text.empty() && Text.back() == Fill) Text.pop_back();
    return Text;
}

bool ParseDecimal(const std::string& Text, int32_t& Value) {
    std::size_t i = 0;
    bool negative = false;
    if (i < Text.size() && (Text[i] == '-' || Text[i] == '+')) negative = Text[i++] == '-';
    if (i == Text.size()) return false;
    int64_t v = 0;
    for (; i < Text.size(); ++i) {
        const char c = Text[i];
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
        // Checked after each digit, so v cannot overflow. One above the largest int32 passes here
        // because "-2147483648" needs it; without the minus sign the check below rejects it and
        // Value stays untouched.
        if (v > int64_t(std::numeric_limits<int32_t>::max()) + 1) return false;
    }
    if (negative) v = -v;
    if (v > std::numeric_limits<int32_t>::max()) return false;
    Value = static_cast<int32_t>(v);
    return true;
}
