#pragma once

#include "kx/base_game/AnimatedControl.h"
#include "kx/image/Color4.h"

#include <cstdint>
#include <memory>
#include <string>

namespace kx {
namespace user_interface {
class TrueTypeTextControl;
} // namespace user_interface
namespace cells_game {

class GameRun;

// The bubble beside a wear the hero cannot pay, naming the coin its price is in.
class ShopTooltipHint : public base_game::AnimatedControl {
public:
    // Right of its row, over the rack the list leaves bare; a row of the right
    // column has no room there and gets the bubble on its left.
    explicit ShopTooltipHint(GameRun* owner, bool gold_price = false, bool right_column = false);
    ~ShopTooltipHint() override;

    GameRun* owner;
};

// A label named "text" in "Lithos Pro" with the full glyph set, its world
// colours updated.
std::shared_ptr<user_interface::TrueTypeTextControl> make_shop_label(user_interface::UserInterfaceContext* context,
                                                                     int32_t size, uint8_t alignment,
                                                                     const image::Color4f& colour);

} // namespace cells_game
} // namespace kx
