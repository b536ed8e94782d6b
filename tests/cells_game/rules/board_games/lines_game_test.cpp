// The Lines rules: the steps table, new ball counts, scoring moves, the break
// sound chain, scripted cells, and seeded games played by a random player.
#include "cells_game/rules/board_games/LinesGame.h"

#include "kx/xml_parser/XMLNode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#ifndef KX_BOARD_GAME_SEEDS
// How many seeds the random player goes through. A build can define its own number beforehand, and
// this default then steps aside.
#define KX_BOARD_GAME_SEEDS 200
#endif

namespace {

using kx::cells_game::LinesCellsUtils;
using kx::cells_game::LinesGame;
using kx::cells_game::LinesMoveOutcome;
using kx::cells_game::LinesStepRow;
using kx::cells_game::SeededRandomSource;
using kx::xml_parser::XMLNode;
using Cell = LinesCellsUtils::Cell;

// Fills the board row by row with balls of colours that never make a line,
// leaving `free` empty cells at the end.
void leave_free(LinesGame& game, int32_t free) {
    for (int32_t i = 0; i < 144; ++i) {
        const Cell c(i % 12, i / 12);
        // Cells are counted row by row, so with `free` = 3 the indexes 141 to 143 stay empty,
        // which are (9, 11), (10, 11) and (11, 11).
        game.board().set_value(c, i < 144 - free ? 1 + (i % 12 + (i / 12) * 2) % 3 : 0);
    }
}

TEST(LinesSteps, ReadFromTheDescription) {
    XMLNode root("lines");
    auto steps = root.add_child("steps");
    auto high = steps->add_child("row");
    high->add_attribute_int("index", 10);
    high->add_attribute_int("colors", 7);
    // The element name plays no part: any child of "steps" is read as a row. Attributes that are
    // left out read as 0, as index and min_spaces show below.
    auto low = steps->add_child("any_name");
    low->add_attribute_int("colors", 5);
    low->add_attribute_int("max_cells", 3);
    const auto rows = kx::cells_game::read_lines_steps(&root);
    ASSERT_EQ(rows.size(), 2u);
    // Rows keep the order of the description and are not sorted by index.
    EXPECT_EQ(rows[0].index, 10);
    EXPECT_EQ(rows[0].colors, 7);
    EXPECT_EQ(rows[1].index, 0);
    EXPECT_EQ(rows[1].max_cells, 3);
    EXPECT_EQ(rows[1].min_spaces, 0);
    EXPECT_TRUE(kx::cells_game::read_lines_steps(nullptr).empty());
    // This node has no "steps" child, which gives an empty table just like a null node.
    EXPECT_TRUE(kx::cells_game::read_lines_steps(&*low).empty());
}

TEST(LinesSteps, NewBallsCount) {
    // The values are index, colors, the least and most free spaces, then the least and most new
    // balls: 1 ball at 10 free cells or fewer, 5 balls at 100 or more.
    const LinesStepRow example{0, 5, 10, 100, 1, 5};
    struct Case {
        const char* name;
        std::vector<LinesStepRow> rows;
        int32_t free;
        int32_t expected;
    };
    // Between the limits the count grows with the free cells: for 64 the share is (64 - 10) / (100
    // - 10) = 0.6, and 1 + 0.6 * 4 = 3.4 gives 3. Without a row for the current step the count is
    // 4, and a maximum below the minimum gives the minimum. The last two cases have spans too wide
    // for int32_t, and the final one must stop at INT32_MAX.
    const std::vector<Case> cases = {
        {"no row", {}, 64, 4},
        {"open board", {example}, 144, 5},
        {"at max spaces", {example}, 100, 5},
        {"in between", {example}, 64, 3},
        {"at min spaces", {example}, 10, 1},
        {"crowded", {example}, 3, 1},
        {"max cells below min cells", {{0, 5, 10, 100, 4, 2}}, 64, 4},
        {"max cells below min cells, open", {{0, 5, 10, 100, 4, 2}}, 144, 4},
        {"only a later row", {{3, 5, 10, 100, 1, 5}}, 144, 4},
        {"spaces at the ends of the range", {{0, 5, INT32_MIN, INT32_MAX, 1, 5}}, 64, 3},
        {"a share that rounds to the whole of a huge span", {{0, 5, INT32_MIN, 65, 0, INT32_MAX}}, 64, INT32_MAX},
    };
    for (const Case& c : cases) {
        LinesGame game(c.rows, 8);
        leave_free(game, c.free);
        EXPECT_EQ(game.new_balls_count(), c.expected) << c.name;
    }
}

TEST(LinesSteps, AHugeBallCountStopsAtTheFreeCells) {
    // A damaged file's count far beyond the board: the move fills what it can and returns.
    LinesGame game({{0, 5, 0, 0, INT32_MAX, INT32_MAX}}, 8);
    leave_free(game, 3);
    SeededRandomSource random(5);
    const LinesMoveOutcome outcome = game.finish_move(Cell(0, 0), random);
    EXPECT_LE(outcome.spawned.size(), 3u);
    EXPECT_TRUE(outcome.game_over || game.board().free_count() > 0);
}

TEST(LinesSteps, ColoursAreBoundedByTheTableAndThePictures) {
    struct Case {
        std::vector<LinesStepRow> rows;
        int32_t layers;
        int32_t expected;
    };
    // The count comes from the row, or is 4 without one, and is then cut to the number of pictures
    // and to 8. So 12 colours with 10 pictures give 8, 7 colours with 5 pictures give 5, and a
    // negative entry gives 0.
    const std::vector<Case> cases = {
        {{}, 8, 4}, {{}, 3, 3}, {{{0, 6}}, 8, 6}, {{{0, 12}}, 10, 8}, {{{0, 7}}, 5, 5}, {{{0, 0}}, 8, 0}, {{{0, -3}}, 8, 0},
    };
    for (const Case& c : cases) {
        LinesGame game(c.rows, c.layers);
        EXPECT_EQ(game.colors_count(), c.expected);
    }
}

TEST(LinesSteps, TheRowFollowsTheStep) {
    // Rows from the highest index down; a move without a line counts a step.
    LinesGame game({{2, 7, 0, 0, 1, 1}, {0, 5, 0, 0, 1, 1}}, 8);
    SeededRandomSource random(3);
    EXPECT_EQ(game.colors_count(), 5);
    // No ball was moved to (0, 0), yet the call counts as a move without a line and raises the
    // step.
    game.finish_move(Cell(0, 0), random);
    EXPECT_EQ(game.colors_count(), 5);
    game.finish_move(Cell(0, 0), random);
    EXPECT_EQ(game.step(), 2);
    EXPECT_EQ(game.colors_count(), 7);
}

// Four balls of colour 1 in row `y` from column 0 and a fifth waiting below.
void set_up_line(LinesGame& game, int32_t y) {
    // The gap at (4, y) is one step above the waiting ball, so a single move completes the line. A
    // failed assertion leaves this helper but not the test that called it. Row y + 1 must still be
    // on the board.
    for (int32_t x = 0; x < 4; ++x) {
        ASSERT_TRUE(game.set_cell(Cell(x, y), 1));
    }
    ASSERT_TRUE(game.set_cell(Cell(4, y + 1), 1));
}

TEST(LinesMoves, CompletedLinesScoreAndBringNoBalls) {
    SeededRandomSource random(1);
    LinesGame game({}, 8);
    set_up_line(game, 0);
    // The path holds the start and the target. move_ball only brings the ball over; lines are
    // scored by finish_move, which needs the landing cell.
    ASSERT_EQ(game.move_ball(Cell(4, 1), Cell(4, 0)).size(), 2u);
    LinesMoveOutcome five = game.finish_move(Cell(4, 0), random);
    EXPECT_EQ(five.removed.size(), 5u);
    // A move that removes n balls scores n * (n - 1), here 5 * 4.
    EXPECT_EQ(five.points, 20);
    EXPECT_TRUE(five.spawned.empty());
    EXPECT_EQ(game.board().free_count(), 144);

    // A horizontal and a vertical line of five meeting at the landed ball.
    for (int32_t i = 0; i < 4; ++i) {
        // Columns 0 to 3 of row 8 and rows 4 to 7 of column 4 leave (4, 8) open, the one cell that
        // completes both lines.
        game.set_cell(Cell(i, 8), 2);
        game.set_cell(Cell(4, 4 + i), 2);
    }
    game.set_cell(Cell(8, 8), 2);
    ASSERT_FALSE(game.move_ball(Cell(8, 8), Cell(4, 8)).empty());
    LinesMoveOutcome cross = game.finish_move(Cell(4, 8), random);
    // Four and four balls plus the shared one, which counts once. That makes 9 * 8 = 72 points,
    // and 20 + 72 = 92 in total.
    EXPECT_EQ(cross.removed.size(), 9u);
    EXPECT_EQ(cross.points, 72);
    EXPECT_EQ(game.score(), 92);
    // Moves that complete a line don't raise the step.
    EXPECT_EQ(game.step(), 0);
}

TEST(LinesMoves, BreakSoundsFollowTheChain) {
    SeededRandomSource random(2);
    LinesGame game({}, 8);
    std::vector<int32_t> sounds;
    for (int i = 0; i < 7; ++i) {
        // The same set-up works each time because the line is removed and no new balls arrive,
        // which leaves the board empty again.
        set_up_line(game, 0);
        game.move_ball(Cell(4, 1), Cell(4, 0));
        sounds.push_back(game.finish_move(Cell(4, 0), random).break_sound);
    }
    // Each scoring move in a row raises the sound by one, until it stays at 5 from the sixth on.
    EXPECT_EQ(sounds, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 5}));

    // A move without a line has no break sound, brings the 4 balls of a game without rows, and
    // sets the chain back to 0.
    const LinesMoveOutcome plain = game.finish_move(Cell(11, 11), random);
    EXPECT_EQ(plain.break_sound, -1);
    EXPECT_EQ(plain.spawned.size(), 4u);
    EXPECT_EQ(game.chain_count(), 0);
}

