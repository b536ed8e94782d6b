/*
 * Keeps the visible side of a QuestBoard in step with its rules. Cell and ball controls sit in
 * flat vectors meant to be addressed by cell index, while special items sit in a map under a
 * number. Changes reach the pictures through apply_changes, which takes the board's own change
 * record; private helpers cover its parts, such as a moved ball or a collected item. Running moves
 * are held in a list, and the gold, silver and coins collected so far are counted beside the
 * controls that show them.
 */
#pragma once

#include "cells_game/screen_kit/BaseGameLevelScreen.h"
#include "cells_game/player/LevelsManager.h"
#include "cells_game/rules/board_games/QuestBoard.h"

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <memory>
#include <vector>

namespace kx {
namespace base_game {
// Forward declarations are enough here because the class holds these types through pointers; code
// that calls into them has to include their headers itself.
class AnimatedControl;
class LayeredControls;
} // namespace base_game

namespace cells_game {

class GameRun;
class CellMoveController;
class GoalsListControl;
class NumericTextControl;

// The bonus level between two cell levels: groups of balls are removed on a
// 12 x 12 board while special items fall with the balls and pay the hero on
// reaching the bottom; the rules are QuestBoard's, this screen keeps one
// control per cell, ball and item in step and animates every change.
class QuestLevelScreen : public BaseGameLevelScreen {
    KX_DECLARE_TYPE_ID();

public:
    // The game-flow screen that built this one.
    GameRun* game_screen() const { return game_screen_; }

    using Cell = QuestBoard::Cell;
    // Twelve cells of 42 units span 504, so from this origin the board covers x 261 to 765 and y
    // 136 to 640.
    static constexpr float kCellStep = 42.0f;
    static constexpr float kOriginX = 261.0f;
    static constexpr float kOriginY = 136.0f;

    // Both controls of one special item, stored under a single key in item_controls_ so that they
    // are found together.
    struct SpecialItem {
        std::shared_ptr<base_game::AnimatedControl> item;
        std::shared_ptr<base_game::AnimatedControl> back;
    };

    explicit QuestLevelScreen(GameRun* game_screen);
    ~QuestLevelScreen() override;
    int32_t type_id() const override;

    void start_level();
    void on_cell_enter(const Cell& cell);
    void on_cell_leave(const Cell& cell);
    void on_group_click(const Cell& cell);
    void complete_level();
    void on_result_closed();
    void return_to_city();

    void on_update(float dt) override;
    bool on_scenario_action(const Element& action) override;

    // Gives write access to the rules alone: a change made through it touches no control by
    // itself, which is why apply_changes stands next to it.
    QuestBoard& board() { return board_; }
    const QuestBoard& board() const { return board_; }
    // Replays what the board reports (tests script boards through it).
    void apply_changes(const QuestBoard::Changes& changes);
    std::shared_ptr<base_game::AnimatedControl> cell_control(const Cell& cell) const;
    std::shared_ptr<user_interface::BaseControl> ball_control(const Cell& cell) const;
    const std::map<int32_t, SpecialItem>& item_controls() const { return item_controls_; }
    const std::shared_ptr<GoalsListControl>& goals_list() const { return goals_list_; }
    const std::shared_ptr<base_game::LayeredControls>& level_scene() const { return level_scene_; }
    const std::shared_ptr<NumericTextControl>& gold_counter() const { return gold_counter_; }
    const std::shared_ptr<NumericTextControl>& silver_counter() const { return silver_counter_; }
    size_t running_moves() const { return moves_.size(); }
    const Cell& hovered_cell() const { return hovered_; }
    int32_t gold_collected() const { return gold_collected_; }
    int32_t silver_collected() const { return silver_collected_; }
    int32_t coins_collected() const { return coins_collected_; }
    mathematics::Vector2f ball_position(const Cell& cell, int32_t colour) const;
    static mathematics::Vector2f cell_corner(int32_t column, int32_t row);

private:
    // A plain pointer that owns nothing, so the GameRun has to outlive this screen.
    GameRun* game_screen_;

    void build_scene();
    void build_chapter_sign();
    void build_cell(const Cell& cell);
    void set_ball(const Cell& cell, int32_t colour);
    void vanish_ball(const Cell& cell);
    void move_ball(const QuestBoard::BallMove& move);
    void move_item(const QuestBoard::ItemMove& move);
    void spawn_item(const QuestBoard::Item& item);
    void collect_item(const QuestBoard::Item& item);
    mathematics::Vector2f landing_of(const QuestReward& reward) const;
    void play_cell_marker(const Cell& cell, bool forward, const char* marker);
    void cancel_moves_of(const std::shared_ptr<user_interface::BaseControl>& control);
    void add_move(const std::shared_ptr<user_interface::BaseControl>& control, float seconds,
                  const std::vector<mathematics::Vector2f>& points, std::function<void()> on_done);
    // The range test to make before index_of, which does no checking of its own.
    bool on_board(const Cell& cell) const { return board_.grid().contains(cell); }
    // Row by row: with 12 cells to a row, cell (3, 2) gives 3 + 2 * 12 = 27. A negative sum would
    // turn into a huge size_t, so the cell must be on the board.
    size_t index_of(const Cell& cell) const { return static_cast<size_t>(cell.x + cell.y * QuestBoard::kSize); }

    QuestBoard board_;
    QuestRecord quest_;
    std::vector<std::pair<std::string, int32_t>> goals_;
    std::shared_ptr<user_interface::BaseControl> background_plane_;
    std::shared_ptr<user_interface::BaseControl> cells_layer_;
    std::vector<std::shared_ptr<user_interface::BaseControl>> ball_layers_;
    std::shared_ptr<user_interface::BaseControl> item_layer_;
    std::shared_ptr<base_game::LayeredControls> background_scene_;
    std::shared_ptr<base_game::LayeredControls> level_scene_;
    std::shared_ptr<base_game::LayeredControls> ball_templates_;
    std::shared_ptr<base_game::LayeredControls> item_templates_;
    std::vector<std::shared_ptr<base_game::LayeredControls>> cell_scenes_;
    // A column of -1 lies off the board and stands for no hovered cell; it must not be passed to
    // index_of.
    Cell hovered_{-1, 0};
    std::vector<std::shared_ptr<CellMoveController>> moves_;
    std::vector<std::shared_ptr<base_game::AnimatedControl>> cell_controls_;
    std::vector<std::shared_ptr<user_interface::BaseControl>> balls_;
    // Keyed by number and not by cell, so an entry keeps its key while its item changes place.
    std::map<int32_t, SpecialItem> item_controls_;
    std::shared_ptr<NumericTextControl> gold_counter_;
    std::shared_ptr<NumericTextControl> silver_counter_;
    std::shared_ptr<GoalsListControl> goals_list_;
    int32_t gold_collected_ = 0;
    int32_t silver_collected_ = 0;
    int32_t coins_collected_ = 0;
    int32_t wear_index_ = 0;
    bool completed_ = false;
    bool left_ = false;
};

} // namespace cells_game
} // namespace kx
