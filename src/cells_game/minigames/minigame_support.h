#pragma once

#include "cells_game/rules/picture_games/MinigameScore.h"

#include "kx/mathematics/Vector2.h"

#include <functional>
#include <memory>
#include <string>

namespace kx {
namespace user_interface {
class BaseControl;
} // namespace user_interface
namespace base_game {
class AnimatedControl;
class AnimationInstance;
class BaseScreenControl;
class LayeredControls;
} // namespace base_game

namespace cells_game {

class GameRun;
class MinigameResultDialog;
class NumericTextControl;

// The table of a picture game: "common_minigames_back" with "skip" and the
// "background plane" that holds the pieces in its layer "back", then the
// game's own scene with the score in its layer "scores".
struct MinigameBackdrop {
    std::shared_ptr<base_game::LayeredControls> back;
    std::shared_ptr<base_game::AnimatedControl> plane;
    std::shared_ptr<NumericTextControl> scores_text;
};
MinigameBackdrop build_minigame_backdrop(base_game::BaseScreenControl& screen, const std::string& scene,
                                         std::function<void()> on_skip);

// A tile or card: "container" on the plane holding "slot" (a copy of the
// face) and "symbol" (a copy of the picture, over a copy of the plate when
// there is one), both disabled, with its animation bound to them and
// applied; the container starts disabled.
std::shared_ptr<base_game::AnimatedControl> make_symbol_tile(user_interface::BaseControl& plane,
                                                             const mathematics::Vector2f& size,
                                                             const mathematics::Vector2f& position,
                                                             const user_interface::BaseControl* face,
                                                             const user_interface::BaseControl* picture,
                                                             const std::string& animation,
                                                             const user_interface::BaseControl* plate = nullptr);
// Plays towards the marker (the whole animation without one, or when the
// animation lacks it).
void play_towards(base_game::AnimationInstance& instance, const char* marker, bool reverse);
void play_effect_sound(const char* name);
// The control's centre in the space of one of its ancestors.
mathematics::Vector2f centre_in(const user_interface::BaseControl& control, const user_interface::BaseControl* ancestor);

// The scene's "back" layer, bare, shown and enabled, takes the plane as its child.
void host_in_back_layer(const base_game::LayeredControls& scene, const std::shared_ptr<user_interface::BaseControl>& plane);
// The hint's button live, or dimmed with its countdown ("hint -d", "timer",
// "time", "time_unit") shown.
void show_hint_button(const base_game::LayeredControls& panel, bool available);
// Shows the countdown's whole seconds at once. The number stays centred in
// "time", so the unit ("time_unit") is set one fixed step after its digits:
// "7 s" and "20 s" read alike.
void show_countdown_seconds(const base_game::LayeredControls& panel, NumericTextControl& text, int32_t seconds);
// Credits the payment to the hero and shows the result dialog over the screen.
std::shared_ptr<MinigameResultDialog> pay_and_show_result(base_game::BaseScreenControl& screen, GameRun* game_screen,
                         const MinigamePayment& payment, int32_t third, const std::string& name,
                         std::function<void()> on_close, bool won = true);
// The way back of the picture games: saves the players, lets the city's
// scenario go on when it waits on the city's own offer, and shows the city.
void minigame_back_to_city(GameRun* game_screen);
// Logs why a level cannot be played, naming the file and the level.
void report_unplayable_level(const std::string& file, uint32_t level, const std::string& error);

} // namespace cells_game
} // namespace kx
