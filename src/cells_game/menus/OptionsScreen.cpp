/*
 * Builds the options overlay from a scene whose layers serve as place marks for real check boxes
 * and sliders. Volumes and cursors change at once through the controls' callbacks, while full
 * screen waits for apply. The close button and Escape both lead to apply, which switches the
 * device if needed, copies the choices into the option set, saves it and takes the overlay away. A
 * control whose layer is not found stays null, and the code that uses it later allows for that.
 */
#include "cells_game/menus/OptionsScreen.h"

#include "cells_game/player/GameRun.h"
#include "cells_game/screen_kit/layered_buttons.h"
#include "cells_game/screen_kit/menu_support.h"

#include "kx/base_game/BaseScreensManager.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/MaskedControl.h"
#include "kx/base_game/MusicThemeManager.h"
#include "kx/base_game/OptionsBoolParameter.h"
#include "kx/base_game/OptionsFile.h"
#include "kx/base_game/OptionsFloatParameter.h"
#include "kx/base_game/UISceneDescription.h"
#include "kx/base_game/sound_effects.h"
#include "kx/graphics/GraphicsDevice.h"
#include "kx/render_system/RenderContext.h"
#include "kx/resource_manager/ResourceContextManager.h"
#include "kx/resource_manager/ScopedResourceGroup.h"
#include "kx/user_interface/CheckboxControl.h"
#include "kx/user_interface/CursorManager.h"
#include "kx/user_interface/Message.h"
#include "kx/user_interface/SimpleSliderControl.h"
#include "kx/user_interface/UserInterfaceContext.h"

