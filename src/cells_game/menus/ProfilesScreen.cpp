/*
 * Shows the profiles as rows of buttons and carries out what is chosen on them. A row knows its
 * player only by the index in the manager's list of names, and index 0 is the current player. The
 * rows are built in on_will_appear, so their indexes hold until that list changes. Deleting takes
 * a detour through a question dialog, whose answer comes back to on_delete_answer with the index
 * it was asked about; selecting a player closes the overlay.
 */
#include "cells_game/menus/ProfilesScreen.h"

#include "cells_game/screen_kit/YesNoCancelDialog.h"
#include "cells_game/player/GameRun.h"
#include "cells_game/screen_kit/layered_buttons.h"
#include "cells_game/menus/CreateProfileDialog.h"
#include "cells_game/screen_kit/menu_support.h"

#include "kx/base_game/AnimatedControl.h"
#include "kx/base_game/BaseScreensManager.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/MaskedControl.h"
#include "kx/base_game/ProfilesManager.h"
#include "kx/base_game/UISceneDescription.h"
#include "kx/user_interface/TrueTypeTextControl.h"
#include "kx/user_interface/UserInterfaceContext.h"

namespace kx {
namespace cells_game {

ProfilesScreen::ProfilesScreen(GameRun* owner) : BaseScreenControl(owner->interface_context(), "profiles screen"), owner_(owner) {
    set_size(GameRun::design_size());
    add_back_shade(*this);
    base_game::LayeredControls scene(context(), this, base_game::get_ui_scene_description("profiles"));
    disable_all_layers(scene);
    setup_button(scene, "create", [this] { open_create_dialog(); });
    current_frame_ = scene.find("current");
}

ProfilesScreen::~ProfilesScreen() = default;

void ProfilesScreen::on_will_appear() { rebuild_rows(); }

void ProfilesScreen::rebuild_rows() {
    // The rows are children of the screen as well, so clearing the vector alone would leave the
    // old ones in place.
    for (const auto& row : rows_) user_interface::BaseControl::detach_from_parent(row.get());
    rows_.clear();
    base_game::ProfilesManager* profiles = profiles_manager();
    // The frame marks the current player's row: with nobody left it would frame an empty row.
    if (current_frame_) current_frame_->set_visible(profiles && !profiles->names().empty());
    if (!profiles) return;
    const std::shared_ptr<base_game::UISceneDescription> slot = base_game::get_ui_scene_description("profile_slot");
    for (size_t i = 0; i < profiles->names().size(); ++i) {
        // Each button's callback keeps its own copy of the index; capturing i by reference would
        // leave it dangling after the loop.
        const int index = static_cast<int>(i);
        auto row = std::make_shared<base_game::AnimatedControl>(context(), "slot");
        base_game::LayeredControls layers(context(), row.get(), slot);
        row->set_size(mathematics::Vector2f(static_cast<float>(layers.scene_width()),
                                            static_cast<float>(layers.scene_height())));
        // Rows go down in steps of 50: the third one, i = 2, stands at y = 279 + 50 * 2 = 379.
        row->set_position(mathematics::Vector2f(kRowX, kFirstRowY + kRowPitch * static_cast<float>(i)));
        disable_all_layers(layers);
        setup_button(layers, "delete", [this, index] { ask_delete(index); });
        setup_button(layers, "select", [this, index] { select(index); });
        auto text = std::make_shared<user_interface::TrueTypeTextControl>(context(), "text", "Lithos Pro", 25, false);
        text->alignment_flags = kAnchorHorizontalCentre | kAnchorVerticalCentre;
        // Blue first: RGB (13, 12, 11).
        text->set_colour(image::Color4f(11.0f / 255.0f, 12.0f / 255.0f, 13.0f / 255.0f, 1.0f));
        text->set_position(mathematics::Vector2f(95.0f, 0.0f));
        text->set_size(mathematics::Vector2f(441.0f, 37.0f));
        text->set_enabled(false);
        text->set_text(profiles->profile_name(i));
        row->add_child(text);
        add_child(row);
        rows_.push_back(row);
    }
}

void ProfilesScreen::select(int index) {
    // Either manager may be absent; the remaining steps run all the same.
    if (base_game::ProfilesManager* profiles = profiles_manager()) profiles->select_profile(static_cast<size_t>(index));
    if (base_game::BaseScreensManager* manager = screens_manager()) manager->pop_overlay();
    save_profiles();
}

void ProfilesScreen::ask_delete(int index) {
    if (!screens_manager()) return;
    auto dialog = delete_question(index);
    // The index travels with the question, and on_delete_answer checks it against the list again
    // when the answer comes.
    dialog->on_result = [this, index](int result) { on_delete_answer(index, result); };
    screens_manager()->push_overlay(dialog);
}

std::shared_ptr<YesNoCancelDialog> ProfilesScreen::delete_question(int index) {
    auto dialog = std::make_shared<YesNoCancelDialog>(context(), "msg_delete_profile", size(), mathematics::Vector2f());
    // The question names whom it deletes: a player picks the row's bin by eye.
    const auto slot = dialog->layers() ? dialog->layers()->find("player_name") : nullptr;
    base_game::ProfilesManager* profiles = profiles_manager();
    // Without the layer, the manager or a valid index the dialog is still returned, only with no
    // name filled in.
    if (slot && profiles && index >= 0 && static_cast<size_t>(index) < profiles->names().size()) {
        // The layer only marks the place: its own picture is taken away, and the text added below
        // as its child gets its size.
        slot->set_renderable(nullptr);
        auto name = std::make_shared<user_interface::TrueTypeTextControl>(context(), "text", "Lithos Pro", 25, false);
        name->alignment_flags = kAnchorHorizontalCentre | kAnchorVerticalCentre;
        // Blue first: the title's brown.
        name->set_colour(image::Color4f(16.0f / 255.0f, 53.0f / 255.0f, 90.0f / 255.0f, 1.0f));
        name->set_size(slot->size());
        name->set_enabled(false);
        name->set_text(profiles->profile_name(static_cast<size_t>(index)));
        slot->add_child(name);
    }
    return dialog;
}

void ProfilesScreen::on_delete_answer(int index, int result) {
    base_game::ProfilesManager* profiles = profiles_manager();
    // Any result other than yes leaves the profiles as they are.
    if (result != YesNoCancelDialog::kYes || !profiles) return;
    // A reference to the manager's own list: the erase below changes the profiles themselves, and
    // the later tests for an empty list see the result.
    std::vector<std::wstring>& names = profiles->names();
    if (index < 0 || static_cast<size_t>(index) >= names.size()) return;
    // The later players move up by one. Deleting A from A, B, C leaves B at index 0, which is the
    // player select_profile(0) then loads. Deleting B or C leaves A current, so nothing has to be
    // loaded.
    names.erase(names.begin() + index);
    if (index == 0) {
        // The deleted player's data leaves the game: the next player is
        // loaded as selecting it would, or, with nobody left, the game starts
        // afresh with no profile to write to.
        if (!names.empty()) {
            profiles->select_profile(0);
        } else {
            owner_->reset_game();
            profiles->forget_current_profile();
        }
    }
    save_profiles();
    // This runs inside the question's own callback, so the new dialog is put off by a delayed
    // action of 0 s instead of being pushed from within it. With no players left there is nothing
    // to select, and creating one is the way on.
    if (names.empty()) add_delayed_action([this] { open_create_dialog(); }, 0.0f);
}

void ProfilesScreen::open_create_dialog() {
    if (screens_manager()) screens_manager()->push_overlay(std::make_shared<CreateProfileDialog>(owner_));
}

} // namespace cells_game
} // namespace kx
