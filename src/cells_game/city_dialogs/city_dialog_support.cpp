/*
 * Supplies the building blocks the city dialogs share: scenes, text labels, picture copies fitted
 * into a layer, and the wording of building levels. Layers are looked up by name and may be
 * absent, in which case the helpers do nothing or return null. A text travels from the dictionary
 * through the level wording into fill_placeholder, which empties the layer and hangs a label from
 * make_text on it. Picture copies are placed relative to their holder's size, so the holder needs
 * its final size first.
 */
#include "cells_game/city_dialogs/city_dialog_support.h"

#include "cells_game/screen_kit/layered_buttons.h"
#include "cells_game/screen_kit/shown_colour.h"
#include "cells_game/screen_kit/menu_support.h"
#include "kx/base_game/Dictionary.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/UISceneDescription.h"
#include "kx/render_system/TrueTypeFont.h"
#include "kx/user_interface/TrueTypeTextControl.h"

#include <algorithm>
#include <cmath>

namespace kx {
namespace cells_game {

std::shared_ptr<base_game::LayeredControls> build_scene(user_interface::UserInterfaceContext* context,
                                                        user_interface::BaseControl* parent,
                                                        const std::string& scene) {
    return std::make_shared<base_game::LayeredControls>(context, parent, base_game::get_ui_scene_description(scene));
}

std::shared_ptr<user_interface::TrueTypeTextControl> make_text(user_interface::UserInterfaceContext* context,
                                                               const TextLook& look, const std::wstring& text) {
    auto label = std::make_shared<user_interface::TrueTypeTextControl>(context, "text", "Lithos Pro",
                                                                       look.pixel_size, look.numeric_only);
    label->alignment_flags = look.alignment;
    // The 0..255 parts are scaled to 0..1, so 60 becomes about 0.235, while alpha is already a
    // fraction and goes through unscaled.
    label->set_colour(shown_colour(look.red / 255.0f, look.green / 255.0f, look.blue / 255.0f, look.alpha));
    label->set_text(text);
    return label;
}

// Each call adds another label and takes none away, so call it once per layer and change the text
// later through the returned label.
std::shared_ptr<user_interface::TrueTypeTextControl> fill_placeholder(const base_game::LayeredControls& layers,
                                                                      const std::string& layer_name,
                                                                      const TextLook& look, const std::wstring& text) {
    const auto layer = empty_holder(layers, layer_name);
    if (!layer) return {};
    auto label = make_text(layer->context(), look, text);
    label->set_size(layer->size());
    layer->add_child(label);
    return label;
}

void show_layer(const base_game::LayeredControls& layers, const std::string& name) {
    if (const auto layer = layers.find(name)) layer->set_visible(true);
}

std::shared_ptr<base_game::MaskedControl> empty_holder(const base_game::LayeredControls& layers,
                                                       const std::string& name) {
    const auto layer = layers.find(name);
    if (!layer) return {};
    layer->set_visible(true);
    // Only the layer's own picture goes; the layer stays visible so that children added to it can
    // be seen.
    layer->set_renderable(nullptr);
    return layer;
}

// Moves the copy from scene coordinates to holder coordinates, keeping its offset from the scene's
// centre. In a 1024 by 768 scene a copy at (600, 400) lands at (138, 56) on a 100 by 80 holder:
// 600 - 512 + 50 and 400 - 384 + 40.
void centre_scene_copy(user_interface::BaseControl& holder, const std::shared_ptr<user_interface::BaseControl>& copy,
                       const base_game::LayeredControls& scene) {
    const mathematics::Vector2f scene_half(static_cast<float>(scene.scene_width()) * 0.5f,
                                           static_cast<float>(scene.scene_height()) * 0.5f);
    copy->set_position_rounded(control_position(*copy) - scene_half + holder.size() * 0.5f);
    copy->set_visible(true);
    holder.add_child(copy);
}

void fit_picture_copy(user_interface::BaseControl& holder, const std::shared_ptr<user_interface::BaseControl>& copy,
                      float most, float margin) {
    const mathematics::Vector2f size = copy->size();
    const mathematics::Vector2f room = holder.size() - mathematics::Vector2f(2.0f * margin, 2.0f * margin);
    // An empty picture would divide by zero, and a margin that uses up the holder would give a
    // scale of zero or less; in both cases the copy keeps its size and is still centred.
    if (size.x > 0.0f && size.y > 0.0f && room.x > 0.0f && room.y > 0.0f) {
        // One scale for both axes keeps the proportions. A 200 by 50 picture in a room of 90 by 50
        // with most = 1 takes min(0.45, 1, 1) = 0.45 and becomes 90 by 23 after rounding.
        const float scale = std::min({room.x / size.x, room.y / size.y, most});
        copy->set_size(mathematics::Vector2f(std::floor(size.x * scale + 0.5f), std::floor(size.y * scale + 0.5f)));
    }
    // Reads the copy's size again, so this has to follow the resizing.
    copy->set_position_rounded((holder.size() - copy->size()) * 0.5f);
    copy->set_visible(true);
    holder.add_child(copy);
}

std::shared_ptr<user_interface::BaseControl> building_portrait(user_interface::UserInterfaceContext* context,
                                                               const std::string& picture) {
    // The scene is built without a parent, just to search it, and is let go on return; the caller
    // therefore gets a clone and must add it to a control itself.
    const auto portraits = build_scene(context, nullptr, "buildings_portrait");
    const auto found = portraits ? portraits->find_or_suffixed(picture) : nullptr;
    return found ? found->clone() : nullptr;
}

float text_width(const user_interface::TrueTypeTextControl& label, const std::wstring& text) {
    return label.font ? label.font->text_width(text) : 0.0f;
}

std::wstring decimal(int64_t value) { return std::to_wstring(value); }
std::wstring plus_decimal(int64_t value) { return L"+" + std::to_wstring(value); }

std::wstring dictionary_text(const std::string& key, uint32_t count) {
    return base_game::localized_text(base_game::global_dictionary(), key, count);
}

std::wstring building_level_words(int32_t level) {
    // Widened to 64 bits before adding 1, so the largest int32_t level does not overflow.
    return dictionary_text("build_level") + L" " + decimal(int64_t{level} + 1);
}

TextLook level_words_look() {
    TextLook look;
    look.pixel_size = 16;
    look.alignment = user_interface::BaseControl::kAnchorHorizontalCentre | user_interface::BaseControl::kAnchorVerticalCentre;
    look.red = 60, look.green = 36, look.blue = 8;
    return look;
}

void show_yield_level(const base_game::LayeredControls& layers, int32_t level) {
    // Leaves before any dictionary lookup when the scene has no such layer.
    if (!layers.find("yield_level")) return;
    fill_placeholder(layers, "yield_level", level_words_look(), building_level_words(level));
}

std::wstring building_level_title(const std::string& kind, int32_t level) {
    const std::wstring name = dictionary_text(kind);
    // Negative levels are treated like the first one and give the bare name.
    return level <= 0 ? name : name + L", " + building_level_words(level);
}

void report_dialog_miss(const std::string& text) { report_menu_event("city dialogs: " + text); }

} // namespace cells_game
} // namespace kx
