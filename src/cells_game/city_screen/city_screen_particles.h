#pragma once

#include "cells_game/city_screen/CityEffectRules.h"
#include "kx/mathematics/Vector2.h"

#include <memory>
#include <string>

namespace kx {
namespace base_game {
class AnimatedControl;
} // namespace base_game
namespace user_interface {
class UserInterfaceContext;
} // namespace user_interface

namespace cells_game {

// A particle scene that plays its animation once from the sparkle's delay at
// the sparkle's point, takes no clicks and leaves its parent at the end.
std::shared_ptr<base_game::AnimatedControl> particle_effect(user_interface::UserInterfaceContext* context,
                                                            const std::string& name, const std::string& scene,
                                                            const std::string& animation,
                                                            const CityEffectRules::Sparkle& sparkle);

// The box that an effect's pictures cover over its whole course, in its parent's coordinates.
struct EffectExtent {
    mathematics::Vector2f low;
    mathematics::Vector2f high;
};
EffectExtent particle_effect_extent(base_game::AnimatedControl& effect);

// Moves the effect as little as it takes for that box to stay within the
// screen; `origin` is where the effect's parent stands on the screen.
void keep_particle_effect_on_screen(base_game::AnimatedControl& effect, const mathematics::Vector2f& origin,
                                    const mathematics::Vector2f& screen);

} // namespace cells_game
} // namespace kx
