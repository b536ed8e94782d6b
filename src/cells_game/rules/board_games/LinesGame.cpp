/*
 * Plays the Lines rules on a square board: spawning, moving, clearing, scoring and the growing
 * difficulty. A turn is move_ball followed by finish_move with the landing cell. If that clears a
 * line, the turn ends with points and no new balls; otherwise the step advances and balls are
 * spawned. The step selects the row that sets the number of colours and new balls. All draws come
 * from the random source passed in, so their order is part of the behaviour.
 */
#include "LinesGame.h"

#include "kx/xml_parser/XMLNode.h"

#include <algorithm>

namespace kx {
namespace cells_game {

// A missing root or "steps" node gives an empty list, and the game then runs on its default
// counts. Values are taken as they stand; the methods that use them apply the limits.
std::vector<LinesStepRow> read_lines_steps(const xml_parser::XMLNode* root) {
    std::vector<LinesStepRow> rows;
    const auto steps = root != nullptr ? root->child("steps") : nullptr;
    if (!steps) {
        return rows;
    }
    for (const auto& node : steps->children()) {
        LinesStepRow row;
        row.index = node->attribute_int("index", 0);
        row.colors = node->attribute_int("colors", 0);
        row.min_spaces = node->attribute_int("min_spaces", 0);
        row.max_spaces = node->attribute_int("max_spaces", 0);
        row.min_cells = node->attribute_int("min_cells", 0);
        row.max_cells = node->attribute_int("max_cells", 0);
        rows.push_back(row);
    }
    return rows;
}

LinesGame::LinesGame(std::vector<LinesStepRow> steps, int32_t layers)
    : steps_(std::move(steps)), layers_(std::max(0, layers)),
      board_(std::make_shared<LinesCellsUtils>(kSize, kSize)) {}

std::vector<LinesSpawn> LinesGame::restart(RandomSource& random) {
    score_ = step_ = chain_count_ = 0;
    // A new board object replaces the old one, so a holder of the earlier shared pointer still
    // sees the previous game.
    board_ = std::make_shared<LinesCellsUtils>(kSize, kSize);
    std::vector<LinesSpawn> placed;
    for (int32_t i = 0; i < kInitialBalls; ++i) {
        LinesSpawn spawn;
        spawn_ball(random, &spawn);
        if (spawn.colour > 0) {
            placed.push_back(spawn);
        }
    }
    return placed;
}

// The first match in list order wins, so rows must run from the highest index down: with 20, 10
// and 0, step 15 gets row 10. As an unsigned number a negative index is huge and does not match.
const LinesStepRow* LinesGame::current_row() const {
    for (const LinesStepRow& row : steps_) {
        if (static_cast<uint32_t>(row.index) <= static_cast<uint32_t>(step_)) {
            return &row;
        }
    }
    return nullptr;
}

int32_t LinesGame::colors_count() const {
    const LinesStepRow* row = current_row();
    const int32_t colors = row != nullptr ? row->colors : kDefaultColours;
    // The count is held to the colours the layers allow and to the size of the candidates array in
    // spawn_ball; a negative count from the file becomes 0.
    return std::max(0, std::min({colors, kMaxColours, layers_}));
}

int32_t LinesGame::new_balls_count() const {
    const LinesStepRow* row = current_row();
    if (row == nullptr) {
        return kDefaultNewBalls;
    }
    const int32_t free = board_->free_count();
    const int32_t low = std::max(0, row->min_cells);
    // A row whose upper count is below the lower one gives the lower one throughout.
    const int32_t high = std::max(low, row->max_cells);
    // The more cells are free, the more balls come. With spaces 20 to 60, cells 3 to 5 and 50
    // free, r is 30 / 40 = 0.75, extra is 1.5 and the result is 3 + 1 = 4. After these two tests
    // the free count lies strictly between the limits, so the divisor below is not zero.
    if (free <= row->min_spaces) {
        return low;
    }
    if (free >= row->max_spaces) {
        return high;
    }
    // Unsigned differences: any pair of counts read from the file stays defined.
    const float r = static_cast<float>(static_cast<uint32_t>(free) - static_cast<uint32_t>(row->min_spaces)) /
                    static_cast<float>(static_cast<uint32_t>(row->max_spaces) - static_cast<uint32_t>(row->min_spaces));
    // A span near the top of the range rounds up to 2^31 as a float; the count then stays at the top.
    const float extra = static_cast<float>(high - low) * r;
    return extra >= static_cast<float>(high - low) ? high : low + static_cast<int32_t>(extra);
}

// Draws a cell and then a colour for it. The result tells whether spawning can go on, not whether
// a ball was placed; on a full board nothing is drawn and the output is left untouched.
bool LinesGame::spawn_ball(RandomSource& random, LinesSpawn* placed) {
    const LinesCellsUtils::Cell cell = board_->random_free_cell(random);
    if (cell.x < 0) {
        return false;
    }
    const int32_t colours = colors_count();
    int32_t candidates[kMaxColours];
    int32_t count = 0;
    for (int32_t c = 1; c <= colours; ++c) {
        // Each colour is tried on the board itself and taken off again. Those that would complete
        // a line are dropped, so a spawned ball does not clear anything by itself.
        board_->set_value(cell, c);
        if (board_->lines_through(cell, kMinimumLine).empty()) {
            candidates[count++] = c;
        }
        board_->set_value(cell, 0);
    }
    // Every colour would complete a line here: the cell stays empty, colour 0 reports that, and
    // the caller may try again with another cell.
    if (count == 0) {
        if (placed != nullptr) {
            *placed = LinesSpawn{cell, 0};
        }
        return true;
    }
    // Equal weights of 100 each: a draw modulo the total picks uniformly.
    const int32_t colour = candidates[(random.next() % (100 * count)) / 100];
    board_->set_value(cell, colour);
    if (placed != nullptr) {
        *placed = LinesSpawn{cell, colour};
    }
    // False once this ball has filled the last free cell.
    return board_->free_count() > 0;
}

bool LinesGame::set_cell(const LinesCellsUtils::Cell& cell, int32_t value) {
    // Values above the layer count are refused, while negative ones are stored as an empty cell.
    if (!board_->contains(cell) || value > layers_) {
        return false;
    }
    board_->set_value(cell, std::max(0, value));
    return true;
}

std::vector<LinesCellsUtils::Cell> LinesGame::path_for(const LinesCellsUtils::Cell& from,
                                                       const LinesCellsUtils::Cell& to) {
    if (!board_->contains(from) || !board_->contains(to) || board_->value(from) < 1 || board_->value(to) >= 1) {
        return {};
    }
    return board_->find_path(from, to);
}

std::vector<LinesCellsUtils::Cell> LinesGame::preview_lines(const LinesCellsUtils::Cell& from,
                                                            const LinesCellsUtils::Cell& to) {
    if (path_for(from, to).empty()) {
        return {};
    }
    const int32_t v = board_->value(from);
    // The ball has to leave its old cell before the lines are counted, or it could be part of a
    // line with itself. Both cells are put back before returning.
    board_->set_value(from, 0);
    board_->set_value(to, v);
    std::vector<LinesCellsUtils::Cell> lines = board_->lines_through(to, kMinimumLine);
    board_->set_value(to, 0);
    board_->set_value(from, v);
    return lines;
}

// Only the board changes here; score, step and new balls wait for finish_move.
std::vector<LinesCellsUtils::Cell> LinesGame::move_ball(const LinesCellsUtils::Cell& from,
                                                        const LinesCellsUtils::Cell& to) {
    std::vector<LinesCellsUtils::Cell> path = path_for(from, to);
    if (!path.empty() && !(from == to)) {
        board_->set_value(to, board_->value(from));
        board_->set_value(from, 0);
    }
    return path;
}

int32_t LinesGame::clear_lines_at(const LinesCellsUtils::Cell& cell, LinesMoveOutcome& outcome) {
    outcome.removed = board_->lines_through(cell, kMinimumLine);
    const int32_t n = static_cast<int32_t>(outcome.removed.size());
    // Points grow faster than the line: 5 balls give 20, 6 give 30 and 9 give 72. No line gives 0.
    outcome.points = n * (n - 1);
    score_ += outcome.points;
    if (n == 0) {
        return 0;
    }
    // The first clearing move in a row plays sound 0 and each further one the next, up to 5. A
    // move that clears nothing starts the chain over.
    outcome.break_sound = std::min(chain_count_, 5);
    ++chain_count_;
    for (const auto& c : outcome.removed) {
        board_->set_value(c, 0);
    }
    return n;
}

LinesMoveOutcome LinesGame::finish_move(const LinesCellsUtils::Cell& landed, RandomSource& random) {
    LinesMoveOutcome outcome;
    if (clear_lines_at(landed, outcome) > 0) {
        return outcome;
    }
    // The step advances before the counts are read, so a row that begins at this step already
    // applies to these balls.
    ++step_;
    chain_count_ = 0;
    // More tries than free cells only repeat the last one: a huge count read from the
    // file would otherwise spin through billions of them on a full board.
    const int32_t k = std::min(new_balls_count(), board_->free_count() + 1);
    // The number of tries is fixed before the loop, so the balls placed here do not change it.
    for (int32_t i = 0; i < k; ++i) {
        LinesSpawn spawn;
        const bool goes_on = spawn_ball(random, &spawn);
        if (spawn.colour > 0) {
            outcome.spawned.push_back(spawn);
        }
        // The game ends as soon as the board is full, even if this was the last ball due.
        if (!goes_on) {
            outcome.game_over = true;
            break;
        }
    }
    return outcome;
}

} // namespace cells_game
} // namespace kx
