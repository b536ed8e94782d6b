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

// The bubble at a wear the hero cannot pay, naming the coin its price is in.
class ShopTooltipHint : public base_game::AnimatedControl {
public:
    // Below its row, the rows spanning the panel leaving no room beside it; a
    // row at a column's foot has the window's edge there and gets it above.
    explicit ShopTooltipHint(GameRun* owner, bool gold_price = false, bool above = false);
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
