#include "kx/user_interface/text_layout.h"

#include "kx/render_system/TrueTypeFont.h"

#include <gtest/gtest.h>

using kx::mathematics::Vector2f;
using kx::user_interface::split_text_lines;
using kx::user_interface::text_position;

namespace {

// Letters 10 pixels, spaces 5, a line feed 10 (it is measured like a letter).
float measure(const std::wstring& text) {
    float w = 0;
    for (wchar_t c : text) w += c == L' ' ? 5.0f : 10.0f;
    return w;
}

kx::render_system::TrueTypeFont ten_pixel_font() {
    kx::render_system::TrueTypeFont font;
    font.set_metrics(20.0f, 15.0f, 5.0f, 20.0f, 5.0f);
    kx::render_system::GlyphRecord r;
    r.advance = 10.0f;
    font.add_glyph(L'a', r);
    return font;
}

} // namespace

TEST(TextLayout, SplitsLines) {
    struct Case {
        const wchar_t* text;
        float box;
        bool wrap;
        std::vector<std::wstring> lines;
    };
    const Case cases[] = {
        {L"abc def", 50, true, {L"abc", L"def"}},            // the space at the break is dropped
        {L"abc def", 75, true, {L"abc def"}},
        {L"abcdefgh ij", 50, true, {L"abcdefgh", L"ij"}},    // a long word overflows and stays whole
        {L"abcdefgh\nij", 50, true, {L"abcdefgh", L"ij"}},
        {L"ab\nc", 100, true, {L"ab", L"c"}},
        {L"a", 100, true, {L"a"}},
        {L"ab\n", 100, true, {L"ab"}},                       // no empty last line
        {L"ab\n\ncd", 100, true, {L"ab", L"", L"cd"}},
        {L"ab cd ef gh", 55, true, {L"ab cd", L"ef gh"}},
        {L"ab\nc", 5, false, {L"ab\nc"}},                    // no wrap: one line, line feeds kept
        {L"", 50, true, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(split_text_lines(c.text, c.box, c.wrap, measure), c.lines) << "text \"" << c.text << "\"";
}

TEST(TextLayout, PositionsLinesInTheBox) {
    const auto font = ten_pixel_font();
    const Vector2f box(100, 50);
    struct Case {
        const wchar_t* line;
        int count;
        uint32_t flags;
        int index;
        int lines;
        Vector2f point;
    };
    const Case cases[] = {
        {L"aaaa", 0, 0, 0, 1, {0, 0}},          // no vertical flag: the line sits above the box
        {L"aaaa", 0, 9, 0, 1, {0, 20}},         // left, top
        {L"aaaa", 0, 9, 2, 3, {0, 60}},
        {L"aaaa", 0, 2, 0, 1, {30, 0}},         // a 40-pixel line centred in 100
        {L"aaaa", 0, 4, 0, 1, {60, 0}},
        {L"aaaa", 0, 6, 0, 1, {60, 0}},         // right wins over centre
        {L"aaaa", 0, 32, 1, 2, {0, 50}},        // bottom: the last of two lines at the bottom
        {L"aaaa", 0, 32, 0, 2, {0, 30}},
        {L"aaaa", 0, 16, 0, 1, {0, 35}},        // (50 + 20) / 2
        {L"aaaa", 0, 48, 0, 1, {0, 50}},        // bottom wins over centre
        {L"aaaa", 2, 18, 0, 1, {50, 35}},       // two characters in
        {L"aaaa", -1, 1, 0, 1, {40, 0}},        // the whole line
        {L"aaaa", 9, 1, 0, 1, {40, 0}},         // past the end: the whole line
        {L"a a", 2, 1, 0, 1, {15, 0}},
    };
    for (const Case& c : cases) {
        const Vector2f p = text_position(font, c.line, c.count, box, c.flags, c.index, c.lines);
        EXPECT_FLOAT_EQ(p.x, c.point.x) << "flags " << c.flags << " count " << c.count;
        EXPECT_FLOAT_EQ(p.y, c.point.y) << "flags " << c.flags << " line " << c.index;
    }
}
