#pragma once

#include "kx/mathematics/Vector2.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kx {
namespace user_interface {
class BaseControl;
class TrueTypeTextControl;
class UserInterfaceContext;
} // namespace user_interface
namespace base_game {
class LayeredControls;
class MaskedControl;
} // namespace base_game

namespace cells_game {

// The controls of a UI scene, children of the parent when one is given.
std::shared_ptr<base_game::LayeredControls> build_scene(user_interface::UserInterfaceContext* context,
                                                        user_interface::BaseControl* parent,
                                                        const std::string& scene);

// A "Lithos Pro" text label of the colour (red, green, blue as 0..255 values).
struct TextLook {
    int32_t pixel_size = 16;
    bool numeric_only = false;
    uint8_t alignment = 0;
    int red = 0, green = 0, blue = 0;
    float alpha = 1.0f;
};
std::shared_ptr<user_interface::TrueTypeTextControl> make_text(user_interface::UserInterfaceContext* context,
                                                               const TextLook& look, const std::wstring& text);

// The layer shows a text instead of its picture: made visible, picture
// dropped, a label "text" of its size as its child. Null without the layer.
std::shared_ptr<user_interface::TrueTypeTextControl> fill_placeholder(const base_game::LayeredControls& layers,
                                                                      const std::string& layer_name,
                                                                      const TextLook& look, const std::wstring& text);
// Shows the layer when the scene has it.
void show_layer(const base_game::LayeredControls& layers, const std::string& name);
// The layer as a holder: visible, no picture of its own.
std::shared_ptr<base_game::MaskedControl> empty_holder(const base_game::LayeredControls& layers,
                                                       const std::string& name);

// The copy's scene centre on the holder's centre, on whole pixels.
void centre_scene_copy(user_interface::BaseControl& holder, const std::shared_ptr<user_interface::BaseControl>& copy,
                       const base_game::LayeredControls& scene);

// The copy centred on the holder by its own box, grown or shrunk to fill the
// holder less the margin on each side, but never past the given scale.
void fit_picture_copy(user_interface::BaseControl& holder, const std::shared_ptr<user_interface::BaseControl>& copy,
                      float most, float margin = 0.0f);

// The building's picture drawn large ("buildings_portrait"), for a dialog
// that shows it far above the build menu's size; null when there is none.
std::shared_ptr<user_interface::BaseControl> building_portrait(user_interface::UserInterfaceContext* context,
                                                               const std::string& picture);

// Width of the text in the label's font; 0 without a font.
float text_width(const user_interface::TrueTypeTextControl& label, const std::wstring& text);
std::wstring decimal(int64_t value);
std::wstring plus_decimal(int64_t value);
// The dictionary's entry, singular form.
std::wstring dictionary_text(const std::string& key, uint32_t count = 1);

// A building's level in the player's words, counted from 1: "level 2" for
// the stored level 1. Every screen names a level so, the build menu's
// buttons, its needs and the yields alike.
std::wstring building_level_words(int32_t level);
// The kind's name and, above its first level, the level: "House, level 2".
std::wstring building_level_title(const std::string& kind, int32_t level);

// A yield names the building's level it is for, on the scene's "yield_level"
// when the scene has one: the same bonus differs from level to level.
// The line's look: a small text's thin strokes draw paler than its colour,
// so it is dark enough to read on the cream plates as drawn.
TextLook level_words_look();
void show_yield_level(const base_game::LayeredControls& layers, int32_t level);

// The per-level value, or the type's zero for a level outside the table.
template <typename T>
T level_value(const std::vector<T>& values, int32_t level) {
    return level >= 0 && static_cast<size_t>(level) < values.size() ? values[static_cast<size_t>(level)] : T();
}

// Data the dialogs expected and did not find: logged, the part left out.
void report_dialog_miss(const std::string& text);

} // namespace cells_game
} // namespace kx
