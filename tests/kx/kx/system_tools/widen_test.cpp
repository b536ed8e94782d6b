/*
 * Checks the conversions between byte strings and wide strings: widen with its backslash-u
 * escapes, UTF-8, UTF-16LE and ASCII lower-casing. The widen cases run from a table, one named
 * test for each row. Wide strings hold 16-bit units here, so a character beyond that range takes
 * two elements.
 */
#include "kx/system_tools/text.h"
#include "kx/system_tools/widen.h"

#include <gtest/gtest.h>

using kx::system_tools::widen;

namespace {

struct WidenCase {
    const char* name;
    std::string input;
    std::wstring expected;
};

// GoogleTest finds this by argument type, so it must stay in the namespace of WidenCase.
void PrintTo(const WidenCase& c, std::ostream* os) { *os << c.name; }

class WidenTest : public ::testing::TestWithParam<WidenCase> {};

TEST_P(WidenTest, Widens) {
    const WidenCase& c = GetParam();
    EXPECT_EQ(widen(c.input), c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WidenTest,
    ::testing::Values(
        WidenCase{"plain", "abc", L"abc"},
        WidenCase{"escape alone", "\\u0041", L"A"},
        WidenCase{"escape inside", "x\\u00e9y", std::wstring{L'x', wchar_t(0x00E9), L'y'}},
        WidenCase{"escape at end", "ab\\u00E9", std::wstring{L'a', L'b', wchar_t(0x00E9)}},
        WidenCase{"two escapes", "\\u0048\\u0069", L"Hi"},
        WidenCase{"truncated escape at end", "abc\\u00", L"abc\\u00"},
        WidenCase{"five characters or fewer", "\\u004", L"\\u004"},
        WidenCase{"bad digits count as zero", "\\uZZZZ", std::wstring(1, wchar_t(0))},
        WidenCase{"escaped backslash does not escape", "\\\\u0041", L"\\A"},
        WidenCase{"signed byte", std::string("a\xE9"), std::wstring{L'a', wchar_t(0xFFE9)}},
        WidenCase{"high byte inside long text", std::string("\xFF" "abcdef"),
                  std::wstring{wchar_t(0xFFFF), L'a', L'b', L'c', L'd', L'e', L'f'}}),
    [](const ::testing::TestParamInfo<WidenCase>& info) {
        // Test names allow letters, digits and underscores only, so "escape at end" becomes
        // "escape_at_end". Two case names must not become equal this way.
        std::string n = info.param.name;
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST(TextTest, Utf8RoundTripKeepsSurrogatePairs) {
    std::wstring text{L'H', wchar_t(0x00E9), wchar_t(0x20AC), wchar_t(0xD83D), wchar_t(0xDE00)};
    std::string utf8 = kx::system_tools::to_utf8(text);
    // The pair D83D DE00 is one character, U+1F600, and must come out as a single four-byte
    // sequence, not as two of three bytes.
    EXPECT_EQ(utf8, "H\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    EXPECT_EQ(kx::system_tools::from_utf8(utf8), text);
}

TEST(TextTest, BrokenUtf8BecomesReplacementCharacters) {
    // Each broken byte gives its own replacement: C3 without a continuation, FF, then the cut-off
    // E2 and 82. The separate literals keep the b from being read as a hex digit of the escape
    // before it.
    std::wstring w = kx::system_tools::from_utf8(std::string("a\xC3") + "\xFF" + "b\xE2\x82");
    EXPECT_EQ(w, (std::wstring{L'a', wchar_t(0xFFFD), wchar_t(0xFFFD), L'b', wchar_t(0xFFFD), wchar_t(0xFFFD)}));
}

TEST(TextTest, Utf16LeRoundTrip) {
    std::wstring text{L'A', wchar_t(0x0416), wchar_t(0xFFFE)};
    std::string bytes = kx::system_tools::to_utf16le(text);
    // The explicit length is needed because the second byte is zero and would end the string. FFFE
    // passes through as an ordinary unit.
    EXPECT_EQ(bytes, std::string("A\0\x16\x04\xFE\xFF", 6));
    EXPECT_EQ(kx::system_tools::from_utf16le(bytes), text);
}

TEST(TextTest, LowerCaseIsAsciiOnly) {
    EXPECT_EQ(kx::system_tools::to_lower_ascii(std::string("AbC\xC9")), std::string("abc\xC9"));
    EXPECT_EQ(kx::system_tools::to_lower_ascii(std::wstring{L'Q', wchar_t(0x00C9)}),
              (std::wstring{L'q', wchar_t(0x00C9)}));
}

} // namespace
