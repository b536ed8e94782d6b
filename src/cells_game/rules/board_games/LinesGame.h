#pragma once

#include "LinesCellsUtils.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace kx {
namespace xml_parser {
class XMLNode;
}
namespace cells_game {

// One row of the "steps" table of "lines.xml".
struct LinesStepRow {
    int32_t index = 0;
    int32_t colors = 0;
    int32_t min_spaces = 0;
    int32_t max_spaces = 0;
    int32_t min_cells = 0;
    int32_t max_cells = 0;
};

// The rows of the root's "steps" element in document order; none without it.
std::vector<LinesStepRow> read_lines_steps(const xml_parser::XMLNode* root);

// One ball placed by a spawn; colour 0 when every colour would have completed a line.
struct LinesSpawn {
    LinesCellsUtils::Cell cell;
    int32_t colour = 0;
};

// What the landing of a moved ball brought.
struct LinesMoveOutcome {
    std::vector<LinesCellsUtils::Cell> removed; // in vanish order
    int32_t points = 0;
    int32_t break_sound = -1;                   // "sfx/sfx_cell_break_<n>.wav", -1 when nothing broke
    std::vector<LinesSpawn> spawned;
    bool game_over = false;
};

// The rules of the Lines game without a window: the screen keeps its controls in
// step with the board and animates what these calls report.
class LinesGame {
public:
    static constexpr int32_t kSize = 12;
    static constexpr int32_t kMinimumLine = 5;
    static constexpr int32_t kInitialBalls = 30;
    static constexpr int32_t kMaxColours = 8;
    static constexpr int32_t kDefaultColours = 4;
    static constexpr int32_t kDefaultNewBalls = 4;

    // layers: the colours the ball pictures offer.
    LinesGame(std::vector<LinesStepRow> steps, int32_t layers);

    // A fresh board with the initial balls; score, step and chain count start over.
    std::vector<LinesSpawn> restart(RandomSource& random);

    LinesCellsUtils& board() { return *board_; }
    const LinesCellsUtils& board() const { return *board_; }
    int32_t score() const { return score_; }
    int32_t step() const { return step_; }
    int32_t chain_count() const { return chain_count_; }

    // The row for the current step; null when none applies.
    const LinesStepRow* current_row() const;
    int32_t colors_count() const;
    int32_t new_balls_count() const;

    // One new ball on a random free cell in a colour that completes no line.
    // False when there was no free cell or the board is full afterwards.
    bool spawn_ball(RandomSource& random, LinesSpawn* placed = nullptr);
    // A scripted ball (or 0 to clear); off the board or beyond the colours is refused.
    bool set_cell(const LinesCellsUtils::Cell& cell, int32_t value);

    // The path a selected ball would take to an empty cell; empty when it cannot go.
    std::vector<LinesCellsUtils::Cell> path_for(const LinesCellsUtils::Cell& from, const LinesCellsUtils::Cell& to);
    // The balls that would vanish if the ball at `from` stood at `to`.
    std::vector<LinesCellsUtils::Cell> preview_lines(const LinesCellsUtils::Cell& from, const LinesCellsUtils::Cell& to);
    // Moves the ball along a found path; the returned path is empty when it could not go.
    std::vector<LinesCellsUtils::Cell> move_ball(const LinesCellsUtils::Cell& from, const LinesCellsUtils::Cell& to);
    // The landing: lines vanish and score, or new balls come (and maybe the end).
    LinesMoveOutcome finish_move(const LinesCellsUtils::Cell& landed, RandomSource& random);

    // A short path plays the fast move sound.
    static bool is_fast_move(size_t path_cells) { return path_cells <= 8; }
    static float move_seconds(size_t path_cells) { return 0.03f * static_cast<float>(path_cells); }

private:
    int32_t clear_lines_at(const LinesCellsUtils::Cell& cell, LinesMoveOutcome& outcome);

    std::vector<LinesStepRow> steps_;
    int32_t layers_;
    std::shared_ptr<LinesCellsUtils> board_;
    int32_t score_ = 0;
    int32_t step_ = 0;
    int32_t chain_count_ = 0;
};

} // namespace cells_game
} // namespace kx
