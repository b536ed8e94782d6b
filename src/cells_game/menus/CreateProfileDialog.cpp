/*
 * Runs the dialog that adds a player profile from a name, a gender and a face of three part
 * indices. The constructor turns named layers of one scene into buttons, check marks and a text
 * field, then picks the heroine so that marks, counts and portrait start in agreement. Face
 * actions change face_ and redraw; a gender change swaps counts_ and clears face_ before
 * redrawing. Nothing reaches the profiles or the hero until on_create() accepts the name. That
 * method and the greyed button trim the name with the same function, so they agree on what is
 * blank.
 */
#include "cells_game/menus/CreateProfileDialog.h"

#include "cells_game/city_model/City.h"
#include "cells_game/player/GameRun.h"
#include "cells_game/player/Hero.h"
#include "cells_game/screen_kit/layered_buttons.h"
#include "cells_game/menus/PlayerNameValidator.h"
#include "cells_game/screen_kit/menu_support.h"
#include "cells_game/screen_kit/shown_colour.h"

#include "kx/base_game/AnimationInstance.h"
#include "kx/base_game/BaseScreensManager.h"
#include "kx/base_game/ClickDialogScreen.h"
#include "kx/base_game/Dictionary.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/MaskedControl.h"
#include "kx/base_game/ProfilesManager.h"
#include "kx/base_game/UISceneDescription.h"
#include "kx/resource_manager/ResourceContextManager.h"
#include "kx/resource_manager/ScopedResourceGroup.h"
#include "kx/user_interface/CheckboxControl.h"
#include "kx/user_interface/EditControl.h"
#include "kx/user_interface/Message.h"
#include "kx/user_interface/OptionMarkRenderable.h"
#include "kx/user_interface/UserInterfaceContext.h"

#include <algorithm>

