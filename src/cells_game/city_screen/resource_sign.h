#pragma once

#include "cells_game/city_screen/CityEffectRules.h"
#include "kx/mathematics/Vector2.h"

#include <cstdint>
#include <memory>
#include <string>

namespace kx {
namespace user_interface {
class BaseControl;
} // namespace user_interface
namespace base_game {
class AnimatedControl;
class LayeredControls;
} // namespace base_game

namespace cells_game {

class Building;

// What a building has made and waits to be collected: the bonus's icon from
// "city_collectable_icons", the count on its plate below it. None when the
// scene has no icon of that name.
std::shared_ptr<base_game::AnimatedControl> make_resource_sign(const base_game::LayeredControls& icons,
                                                               const std::string& bonus, int32_t count);

// What the sign draws, in its own coordinates: the coin and the count's plate.
CityEffectRules::Box resource_sign_box(const user_interface::BaseControl& sign);

// Where the sign stands on the city plane of that size: at the building's
// resource point, or higher, so that none of its picture is hidden.
mathematics::Vector2f resource_sign_place(const base_game::AnimatedControl& sign, const Building& view,
                                          const base_game::LayeredControls& icons, const std::string& bonus,
                                          const mathematics::Vector2f& plane);

} // namespace cells_game
} // namespace kx
