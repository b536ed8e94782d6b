/*
 * Builds a dialog from a backdrop and one scene's controls, and turns a left-button release into
 * its closing. The closing plays the sound, runs the callback and only then asks the screens
 * manager to pop the top overlay, so the dialog has to be that overlay when it is clicked.
 */
#include "kx/base_game/ClickDialogScreen.h"

#include "kx/base_game/BackShadeRenderable.h"
#include "kx/base_game/BaseScreensManager.h"
#include "kx/base_game/sound_effects.h"
#include "kx/resource_manager/ResourceContextManager.h"
#include "kx/resource_manager/ScopedResourceGroup.h"
#include "kx/user_interface/UserInterfaceContext.h"

namespace kx {
namespace base_game {

namespace {
const char* const kCloseSound = "sfx/sfx_button.wav";
} // namespace

ClickDialogScreen::ClickDialogScreen(user_interface::UserInterfaceContext* context, const std::string& scene_name,
                                     const mathematics::Vector2f& size, const mathematics::Vector2f& offset)
    : BaseScreenControl(context, scene_name) {
    // Declared before anything is created, so that the loads below fall into the group the
    // destructor unloads.
    resource_manager::ScopedResourceGroup group(scene_name);
    set_size(size);
    auto background = std::make_shared<user_interface::BaseControl>("background", context);
    background->set_renderable(
        std::make_shared<BackShadeRenderable>(context ? context->render_context().get() : nullptr));
    background->set_size(size);
    // Below the tooltips layer, so first among the dialog's children.
    add_child(background);
    layered_controls_ = std::make_shared<LayeredControls>(context, this, get_ui_scene_description(scene_name));
    for (const auto& control : layered_controls_->controls()) {
        // The third row holds the translation: a control at (100, 40) with offset (10, -5) goes to
        // (110, 35). The backdrop is not shifted.
        const auto& t = control->local_transform();
        control->set_position(mathematics::Vector2f(t(3, 0) + offset.x, t(3, 1) + offset.y));
    }
}

ClickDialogScreen::~ClickDialogScreen() {
    if (const auto manager = resource_manager::resource_context_manager()) manager->unload_group(name());
}

void ClickDialogScreen::on_cursor_message(const user_interface::Message& message, int32_t hit_state) {
    BaseButtonControl::on_cursor_message(message, hit_state);
    // Any release counts, wherever it lands; none before the fade-in has ended.
    if (message.kind != user_interface::kLeftButtonUp || !is_shown()) return;
    play_sound(sfx_volume(), kCloseSound);
    // Called through a copy, so the callback may replace or clear close_callback while it runs.
    if (const std::function<void()> callback = close_callback) callback();
    if (BaseScreensManager* manager = screens_manager()) manager->pop_overlay();
}

} // namespace base_game
} // namespace kx
