/*
 * Checks the coding that turns text into symbols of a 32-character alphabet, five bits to a
 * symbol, and back again. The tests go from the alphabet through round trips and damaged input
 * down to the helpers that read strings of bits. The decimal parser is tested last, on its own.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "SettingsCode.h"

namespace {

bool onlySymbols(const std::string& S) {
    for (char c : S)
        if (std::string(CfgSymbols).find(c) == std::string::npos) return false;
    return true;
}

}  // namespace

// A five-bit group has 32 values, so each needs its own symbol; a repeated one could not be
// decoded.
TEST(SettingsCode, AlphabetIsThirtyTwoDistinctSymbols) {
    const std::string a = CfgSymbols;
    ASSERT_EQ(a.size(), 32u);
    EXPECT_EQ(std::set<char>(a.begin(), a.end()).size(), 32u);
}

// Lengths of every remainder mod 5: only multiples of 5 come back unchanged,
// the others gain one leading code-0 character.
TEST(SettingsCode, RoundTripByLength) {
    for (std::size_t n = 0; n <= 11; ++n) {
        std::string text;
        // The codes start at 0x80 and wrap past 255 (the fifth is 276 - 256 = 20), so bytes with
        // and without the top bit occur.
        for (std::size_t i = 0; i < n; ++i) text += char(0x80 + 37 * i);
        const std::string code = EncodeText(text);
        // Eight bits a character, rounded up to whole symbols: one character needs (8 + 4) / 5 =
        // 2, five need 44 / 5 = 8.
        EXPECT_EQ(code.size(), (8 * n + 4) / 5) << n;
        EXPECT_TRUE(onlySymbols(code)) << n;
        const std::string expected = (n % 5 == 0) ? text : std::string(1, '\0') + text;
        EXPECT_EQ(DecodeText(code), expected) << n;
    }
}

TEST(SettingsCode, WorkedValues) {
    EXPECT_EQ(EncodeText(""), "");
    EXPECT_EQ(DecodeText(""), "");
    EXPECT_EQ(EncodeText("true").size(), 7u);
    EXPECT_EQ(DecodeText(EncodeText("true")), std::string("\0true", 5));
    EXPECT_EQ(EncodeText("false").size(), 8u);
    EXPECT_EQ(DecodeText(EncodeText("false")), "false");
    EXPECT_EQ(DecodeText(EncodeText("250%%%%%%%")), "250%%%%%%%");
    // Bit order: "A" is 01000001, two zero bits in front give the groups 00010 and 00001.
    EXPECT_EQ(EncodeText("A"), (std::string{CfgSymbols[2], CfgSymbols[1]}));
    EXPECT_EQ(EncodeText(std::string(5, '\0')), std::string(8, CfgSymbols[0]));
    EXPECT_EQ(EncodeText(std::string(5, '\xFF')), std::string(8, CfgSymbols[31]));
}

TEST(SettingsCode, EveryCharacterCode) {
    std::string text;
    for (int c = 0; c < 256; ++c) text += char(c);
    // 256 leaves a remainder of 1 when divided by 5; four more characters avoid the extra leading
    // zero.
    text += "%%%%";  // 260 characters
    EXPECT_EQ(DecodeText(EncodeText(text)), text);
}

TEST(SettingsCode, ForeignCharactersAreIgnored) {
    const std::string code = EncodeText("Hello");
    std::string damaged;
    for (char c : code) damaged += std::string(" a") + c + "\r-";
    EXPECT_EQ(DecodeText(damaged), "Hello");
    // Dropping one symbol shifts the bits: another text, never an error.
    EXPECT_NE(DecodeText(code.substr(1)), "Hello");
}

// Bit strings from outside: "1" alone sets a byte bit; anything but "0" sets an index bit.
TEST(SettingsCode, BitReadingRules) {
    EXPECT_EQ(BitsToByte("1x000001"), 0x81);
    // Missing bits count as zeros on the right: "111" becomes 11100000.
    EXPECT_EQ(BitsToByte("111"), 0xE0);
    // Indexes start at 1: "0x000" reads as 01000, which is 8, and gives 9. The results here stay
    // within 1 to 32, even for eight ones or no bits.
    EXPECT_EQ(BitsToIndex("0x000"), 9);
    EXPECT_EQ(BitsToIndex("11111111"), 32);
    EXPECT_EQ(BitsToIndex(""), 1);
    // A short group is filled with zeros in front, so this single set bit gives 00001.
    EXPECT_EQ(BitsToSymbols("2"), std::string(1, CfgSymbols[1]));
}

TEST(SettingsCode, DecimalConversion) {
    struct Case {
        const char* text;
        bool ok;
        int32_t value;
    };
    // Both ends of the 32-bit range pass and one past the top fails, as do blanks, a lone sign and
    // trailing letters.
    const Case cases[] = {
        {"0", true, 0},          {"250", true, 250},  {"-7", true, -7},
        {"+7", true, 7},         {"2147483647", true, 2147483647}, {"-2147483648", true, INT32_MIN},
        {"2147483648", false, 0}, {"", false, 0},      {"-", false, 0},
        {"12a", false, 0},       {" 1", false, 0},    {"99999999999999999999", false, 0},
    };
    for (const Case& c : cases) {
        int32_t v = 0;
        EXPECT_EQ(ParseDecimal(c.text, v), c.ok) << c.text;
        // After a failure only the returned flag is checked, not what v holds.
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}
