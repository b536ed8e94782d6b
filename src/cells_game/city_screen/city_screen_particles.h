#pragma once

#include "cells_game/city_screen/CityEffectRules.h"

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

} // namespace cells_game
} // namespace kx