TEST(LinesMoves, RefusedMovesChangeNothing) {
    LinesGame game({}, 8);
    game.set_cell(Cell(0, 0), 1);
    game.set_cell(Cell(1, 0), 2);
    game.set_cell(Cell(0, 1), 2);
    // `auto` makes this a copy, so it still holds the old values when the moves have been tried.
    const auto before = game.board().values();
    EXPECT_TRUE(game.move_ball(Cell(0, 0), Cell(5, 5)).empty()); // walled in
    EXPECT_TRUE(game.move_ball(Cell(1, 0), Cell(0, 1)).empty());  // onto a ball
    EXPECT_TRUE(game.move_ball(Cell(6, 6), Cell(5, 5)).empty());  // no ball to move
    EXPECT_TRUE(game.move_ball(Cell(1, 0), Cell(12, 0)).empty()); // off the board
    EXPECT_EQ(game.board().values(), before);
}

TEST(LinesMoves, SoundAndDurationByPathLength) {
    // Eight cells is the longest path that counts as fast. The duration is 0.03 seconds for each
    // cell, so 8 * 0.03 = 0.24 and 9 * 0.03 = 0.27.
    EXPECT_TRUE(LinesGame::is_fast_move(8));
    EXPECT_FALSE(LinesGame::is_fast_move(9));
    EXPECT_FLOAT_EQ(LinesGame::move_seconds(8), 0.24f);
    EXPECT_FLOAT_EQ(LinesGame::move_seconds(9), 0.27f);
}

