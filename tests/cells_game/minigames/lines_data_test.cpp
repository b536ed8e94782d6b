/*
 * Checks the Lines data that ships with the game instead of made-up rows. The first test reads the
 * step table and holds its rows to the order and ranges that the rules rely on, then compares
 * their colours with the ball pictures of a scene. The second plays a whole game on the same table
 * with fixed seeds, to show that these steps do bring a game to its end.
 */
#include "cells_game/rules/board_games/LinesGame.h"
#include "kx/xml_parser/XMLNode.h"
#include "kx/xml_parser/xml_syntax.h"

#include "support/minigame_test_support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace kx {
namespace cells_game {
namespace {

std::string source_text(const std::string& path) { return test_support::data_source_text(path); }

TEST(LinesData, StepsRunFromTheHighestIndexDownWithValidCounts) {
    const auto root = xml_parser::read_xml(source_text("xml/common/lines.xml"));
    ASSERT_NE(root, nullptr);
    const std::vector<LinesStepRow> rows = read_lines_steps(root.get());
    ASSERT_GE(rows.size(), 3u);
    for (size_t i = 0; i < rows.size(); ++i) {
        // Adds the row's number to a failure message, as the checks below are the same for each
        // row.
        SCOPED_TRACE(i);
        const LinesStepRow& row = rows[i];
        if (i > 0) {
            // Strictly falling, so two rows with the same index fail too.
            EXPECT_LT(row.index, rows[i - 1].index) << "a lower row would never apply";
        }
        EXPECT_GE(row.colors, 2);
        EXPECT_LE(row.colors, LinesGame::kMaxColours);
        EXPECT_GE(row.min_cells, 1);
        EXPECT_LE(row.min_cells, row.max_cells);
        // The spaces must span a real range, whereas min_cells may equal max_cells for a fixed
        // number of balls.
        EXPECT_LT(row.min_spaces, row.max_spaces);
    }
    EXPECT_EQ(rows.back().index, 0) << "the first moves have a row";
    // The colours the rows name exist as ball pictures of the cell level's "cells" scene.
    const auto cells = xml_parser::read_xml(source_text("scenes/cells.xml"));
    ASSERT_NE(cells, nullptr);
    // Colours count from 1, so a row with 5 colours needs at least 5 pictures.
    for (const LinesStepRow& row : rows) EXPECT_LE(static_cast<size_t>(row.colors), cells->children().size());
}

TEST(LinesData, ASeededGameOnTheShippedStepsReachesAFullBoard) {
    const auto root = xml_parser::read_xml(source_text("xml/common/lines.xml"));
    ASSERT_NE(root, nullptr);
    LinesGame game(read_lines_steps(root.get()), LinesGame::kMaxColours);
    SeededRandomSource random(7);
    // The player draws from a source of its own, so failed attempts at a move do not shift the
    // balls the game draws.
    SeededRandomSource player(11);
    game.restart(random);
    bool over = false;
    // A player who moves any ball anywhere it can go: the game must still end.
    for (int turn = 0; turn < 5000 && !over; ++turn) {
        std::vector<LinesCellsUtils::Cell> balls;
        std::vector<LinesCellsUtils::Cell> free;
        for (int32_t i = 0; i < 144; ++i) {
            // Runs row by row over the 12 by 12 board: i = 25 is column 1, row 2.
            const LinesCellsUtils::Cell cell(i % 12, i / 12);
            (game.board().value(cell) > 0 ? balls : free).push_back(cell);
        }
        // A full board would have ended the loop; an empty list would also make the modulo below
        // divide by zero.
        ASSERT_FALSE(free.empty());
        std::vector<LinesCellsUtils::Cell> path;
        LinesCellsUtils::Cell to;
        for (int attempt = 0; attempt < 500 && path.empty(); ++attempt) {
            // Declared outside the loop, because finish_move() needs the target of the attempt
            // that found a path.
            to = free[static_cast<size_t>(player.next()) % free.size()];
            // An empty path means that the ball cannot get there, and another pair is drawn.
            path = game.move_ball(balls[static_cast<size_t>(player.next()) % balls.size()], to);
        }
        ASSERT_FALSE(path.empty());
        over = game.finish_move(to, random).game_over;
    }
    // Fails when 5000 turns pass without an end.
    EXPECT_TRUE(over);
    EXPECT_EQ(game.board().free_count(), 0);
}

} // namespace
} // namespace cells_game
} // namespace kx
