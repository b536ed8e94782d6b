/*
 * Checks three small pieces of interface: a title line made of three labels, a number label that
 * counts towards its value, and a tooltip filled from a scene. The labels are made without a font
 * and driven by hand, on_update() standing in for the frames of a game, so positions and texts can
 * be worked out on paper. The tooltip test puts its scene into memory before it creates the
 * control, because the constructor loads it.
 */
#include "cells_game/screen_kit/NumericTextControl.h"
#include "cells_game/screen_kit/SimpleTooltipControl.h"
#include "cells_game/screen_kit/layered_buttons.h"
#include "cells_game/screen_kit/level_title.h"

#include "support/SceneData.h"

#include "kx/base_game/BaseTooltipControl.h"
#include "kx/user_interface/TrueTypeTextControl.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

using namespace kx;
using namespace kx::cells_game;
using mathematics::Vector2f;

namespace {

// One row drives one label: it is set to "from" at once, told to count to "to" over "seconds", and
// then updated by "dt" as many times as "shown" has entries.
struct CountCase {
    int32_t from;
    int32_t to;
    float seconds;
    float dt;
    std::vector<std::wstring> shown; // after each update
};

// A level's title: the chapter (dark red) and the level (black) read as one
// line centred on the plate, the mark between them drawn so that the two
// names do not run together. Without a font a letter is 8 pixels wide.
TEST(LevelTitle, TheChapterAndTheLevelReadAsOneCentredLineWithAMarkBetween) {
    // Twelve letters make the chapter 96 wide and eleven make the level 88. With the bare dash the
    // line is 96 + 8 + 88 = 192 wide, so it starts at (420 - 192) / 2 = 114, the mark follows at
    // 114 + 96 = 210 and the level at 218.
    const struct {
        const wchar_t* gap;
        float chapter_x, separator_x, level_x;
    } cases[] = {
        {L" \u2013 ", 106.0f, 202.0f, 226.0f},   // (420 - (96 + 24 + 88)) / 2, then 96 and 24 on
        {L"\u2013", 114.0f, 210.0f, 218.0f},       // a bare dash: 8 wide
    };
    for (const auto& c : cases) {
        user_interface::BaseControl host("chapter", nullptr);
        host.set_size(Vector2f(420.0f, 32.0f));
        const LevelTitle title = show_level_title(host, L"Green Valley", L"Two columns", c.gap);
        // Stops the test here if a label is missing, since the lines below dereference all three.
        ASSERT_TRUE(title.chapter && title.separator && title.level);
        ASSERT_EQ(host.children().size(), 3u);
        EXPECT_EQ(title.chapter->text(), L"Green Valley");
        EXPECT_EQ(title.separator->text(), c.gap);
        EXPECT_EQ(title.level->text(), L"Two columns");
        EXPECT_EQ(control_position(*title.chapter), Vector2f(c.chapter_x, 0.0f));
        EXPECT_EQ(control_position(*title.separator), Vector2f(c.separator_x, 0.0f));
        EXPECT_EQ(control_position(*title.level), Vector2f(c.level_x, 0.0f));
        // Widths follow the text, while the height of 32 is that of the host.
        EXPECT_EQ(title.chapter->size(), Vector2f(96.0f, 32.0f));
        EXPECT_EQ(title.level->size(), Vector2f(88.0f, 32.0f));
        EXPECT_TRUE(title.separator->is_visible());
        EXPECT_GT(title.chapter->colour().b, title.chapter->colour().r) << "stored blue first: reads red";
        EXPECT_EQ(title.level->colour().r + title.level->colour().g + title.level->colour().b, 0.0f);
    }
}

TEST(NumericTextControl, CountsWithACosineEaseAndEndsOnTheTarget) {
    // The numbers fit the target minus the truncated rest of the way, the rest being span x (1 +
    // cos(pi x t)) / 2. From 0 to 100 at a quarter, 85.36 remains, cut to 85, which shows 15; at
    // three quarters 14.64 remains, which shows 86. Cutting towards zero means a count down shows
    // 9 for 9.75. In the widest row the float span is 4294967296, half of it is 2147483648, and
    // the halfway text is -1.
    const CountCase cases[] = {
        {0, 100, 1.0f, 0.25f, {L"15", L"50", L"86", L"100", L"100"}},
        {10, 0, 1.0f, 0.1f, {L"9", L"9", L"7", L"6", L"4", L"3", L"2", L"0", L"0", L"0", L"0"}},
        {-5, 5, 0.5f, 0.25f, {L"0", L"5", L"5"}},
        // The widest span neither wraps nor overflows (the float span rounds up by one).
        {INT_MIN, INT_MAX, 1.0f, 0.5f, {L"-1", L"2147483647", L"2147483647"}},
    };
    for (const CountCase& c : cases) {
        NumericTextControl label(nullptr, "score", "Lithos Pro", 18, true);
        // A time of zero skips the counting, so the label starts the real count from a known
        // number.
        label.set_value(c.from, 0.0f);
        EXPECT_EQ(label.text(), std::to_wstring(c.from));
        label.set_value(c.to, c.seconds);
        EXPECT_EQ(label.text(), std::to_wstring(c.from)) << "the count starts from what is shown";
        std::vector<std::wstring> shown;
        // The rows hold more updates than the time needs: four steps of 0.25 fill one second, the
        // fifth shows that the target stays and takes the remaining time below zero.
        for (size_t i = 0; i < c.shown.size(); ++i) {
            label.on_update(c.dt);
            shown.push_back(label.text());
        }
        EXPECT_EQ(shown, c.shown) << c.from << " -> " << c.to;
        EXPECT_LT(label.remaining_time(), 0.0f) << "the count is over";
    }
}

TEST(NumericTextControl, ATimeThatIsNotPositiveShowsTheValueAtOnce) {
    // Zero and a negative time must act alike; the negative one would otherwise give a share of
    // the way outside 0 to 1.
    for (float seconds : {0.0f, -2.0f}) {
        NumericTextControl label(nullptr, "gold", "Lithos Pro", 18, true);
        label.set_value(7, seconds);
        EXPECT_EQ(label.text(), L"7");
        label.set_value(-12, seconds);
        EXPECT_EQ(label.text(), L"-12");
        // Two updates make sure that no count was left running behind the value shown.
        label.on_update(0.1f);
        label.on_update(0.1f);
        EXPECT_EQ(label.text(), L"-12");
        EXPECT_EQ(label.shown_value(), -12);
    }
    // Its type id is that of a text label.
    NumericTextControl label(nullptr, "gold", "Lithos Pro", 18, true);
    EXPECT_EQ(label.type_id(), user_interface::TrueTypeTextControl::s_type_id);
}

TEST(NumericTextControl, ANewCountStartsFromTheNumberOnScreen) {
    NumericTextControl label(nullptr, "silver", "Lithos Pro", 18, true);
    label.set_value(100, 1.0f);
    label.on_update(0.5f); // halfway: 50
    ASSERT_EQ(label.text(), L"50");
    // Set halfway through the first count. The new span is 50, not 100, so a quarter later 42.68
    // remains and is cut to 42; starting from the old target would show 85.
    label.set_value(0, 1.0f);
    label.on_update(0.25f); // 0 + 0.8536 x 50
    EXPECT_EQ(label.text(), L"42");
}

TEST(SimpleTooltipControl, HoldsItsSceneAndTakesItsSize) {
    // Must exist before the tooltip, which looks its scene up by name in the constructor.
    test_support::MemoryResources data;
    data.put_scene("hint", 220, 90, {{"back", 0, 0, 220, 90}, {"icon", 10, 10, 32, 32}});
    SimpleTooltipControl tooltip(nullptr, "hint");
    EXPECT_EQ(tooltip.name(), "hint");
    EXPECT_EQ(tooltip.size(), Vector2f(220, 90));
    EXPECT_EQ(tooltip.offset, Vector2f(32, 32));
    // ASSERT guards the index below. The children keep the order of the scene's layers, so "icon"
    // is the second.
    ASSERT_EQ(tooltip.children().size(), 2u);
    EXPECT_EQ(tooltip.children()[1]->name(), "icon");
    EXPECT_NE(tooltip.type_id(), base_game::BaseTooltipControl::s_type_id);
    EXPECT_EQ(tooltip.type_id(), SimpleTooltipControl::s_type_id);

    // An unknown scene is no failure: the control is created, with no size and no children.
    SimpleTooltipControl missing(nullptr, "no such scene");
    EXPECT_EQ(missing.size(), Vector2f(0, 0));
    EXPECT_TRUE(missing.children().empty());
}

} // namespace
