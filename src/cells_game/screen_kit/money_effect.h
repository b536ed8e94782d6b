#pragma once

#include "kx/mathematics/Vector2.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kx {
namespace base_game {
class MoveControlModifier;
} // namespace base_game
namespace user_interface {
class BaseControl;
} // namespace user_interface

namespace cells_game {

using RunningMovers = std::vector<std::shared_ptr<base_game::MoveControlModifier>>;

// A part of the screen, in the screen's own coordinates.
struct ScreenArea {
    mathematics::Vector2f at;
    mathematics::Vector2f size;
};

// A label "building_money" with the currency's icon and the amount, centred
// on the point (or just below a label still rising over it, so that labels never
// pile up), rising 200 px while its animation fades it, then removed. Its plate
// hugs the amount and the coin. It never starts over one of the areas to keep
// clear (the screen's buttons): it starts just above it. Nor does it rise
// into one of the plates to stay under (the purse at the top): its rise ends
// short of them, and when too little of the rise is left it starts lower.
// The screen's update advances the movers and drops the finished ones.
void spawn_money_effect(user_interface::BaseControl& screen, RunningMovers& movers, int32_t amount,
                        const std::string& currency, const mathematics::Vector2f& point,
                        const std::vector<ScreenArea>& keep_clear = {},
                        const std::vector<ScreenArea>& stay_under = {});

// Advances each mover and drops those that are done.
void update_running_movers(RunningMovers& movers, float dt);

// Ends every mover now, its label gone with it.
void end_running_movers(RunningMovers& movers);

} // namespace cells_game
} // namespace kx