TEST(LinesMoves, PreviewShowsTheLineWithoutChangingTheBoard) {
    LinesGame game({}, 8);
    for (int32_t x = 0; x < 5; ++x) {
        game.set_cell(Cell(x, 0), 3);
    }
    game.set_cell(Cell(5, 3), 3);
    const auto before = game.board().values();
    EXPECT_EQ(game.preview_lines(Cell(5, 3), Cell(5, 0)).size(), 6u);
    // The five balls in row 0 already form a line, but the preview looks only at lines through the
    // landing cell, and none passes through (5, 2).
    EXPECT_TRUE(game.preview_lines(Cell(5, 3), Cell(5, 2)).empty());
    EXPECT_EQ(game.board().values(), before);
}

TEST(LinesScript, SetCellOffTheBoardOrBeyondTheColoursIsIgnored) {
    struct Case {
        Cell cell;
        int32_t value;
        bool applied;
    };
    // Value 0 empties a cell and is accepted on the board, but refused off it like any other
    // value.
    const std::vector<Case> cases = {{{3, 4}, 6, true}, {{3, 4}, 0, true}, {{12, 0}, 1, false},
                                     {{0, -1}, 1, false}, {{3, 4}, 7, false}, {{-5, 3}, 0, false}};
    for (const Case& c : cases) {
        // The limit for a scripted colour is the 6 pictures, not the 4 colours that colors_count
        // gives for a game without rows.
        LinesGame game({}, 6);
        EXPECT_EQ(game.set_cell(c.cell, c.value), c.applied);
        if (c.applied) {
            EXPECT_EQ(game.board().value(c.cell), c.value);
        } else {
            EXPECT_EQ(game.board().free_count(), 144);
        }
    }
}

