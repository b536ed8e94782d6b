/*
 * A modal question whose three buttons and Escape all end in answer(), which reports the result
 * and then closes the overlay. The scene name is used for the control, the UI scene and the
 * resource group, which is loaded for construction and unloaded by the destructor.
 */
#include "cells_game/screen_kit/YesNoCancelDialog.h"

#include "cells_game/screen_kit/layered_buttons.h"

#include "kx/base_game/BaseScreensManager.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/UISceneDescription.h"
#include "cells_game/screen_kit/menu_support.h"
#include "kx/resource_manager/ResourceContextManager.h"
#include "kx/resource_manager/ScopedResourceGroup.h"
#include "kx/user_interface/Message.h"
#include "kx/user_interface/UserInterfaceContext.h"

namespace kx {
namespace cells_game {

YesNoCancelDialog::YesNoCancelDialog(user_interface::UserInterfaceContext* context, const std::string& scene,
                                     const mathematics::Vector2f& size, const mathematics::Vector2f& layers_offset)
    : BaseScreenControl(context, scene) {
    // Opened before the shade and layers are made, so that it is in force while they are built.
    resource_manager::ScopedResourceGroup group(scene);
    set_size(size);
    add_back_shade(*this);
    layers_ = std::make_shared<base_game::LayeredControls>(context, this, base_game::get_ui_scene_description(scene));
    offset_all_layers(*layers_, layers_offset);
    disable_all_layers(*layers_);
    setup_button(*layers_, "yes", [this] { on_yes(); });
    setup_button(*layers_, "no", [this] { on_no(); });
    setup_button(*layers_, "cancel", [this] { on_cancel(); });
}

YesNoCancelDialog::~YesNoCancelDialog() {
    if (const auto manager = resource_manager::resource_context_manager()) manager->unload_group(name());
}

void YesNoCancelDialog::on_command_message(const user_interface::Message& message) {
    // Escape counts as cancel, but a disabled dialog ignores it.
    if (message.kind == user_interface::kEscape && is_enabled()) on_cancel();
}

void YesNoCancelDialog::on_yes() { answer(kYes); }
void YesNoCancelDialog::on_no() { answer(kNo); }
void YesNoCancelDialog::on_cancel() { answer(kCancel); }

void YesNoCancelDialog::answer(int result) {
    play_button_sound();
    // The copy lets the callback replace on_result while it runs. The dialog itself must outlive
    // the call, because the next line still uses it to find the manager.
    if (const std::function<void(int)> callback = on_result) callback(result);
    if (base_game::BaseScreensManager* manager = screens_manager()) manager->pop_overlay();
}

} // namespace cells_game
} // namespace kx