namespace kx {
namespace cells_game {

namespace {

const char* const kOptionsName = "Options";
const char* const kOptionsGroup = "options_block";
// apply changes the set of this name and then saves it by the same name, so both uses must agree.
const char* const kOptionSet = "config";

base_game::OptionsFile* config_options() {
    return base_game::OptionsFile::get_or_create(base_game::OptionsFile::registry(), kOptionSet);
}

// The control laid over a scene layer takes its place and size.
void lay_over(user_interface::BaseControl& control, const base_game::MaskedControl& layer) {
    // The layer's place is the translation in row 3 of its matrix, x in column 0 and y in column
    // 1.
    const auto& t = layer.local_transform();
    control.set_position(mathematics::Vector2f(t(3, 0), t(3, 1)));
    control.set_size(layer.size());
}

} // namespace

OptionsScreen::OptionsScreen(GameRun* owner) : BaseScreenControl(owner->interface_context(), kOptionsName), owner_(owner) {
    resource_manager::ScopedResourceGroup group(kOptionsGroup);
    set_size(GameRun::design_size());
    add_back_shade(*this);
    base_game::LayeredControls layers(context(), this, base_game::get_ui_scene_description("options"));
    disable_all_layers(layers);
    setup_button(layers, "close", [this] { apply(); });

    // Without a cursor manager this is false, and the custom cursor box starts checked.
    const bool system_cursors = context() && context()->cursor_manager() &&
                                context()->cursor_manager()->system_cursor_mode();
    // The third field is the inverse of the choice: 0 gives a checked box, 1 an empty one. A
    // full-screen device therefore gives fs_check 0. The last field says which member receives the
    // finished control.
    const struct {
        const char* layer;
        bool required;
        int32_t unchecked;
        std::shared_ptr<user_interface::CheckboxControl>* member;
    } boxes[] = {{"fs_check", true, device_fullscreen() ? 0 : 1, &fs_check_box_},
                 {"h_check", false, 1, &h_check_box_},
                 {"cc_check", true, system_cursors ? 1 : 0, &cc_check_box_}};
    for (const auto& box : boxes) {
        std::shared_ptr<base_game::MaskedControl> layer =
            box.required ? required_layer(layers, box.layer, kOptionsName) : layers.find(box.layer);
        // The member stays null here, which is why apply tests the boxes before reading them.
        if (!layer) continue;
        auto check = std::make_shared<user_interface::CheckboxControl>(context());
        lay_over(*check, *layer);
        check->clip_children = false;
        check->unchecked = box.unchecked;
        add_child(check);
        *box.member = check;
    }
    // Connected only after the starting state is set, so building the box can't switch the
    // cursors.
    if (cc_check_box_) cc_check_box_->change_callback = [this](bool checked) { on_custom_cursors_changed(checked); };

    const struct {
        const char* layer;
        float value;
        void (OptionsScreen::*on_change)(float);
        std::shared_ptr<user_interface::SimpleSliderControl>* member;
    } sliders[] = {
        {"snd_slider", base_game::sfx_volume(), &OptionsScreen::on_sfx_volume_changed, &sfx_slider_},
        {"music_slider", base_game::MusicThemeManager::instance().volume(), &OptionsScreen::on_music_volume_changed,
         &music_slider_}};
    for (const auto& entry : sliders) {
        std::shared_ptr<base_game::MaskedControl> layer = required_layer(layers, entry.layer, kOptionsName);
        if (!layer) continue;
        auto slider = std::make_shared<user_interface::SimpleSliderControl>(context());
        lay_over(*slider, *layer);
        // The value goes in before the callback is connected: opening the screen must not count as
        // a change of volume.
        slider->set_value(entry.value);
        // A copy of the member pointer, because entry refers to a table that is gone once the
        // constructor returns, while the callback lives as long as the slider.
        const auto on_change = entry.on_change;
        slider->change_callback = [this, on_change](float value) { (this->*on_change)(value); };
        add_child(slider);
        *entry.member = slider;
    }
}

OptionsScreen::~OptionsScreen() {
    // Releases the group that the constructor had open while it built the screen.
    if (const auto manager = resource_manager::resource_context_manager()) manager->unload_group(kOptionsGroup);
}

bool OptionsScreen::device_fullscreen() const {
    // With no device to ask, the game counts as windowed.
    if (!context() || !context()->render_context() || !context()->render_context()->device()) return false;
    return context()->render_context()->device()->parameters().fullscreen;
}

void OptionsScreen::on_command_message(const user_interface::Message& message) {
    // A disabled screen leaves Escape alone, so it can't be applied and closed by a key while it
    // is out of use.
    if (message.kind == user_interface::kEscape && is_enabled()) apply();
}

void OptionsScreen::on_custom_cursors_changed(bool checked) {
    if (!context()) return;
    context()->set_custom_cursors(checked);
    // The cursor is set again after the switch, so that it is chosen under the new mode.
    if (context()->cursor_manager()) context()->cursor_manager()->set_cursor("default.cur");
}

// sfx_volume() returns a reference, so the assignment changes the shared volume itself.
void OptionsScreen::on_sfx_volume_changed(float value) { base_game::sfx_volume() = value; }

void OptionsScreen::on_music_volume_changed(float value) { base_game::MusicThemeManager::instance().set_volume(value); }

void OptionsScreen::apply() {
    play_button_sound();
    base_game::OptionsFile* options = config_options();
    const bool wanted = fs_check_box_ && fs_check_box_->is_checked();
    // The box is compared with the device, not with the stored option. A checked box on a windowed
    // device switches it and stores true; when the two already agree, neither the device nor the
    // option is touched.
    if (fs_check_box_ && wanted != device_fullscreen()) {
        owner_->set_fullscreen(wanted);
        options->bool_parameter("graphics.fullscreen", false)->value = wanted;
    }
    if (cc_check_box_) options->bool_parameter("system.custom_cursors", true)->value = cc_check_box_->is_checked();
    // Both volumes are read from where they are in force, not from the sliders. The callbacks have
    // kept them up to date, and a slider that was never built still leaves the right value to
    // store.
    options->float_parameter("sound.music_volume", 1.0f)->value = base_game::MusicThemeManager::instance().volume();
    options->float_parameter("sound.sfx_volume", 1.0f)->value = base_game::sfx_volume();
    // Stored now as well as at shutdown, so a crash keeps the choices.
    base_game::OptionsFile::save_set(base_game::OptionsFile::registry(), kOptionSet);
    // Closing comes last, once the choices are stored.
    if (base_game::BaseScreensManager* manager = screens_manager()) manager->pop_overlay();
}

} // namespace cells_game
} // namespace kx