// A line shows up from each of its own cells, so asking every cell in turn can't miss one. Empty
// cells give no line.
bool has_line_anywhere(const LinesCellsUtils& board) {
    for (int32_t i = 0; i < 144; ++i) {
        if (!board.lines_through(Cell(i % 12, i / 12), LinesGame::kMinimumLine).empty()) {
            return true;
        }
    }
    return false;
}

TEST(LinesGames, RandomPlayerKeepsTheRules) {
    const std::vector<LinesStepRow> steps = {{20, 7, 10, 100, 2, 5}, {8, 6, 10, 100, 1, 5}, {0, 5, 10, 100, 1, 4}};
    for (uint32_t seed = 1; seed <= KX_BOARD_GAME_SEEDS; ++seed) {
        SeededRandomSource random(seed);
        // The player draws from its own generator, so its choices don't shift the numbers the game
        // gets from `random`.
        std::mt19937 player(seed);
        LinesGame game(steps, 8);
        const auto initial = game.restart(random);
        ASSERT_EQ(initial.size(), 30u);
        ASSERT_FALSE(has_line_anywhere(game.board())) << "seed " << seed;
        // A second record of the board, changed only by the moves made and by what each outcome
        // reports. If the game changed a cell without reporting it, the comparison at the end of
        // the turn would fail.
        std::vector<int32_t> shadow = game.board().values();
        int32_t expected_score = 0;
        bool over = false;
        for (int turn = 0; turn < 2000 && !over; ++turn) {
            std::vector<Cell> balls;
            std::vector<Cell> free;
            for (int32_t i = 0; i < 144; ++i) {
                (shadow[i] > 0 ? balls : free).emplace_back(i % 12, i / 12);
            }
            // A full board should have ended the game the turn before. An empty list would also
            // make the modulo below divide by zero.
            ASSERT_FALSE(free.empty()) << "a full board without the end, seed " << seed;
            std::vector<Cell> path;
            Cell from, to;
            // A random pair may have no path between them, so up to 200 pairs are tried before the
            // player gives up.
            for (int attempt = 0; attempt < 200 && path.empty(); ++attempt) {
                from = balls[player() % balls.size()];
                to = free[player() % free.size()];
                path = game.move_ball(from, to);
            }
            if (path.empty()) {
                break; // no ball can move: the player gives up
            }
            shadow[game.board().index_of(to)] = shadow[game.board().index_of(from)];
            shadow[game.board().index_of(from)] = 0;
            const LinesMoveOutcome outcome = game.finish_move(to, random);
            const int32_t n = static_cast<int32_t>(outcome.removed.size());
            // This also holds for a move without a line, where n = 0 adds nothing.
            expected_score += n * (n - 1);
            for (const Cell& c : outcome.removed) {
                shadow[game.board().index_of(c)] = 0;
            }
            for (const auto& spawn : outcome.spawned) {
                ASSERT_EQ(shadow[game.board().index_of(spawn.cell)], 0) << "ball on a ball, seed " << seed;
                ASSERT_GE(spawn.colour, 1);
                // The step may rise during the move, but later rows have more colours here, so the
                // bound holds for balls drawn under the earlier row too.
                ASSERT_LE(spawn.colour, game.colors_count());
                shadow[game.board().index_of(spawn.cell)] = spawn.colour;
            }
            for (const auto& spawn : outcome.spawned) {
                EXPECT_TRUE(game.board().lines_through(spawn.cell, LinesGame::kMinimumLine).empty())
                    << "a new ball completed a line, seed " << seed;
            }
            ASSERT_EQ(game.board().values(), shadow) << "seed " << seed;
            ASSERT_EQ(game.score(), expected_score);
            // The game ends exactly when no cell is free, so the check fails both for an end too
            // early and for one too late.
            ASSERT_EQ(outcome.game_over, game.board().free_count() == 0) << "seed " << seed;
            over = outcome.game_over;
        }
    }
}

} // namespace
