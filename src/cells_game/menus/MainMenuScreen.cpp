/*
 * Wires the main menu's buttons to the game's owner, runs its background animations and shows the
 * current player's name, figure and face. The constructor builds the layers, the name text and
 * both faces; on_will_appear then fills them from the profiles and the hero. Choosing the campaign
 * goes straight to the intro or, when the hero has progress, through a dialog whose answer comes
 * back to on_new_game_answer. check_profiles opens the create-profile dialog while there is no
 * profile, and on_update resets the display if the last one disappears behind an overlay.
 */
#include "cells_game/menus/MainMenuScreen.h"

#include "cells_game/screen_kit/YesNoCancelDialog.h"
#include "cells_game/player/GameRun.h"
#include "cells_game/player/Hero.h"
#include "cells_game/screen_kit/layered_buttons.h"
#include "cells_game/menus/CreateProfileDialog.h"
#include "cells_game/menus/ProfilesScreen.h"
#include "cells_game/player/hero_face.h"
#include "cells_game/screen_kit/menu_support.h"

#include "kx/base_game/Animation.h"
#include "kx/base_game/AnimationInstance.h"
#include "kx/base_game/BaseScreensManager.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/MaskedControl.h"
#include "kx/base_game/ProfilesManager.h"
#include "kx/base_game/UISceneDescription.h"
#include "kx/resource_manager/ResourceContextManager.h"
#include "kx/resource_manager/ScopedResourceGroup.h"
#include "kx/user_interface/TrueTypeTextControl.h"

