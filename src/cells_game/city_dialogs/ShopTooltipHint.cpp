#include "cells_game/city_dialogs/ShopTooltipHint.h"

#include "cells_game/city_dialogs/BuildingTooltipHint.h"
#include "cells_game/city_dialogs/city_dialog_data.h"
#include "cells_game/player/GameRun.h"
#include "cells_game/screen_kit/layered_buttons.h"
#include "kx/base_game/Dictionary.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/UISceneDescription.h"
#include "kx/user_interface/TrueTypeTextControl.h"
#include "kx/xml_parser/XMLFile.h"
#include "kx/xml_parser/XMLNode.h"

#include <algorithm>

namespace kx {
namespace cells_game {

std::shared_ptr<user_interface::TrueTypeTextControl> make_shop_label(user_interface::UserInterfaceContext* context,
                                                                     int32_t size, uint8_t alignment,
                                                                     const image::Color4f& colour) {
    auto label = std::make_shared<user_interface::TrueTypeTextControl>(context, "text", "Lithos Pro", size, false);
    label->alignment_flags = alignment;
    label->set_colour(colour);
    label->update_world_colours();
    return label;
}

ShopTooltipHint::ShopTooltipHint(GameRun* game, bool gold_price) : AnimatedControl(game ? game->interface_context() : nullptr, "building_hint"), owner(game) {
    base_game::LayeredControls page(context(), this, base_game::get_ui_scene_description("building_tooltip_hints_silver"));
    fit_into_a_row(page);
    const auto hints = xml_parser::common_xml_file("tooltip_hints.xml");
    const auto entry = hints && hints->root() ? hints->root()->child("more_shop_silver") : nullptr;
    // Placed as its entry says, without the city bubbles' centring offset.
    if (entry) set_position(tooltip_hint_position(*entry, mathematics::Vector2f()));
    const auto text = [](const char* key) {
        return base_game::localized_text(base_game::global_dictionary(), key, 1);
    };
    // "Not enough silver" over a gold price would send the player after the wrong coin.
    if (gold_price) fill_two_part_line(page, text("building_tooltip_gold_0"), text("building_tooltip_gold_1"));
    else fill_two_part_line(page, text("building_tooltip_silver_0"), text("building_tooltip_silver_1"));
}

// The city's plate is taller than a row: standing anywhere near its row it
// hid the neighbours' names. A plate of the shop's own goes beneath the line,
// which takes the plate's box; without it the city's page stays as it is.
void ShopTooltipHint::fit_into_a_row(const base_game::LayeredControls& page) {
    base_game::LayeredControls plate(context(), nullptr, base_game::get_ui_scene_description("shop_tooltip_hint"));
    if (plate.controls().empty()) return;
    const auto line = plate.find("line");
    const auto beneath = children().empty() ? nullptr : children().front();
    for (const auto& layer : plate.controls())
        if (layer != line) add_child(layer, beneath);
    if (const auto back = page.find("back")) back->hide();
    const auto text = page.find("text");
    if (text && line) {
        text->set_position(control_position(*line));
        text->set_size(line->size());
    }
}

float ShopTooltipHint::left_edge() const {
    float left = 0.0f;
    bool any = false;
    for (const auto& layer : children()) {
        if (!layer->is_visible() || layer->size().x <= 0.0f) continue;
        const float x = control_position(*layer).x;
        left = any ? std::min(left, x) : x;
        any = true;
    }
    return control_position(*this).x + left;
}

ShopTooltipHint::~ShopTooltipHint() = default;

} // namespace cells_game
} // namespace kx
