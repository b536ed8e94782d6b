#pragma once

#include "kx/mathematics/Vector2.h"

#include <functional>
#include <memory>
#include <string>

namespace kx {
namespace base_game {
class AnimatedControl;
class AnimationInstance;
class LayeredControls;
class MaskedControl;
} // namespace base_game
namespace user_interface {
class BaseControl;
} // namespace user_interface

namespace cells_game {

// A button of a UI scene is a family of layers: base name + " -n" (the
// clickable layer), " -p" (optional panel holding the others), " -o", " -t"
// and " -f". A missing layer makes the step that needs it do nothing.

// Enables " -n", gives it the click and the hover animation "button"; wires
// the panel (animation "button_panel", the other layers moved into it) and
// shows it at once. Empty when there is no " -n" layer.
std::shared_ptr<base_game::MaskedControl> setup_button(const base_game::LayeredControls& layers,
                                                       const std::string& base_name,
                                                       const std::function<void()>& on_click);
// " -n" enabled with the click; no animation.
std::shared_ptr<base_game::MaskedControl> bind_button_click(const base_game::LayeredControls& layers,
                                                            const std::string& base_name,
                                                            const std::function<void()>& on_click);

void enable_button(const base_game::LayeredControls& layers, const std::string& base_name);
void disable_button(const base_game::LayeredControls& layers, const std::string& base_name);
void enable_button_panel(const base_game::LayeredControls& layers, const std::string& base_name);
void disable_button_panel(const base_game::LayeredControls& layers, const std::string& base_name);

// Plays the panel to its shown pose (at once when immediate). Only a panel
// wired by setup_button moves; a panel whose animation is missing changes at once.
void show_button_panel(const base_game::LayeredControls& layers, const std::string& base_name, bool immediate);
// Plays the panel back to its hidden pose and hides it there.
void hide_button_panel(const base_game::LayeredControls& layers, const std::string& base_name, bool immediate);

// Flags of " -p" when it exists, else of " -n", else false.
bool is_button_visible(const base_game::LayeredControls& layers, const std::string& base_name);
bool is_button_enabled(const base_game::LayeredControls& layers, const std::string& base_name);

// Moves the " -p" panel by the offset.
void position_layer_control(const base_game::LayeredControls& layers, const std::string& base_name,
                            const mathematics::Vector2f& offset);
void offset_all_layers(const base_game::LayeredControls& layers, const mathematics::Vector2f& offset);
void hide_all_layers(const base_game::LayeredControls& layers);
void disable_all_layers(const base_game::LayeredControls& layers);
// Disables every control whose name lacks "-n"; the " -n" layers (the
// clickable ones) keep their state and every control stays visible.
void disable_unmarked_layers(const base_game::LayeredControls& layers);
// The layer (full name) keeps its place and hit area but draws nothing of its own.
void clear_layer_picture(const base_game::LayeredControls& layers, const std::string& layer_name);
// The control takes the scene's size.
void fit_control_to_layers(const base_game::LayeredControls& layers, user_interface::BaseControl& control);

// A control's position in its parent (the translation of its local transform).
mathematics::Vector2f control_position(const user_interface::BaseControl& control);

// Plays forwards to the animation's end.
void play_forward(base_game::AnimationInstance& instance);
// Hides the control and clears the end callback of its current instance.
void hide_and_unbind(base_game::AnimatedControl& control);
// An end callback that calls hide_and_unbind on the control while it lives;
// it holds the control weakly, so the control's own instance may carry it.
std::function<void()> hide_and_unbind_later(const std::shared_ptr<base_game::AnimatedControl>& control);

// A new instance of the animation with apply flags 16, its track "control"
// bound to the control, applied at its time and made the control's current
// instance. A missing animation gives an instance without one: the states
// that would play on it then change at once.
std::shared_ptr<base_game::AnimationInstance> attach_control_animation(
    const std::shared_ptr<base_game::AnimatedControl>& control, const std::string& animation_name);

} // namespace cells_game
} // namespace kx
