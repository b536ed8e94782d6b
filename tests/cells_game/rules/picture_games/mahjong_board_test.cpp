/*
 * Checks a tile-matching board from its layout text to the end of a game. Layouts are built as XML
 * strings, read into a board, dealt with a seeded source and then played by taking pairs. A slot's
 * value carries its state through these steps: -1 for no tile, -2 for a slot not dealt, from 10000
 * up for tiles that match by group, and below that the symbol's index. Small tables pin down the
 * locking and reading rules, while the seed loops deal and play two larger boards many times.
 */
#include "cells_game/rules/picture_games/MahjongBoard.h"
#include "kx/xml_parser/xml_syntax.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#ifndef KX_MINIGAME_SEEDS
// The guard lets a build set its own number of seeds. Each seed is used once per layout, so the
// two loops over seeds deal 1000 boards each by default.
#define KX_MINIGAME_SEEDS 500
#endif

using kx::cells_game::MahjongBoard;
using kx::cells_game::MahjongPosition;
using kx::cells_game::SeededRandomSource;

namespace {

// A layout file with the given layout as its only level.
std::string file_with(const std::string& layout, const std::string& groups = "<groups/>") {
    // The order matters: the first child of the root holds the groups, and the levels are counted
    // from the second child on.
    return "<root>" + groups + layout + "</root>";
}

// With an error pointer the caller judges the message, as the tests of damaged layouts need;
// without one, a message is a test failure. The board is returned in both cases.
MahjongBoard read(const std::string& text, std::string* error = nullptr) {
    MahjongBoard board;
    const auto root = kx::xml_parser::read_xml(text);
    const std::string e = board.read_layout(*root, 0);
    if (error) {
        *error = e;
    } else {
        EXPECT_EQ(e, "") << text;
    }
    return board;
}

// 40 ungrouped symbols and two groups of four, named as the shipped scene names them.
std::vector<std::string> symbol_names() {
    // A symbol belongs to a group when its name starts with the group's name, so "s01-season0"
    // falls under "s01". The 40 others are more than the boards need: the larger one has 72 slots,
    // less 8 for two groups, which makes 64 slots or 16 symbols of four.
    std::vector<std::string> names;
    for (int i = 0; i < 40; ++i) {
        names.push_back("dot" + std::to_string(i));
    }
    for (const char* group : {"s01-season", "s02-flower"}) {
        for (int m = 0; m < 4; ++m) {
            names.push_back(std::string(group) + std::to_string(m));
        }
    }
    return names;
}

const char* kGroups = R"(<groups><group name="s01"/><group name="s02"/></groups>)";

// A pyramid: a 6 x 4 base, a 4 x 2 middle on an offset layer and a 2 x 2 top:
// 36 slots, two groups.
std::string pyramid(int never_locked) {
    std::string layout = "<layout lx=\"6\" ly=\"4\" lz=\"3\" groups=\"2\" neverlocked=\"" +
                         std::to_string(never_locked) + "\">";
    layout += "<layer offset=\"false\">";
    for (int x = 0; x < 6; ++x) {
        layout += "<column offset=\"false\" data=\"1111\"/>";
    }
    layout += "</layer><layer offset=\"true\">";
    // Smaller layers still list all six columns with four digits each, since a layout with missing
    // columns or short data is refused. Zeros mark the places without a slot.
    for (int x = 0; x < 6; ++x) {
        layout += std::string("<column offset=\"true\" data=\"") + (x >= 1 && x <= 4 ? "0110" : "0000") + "\"/>";
    }
    layout += "</layer><layer offset=\"false\">";
    for (int x = 0; x < 6; ++x) {
        layout += std::string("<column offset=\"false\" data=\"") + (x == 2 || x == 3 ? "0110" : "0000") + "\"/>";
    }
    return layout + "</layer></layout>";
}

// Two wide layers, offset columns alternating: 72 slots.
std::string wide() {
    std::string layout = R"(<layout lx="9" ly="6" lz="2" groups="2" neverlocked="2">)";
    for (int z = 0; z < 2; ++z) {
        layout += z == 0 ? "<layer offset=\"false\">" : "<layer offset=\"true\">";
        for (int x = 0; x < 9; ++x) {
            const bool offset = x % 2 == 1;
            // The lower layer fills 9 x 6 = 54 slots and the upper one rows 1 and 2 of each
            // column, 18 more.
            std::string data = z == 0 ? "111111" : "011000";
            layout += std::string("<column offset=\"") + (offset ? "true" : "false") + "\" data=\"" + data + "\"/>";
        }
        layout += "</layer>";
    }
    return layout + "</layout>";
}

std::vector<std::string> shipped_like() { return {file_with(pyramid(0), kGroups), file_with(wide(), kGroups)}; }

} // namespace

