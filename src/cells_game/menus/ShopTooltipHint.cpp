/*
 * Makes the shop's text labels and a hint bubble with one line of text. The ShopTooltipHint
 * constructor builds a scene with itself as parent, takes its position from an XML entry and
 * passes the scene's "text" control to add_hint_text_line. That function looks up two dictionary
 * keys, makes a label for each through make_shop_label and lays them side by side.
 */
#include "cells_game/menus/ShopTooltipHint.h"

#include "cells_game/flow/GameScreen.h"
#include "cells_game/flow/shown_colour.h"
#include "kx/base_game/Dictionary.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/MaskedControl.h"
#include "kx/base_game/UISceneDescription.h"
#include "kx/render_system/TrueTypeFont.h"
#include "kx/user_interface/TrueTypeTextControl.h"
#include "kx/xml_parser/XMLFile.h"
#include "kx/xml_parser/XMLNode.h"

#include <cmath>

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

// The control passed in becomes a bare container: its own renderable is dropped and its height is
// given to both labels.
void add_hint_text_line(user_interface::BaseControl& text, const std::string& lead_key, const std::string& value_key) {
    text.set_renderable(nullptr);
    text.set_visible(true);
    const float red = 252.0f / 255.0f, green = 226.0f / 255.0f, blue = 155.0f / 255.0f;
    // Both labels share one colour and differ only in the last component, so the lead reads
    // fainter than the value.
    auto lead = make_shop_label(text.context(), 18, 17, shown_colour(red, green, blue, 0.75f));
    auto value = make_shop_label(text.context(), 18, 17, shown_colour(red, green, blue, 1.0f));
    lead->set_text(base_game::localized_text(base_game::global_dictionary(), lead_key, 1));
    value->set_text(base_game::localized_text(base_game::global_dictionary(), value_key, 1));
    text.add_child(lead);
    text.add_child(value);
    // Widths can be measured only once the texts are set. A label without a font counts as 0 wide.
    const float w1 = lead->font ? lead->font->text_width(lead->text()) : 0.0f;
    const float w2 = value->font ? value->font->text_width(value->text()) : 0.0f;
    const float ws = lead->font ? lead->font->text_width(L"  ") : 0.0f;
    const float height = text.size().y;
    lead->set_position(mathematics::Vector2f(0.0f, 0.0f));
    lead->set_size(mathematics::Vector2f(w1, height));
    // The value starts two blanks after the lead, rounded to a whole unit: widths 80.4 and 9.3 put
    // it at 90.
    value->set_position(mathematics::Vector2f(std::round(w1 + ws), 0.0f));
    value->set_size(mathematics::Vector2f(w2, height));
}

ShopTooltipHint::ShopTooltipHint(GameScreen* game) : AnimatedControl(game ? game->context() : nullptr, "building_hint"), owner(game) {
    base_game::LayeredControls page(context(), this, base_game::get_ui_scene_description("building_tooltip_hints_silver"));
    const auto hints = xml_parser::common_xml_file("tooltip_hints.xml");
    // Without the file, its root or this entry the hint keeps the position it already has; a
    // missing x or y alone counts as 0.
    const auto entry = hints && hints->root() ? hints->root()->child("more_shop_silver") : nullptr;
    if (entry) set_position(mathematics::Vector2f(entry->attribute_float("x", 0.0f), entry->attribute_float("y", 0.0f)));
    if (const auto text = page.find("text")) add_hint_text_line(*text, "building_tooltip_silver_0", "building_tooltip_silver_1");
}

ShopTooltipHint::~ShopTooltipHint() = default;

} // namespace cells_game
} // namespace kx
