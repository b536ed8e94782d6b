#pragma once

#include <functional>
#include <memory>

namespace kx {
namespace base_game {
class AnimationInstance;
} // namespace base_game

namespace cells_game {

class BaseZOrderedControl;

// A fresh "city_human" fade (discrete colours only) on the layer's track
// "control", made its current animation; nothing for an absent layer.
std::shared_ptr<base_game::AnimationInstance> attach_city_fade(const std::shared_ptr<BaseZOrderedControl>& layer,
                                                               const char* animation_name = "city_human");
// Plays the layer's current fade forward to the end or back to the start.
void play_fade(BaseZOrderedControl* layer, bool forward, std::function<void()> end_callback = nullptr);
// Clears the end callback of the layer's current animation.
void clear_fade_callback(BaseZOrderedControl* layer);

} // namespace cells_game
} // namespace kx