struct FreeCase {
    const char* name;
    const char* layout;
    // Per layer, per column: 'F' free, 'L' locked, '.' no tile, for each row.
    std::vector<std::vector<std::string>> expected;
};

// A tile is locked when something lies on it or when both its sides are blocked. In the first case
// the tile at column 1, row 0 has neighbours left and right and is locked, while the one in row 1
// has an empty place on its left and is free. Offsets shift which places count: a tile at column 0
// of an offset layer lies on columns 0 and 1 below, so both are locked although column 0 has an
// open side.
TEST(MahjongFreeTiles, TableOfSmallLayouts) {
    const std::vector<FreeCase> cases = {
        {"same offsets block row by row",
         R"(<l lx="3" ly="2" lz="1"><z offset="false"><c offset="false" data="10"/><c offset="false" data="11"/><c offset="false" data="11"/></z></l>)",
         {{"F.", "LF", "FF"}}},
        {"set columns beside a clear one block rows y - 1 and y",
         R"(<l lx="3" ly="2" lz="1"><z offset="false"><c offset="true" data="10"/><c offset="false" data="01"/><c offset="true" data="10"/></z></l>)",
         {{"F.", ".L", "F."}}},
        {"a set column row below the clear tile does not block it",
         R"(<l lx="3" ly="2" lz="1"><z offset="false"><c offset="true" data="01"/><c offset="false" data="10"/><c offset="true" data="01"/></z></l>)",
         {{".F", "F.", ".F"}}},
        {"a clear column blocks a set one at rows y and y + 1",
         R"(<l lx="3" ly="2" lz="1"><z offset="false"><c offset="false" data="01"/><c offset="true" data="10"/><c offset="false" data="01"/></z></l>)",
         {{".F", "L.", ".F"}}},
        {"the layer above covers; a free side alone frees the top",
         R"(<l lx="3" ly="1" lz="2"><z offset="false"><c offset="false" data="1"/><c offset="false" data="1"/><c offset="false" data="1"/></z><z offset="false"><c offset="false" data="0"/><c offset="false" data="1"/><c offset="false" data="1"/></z></l>)",
         {{"F", "L", "L"}, {".", "F", "F"}}},
        {"an offset layer above covers columns x - 1 and x",
         R"(<l lx="3" ly="1" lz="2"><z offset="false"><c offset="false" data="1"/><c offset="false" data="1"/><c offset="false" data="1"/></z><z offset="true"><c offset="false" data="1"/><c offset="false" data="0"/><c offset="false" data="0"/></z></l>)",
         {{"L", "L", "F"}, {"F", ".", "."}}},
        {"a clear layer above an offset one covers columns x and x + 1",
         R"(<l lx="3" ly="1" lz="2"><z offset="true"><c offset="false" data="1"/><c offset="false" data="1"/><c offset="false" data="1"/></z><z offset="false"><c offset="false" data="0"/><c offset="false" data="1"/><c offset="false" data="0"/></z></l>)",
         {{"L", "L", "F"}, {".", "F", "."}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The short element names work because the reader goes by position in the tree, not by
        // name.
        const auto root = kx::xml_parser::read_xml(file_with(c.layout));
        MahjongBoard board;
        ASSERT_EQ(board.read_layout(*root, 0), "");
        for (size_t z = 0; z < c.expected.size(); ++z) {
            for (size_t x = 0; x < c.expected[z].size(); ++x) {
                for (size_t y = 0; y < c.expected[z][x].size(); ++y) {
                    // The table is indexed by layer, column, row, while a position takes column,
                    // row, layer.
                    const MahjongPosition p(static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(z));
                    const char want = c.expected[z][x][y];
                    if (want == '.') {
                        EXPECT_EQ(board.cell_value(p), -1) << x << "," << y << "," << z;
                    } else {
                        // Nothing has been dealt, so the lock state here follows from the slots
                        // alone and not from any symbol.
                        EXPECT_EQ(board.is_locked_tile(p), want == 'L') << x << "," << y << "," << z;
                    }
                }
            }
        }
    }
}

// The column below fits a layout of 1 x 4 x 1, and the cases ask for something it or the groups
// can't supply, or go past a size limit. The test wants an error but doesn't fix its wording.
TEST(MahjongLayout, DamagedLayoutsAreRefusedAndLeaveTheBoardEmpty) {
    const std::string one_column = R"(<z offset="false"><c offset="false" data="1111"/></z>)";
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"one child only", "<root><groups/></root>"},
        {"no children", "<root/>"},
        {"lx zero", file_with(R"(<l lx="0" ly="4" lz="1">)" + one_column + "</l>")},
        {"lx of a million", file_with(R"(<l lx="1000000" ly="64" lz="16">)" + one_column + "</l>")},
        {"ly over 64", file_with(R"(<l lx="1" ly="65" lz="1">)" + one_column + "</l>")},
        {"lz over 16", file_with(R"(<l lx="1" ly="4" lz="17">)" + one_column + "</l>")},
        {"negative lz", file_with(R"(<l lx="1" ly="4" lz="-1">)" + one_column + "</l>")},
        {"fewer layers than lz", file_with(R"(<l lx="1" ly="4" lz="2">)" + one_column + "</l>")},
        {"fewer columns than lx", file_with(R"(<l lx="2" ly="4" lz="1">)" + one_column + "</l>")},
        {"data shorter than ly", file_with(R"(<l lx="1" ly="5" lz="1">)" + one_column + "</l>")},
        {"more groups than named", file_with(R"(<l lx="1" ly="4" lz="1" groups="1">)" + one_column + "</l>")},
        {"negative groups", file_with(R"(<l lx="1" ly="4" lz="1" groups="-1">)" + one_column + "</l>")},
        {"an empty group name",
         file_with(R"(<l lx="1" ly="4" lz="1">)" + one_column + "</l>", R"(<groups><g name=""/></groups>)")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        std::string error;
        const MahjongBoard board = read(c.second, &error);
        EXPECT_NE(error, "");
        // A refused layout must leave no half-read board behind, so the size and the slots are
        // both checked.
        EXPECT_EQ(board.lx(), 0);
        EXPECT_EQ(board.slot_count(), 0);
    }
}

TEST(MahjongLayout, LevelsWrapOverTheLayoutsAfterTheGroups) {
    // The attributes left out here, such as the offsets and the group count, are optional. The two
    // layouts differ in width, which tells them apart.
    const std::string file = "<root><groups/>" +
                             std::string(R"(<a lx="1" ly="1" lz="1"><z><c data="1"/></z></a>)") +
                             R"(<b lx="2" ly="1" lz="1"><z><c data="1"/><c data="1"/></z></b>)" + "</root>";
    const auto root = kx::xml_parser::read_xml(file);
    // The largest value, 4294967295, is odd and so picks the second layout. The wrap has to be
    // done unsigned: as a signed int it would be -1, and -1 % 2 is -1, which is no index.
    for (uint32_t level : {0u, 1u, 2u, 3u, 0xffffffffu}) {
        MahjongBoard board;
        ASSERT_EQ(board.read_layout(*root, level), "");
        EXPECT_EQ(board.lx(), level % 2 == 0 ? 1 : 2) << level;
    }
}

// A deal needs its slots in fours and exactly four members for each group it uses. Symbols that
// belong to a named group don't count as ungrouped ones, even when the layout asks for no groups,
// which is why the third case fails.
TEST(MahjongLayout, DealChecksRefuseUnplayableSymbolSets) {
    const std::string square = R"(<l lx="2" ly="2" lz="1" groups="GROUPS"><z offset="false"><c offset="false" data="DATA"/><c offset="false" data="11"/></z></l>)";
    auto layout = [&](const std::string& groups, const std::string& data) {
        std::string text = square;
        // The search is case-sensitive, so the capitals hit the placeholders and not the attribute
        // names groups and data. With "10" in place of "11" the board has three slots.
        text.replace(text.find("GROUPS"), 6, groups);
        text.replace(text.find("DATA"), 4, data);
        return text;
    };
    struct Case {
        const char* name;
        std::string file;
        std::vector<std::string> symbols;
        bool playable;
    };
    const std::vector<Case> cases = {
        {"four slots, one symbol", file_with(layout("0", "11")), {"a"}, true},
        {"three slots", file_with(layout("0", "10")), {"a"}, false},
        {"no ungrouped symbol left", file_with(layout("0", "11"), kGroups), {"s01-1", "s01-2", "s01-3", "s01-4"},
         false},
        {"one group fills the board", file_with(layout("1", "11"), R"(<groups><g name="s01"/></groups>)"),
         {"s01-1", "s01-2", "s01-3", "s01-4"}, true},
        {"a group of three", file_with(layout("1", "11"), R"(<groups><g name="s01"/></groups>)"),
         {"s01-1", "s01-2", "s01-3", "x"}, false},
        {"a group of five", file_with(layout("1", "11"), R"(<groups><g name="s01"/></groups>)"),
         {"s01-1", "s01-2", "s01-3", "s01-4", "s01-5"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MahjongBoard board = read(c.file);
        // The check and the deal must agree: an empty message from one goes with success of the
        // other.
        EXPECT_EQ(board.check_deal(c.symbols).empty(), c.playable) << board.check_deal(c.symbols);
        SeededRandomSource random(1);
        EXPECT_EQ(board.deal_level(c.symbols, random), c.playable);
    }
}

// Four slots and one symbol are the right numbers, so it is the placing that fails: a pair needs
// two free tiles at once, and a single stack offers one. The deal must return instead of trying
// for ever, and put the slots back to undealt.
TEST(MahjongDeal, AnUnclearableLayoutGivesUpAfterBoundedAttempts) {
    // Four slots stacked in one place: only the top is ever free.
    MahjongBoard board = read(file_with(
        R"(<l lx="1" ly="1" lz="4"><z><c data="1"/></z><z><c data="1"/></z><z><c data="1"/></z><z><c data="1"/></z></l>)"));
    SeededRandomSource random(3);
    EXPECT_FALSE(board.deal_level({"a"}, random));
    for (const auto& p : board.slots()) {
        EXPECT_EQ(board.cell_value(p), -2);
    }
}

namespace {

// Checks a finished deal by its counts: four tiles of each ungrouped symbol used, and four
// different members of each group. A failed ASSERT leaves this helper only, and the calling test
// goes on.
void expect_dealt(const MahjongBoard& board, const std::vector<std::string>& names) {
    std::map<int32_t, int> ungrouped;
    std::map<int32_t, std::set<int32_t>> group_pictures;
    for (const auto& p : board.slots()) {
        const auto* cell = board.cell(p);
        ASSERT_GE(cell->value, 0);
        if (cell->value >= 10000) {
            // Group k has the value 10000 + 1000 x k, so 11000 gives k = 1. The value is what
            // tiles match by; the picture says which member is shown.
            const int32_t k = (cell->value - 10000) / 1000;
            ASSERT_EQ(cell->value % 1000, 0);
            ASSERT_LT(size_t(k), board.group_names().size());
            // Its picture is a member of the group it matches by.
            EXPECT_EQ(names[size_t(cell->picture)].rfind(board.group_names()[size_t(k)], 0), 0u);
            EXPECT_TRUE(group_pictures[k].insert(cell->picture).second) << "member dealt twice";
            EXPECT_EQ(board.group_name(p), board.group_names()[size_t(k)]);
        } else {
            EXPECT_EQ(cell->picture, cell->value);
            EXPECT_EQ(board.group_name(p), "");
            ++ungrouped[cell->value];
        }
    }
    for (const auto& entry : ungrouped) {
        EXPECT_EQ(entry.second, 4) << "symbol " << entry.first;
    }
    // Groups with no tile would be missing from the map, so this also catches a group that was
    // never dealt.
    EXPECT_EQ(int(group_pictures.size()), board.groups());
    for (const auto& entry : group_pictures) {
        EXPECT_EQ(entry.second.size(), 4u);
    }
}

} // namespace

// Replays the board's own removal order as proof that the deal can be won. Both layouts have an
// even number of slots, 36 and 72, so the order splits into pairs without a remainder.
TEST(MahjongDeal, EverySeedDealsAndTheRemovalOrderClearsTheBoard) {
    const auto names = symbol_names();
    for (const auto& file : shipped_like()) {
        for (uint32_t seed = 1; seed <= KX_MINIGAME_SEEDS; ++seed) {
            SCOPED_TRACE(seed);
            MahjongBoard board = read(file);
            SeededRandomSource random(seed);
            ASSERT_TRUE(board.deal_level(names, random)) << board.check_deal(names);
            expect_dealt(board, names);
            // Marked tiles are locked at the start yet playable.
            int marked = 0;
            for (const auto& p : board.slots()) {
                if (board.cell(p)->flags == 1) {
                    ++marked;
                    EXPECT_TRUE(board.is_locked_tile(p));
                    // Marks go to ungrouped tiles, never to group tiles.
                    EXPECT_LT(board.cell_value(p), 10000);
                }
            }
            // The layout's number is an upper limit; fewer may be marked. The pyramid asks for 0,
            // so there no tile may carry the mark.
            EXPECT_LE(marked, board.never_locked());
            const auto order = board.removal_order();
            ASSERT_EQ(int(order.size()), board.slot_count());
            for (size_t i = 0; i < order.size(); i += 2) {
                // Each pair must be playable at the moment it is taken, with the earlier ones
                // gone. One refusal spoils all later steps, hence ASSERT.
                ASSERT_TRUE(board.take_pair(order[i], order[i + 1])) << "pair " << i / 2;
            }
            EXPECT_EQ(board.refresh().tiles, 0);
        }
    }
}

TEST(MahjongDeal, NeverLockedTilesArePlayableBetweenTwoNeighbours) {
    // One row of eight: the six inner tiles are side-locked, the ends free.
    MahjongBoard board = read(file_with(
        R"(<l lx="8" ly="1" lz="1" neverlocked="6"><z><c data="1"/><c data="1"/><c data="1"/><c data="1"/><c data="1"/><c data="1"/><c data="1"/><c data="1"/></z></l>)"));
    SeededRandomSource random(5);
    ASSERT_TRUE(board.deal_level({"a", "b"}, random));
    int marked = 0;
    for (const auto& p : board.slots()) {
        if (board.cell(p)->flags == 1) {
            ++marked;
            // The mark overrides the side lock; without it only the two ends could be played.
            EXPECT_TRUE(board.is_playable(p));
        } else {
            EXPECT_EQ(board.is_playable(p), p.x == 0 || p.x == 7);
        }
    }
    // Only tiles with a free twin can be marked: the ends' values.
    EXPECT_GT(marked, 0);
    // If both ends show the same symbol, just two inner tiles share it; if they differ, all six
    // inner tiles have a twin at an end.
    EXPECT_LE(marked, 6);
}

TEST(MahjongPlay, TakingRefusesLockedUnequalAndRepeatedTiles) {
    MahjongBoard board = read(file_with(
        R"(<l lx="4" ly="1" lz="1"><z><c data="1"/><c data="1"/><c data="1"/><c data="1"/></z></l>)"));
    const MahjongPosition a(0, 0, 0), b(1, 0, 0), c(2, 0, 0), d(3, 0, 0);
    for (auto [p, v] : {std::pair{a, 7}, {b, 7}, {c, 10000}, {d, 10000}}) {
        // Values are set by hand instead of dealt, giving the row 7, 7, 10000, 10000 with only a
        // and d free.
        board.set_cell_value(p, v);
    }
    EXPECT_FALSE(board.take_pair(a, b));  // b is locked
    EXPECT_FALSE(board.take_pair(a, d));  // unequal
    EXPECT_FALSE(board.take_pair(a, a));
    // The two free tiles, a and d, differ, so there is no pair to take.
    EXPECT_EQ(board.refresh().free_pairs, 0);
    EXPECT_FALSE(board.take_pair(d, c));  // c locked
    // Removing b opens the left side of c, so c and d become a free pair. Taking it leaves a alone
    // on the board.
    board.set_cell_value(b, -1);
    // Group tiles match whatever member they show.
    EXPECT_EQ(board.refresh().free_pairs, 1);
    EXPECT_TRUE(board.take_pair(c, d));
    EXPECT_EQ(board.refresh().tiles, 1);
}

TEST(MahjongPlay, AStackedLastPairCannotBeReshuffled) {
    MahjongBoard board = read(file_with(
        R"(<l lx="2" ly="1" lz="2"><z><c data="1"/><c data="1"/></z><z><c data="1"/><c data="1"/></z></l>)"));
    board.set_cell_value({0, 0, 0}, 5);
    board.set_cell_value({0, 0, 1}, 5);
    // Clearing the other stack leaves two equal tiles, one on the other. The upper one covers the
    // lower wherever their values go, so no order of the two gives a free pair.
    board.set_cell_value({1, 0, 0}, -1);
    board.set_cell_value({1, 0, 1}, -1);
    EXPECT_EQ(board.refresh().free_pairs, 0);
    SeededRandomSource random(1);
    // A failed reshuffle must change nothing: both tiles keep their values and the emptied place
    // is not filled again.
    EXPECT_FALSE(board.reshuffle(random));
    EXPECT_EQ(board.cell_value({0, 0, 0}), 5);
    EXPECT_EQ(board.cell_value({0, 0, 1}), 5);
    EXPECT_EQ(board.cell_value({1, 0, 0}), -1);
}

TEST(MahjongPlay, RandomPlayersWithReshufflesAlwaysEnd) {
    const auto names = symbol_names();
    // Counted over all layouts and seeds, because a single game may never get stuck. With a very
    // small number of seeds the check at the end could find none.
    int reshuffles = 0;
    for (const auto& file : shipped_like()) {
        for (uint32_t seed = 1; seed <= KX_MINIGAME_SEEDS; ++seed) {
            SCOPED_TRACE(seed);
            MahjongBoard board = read(file);
            // The same source deals, reshuffles and picks the pairs, so a failing seed replays the
            // whole game.
            SeededRandomSource random(seed);
            ASSERT_TRUE(board.deal_level(names, random));
            bool ended = false;
            // The limit turns an endless game into a failure. Each reshuffle must open a pair, so
            // the 72-tile board needs at most 36 takes, 36 reshuffles and one last look, far below
            // 10000.
            for (int step = 0; step < 10000 && !ended; ++step) {
                const auto state = board.refresh();
                if (state.tiles == 0) {
                    ended = true;
                } else if (state.free_pairs == 0) {
                    // A reshuffle may move tiles but not add, drop or change any. Multisets are
                    // needed because ungrouped tiles repeat: a plain set would not notice three
                    // copies where four had been.
                    std::multiset<std::pair<int32_t, int32_t>> before, after;
                    for (const auto& p : board.slots()) {
                        if (board.cell_value(p) >= 0) {
                            before.insert({board.cell_value(p), board.cell(p)->picture});
                        }
                    }
                    if (!board.reshuffle(random)) {
                        ended = true;  // the level ends as a skip does
                        break;
                    }
                    ++reshuffles;
                    for (const auto& p : board.slots()) {
                        if (board.cell_value(p) >= 0) {
                            after.insert({board.cell_value(p), board.cell(p)->picture});
                        }
                    }
                    EXPECT_EQ(before, after);
                    EXPECT_GT(board.refresh().free_pairs, 0);
                } else {
                    // Take a random free pair.
                    std::vector<std::pair<MahjongPosition, MahjongPosition>> pairs;
                    const auto& slots = board.slots();
                    // Searches for pairs by brute force, apart from the board's own count; j
                    // starts after i, so no tile is paired with itself and no pair is listed
                    // twice.
                    for (size_t i = 0; i < slots.size(); ++i) {
                        for (size_t j = i + 1; j < slots.size(); ++j) {
                            if (board.cell_value(slots[i]) >= 0 &&
                                board.cell_value(slots[i]) == board.cell_value(slots[j]) &&
                                board.is_playable(slots[i]) && board.is_playable(slots[j])) {
                                pairs.emplace_back(slots[i], slots[j]);
                            }
                        }
                    }
                    // refresh() reported a free pair, so the search must find one too; an empty
                    // list would also make the remainder below a division by zero.
                    ASSERT_FALSE(pairs.empty());
                    const auto& pick = pairs[size_t(random.next()) % pairs.size()];
                    ASSERT_TRUE(board.take_pair(pick.first, pick.second));
                }
            }
            EXPECT_TRUE(ended);
        }
    }
    // The players got stuck often enough for the reshuffle to be exercised.
    EXPECT_GT(reshuffles, 0);
}
