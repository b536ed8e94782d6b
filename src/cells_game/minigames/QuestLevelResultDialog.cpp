/*
 * Shows four figures of a finished quest level and closes on a click. The constructor builds the
 * scene and hangs number labels on its layers; the dialog itself then listens for the button,
 * since the layers are disabled. close() is the one way out: it runs the caller's action and then
 * pops the overlay.
 */
#include "cells_game/minigames/QuestLevelResultDialog.h"

#include "cells_game/screen_kit/NumericTextControl.h"
#include "cells_game/screen_kit/layered_buttons.h"
#include "cells_game/screen_kit/number_label.h"
#include "cells_game/screen_kit/menu_support.h"

#include "kx/base_game/BaseScreensManager.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/MaskedControl.h"
#include "kx/base_game/UISceneDescription.h"
#include "kx/user_interface/Message.h"

#include <utility>

namespace kx {
namespace cells_game {

namespace {

const image::Color4f kResultNumberColour(11.0f / 255.0f, 11.0f / 255.0f, 130.0f / 255.0f, 1.0f);

} // namespace

QuestLevelResultDialog::QuestLevelResultDialog(std::function<void()> on_close,
                                               user_interface::UserInterfaceContext* context,
                                               const mathematics::Vector2f& size, int32_t gold, int32_t silver,
                                               int32_t longest_group, int32_t coins)
    : BaseScreenControl(context, "QuestLevelResultDialog"), on_close_(std::move(on_close)) {
    set_size(size);
    add_back_shade(*this);
    scene_ = std::make_shared<base_game::LayeredControls>(context, this,
                                                         base_game::get_ui_scene_description("result_level_quest"));
    // The dialog itself takes the clicks.
    disable_all_layers(*scene_);
    const uint8_t right = kAnchorRight | kAnchorVerticalCentre;
    // A layer the scene lacks is passed over, so its figure is simply not shown. A zero is still
    // given a label here, unlike a row that would be hidden.
    if (const auto panel = scene_->find("gold")) attach_number_label(*panel, 50, true, right, kResultNumberColour, gold);
    if (const auto panel = scene_->find("silver")) attach_number_label(*panel, 50, true, right, kResultNumberColour, silver);
    // The figures end where the amounts end: one column of numbers, not two.
    if (const auto panel = scene_->find("data_0"))
        attach_number_label(*panel, 34, false, right, kResultNumberColour, longest_group);
    if (const auto panel = scene_->find("data_1")) attach_number_label(*panel, 34, false, right, kResultNumberColour, coins);
}

QuestLevelResultDialog::~QuestLevelResultDialog() { on_close_ = nullptr; }

std::shared_ptr<NumericTextControl> QuestLevelResultDialog::label(const std::string& layer) const {
    const auto panel = scene_->find(layer);
    if (!panel || panel->children().empty()) return nullptr;
    // The label is taken to be the panel's first child. A first child of another type makes the
    // cast, and so the result, null.
    return std::dynamic_pointer_cast<NumericTextControl>(panel->children().front());
}

void QuestLevelResultDialog::on_cursor_message(const user_interface::Message& message, int32_t hit_state) {
    BaseScreenControl::on_cursor_message(message, hit_state);
    // The base class sees the message first. A release that comes before the dialog counts as
    // shown is ignored, so it cannot close a dialog still on its way in.
    if (message.kind == user_interface::kLeftButtonUp && is_shown()) close();
}

void QuestLevelResultDialog::close() {
    // A second click during the fade-out would pop the screen below.
    if (closed_) return;
    // Set before the callback runs, so a close() made from inside the callback returns at once.
    closed_ = true;
    play_button_sound();
    // The call goes through a local copy, which stays alive even if the callback leads to
    // on_close_ being cleared.
    if (const std::function<void()> callback = on_close_) callback();
    if (base_game::BaseScreensManager* manager = screens_manager()) manager->pop_overlay();
}

} // namespace cells_game
} // namespace kx