namespace kx {
namespace cells_game {

namespace {

const char* const kCreateProfileName = "new profile dialog";
// The constructor opens this group and the destructor unloads it by name, so both must use the
// same string.
const char* const kCreateProfileGroup = "create_profile_screen";

// Returns a reference, so writing to the result changes the face itself. A part other than 0 or 1
// means the eyes; count_of() must keep the same numbering, or an index would wrap at another
// part's count.
uint32_t& part_of(FaceIndices& face, int part) { return part == 0 ? face.nose : part == 1 ? face.mouth : face.eyes; }
uint32_t count_of(const FaceCounts& counts, int part) {
    return part == 0 ? counts.nose : part == 1 ? counts.mouth : counts.eyes;
}

} // namespace

CreateProfileDialog::CreateProfileDialog(GameRun* owner)
    : BaseScreenControl(owner->interface_context(), kCreateProfileName), owner_(owner) {
    counts_ = face_counts(false);
    resource_manager::ScopedResourceGroup group(kCreateProfileGroup);
    set_size(GameRun::design_size());
    add_back_shade(*this);
    layers_ = std::make_shared<base_game::LayeredControls>(context(), this,
                                                           base_game::get_ui_scene_description("new_profile"));
    // Has to come before the set-up below, which enables the name and check layers again; run
    // later, it would undo that.
    disable_all_layers(*layers_);
    setup_button(*layers_, "close", [this] { on_create(); });
    setup_button(*layers_, "personalize", [this] { on_personalize(); });
    setup_button(*layers_, "custom_done", [this] { on_face_done(); });
    setup_button(*layers_, "custom_random", [this] { on_face_random(); });
    setup_button(*layers_, "custom_reset", [this] { on_face_reset(); });
    const struct {
        const char* button;
        int part;
        int step;
    } arrows[] = {{"custom_eyes_left", 2, -1},  {"custom_eyes_right", 2, 1},  {"custom_nose_left", 0, -1},
                  {"custom_nose_right", 0, 1},  {"custom_mouth_left", 1, -1}, {"custom_mouth_right", 1, 1}};
    // The lambda captures copies of part and step because the table is gone once the constructor
    // returns. The entry "custom_eyes_left" thus calls on_face_step(2, -1) on each press.
    for (const auto& arrow : arrows) {
        const int part = arrow.part;
        const int step = arrow.step;
        setup_button(*layers_, arrow.button, [this, part, step] { on_face_step(part, step); });
    }

    // Without this layer face_editor_panel_ stays null, and on_personalize() and on_face_done()
    // return at once.
    if (std::shared_ptr<base_game::MaskedControl> panel = required_layer(*layers_, "dummy_custom", kCreateProfileName)) {
        face_editor_panel_ = panel;
        panel->set_renderable(nullptr);
        panel->set_visible(true);
        const auto& panel_transform = panel->local_transform();
        // The fourth row of the transform holds the translation, x in column 0 and y in column 1.
        const mathematics::Vector2f panel_position(panel_transform(3, 0), panel_transform(3, 1));
        for (const auto& layer : layers_->controls()) {
            const std::string& name = layer->name();
            // The prefix must stand at the very start of the name: "custom_done" moves into the
            // panel, while "personalize" stays outside and can open it.
            if (layer == panel || name.size() < 6 || name.compare(0, 6, "custom") != 0) continue;
            // Moved into the panel without moving on the screen.
            const auto& t = layer->local_transform();
            const mathematics::Vector2f position(t(3, 0), t(3, 1));
            std::shared_ptr<user_interface::BaseControl> held = user_interface::BaseControl::detach_from_parent(layer.get());
            if (!held) held = layer;
            // A child's position counts from its parent, so the panel's own offset is taken off.
            // With the panel at (300, 200), a layer at (340, 260) gets (40, 60) and stays where it
            // was.
            held->set_position(mathematics::Vector2f(position.x - panel_position.x, position.y - panel_position.y));
            panel->add_child(held);
        }
        attach_control_animation(panel, "personalize_panel");
        // The panel starts disabled; on_personalize() enables it and on_face_done() disables it
        // again.
        panel->set_enabled(false);
    }

    female_face_layers_ = build_face_scene(*layers_, "female_face", face_scene_name(false));
    male_face_layers_ = build_face_scene(*layers_, "male_face", face_scene_name(true));
    female_check_ = make_check("female_check", true, &CreateProfileDialog::choose_female);
    male_check_ = make_check("male_check", false, &CreateProfileDialog::choose_male);

    if (std::shared_ptr<base_game::MaskedControl> host = required_layer(*layers_, "player_name", kCreateProfileName)) {
        host->set_renderable(nullptr);
        host->set_enabled(true);
        name_edit_ = std::make_shared<user_interface::EditControl>(context(), "Lithos Pro");
        name_edit_->set_size(host->size());
        name_edit_->set_text_colour(image::Color4f(0.0f, 0.0f, 0.0f, 1.0f));
        name_edit_->validator = std::make_shared<PlayerNameValidator>();
        // The empty field asks for the name OK waits for, in a slate grey paler
        // than the black of a typed name and still plain on the field.
        name_edit_->set_hint(base_game::localized_text(base_game::global_dictionary(), "player_name_hint", 1),
                             shown_colour(72.0f / 255.0f, 92.0f / 255.0f, 110.0f / 255.0f, 1.0f));
        host->add_child(name_edit_);
        if (context()) context()->take_focus(name_edit_.get());
        name_edit_->enter_callback = [this] { on_create(); };
    }
    // Comes after the faces and both marks are built, because choose_gender() updates all of them.
    choose_female(true);
    show_create_state();
}

CreateProfileDialog::~CreateProfileDialog() {
    // The context was given a plain pointer to the field, so the focus is released before the
    // field goes away. Focus that has since moved to another control is left alone.
    if (context() && name_edit_ && context()->focus_control() == name_edit_.get()) context()->clear_focus();
    if (const auto manager = resource_manager::resource_context_manager()) manager->unload_group(kCreateProfileGroup);
}

// Returns null when the layer is missing, which is why users of the two marks test them first. The
// initial state given here lasts only until the constructor calls choose_female().
std::shared_ptr<user_interface::CheckboxControl> CreateProfileDialog::make_check(
    const std::string& layer_name, bool checked, void (CreateProfileDialog::*on_change)(bool)) {
    std::shared_ptr<base_game::MaskedControl> host = required_layer(*layers_, layer_name, kCreateProfileName);
    if (!host) return nullptr;
    host->set_renderable(nullptr);
    host->set_enabled(true);
    auto check = std::make_shared<user_interface::CheckboxControl>(context());
    // Only one gender can be chosen: round option marks say so, where square ticks offer both.
    if (context()) check->set_renderable(std::make_shared<user_interface::OptionMarkRenderable>(context()->render_context().get()));
    check->set_size(host->size());
    // The control stores the opposite of the argument: 0 stands for checked, 1 for not checked.
    check->unchecked = checked ? 0 : 1;
    check->change_callback = [this, on_change](bool value) { (this->*on_change)(value); };
    host->add_child(check);
    return check;
}

void CreateProfileDialog::on_command_message(const user_interface::Message& message) {
    // A disabled dialog ignores Escape: pop_overlay() is not told which screen to close, so a late
    // key could close a different one.
    if (message.kind != user_interface::kEscape || !is_enabled()) return;
    if (base_game::BaseScreensManager* manager = screens_manager()) manager->pop_overlay();
}

// The name is looked at again on each update, so the button follows typing without a change
// callback from the field.
void CreateProfileDialog::on_update(float dt) {
    BaseScreenControl::on_update(dt);
    show_create_state();
}

// Only the look changes here. on_create() tests for a blank name itself, so the button and Enter
// obey the same rule. A missing field counts as blank.
void CreateProfileDialog::show_create_state() {
    const auto greyed = layers_ ? layers_->find("close -d") : nullptr;
    if (!greyed) return;
    const bool blank = trim_player_name(name_edit_ ? name_edit_->text() : std::wstring()).empty();
    if (greyed->is_visible() != blank) greyed->set_visible(blank);
}

bool CreateProfileDialog::male_selected() const { return male_check_ && male_check_->is_checked(); }

// The reported value is ignored: whichever way a mark was switched, its gender is chosen and its
// check is set again, so the pair cannot end up with both off. Choosing the same gender again
// still clears the face.
void CreateProfileDialog::choose_male(bool) { choose_gender(true); }
void CreateProfileDialog::choose_female(bool) { choose_gender(false); }

// The order matters. The marks are set before show_face(), which reads the gender from them
// through male_selected(). The face goes back to its defaults because its indices were picked
// under the other gender's counts and might not fit the new ones.
void CreateProfileDialog::choose_gender(bool is_male) {
    counts_ = face_counts(is_male);
    if (std::shared_ptr<base_game::MaskedControl> layer = required_layer(*layers_, "male", kCreateProfileName)) {
        layer->set_visible(is_male);
    }
    if (std::shared_ptr<base_game::MaskedControl> layer = required_layer(*layers_, "female", kCreateProfileName)) {
        layer->set_visible(!is_male);
    }
    if (male_check_) male_check_->unchecked = is_male ? 0 : 1;
    if (female_check_) female_check_->unchecked = is_male ? 1 : 0;
    face_ = FaceIndices();
    show_face();
}

void CreateProfileDialog::show_face() {
    // The qualified name reaches the free function; a bare show_face would find this member, which
    // takes no arguments.
    cells_game::show_face(male_face_layers_.get(), female_face_layers_.get(), male_selected(), face_);
}

void CreateProfileDialog::on_personalize() {
    if (!face_editor_panel_) return;
    face_editor_panel_->set_enabled(true);
    if (face_editor_panel_->animation_instance) play_forward(*face_editor_panel_->animation_instance);
}

// Each step has already changed face_, so there is nothing to confirm or copy here. The panel is
// disabled at once, while its animation is still playing backwards.
void CreateProfileDialog::on_face_done() {
    if (!face_editor_panel_) return;
    face_editor_panel_->set_enabled(false);
    if (base_game::AnimationInstance* instance = face_editor_panel_->animation_instance.get()) {
        instance->reverse = true;
        instance->end_time = -1.0f;
        instance->playing = true;
    }
}

void CreateProfileDialog::on_face_step(int part, int step) {
    // A reference into face_, so the assignment below is what show_face() then draws.
    uint32_t& index = part_of(face_, part);
    const uint32_t count = count_of(counts_, part);
    index = step < 0 ? face_index_left(index, count) : face_index_right(index, count);
    show_face();
}

void CreateProfileDialog::on_face_random() {
    // Each part is drawn from its own count, so the result stays within the chosen gender's parts.
    face_.nose = face_index_random(counts_.nose);
    face_.mouth = face_index_random(counts_.mouth);
    face_.eyes = face_index_random(counts_.eyes);
    show_face();
}

void CreateProfileDialog::on_face_reset() {
    face_ = FaceIndices();
    show_face();
}

// The checks come first, so a blank name, a missing manager or a name already in use leaves the
// dialog open and the hero unchanged. Names are compared exactly after trimming: "Ann" and "ann"
// are two players.
void CreateProfileDialog::on_create() {
    const std::wstring name = trim_player_name(name_edit_ ? name_edit_->text() : std::wstring());
    if (name.empty()) return;
    base_game::ProfilesManager* profiles = profiles_manager();
    if (!profiles) return;
    const std::vector<std::wstring>& names = profiles->names();
    if (std::find(names.begin(), names.end(), name) != names.end()) {
        if (screens_manager()) {
            screens_manager()->push_overlay(std::make_shared<base_game::ClickDialogScreen>(
                context(), "msg_same_profile", size(), mathematics::Vector2f()));
        }
        return;
    }
    profiles->add_profile(name);
    Hero& hero = *owner_->hero();
    hero.mouth_index = static_cast<int32_t>(face_.mouth);
    hero.nose_index = static_cast<int32_t>(face_.nose);
    hero.eyes_index = static_cast<int32_t>(face_.eyes);
    hero.name = name;
    hero.is_male = male_selected();
    if (hero.city) hero.city->set_name(L"Heliopolis");
    // The dialog supplies none of these values, so they are emptied rather than left as the Hero
    // object held them.
    hero.session_id.clear();
    hero.network_id.clear();
    hero.access_token.clear();
    hero.photo_url.clear();
    owner_->reset_game();
    // Saving follows the hero's new fields and the game reset, so that it comes after all the
    // changes made here. Closing is last, and no member is used after it.
    save_profiles();
    if (base_game::BaseScreensManager* manager = screens_manager()) manager->pop_overlay();
}

} // namespace cells_game
} // namespace kx
