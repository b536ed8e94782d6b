#include "cells_game/screen_kit/number_label.h"

#include "cells_game/screen_kit/NumericTextControl.h"

namespace kx {
namespace cells_game {

std::shared_ptr<NumericTextControl> attach_number_label(user_interface::BaseControl& panel, int32_t pixel_size,
                                                        bool numeric_only, uint8_t alignment,
                                                        const image::Color4f& colour, int32_t value) {
    panel.set_visible(true);
    panel.set_renderable(nullptr);
    auto text = std::make_shared<NumericTextControl>(panel.context(), "text", "Lithos Pro", pixel_size, numeric_only);
    text->alignment_flags = alignment;
    text->set_colour(colour);
    text->set_size(panel.size());
    // Clicks go through to what lies under the panel.
    text->set_enabled(false);
    panel.add_child(text);
    text->set_value(value, -1.0f);
    return text;
}

} // namespace cells_game
} // namespace kx
