/*
 * Declares the screen that shows a LinesGame and lets the player play it. The rules live in game_,
 * while cells_ and balls_ hold the matching controls, one place for each board cell. The cell
 * handlers are public, so a turn can also be driven by calling on_cell_enter, on_cell_click and
 * on_update directly. Selection, hover, previews and the running move are separate pieces of
 * state, and restart resets them together.
 */
#pragma once

#include "cells_game/screen_kit/BaseGameLevelScreen.h"
#include "cells_game/player/HiscoreRows.h"
#include "cells_game/rules/board_games/LinesGame.h"

#include <memory>
#include <vector>

namespace kx {
namespace base_game {
class AnimatedControl;
class LayeredControls;
} // namespace base_game

namespace cells_game {

class GameRun;
class CellMoveController;
class NumericTextControl;

// The Lines game: a selected ball travels to an empty cell it can reach; five
// or more in a row vanish, otherwise new balls come. The rules are LinesGame's;
// the screen keeps one control per cell and per ball in step and animates.
class LinesLevelScreen : public BaseGameLevelScreen {
    KX_DECLARE_TYPE_ID();

public:
    // The game-flow screen that built this one.
    GameRun* game_screen() const { return game_screen_; }

    using Cell = LinesCellsUtils::Cell;
    // The distance between the middles of neighbouring cells, both across and down. The origin
    // below is the middle of cell (0, 0), so column 1 lies at 282 + 42 = 324.
    static constexpr float kCellStep = 42.0f;
    static constexpr float kOriginX = 282.0f;
    static constexpr float kOriginY = 157.0f;

    explicit LinesLevelScreen(GameRun* game_screen);
    ~LinesLevelScreen() override;
    int32_t type_id() const override;

    void restart();
    static mathematics::Vector2f cell_position(int32_t x, int32_t y);
    bool spawn_ball();
    void set_cell(const Cell& cell, int32_t value);
    void enable_cell(const Cell& cell);
    void on_cell_enter(const Cell& cell);
    void on_cell_leave(const Cell& cell);
    void on_cell_click(const Cell& cell);
    void on_move_done(const Cell& cell);
    void game_over();
    void on_result_closed(bool play_again, int32_t row);

    void on_update(float dt) override;
    bool on_scenario_action(const Element& action) override;
    void on_scenario_end() override;

    const LinesGame& game() const { return game_; }
    // Changes made through this reference do not reach the ball controls; set_cell changes the
    // rules and the picture together.
    LinesGame& game() { return game_; }
    int32_t score() const { return game_.score(); }
    const HiscoreRows& best_rows() const { return best_rows_; }
    const std::shared_ptr<base_game::LayeredControls>& board_scene() const { return board_scene_; }
    std::shared_ptr<base_game::AnimatedControl> cell_control(const Cell& cell) const;
    std::shared_ptr<user_interface::BaseControl> ball_control(const Cell& cell) const;
    const Cell& selected_cell() const { return selected_; }
    const Cell& hovered_cell() const { return hovered_; }
    const std::vector<std::shared_ptr<user_interface::BaseControl>>& path_markers() const { return path_markers_; }
    // The number the line preview shows; empty without a preview.
    std::wstring preview_text() const;
    bool moving() const { return move_ != nullptr; }
    size_t running_effects() const { return effects_.size(); }
    const std::shared_ptr<user_interface::BaseControl>& background_plane() const { return background_plane_; }
    // The sound last played by a click, a move or a clearing (tests follow the sequence).
    const std::string& last_sound() const { return last_sound_; }

private:
    // A plain pointer that the screen does not own. It is used in callbacks as well as methods, so
    // the game screen must outlive this one.
    GameRun* game_screen_;

    void build_scene();
    void build_cell(int32_t x, int32_t y);
    void leave_to_cabinet();
    void show_line_preview(const Cell& cell);
    void clear_line_preview();
    void clear_path_preview();
    void drop_preview_label();
    void play_cell(const Cell& cell, bool forward, const char* marker);
    void play_ball_back(const std::shared_ptr<user_interface::BaseControl>& ball);
    void spawn_vanish_effect(const Cell& cell, float delay);
    void put_ball(const Cell& cell, int32_t value);
    void play(const std::string& sound);
    void show_best();
    // Counts row by row: cell (3, 2) is at 3 + 2 * kSize. Nothing is checked here, so callers
    // first make sure the cell is on the board.
    size_t index_of(const Cell& cell) const { return static_cast<size_t>(cell.x + cell.y * LinesGame::kSize); }

    LinesGame game_;
    std::shared_ptr<user_interface::BaseControl> background_plane_;
    std::shared_ptr<user_interface::BaseControl> cells_container_;
    std::vector<std::shared_ptr<user_interface::BaseControl>> ball_containers_;
    std::shared_ptr<user_interface::BaseControl> effects_container_;
    // The ball pictures, which are only cloned; their number also sets how many colours the rules
    // may use.
    std::shared_ptr<base_game::LayeredControls> ball_prototypes_;
    std::shared_ptr<base_game::LayeredControls> background_scene_;
    std::shared_ptr<base_game::LayeredControls> board_scene_;
    // A negative x means that no cell is selected, and the same holds for hovered_.
    Cell selected_{-1, 0};
    Cell hovered_{-1, 0};
    std::vector<std::shared_ptr<user_interface::BaseControl>> path_markers_;
    std::vector<std::shared_ptr<base_game::AnimatedControl>> highlighted_;
    std::shared_ptr<user_interface::BaseControl> preview_label_;
    // Set only while a ball travels; clicks on cells do nothing until it is empty again.
    std::shared_ptr<CellMoveController> move_;
    std::vector<std::shared_ptr<base_game::AnimatedControl>> effects_;
    std::vector<std::shared_ptr<base_game::AnimatedControl>> cells_;
    // A null entry is a cell without a ball. During a move the travelling ball is already stored
    // under its target.
    std::vector<std::shared_ptr<user_interface::BaseControl>> balls_;
    std::shared_ptr<NumericTextControl> score_text_;
    std::shared_ptr<NumericTextControl> best_text_;
    HiscoreRows best_rows_;
    std::string last_sound_;
    bool over_ = false;
};

} // namespace cells_game
} // namespace kx
