/*
 * Pins down the text form of names: each 16-bit unit becomes a percent sign and four hexadecimal
 * digits, lowest first, so A (0x0041) gives %1400. Decoding must invert this and also accept
 * malformed text.
 */
#include "kx/base_game/name_encoding.h"

#include <gtest/gtest.h>

using kx::base_game::decode_name;
using kx::base_game::encode_name;

namespace {

struct NameCase {
    std::wstring name;
    std::string encoded;
};

TEST(NameEncodingTest, EncodesLowestDigitFirstAndDecodesBack) {
    const NameCase cases[] = {
        {L"", ""},
        {L"A", "%1400"},
        {std::wstring(1, wchar_t(0x0451)), "%1540"},
        {std::wstring(1, wchar_t(0x00E9)), "%9E00"},
        {std::wstring(1, wchar_t(0x0000)), "%0000"},
        {std::wstring(1, wchar_t(0xFFFF)), "%FFFF"},
        {L"Ann", "%1400%E600%E600"},
    };
    for (const NameCase& c : cases) {
        EXPECT_EQ(encode_name(c.name), c.encoded);
        EXPECT_EQ(decode_name(c.encoded), c.name) << c.encoded;
    }
}

TEST(NameEncodingTest, EveryUnitSurvivesARoundTrip) {
    std::wstring all;
    // The counter is wider than 16 bits, since a 16-bit one would wrap after 0xFFFF and never end
    // the loop.
    for (uint32_t u = 0; u <= 0xFFFF; ++u) all.push_back(static_cast<wchar_t>(u));
    std::string encoded = encode_name(all);
    EXPECT_EQ(encoded.size(), all.size() * 5);
    EXPECT_EQ(decode_name(encoded), all);
}

TEST(NameEncodingTest, DecodingForeignTextNeverFails) {
    struct Case {
        std::string text;
        std::wstring name;
    };
    // Digits are not validated: the last cases count a character as its code minus 55, so a (97)
    // gives 42 and 0xFF, read unsigned, gives 200 in each of the four places.
    const Case cases[] = {
        {"%1400%1", L"A"},                         // a short tail is ignored
        {"x1400", L"A"},                           // the marker is not looked at
        {"%a000", std::wstring(1, wchar_t(42))},   // lower case is no hexadecimal digit
        {"abcd", L""},
        {std::string("%\xFF\xFF\xFF\xFF"), std::wstring(1, wchar_t((200 * 4369) & 0xFFFF))},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decode_name(c.text), c.name) << c.text;
    }
}

} // namespace
