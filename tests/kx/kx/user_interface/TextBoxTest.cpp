#include "kx/user_interface/TextBox.h"

#include "kx/user_interface/TextPosition.h"
#include "support/fixed_width_font.h"

#include <gtest/gtest.h>

using kx::user_interface::TextBox;
using kx::user_interface::TextPosition;
using Line = TextBox::Line;

TEST(TextBox, LaysOutLines) {
    struct Case {
        const wchar_t* text;
        float wrap;
        std::vector<Line> lines;
    };
    const Case cases[] = {
        {L"abc def ghi", 60, {{0, 4, false}, {4, 4, false}, {8, 3, false}}}, // each line ends with its space
        {L"abc def ghi", 0, {{0, 11, false}}},
        {L"ab\ncd", 0, {{0, 5, false}}},
        {L"ab\ncd", 100, {{0, 2, true}, {3, 2, false}}},
        {L"ab\n", 100, {{0, 2, true}}},                                          // no empty last line
        {L"abc def", 35, {{0, 3, false}, {3, 3, false}, {6, 1, false}}},         // an overflowing space starts the next line
        {L"abcdefgh", 35, {{0, 3, false}, {3, 3, false}, {6, 2, false}}},        // no space: break before the character
        {L"", 100, {}},
    };
    for (const Case& c : cases) {
        TextBox box(kx_test::fixed_width_font());
        box.set_wrap_width(c.wrap);
        box.set_text(c.text);
        EXPECT_EQ(box.lines(), c.lines) << "text \"" << c.text << "\" wrap " << c.wrap;
    }
}

TEST(TextBox, AnswersLineTextsAndFlags) {
    TextBox box(kx_test::fixed_width_font());
    box.set_wrap_width(100);
    box.set_text(L"ab\n\ncd");
    ASSERT_EQ(box.line_count(), 3);
    EXPECT_EQ(box.line_text(0), L"ab");
    EXPECT_EQ(box.line_text(1), L"");
    EXPECT_EQ(box.line_text(2), L"cd");
    EXPECT_EQ(box.line_text(3), L"");
    EXPECT_TRUE(box.line_ends_with_newline(1));
    EXPECT_FALSE(box.line_ends_with_newline(2));

    box.set_text(L"abcdef");
    EXPECT_EQ(box.line_count(), 1);
    box.set_wrap_width(25);
    EXPECT_EQ(box.line_count(), 3);
}

TEST(TextBox, FindsTheLocationAtAPoint) {
    TextBox box(kx_test::fixed_width_font());
    box.set_wrap_width(100);
    box.set_text(L"abc\nde\n");
    struct Case {
        float line_height, gap, x, y;
        TextBox::Location location;
    };
    const Case cases[] = {
        {20, 0, 0, 0, {0, 0}},
        {20, 0, 15, 5, {1, 0}},     // past the first character's 10 pixels
        {20, 0, 10, 5, {0, 0}},     // exactly on its edge: not past it
        {20, 0, 99, 25, {2, 1}},    // beyond the line's end: its last column
        {20, 0, 5, 200, {0, 2}},    // below the last line, which ends with a line feed: the line after it
        {20, 0, 15, -40, {1, 0}},   // above the text: the first line
        {0, 0, 15, 25, {0, 0}},     // no line height: the start
        {0.2f, 0.1f, 15, 0, {1, 0}} // a pitch under half a pixel still counts as one
    };
    for (const Case& c : cases)
        EXPECT_EQ(box.position_at(c.line_height, c.gap, {c.x, c.y}), c.location) << c.x << "," << c.y;

    TextBox empty(kx_test::fixed_width_font());
    EXPECT_EQ(empty.position_at(20, 0, {15, 5}), (TextBox::Location{0, 0}));
}

TEST(TextPosition, ConvertsIndicesToLinesAndColumns) {
    TextBox box(kx_test::fixed_width_font());
    box.set_wrap_width(60);
    box.set_text(L"abc def ghi\nxy");
    TextPosition p(&box);
    struct Case {
        int32_t index, line, column, back;
    };
    const Case cases[] = {
        {0, 0, 0, 0},  {4, 0, 4, 4},   // the end of a wrapped line stays on it
        {5, 1, 1, 5},  {11, 2, 3, 11}, {12, 3, 0, 12}, {14, 3, 2, 14},
        {99, 3, 2, 14}, {-3, 0, 0, 0}, // limited to the text
    };
    for (const Case& c : cases) {
        p.set_index(c.index);
        EXPECT_EQ(p.line(), c.line) << c.index;
        EXPECT_EQ(p.column(), c.column) << c.index;
        p.set_column(p.column()); // forget the cached index
        EXPECT_EQ(p.index(), c.back) << c.index;
    }
}

TEST(TextPosition, MovesLeftAndRightAcrossLines) {
    TextBox box(kx_test::fixed_width_font());
    box.set_wrap_width(100);
    box.set_text(L"ab\ncd\n");
    TextPosition p(&box);
    p.set_index(0);
    p.move_left();
    EXPECT_EQ(p.index(), 0);
    const int32_t right[] = {1, 2, 3, 4, 5, 6, 6};
    for (int32_t expected : right) {
        p.move_right();
        EXPECT_EQ(p.index(), expected);
    }
    EXPECT_EQ(p.line(), 2); // after the final line feed
    const int32_t left[] = {5, 4, 3, 2};
    for (int32_t expected : left) {
        p.move_left();
        EXPECT_EQ(p.index(), expected);
    }
}

TEST(TextPosition, MovesUpAndDownByLinesKeepingTheColumn) {
    TextBox box(kx_test::fixed_width_font());
    box.set_wrap_width(100);
    box.set_text(L"abcd\nx\nefgh");
    TextPosition p(&box);
    p.set_line_metrics(20, 20, 0);
    p.set_index(3); // line 0, column 3
    p.move_down();
    EXPECT_EQ(p.line(), 1);
    EXPECT_EQ(p.column(), 1); // the short line's end
    p.move_down();
    EXPECT_EQ(p.line(), 2);
    EXPECT_EQ(p.column(), 3); // the remembered column comes back
    p.move_down();
    EXPECT_EQ(p.line(), 2); // nothing below
    p.move_up();
    p.move_up();
    EXPECT_EQ(p.line(), 0);
    EXPECT_EQ(p.column(), 3);
    p.move_up();
    EXPECT_EQ(p.index(), 3);

    // Without line metrics a vertical move goes to the start of the text.
    TextPosition unset(&box);
    unset.set_index(7);
    unset.move_down();
    EXPECT_EQ(unset.index(), 0);
}

TEST(TextPosition, PointIsThePenBeforeTheColumn) {
    TextBox box(kx_test::fixed_width_font());
    box.set_wrap_width(100);
    box.set_text(L"abc\nde");
    TextPosition p(&box);
    p.set_line_metrics(10, 20, 4);
    p.set_index(0);
    EXPECT_EQ(p.point(), (kx::mathematics::Vector2f(0, 5)));
    p.set_index(6);
    EXPECT_EQ(p.point(), (kx::mathematics::Vector2f(19, 29)));
}
