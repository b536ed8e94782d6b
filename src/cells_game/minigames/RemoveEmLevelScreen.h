/*
 * Declares the screen that pairs a RemoveEmGame with the controls that draw it. The game is held
 * by value and stays the one source of the score, which score() reads from it on request. Places,
 * their scenes and balls sit in separate vectors, and place_index turns a board place into a
 * row-by-row number. The read accessors hand out const references to live members, so what a
 * caller holds on to can change as play goes on.
 */
#pragma once

#include "cells_game/screen_kit/BaseGameLevelScreen.h"
#include "cells_game/player/HiscoreRows.h"
#include "cells_game/rules/board_games/RemoveEmGame.h"

#include <memory>
#include <vector>

namespace kx {
namespace base_game {
class AnimatedControl;
class LayeredControls;
} // namespace base_game

namespace cells_game {

// These names are enough here because the members hold the types through shared_ptr or a plain
// pointer; the source that creates or uses the objects needs the full definitions.
class GameRun;
class CellMoveController;
class NumericTextControl;
class RemoveEmPointsTooltipControl;
class RemoveEmTooltipHolderControl;

// The stand-alone game of removing groups of two or more balls of a colour
// from a 12 x 12 board; the rules are RemoveEmGame's, the screen keeps one
// control per place and per ball in step and animates every change.
class RemoveEmLevelScreen : public BaseGameLevelScreen {
    KX_DECLARE_TYPE_ID();

public:
    // The game-flow screen that built this one.
    GameRun* game_screen() const { return game_screen_; }

    using Cell = RemoveEmGame::Cell;
    // Twelve places of 42 units make a board 504 units wide and high.
    static constexpr float kPlaceSize = 42.0f;
    static constexpr float kOriginX = 261.0f;
    static constexpr float kOriginY = 136.0f;

    explicit RemoveEmLevelScreen(GameRun* game_screen);
    ~RemoveEmLevelScreen() override;
    int32_t type_id() const override;

    void new_game();
    void on_group_click(const Cell& place);
    void game_over();
    void update_groups();
    void set_cell(const Cell& place, int32_t colour);
    void enable_cell(const Cell& place);
    void on_place_enter(const Cell& place);
    void on_place_leave(const Cell& place);
    void on_result_closed(bool play_again, int32_t row);

    void on_update(float dt) override;
    bool on_scenario_action(const Element& action) override;
    void on_scenario_end() override;

    const RemoveEmGame& game() const { return game_; }
    int32_t score() const { return game_.score(); }
    const HiscoreRows& best_rows() const { return best_rows_; }
    // Returned by reference, without taking a share; copy the pointer to keep the scene alive
    // beyond the screen.
    const std::shared_ptr<base_game::LayeredControls>& board_scene() const { return board_scene_; }
    std::shared_ptr<base_game::AnimatedControl> place_control(const Cell& place) const;
    std::shared_ptr<user_interface::BaseControl> ball_control(const Cell& place) const;
    const std::vector<std::shared_ptr<RemoveEmTooltipHolderControl>>& tooltip_holders() const { return holders_; }
    const std::vector<std::shared_ptr<RemoveEmPointsTooltipControl>>& points_tooltips() const { return tooltips_; }
    size_t running_moves() const { return moves_.size(); }
    const Cell& hovered_place() const { return hovered_; }
    mathematics::Vector2f ball_position(const Cell& place, int32_t colour) const;

private:
    // A plain pointer that the screen does not own, so the game-flow screen has to outlive every
    // use of it.
    GameRun* game_screen_;

    void build_scene();
    void leave_to_cabinet();
    void move_ball(const RemoveEmMove& move);
    // Row by row: place (3, 2) gives 3 + 2 * 12 = 27, and a 12 x 12 board runs from 0 to 143.
    // Nothing is checked here: (-1, 1) gives 11, the last place of the row above, so the place
    // must be known to be on the board first.
    int32_t place_index(const Cell& place) const { return static_cast<int32_t>(place.x + place.y * 12); }
    void play_place_marker(const Cell& place, bool forward, const char* marker);
    void show_score(int32_t value, float seconds);
    void show_best();
    bool on_board(const Cell& place) const;

    RemoveEmGame game_;
    std::shared_ptr<user_interface::BaseControl> background_plane_;
    std::shared_ptr<user_interface::BaseControl> places_container_;
    std::vector<std::shared_ptr<user_interface::BaseControl>> ball_containers_;
    std::shared_ptr<base_game::LayeredControls> ball_prototypes_;
    std::shared_ptr<base_game::LayeredControls> background_scene_;
    std::shared_ptr<base_game::LayeredControls> board_scene_;
    std::vector<std::shared_ptr<base_game::LayeredControls>> place_scenes_;
    // An x of -1 lies off the board, so at the start no place counts as hovered; such a value must
    // not reach place_index as a vector index.
    Cell hovered_{-1, 0};
    std::vector<std::shared_ptr<RemoveEmPointsTooltipControl>> tooltips_;
    std::vector<std::shared_ptr<RemoveEmTooltipHolderControl>> holders_;
    std::vector<std::shared_ptr<CellMoveController>> moves_;
    std::vector<std::shared_ptr<base_game::AnimatedControl>> places_;
    std::vector<std::shared_ptr<user_interface::BaseControl>> balls_;
    std::shared_ptr<NumericTextControl> score_text_;
    std::shared_ptr<NumericTextControl> best_text_;
    HiscoreRows best_rows_;
    bool building_ = true;
    bool over_ = false;
};

} // namespace cells_game
} // namespace kx
