// The reversible text encoding of the settings file, the committed score and
// the online score record: 8 bits per character, regrouped into 5-bit
// symbols of a 32-symbol alphabet. No key, no checksum.
//
// A text of n characters gets (5 - 8n mod 5) mod 5 leading zero bits, so it
// decodes back unchanged only when n is a multiple of 5; otherwise a code-0
// character comes first. Callers fill their texts accordingly.
#pragma once

#include <array>
#include <cstdint>
#include <string>

// The alphabet: the symbol at index v (0..31) stands for the 5-bit value v.
inline constexpr char CfgSymbols[33] = "K3M9X2QZ7R5WD8TFHJ4NB6VLPC0GSY1A";

using TBitTable = std::array<std::string, 256>;

// The first 8 characters, most significant bit first; only "1" sets a bit.
uint8_t BitsToByte(const std::string& Bits);
// At most the first 5 characters, most significant first; anything but "0"
// sets a bit. The result is the value plus 1 (1..32).
int BitsToIndex(const std::string& Bits);
// Entry b: the 8-character bit string of b.
TBitTable BuildByteBitTable();
// Entry of each alphabet symbol: the 5-character bit string of its value;
// every other entry is empty.
TBitTable BuildSymbolBitTable();

std::string TextToBits(const std::string& Text);
std::string BitsToSymbols(const std::string& Bits);
// Characters outside the alphabet contribute nothing.
std::string SymbolsToBits(const std::string& Symbols);
std::string BitsToText(const std::string& Bits);

// The two chains the callers use.
inline std::string EncodeText(const std::string& Text) { return BitsToSymbols(TextToBits(Text)); }
inline std::string DecodeText(const std::string& Symbols) { return BitsToText(SymbolsToBits(Symbols)); }

// Text filled with Fill until its length is a multiple of Multiple.
std::string FillTo(std::string Text, std::size_t Multiple, char Fill);
// Text without its trailing Fill characters.
std::string StripTrailing(std::string Text, char Fill);
// Signed decimal text ("-12", "+7", "250") that fits 32 bits; false otherwise.
bool ParseDecimal(const std::string& Text, int32_t& Value);
