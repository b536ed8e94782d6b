/*
 * Checks the text form of a level description, which has one value per line, and its loading as a
 * resource. sample() gives a small valid level; the tests write it, damage single lines or cut it
 * short, and compare every field. Reading is all or nothing: a refused text leaves the target as
 * it was, and a failed reload relies on the same rule.
 */
#include "support/FlowFixture.h"

#include "cells_game/player/CellsLevelDescription.h"
#include "cells_game/player/game_resources.h"

#include <gtest/gtest.h>

#include <sstream>

namespace kx {
namespace cells_game {
namespace {

// Two goals, a 2 x 3 board whose cells differ.
CellsLevelDescription sample() {
    CellsLevelDescription d;
    d.width = 2;
    d.height = 3;
    d.colour_weights = {1, 2, 3, 4, 5, 6, 7, -8};
    d.initial_cells = 30;
    d.max_new_cells = 4;
    d.nervous_percent = 12;
    d.reserved = -1;
    d.goals = {"red 18", "money"};
    // Makes six cells for the 2 x 3 board with differing values, so swapped cells or fields would
    // show.
    for (int32_t i = 0; i < 6; ++i) d.cells.push_back(CellsLevelDescription::Cell{i % 4, i, i % 2});
    return d;
}

bool read_text(const std::string& text, CellsLevelDescription& into) {
    std::istringstream in(text);
    return CellsLevelDescription::read(in, into);
}

void expect_same(const CellsLevelDescription& a, const CellsLevelDescription& b) {
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.height, b.height);
    EXPECT_EQ(a.colour_weights, b.colour_weights);
    EXPECT_EQ(a.goals, b.goals);
    EXPECT_EQ(a.cells, b.cells);
    EXPECT_EQ(a.initial_cells, b.initial_cells);
    EXPECT_EQ(a.max_new_cells, b.max_new_cells);
    EXPECT_EQ(a.nervous_percent, b.nervous_percent);
    EXPECT_EQ(a.reserved, b.reserved);
}

// Replaces line `index` (0-based) of a text.
std::string with_line(const std::string& text, size_t index, const std::string& line) {
    std::istringstream in(text);
    std::string out, current;
    // getline drops the line breaks and each line gets one back. An index past the end changes
    // nothing.
    for (size_t i = 0; std::getline(in, current); ++i) out += (i == index ? line : current) + "\n";
    return out;
}

TEST(CellsLevelDescription, WriterAndReaderAgreeAndTheLayoutIsOneValuePerLine) {
    const std::string text = write_cells_level_description(sample());
    EXPECT_EQ(text.substr(0, 4), "2\n3\n");
    EXPECT_NE(text.find("\n2\nred 18\nmoney\n0\n0\n0\n"), std::string::npos); // goals, then cell 0
    CellsLevelDescription back;
    ASSERT_TRUE(read_text(text, back));
    expect_same(sample(), back);

    // back still holds two goals from the read before, so reading a count of 0 has to clear them.
    CellsLevelDescription no_goals = sample();
    no_goals.goals.clear();
    ASSERT_TRUE(read_text(write_cells_level_description(no_goals), back));
    expect_same(no_goals, back);
    // The last value may lack its line break; a value that is a word reads 0.
    std::string last = write_cells_level_description(sample());
    last.pop_back();
    ASSERT_TRUE(read_text(with_line(last, 2, "red"), back));
    EXPECT_EQ(back.colour_weights[0], 0);
}

TEST(CellsLevelDescription, DamagedTextsAreRefusedAndNothingIsChanged) {
    const std::string good = write_cells_level_description(sample());
    struct Case {
        const char* what;
        size_t line;
        std::string value;
    };
    const Case cases[] = {
        {"width 0", 0, "0"},          {"width -1", 0, "-1"},      {"width 14", 0, "14"},
        {"height 2^31", 1, "2147483648"}, {"goal count -1", 14, "-1"}, {"goal count 10^9", 14, "1000000000"},
        {"a line of 2000 characters", 16, std::string(2000, '7')},
    };
    for (const Case& c : cases) {
        CellsLevelDescription d = sample();
        EXPECT_FALSE(read_text(with_line(good, c.line, c.value), d)) << c.what;
        expect_same(sample(), d);
    }
    // Cut after every line but the last.
    size_t lines = 0;
    // The condition leaves out the final line break, since a cut there would be the whole text.
    for (size_t end = good.find('\n'); end != std::string::npos && end + 1 < good.size(); end = good.find('\n', end + 1)) {
        CellsLevelDescription d = sample();
        EXPECT_FALSE(read_text(good.substr(0, end + 1), d)) << "cut after line " << lines;
        ++lines;
    }
    // 14 numbers, the goal count, 2 goals and 6 cells of 3 values make 35 lines, so there are 34
    // cuts.
    EXPECT_EQ(lines, 14u + 1 + 2 + 6 * 3 - 1);
    // 1023 characters is still a line.
    CellsLevelDescription d;
    // "g " and 1021 digits make 1023 characters.
    EXPECT_TRUE(read_text(with_line(good, 16, "g " + std::string(1021, '5')), d));
}

class DescriptionContext : public test_support::FlowFixture {};

TEST_F(DescriptionContext, MissingOrRefusedTextsGiveNothingAndAFailedReloadKeepsTheOld) {
    EXPECT_EQ(get_cells_level_description("1_1"), nullptr);
    folder_.write("levels/bad", "14\n1\n");
    EXPECT_EQ(get_cells_level_description("bad"), nullptr);

    // The earlier null for this name was not kept, so the new file is found.
    folder_.write("levels/1_1", write_cells_level_description(sample()));
    std::shared_ptr<CellsLevelDescription> first = get_cells_level_description("1_1");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(get_cells_level_description("1_1"), first);
    EXPECT_EQ(first->goals, sample().goals);

    // Only a width, so the reload is refused. The object already handed out stays in use and must
    // keep its old values.
    folder_.write("levels/1_1", "3\n");
    manager_->context_for_type(resource_manager::LevelDescription)->reload_all();
    expect_same(sample(), *first);
}

} // namespace
} // namespace cells_game
} // namespace kx
