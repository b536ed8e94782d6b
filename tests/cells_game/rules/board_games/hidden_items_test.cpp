// The hidden-object list: rows on two lines, counts in the row text, refills of
// finished rows in list order, and rows spread evenly.
#include "cells_game/rules/board_games/HOItemList.h"

#include <gtest/gtest.h>

namespace {

using kx::cells_game::HOItemList;

// Every copy gets its own id, counted from 0 across the whole list, so {"cup", 3}, {"key", 1} adds
// the cups as 0, 1, 2 and the key as 3.
HOItemList list_of(const std::vector<std::pair<std::string, int>>& objects) {
    HOItemList list;
    int32_t id = 0;
    for (const auto& o : objects) {
        for (int i = 0; i < o.second; ++i) {
            list.add_item(o.first, id++);
        }
    }
    return list;
}

TEST(HiddenItems, NineObjectsFillBothLinesAndTheRestWait) {
    HOItemList list = list_of({{"a", 1}, {"b", 1}, {"c", 1}, {"d", 1}, {"e", 1}, {"f", 1}, {"g", 1}, {"h", 1}, {"i", 1}});
    // Seven rows fit, four on the first line and three on the second, so entries 7 ("h") and 8
    // ("i") have to wait.
    EXPECT_EQ(list.fill(), (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(list.lines()[0], (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(list.lines()[1], (std::vector<int32_t>{4, 5, 6}));
    EXPECT_TRUE(list.is_wanted("g"));
    EXPECT_FALSE(list.is_wanted("h"));

    // Finishing "f" gives its row to "h", then finishing "b" gives its row to "i".
    EXPECT_EQ(list.remove_item("f"), 5);
    // The argument is the entry that remove_item returned. The waiting entry takes over its place
    // in the line, so the row order becomes 4, 7, 6 and not 4, 6, 7.
    EXPECT_EQ(list.refresh_row(5), std::vector<int32_t>{7});
    EXPECT_EQ(list.lines()[1], (std::vector<int32_t>{4, 7, 6}));
    EXPECT_TRUE(list.is_wanted("h"));
    list.remove_item("b");
    EXPECT_EQ(list.refresh_row(1), std::vector<int32_t>{8});
    EXPECT_EQ(list.lines()[0], (std::vector<int32_t>{0, 8, 2, 3}));

    // Nothing waits any more: a finished row is dropped.
    list.remove_item("a");
    EXPECT_TRUE(list.refresh_row(0).empty());
    EXPECT_EQ(list.lines()[0], (std::vector<int32_t>{8, 2, 3}));
    // Nine objects less "f", "b" and "a".
    EXPECT_EQ(list.remaining_count(), 6);
    EXPECT_FALSE(list.is_wanted("a"));
}

TEST(HiddenItems, CopiesCountDownInTheRow) {
    HOItemList list = list_of({{"cup", 3}, {"key", 1}});
    list.fill();
    EXPECT_EQ(list.lines()[0].size(), 2u);
    EXPECT_TRUE(list.lines()[1].empty());
    struct Step {
        int32_t remaining;
        int32_t form;
        std::wstring text;
    };
    // The count is written for 3 and 2 copies; with one copy left the text is the bare word, in
    // form 1.
    const std::vector<Step> steps = {{3, 2, L"3 B"}, {2, 2, L"2 B"}, {1, 1, L"A"}};
    for (const Step& s : steps) {
        const auto& cup = list.entries()[0];
        EXPECT_EQ(cup.remaining, s.remaining);
        EXPECT_EQ(HOItemList::form_for(cup.remaining), s.form);
        const std::wstring word = s.form == 1 ? L"A" : L"B";
        EXPECT_EQ(HOItemList::row_text(word, cup.remaining), s.text);
        EXPECT_EQ(list.remove_item("cup"), 0);
        // While cups are left no other entry comes in. The third pass finishes the cup, but
        // nothing waits, so the result is empty again and the row goes.
        EXPECT_TRUE(list.refresh_row(0).empty());
    }
    // All three cups are gone, so there is no row to report.
    EXPECT_EQ(list.remove_item("cup"), -1);
    // The 1 is the key's place among the entries; its id from list_of is 3.
    EXPECT_EQ(list.lines()[0], std::vector<int32_t>{1});
    EXPECT_EQ(HOItemList::form_for(5), 3);
    EXPECT_EQ(HOItemList::row_text(L"hog_vase", 12), L"12 hog_vase");
}

TEST(HiddenItems, RowsAreSpreadEvenly) {
    const auto targets = HOItemList::layout({{100.0f, 50.0f, 150.0f}, {}}, 600.0f, 80.0f);
    ASSERT_EQ(targets.size(), 2u);
    ASSERT_EQ(targets[0].size(), 3u);
    // Gaps of (600 - 300) / 4 = 75 before, between and after.
    EXPECT_FLOAT_EQ(targets[0][0].x, 125.0f);
    // The x values are row centres: 75 + 100 / 2 = 125, then 125 + 50 + 75 + 25 = 275, then 275 +
    // 25 + 75 + 75 = 450.
    EXPECT_FLOAT_EQ(targets[0][1].x, 275.0f);
    EXPECT_FLOAT_EQ(targets[0][2].x, 450.0f);
    EXPECT_FLOAT_EQ(targets[0][0].y, 20.0f);
    EXPECT_TRUE(targets[1].empty());
    // Each line is centred in its half of the height 80, which gives y = 20 and y = 60.
    EXPECT_FLOAT_EQ(HOItemList::layout({{}, {40.0f}}, 100.0f, 80.0f)[1][0].y, 60.0f);
}

} // namespace
