/*
 * Puts numbers on screens: one function makes a scene panel a live number label, the other two
 * serve the count shown with a move preview. For a preview, the caller takes a centre for the
 * count and adds the plate there before the count itself, since drawing order follows the order of
 * adding.
 */
#include "cells_game/screen_kit/number_label.h"

#include "cells_game/screen_kit/NumericTextControl.h"
#include "cells_game/screen_kit/layered_buttons.h"

#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/UISceneDescription.h"

#include <cmath>

namespace kx {
namespace cells_game {

// The text is added to the panel and also returned, so the caller can set later values on it
// without searching the panel's children.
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

void add_preview_count_plate(user_interface::BaseControl& holder, const mathematics::Vector2f& centre,
                             const std::string& scene_name) {
    const base_game::LayeredControls scene(holder.context(), &holder, base_game::get_ui_scene_description(scene_name));
    const auto plate = scene.find("plate");
    if (!plate) return;
    const mathematics::Vector2f at = centre - plate->size() * 0.5f;
    // Rounding puts the plate's corner on whole pixels. With centre (100, 50) and a 31 x 21 plate,
    // the corner (84.5, 39.5) becomes (85, 40); if the scene has the plate at (10, 5), the shift
    // is (75, 35).
    const mathematics::Vector2f shift = mathematics::Vector2f(std::round(at.x), std::round(at.y)) - control_position(*plate);
    // What the scene draws around the plate goes with it.
    for (const auto& layer : scene.controls()) {
        // The same shift for each layer, the plate included, keeps their spacing as the scene has
        // it.
        layer->set_position(control_position(*layer) + shift);
        layer->set_enabled(false);
    }
}

// The offset is fixed, whatever the cell's size: a cell at (200, 100) gives (240, 112).
mathematics::Vector2f preview_count_centre(const mathematics::Vector2f& cell) {
    return cell + mathematics::Vector2f(40.0f, 12.0f);
}

} // namespace cells_game
} // namespace kx