namespace kx {
namespace cells_game {

namespace {
const char* const kMainMenuName = "main menu screen";
const char* const kMainMenuGroup = "mainmenu_screen";
} // namespace

MainMenuScreen::MainMenuScreen(GameRun* owner) : CommonScreenControl(owner->interface_context(), kMainMenuName), owner_(owner) {
    // Names the resource group for what the constructor loads; the destructor unloads the group by
    // the same name.
    resource_manager::ScopedResourceGroup group(kMainMenuGroup);
    set_size(GameRun::design_size());
    set_position(owner_->design_offset());
    layers_ = std::make_shared<base_game::LayeredControls>(context(), this,
                                                           base_game::get_ui_scene_description("main_menu"));
    disable_all_layers(*layers_);
    start_ambient_animation("main_menu_ball_flares", 1.0f);
    start_ambient_animation("main_menu_big_flares", 0.7f);
    start_ambient_animation("main_menu_human", 1.0f);
    start_ambient_animation("main_menu_dust", 0.7f);
    start_ambient_animation("main_menu_sparks", 0.5f);

    wire("campaign", &MainMenuScreen::on_campaign);
    hide_button_panel(*layers_, "campaign", true);
    setup_button(*layers_, "lines", [this] {
        play_button_sound();
        owner_->go_to_lines_level();
    });
    hide_button_panel(*layers_, "lines", true);
    setup_button(*layers_, "removeem", [this] {
        play_button_sound();
        owner_->go_to_removeem_level();
    });
    hide_button_panel(*layers_, "removeem", true);
    // A second way into the same action as "campaign", so both ask before an existing game is
    // replaced.
    wire("new_game_button", &MainMenuScreen::on_campaign);
    setup_button(*layers_, "options_button", [this] {
        play_button_sound();
        owner_->show_options();
    });
    setup_button(*layers_, "office_button", [this] {
        play_button_sound();
        owner_->go_to_cabinet();
    });
    wire("quit_game_button", &MainMenuScreen::on_quit);
    wire("intro", &MainMenuScreen::on_intro);
    wire("profiles", &MainMenuScreen::on_profiles);
    if (required_layer(*layers_, "profiles -n", kMainMenuName)) clear_layer_picture(*layers_, "profiles -n");

    // Either sign may be absent from the scene, so refresh_player_name tests both pointers before
    // use.
    fb_sign_ = layers_->find("fb_sign");
    vk_sign_ = layers_->find("vk_sign");
    if (std::shared_ptr<base_game::MaskedControl> host = required_layer(*layers_, "player_name", kMainMenuName)) {
        // The layer serves as a frame: its picture is removed, and a text control of the same
        // size, centred both ways, is put in its place.
        host->set_renderable(nullptr);
        player_name_text_ = std::make_shared<user_interface::TrueTypeTextControl>(context(), "text", "Lithos Pro", 18,
                                                                                  false);
        player_name_text_->alignment_flags = kAnchorHorizontalCentre | kAnchorVerticalCentre;
        // The game's colours hold blue first: RGB (235, 208, 154).
        player_name_text_->set_colour(image::Color4f(154.0f / 255.0f, 208.0f / 255.0f, 235.0f / 255.0f, 1.0f));
        player_name_text_->set_size(host->size());
        host->add_child(player_name_text_);
    }
    // Both faces are built once, whatever the hero is now, because the player can change while the
    // menu exists; show_player picks the one to show.
    female_face_layers_ = build_face_scene(*layers_, "female_face", face_scene_name(false));
    male_face_layers_ = build_face_scene(*layers_, "male_face", face_scene_name(true));
    if (!female_face_layers_) report_menu_event(std::string(kMainMenuName) + " lacks the layer \"female_face\"");
    if (!male_face_layers_) report_menu_event(std::string(kMainMenuName) + " lacks the layer \"male_face\"");
    if (std::shared_ptr<base_game::MaskedControl> logo = layers_->find("logo")) logo->set_visible(false);
    create_side_panels(*this, *this);
    // Queued rather than called here: check_profiles needs a screens manager, and without one it
    // returns and queues nothing further.
    add_delayed_action([this] { check_profiles(); }, 0.0f);
}

MainMenuScreen::~MainMenuScreen() {
    if (const auto manager = resource_manager::resource_context_manager()) manager->unload_group(kMainMenuGroup);
}

// Turns a member function into a button callback. It captures this, so the button must not be
// pressed after the menu is gone.
void MainMenuScreen::wire(const std::string& button, void (MainMenuScreen::*action)()) {
    setup_button(*layers_, button, [this, action] { (this->*action)(); });
}

void MainMenuScreen::start_ambient_animation(const std::string& name, float speed) {
    std::shared_ptr<base_game::Animation> animation = base_game::get_animation(name);
    // A missing animation is reported and left out; the menu works without it.
    if (!animation) {
        report_menu_event(std::string(kMainMenuName) + " lacks the animation \"" + name + "\"");
        return;
    }
    auto instance = std::make_shared<base_game::AnimationInstance>(animation);
    layers_->instantiate_animation_copies(*instance);
    for (const auto& layer : layers_->controls()) instance->bind(layer->name(), layer);
    instance->apply_at(0.0f);
    instance->end_callback = base_game::AnimationInstance::random_restart(instance, 0.0f, 0.0f);
    instance->speed = speed;
    instance->end_time = -1.0f;
    instance->playing = true;
    // Stored under the animation's name, so starting the same name twice would replace the first
    // entry.
    running_animations[name] = instance;
}

void MainMenuScreen::on_campaign() {
    play_button_sound();
    // Progress means there is a game to lose, so the player is asked first and nothing is reset
    // here. Without it the game is reset, and progress is set after the reset so that the next
    // press brings up the question.
    if (owner_->hero()->progress) {
        ask_new_game();
        return;
    }
    owner_->reset_game();
    owner_->hero()->progress = true;
    owner_->go_to_intro(true);
}

void MainMenuScreen::on_quit() {
    play_button_sound();
    // Profiles are saved before the owner is told to quit, while they are still at hand.
    save_profiles();
    owner_->quit();
}

void MainMenuScreen::on_intro() {
    play_button_sound();
    owner_->go_to_intro(false);
}

void MainMenuScreen::on_profiles() {
    play_button_sound();
    if (!screens_manager()) return;
    screens_manager()->push_overlay(std::make_shared<ProfilesScreen>(owner_));
    // The profiles screen may delete the last player, so the check is queued again after it is
    // opened.
    add_delayed_action([this] { check_profiles(); }, 0.0f);
}

void MainMenuScreen::ask_new_game() {
    if (!screens_manager()) return;
    auto dialog = std::make_shared<YesNoCancelDialog>(context(), "new_game_dialog", size(), mathematics::Vector2f());
    dialog->on_result = [this](int result) { on_new_game_answer(result); };
    screens_manager()->push_overlay(dialog);
}

// Yes starts a new game and No continues the present one; another result, such as a cancel, leaves
// the menu as it is. Both actions are queued with no delay, so the change of screen happens
// outside the dialog's own callback.
void MainMenuScreen::on_new_game_answer(int result) {
    if (result == YesNoCancelDialog::kYes) {
        add_running_delayed_action([this] { owner_->start_new_game(); }, 0.0f);
    } else if (result == YesNoCancelDialog::kNo) {
        add_running_delayed_action([this] { owner_->continue_game(); }, 0.0f);
    }
}

void MainMenuScreen::check_profiles() {
    // Ends the chain: once a profile exists, or there is no screens manager, no further check is
    // queued. Otherwise one dialog is opened and one more check follows it, so leaving the dialog
    // without a profile leads back here.
    if (profile_count() > 0 || !screens_manager()) return;
    screens_manager()->push_overlay(std::make_shared<CreateProfileDialog>(owner_));
    add_delayed_action([this] { check_profiles(); }, 0.0f);
}

// The offset, the name and the hero may have changed since the constructor ran or the menu was
// last shown, so they are read again.
void MainMenuScreen::on_will_appear() {
    set_position(owner_->design_offset());
    place_side_panels(*this);
    refresh_player_name();
    show_player();
}

void MainMenuScreen::on_update(float dt) {
    CommonScreenControl::on_update(dt);
    // An overlay over the menu may delete the last player while the menu stays
    // covered; the menu is still seen behind it and must not keep that player.
    if (profile_count() > 0 || !layers_) return;
    const std::shared_ptr<base_game::MaskedControl> undefined = layers_->find("undefined");
    // A hidden "undefined" layer means the deleted player is still on show. show_player makes the
    // layer visible, so this refresh happens once and later updates skip it.
    if (undefined && !undefined->is_visible()) {
        refresh_player_name();
        show_player();
    }
}

void MainMenuScreen::refresh_player_name() {
    base_game::ProfilesManager* profiles = profiles_manager();
    // No profile, no network: the scene's signs stay hidden until someone signs in.
    const bool has_profile = profiles && !profiles->names().empty();
    if (!has_profile) {
        if (player_name_text_) player_name_text_->set_text(L"");
        if (fb_sign_) fb_sign_->set_visible(false);
        if (vk_sign_) vk_sign_->set_visible(false);
        return;
    }
    // Profile 0 is taken as the current player, the one whose details the owner's hero holds.
    if (player_name_text_) player_name_text_->set_text(profiles->profile_name(0));
    const Hero& hero = *owner_->hero();
    // A sign needs both an access token and a matching network_id: with a token and "vkontakte",
    // vk_sign_ shows and fb_sign_ hides; with an empty token both hide.
    const bool signed_in = !hero.access_token.empty();
    if (fb_sign_) fb_sign_->set_visible(signed_in && hero.network_id == "facebook");
    if (vk_sign_) vk_sign_->set_visible(signed_in && hero.network_id == "vkontakte");
}

void MainMenuScreen::set_layer_visible(const std::string& name, bool visible) {
    if (std::shared_ptr<base_game::MaskedControl> layer = required_layer(*layers_, name, kMainMenuName)) {
        layer->set_visible(visible);
    }
}

void MainMenuScreen::show_player() {
    // With no profile the hero's data must not be drawn, so "undefined" replaces both figures and
    // both faces. This is also the state on_update looks for.
    if (profile_count() == 0) {
        set_layer_visible("undefined", true);
        for (const char* name : {"male", "male_face", "female", "female_face"}) set_layer_visible(name, false);
        return;
    }
    const Hero& hero = *owner_->hero();
    // Both sets of layers are written on each call, so a change from a male to a female hero also
    // hides the old figure and face.
    set_layer_visible("undefined", false);
    set_layer_visible("male", hero.is_male);
    set_layer_visible("male_face", hero.is_male);
    set_layer_visible("female", !hero.is_male);
    set_layer_visible("female_face", !hero.is_male);
    FaceIndices face;
    face.nose = static_cast<uint32_t>(hero.nose_index);
    face.mouth = static_cast<uint32_t>(hero.mouth_index);
    face.eyes = static_cast<uint32_t>(hero.eyes_index);
    show_face(male_face_layers_.get(), female_face_layers_.get(), hero.is_male, face);
}

} // namespace cells_game
} // namespace kx
