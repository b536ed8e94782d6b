#pragma once

#include "kx/base_game/AnimatedControl.h"
#include "kx/image/Color4.h"

#include <cstdint>
#include <memory>
#include <string>

namespace kx {
namespace base_game {
class LayeredControls;
} // namespace base_game
namespace user_interface {
class TrueTypeTextControl;
} // namespace user_interface
namespace cells_game {

class GameRun;

// The bubble at a wear the hero cannot pay, naming the coin its price is in.
class ShopTooltipHint : public base_game::AnimatedControl {
public:
    // Inside its own row: the rows span the panel and stand 2 px apart, so
    // anywhere else it covers another row's words.
    explicit ShopTooltipHint(GameRun* owner, bool gold_price = false);
    ~ShopTooltipHint() override;

    GameRun* owner;

    // Where the drawn bubble begins, in its parent's terms: what the row shows
    // beside the price has to stand left of it.
    float left_edge() const;

private:
    void fit_into_a_row(const base_game::LayeredControls& page);
};

// A label named "text" in "Lithos Pro" with the full glyph set, its world
// colours updated.
std::shared_ptr<user_interface::TrueTypeTextControl> make_shop_label(user_interface::UserInterfaceContext* context,
                                                                     int32_t size, uint8_t alignment,
                                                                     const image::Color4f& colour);

} // namespace cells_game
} // namespace kx
