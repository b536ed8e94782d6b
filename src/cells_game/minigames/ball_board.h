#pragma once

#include "kx/mathematics/Vector2.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kx {
namespace base_game {
class AnimatedControl;
class BaseScreenControl;
class LayeredControls;
} // namespace base_game
namespace user_interface {
class BaseControl;
class UserInterfaceContext;
} // namespace user_interface

namespace cells_game {

class CellMoveController;

// The pieces the ball boards (RemoveEm, the quest level) share: the looping
// light of their scene, the pass-through layers, the cells and the balls.

struct BoardScenes {
    std::shared_ptr<user_interface::BaseControl> plane;
    std::shared_ptr<base_game::LayeredControls> background;
    std::shared_ptr<base_game::LayeredControls> board;
};

// The "background plane" added to the screen, a random "back_0".."back_5" and
// the board's scene on it, the plane sized to the board's scene; only the
// board's "-n" layers stay enabled, and those too are disabled for the buttons' set-up.
BoardScenes build_board_scenes(user_interface::BaseControl& screen, const std::string& board_scene);
// The same on a plane the caller made.
BoardScenes build_board_scenes_on(const std::shared_ptr<user_interface::BaseControl>& plane,
                                  const std::string& board_scene);

// The animation's "$" copies made over the scene, every layer bound, kept as
// the screen's running animation "flares" and restarted at each end.
void loop_board_flares(base_game::BaseScreenControl& screen, base_game::LayeredControls& scene,
                       const std::string& animation);

// A pass-through "cells container" of the plane's size, added on top of it.
std::shared_ptr<user_interface::BaseControl> add_cells_container(user_interface::BaseControl& plane);

// An "empty cell" holding the scene "removeem_cell" (layers disabled) with the
// animation "empty_cell" bound and applied at its start; the scene goes to `scene`.
std::shared_ptr<base_game::AnimatedControl> make_board_cell(user_interface::UserInterfaceContext* context,
                                                            std::shared_ptr<base_game::LayeredControls>& scene);

// Where a ball of the colour stands so that the ball scene's centre falls on
// the centre of the cell whose top-left corner is given.
mathematics::Vector2f ball_position_on(const base_game::LayeredControls& balls, const mathematics::Vector2f& corner,
                                       float cell_size, int32_t colour);

// A disabled copy of the colour's ball layer, growing in ("dna_cell" played to
// "did_appear"); empty for a colour the scene has no layer for.
std::shared_ptr<user_interface::BaseControl> make_board_ball(const base_game::LayeredControls& balls, int32_t colour);

// Advances every running move by dt, then drops the finished ones (a move's
// end may add or cancel moves).
void update_cell_moves(std::vector<std::shared_ptr<CellMoveController>>& moves, float dt);

// Plays a ball back from "did_appear" to "start_appear"; `on_gone` runs at the end.
void fade_board_ball(user_interface::BaseControl& ball, std::function<void()> on_gone);

} // namespace cells_game
} // namespace kx
