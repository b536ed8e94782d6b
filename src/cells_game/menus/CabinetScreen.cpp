/*
 * Runs the player's cabinet: a menu with a list of cities, a face editor, hiscore tables and the
 * ways to other screens. The constructor lays out the scenes, gathers the city snapshots, builds a
 * row for each and wires the buttons; after that everything happens in click handlers, which
 * either work on a panel here or ask the owner for another screen. A panel's enabled flag doubles
 * as its open state, so opening, closing and toggling all go through it. The face editor works
 * directly on the owner's hero, and keep_player_choices is what hands the result over for keeping.
 * City rows and snapshots share one index, so the two lists must stay in step.
 */
#include "cells_game/menus/CabinetScreen.h"

#include "cells_game/player/GameRun.h"
#include "cells_game/player/Hero.h"
#include "cells_game/player/game_resources.h"
#include "cells_game/screen_kit/layered_buttons.h"
#include "cells_game/player/HiscoreRows.h"
#include "cells_game/menus/HiscoresScreen.h"
#include "cells_game/menus/MapScreen.h"
#include "cells_game/menus/cabinet_rules.h"
#include "cells_game/screen_kit/menu_support.h"

#include "kx/base_game/AnimatedControl.h"
#include "kx/base_game/BackShadeRenderable.h"
#include "kx/base_game/BaseScreensManager.h"
#include "kx/base_game/Dictionary.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/MaskedControl.h"
#include "kx/base_game/UISceneDescription.h"
#include "kx/base_game/sound_effects.h"
#include "kx/resource_manager/ResourceContextManager.h"
#include "kx/resource_manager/ScopedResourceGroup.h"
#include "kx/user_interface/TrueTypeTextControl.h"
#include "kx/user_interface/UserInterfaceContext.h"
#include "kx/xml_parser/XMLFile.h"
#include "kx/xml_parser/XMLNode.h"

namespace kx {
namespace cells_game {

namespace {

const char* const kName = "CabinetScreen";
// The constructor loads under this group and the destructor unloads it by the same name, so both
// must use this constant.
const char* const kCabinetGroup = "cabinet_screen";
constexpr float kRowX = 360.0f;
constexpr float kFirstRowY = 85.0f;
// Rows are placed by index alone: row 0 at y 85, row 1 at 130, row 2 at 175. Nothing here limits
// how many there are.
constexpr float kRowStep = 45.0f;

std::wstring translate(const std::string& key) { return base_game::localized_text(base_game::global_dictionary(), key, 1); }

void play_wear_sound() { base_game::play_sound(base_game::sfx_volume(), "sfx/sfx_wear.wav"); }

// The flag changes before the animation starts, so a panel counts as open from the click on, not
// from the end of the movement.
void open_panel(base_game::AnimatedControl& panel) {
    panel.set_enabled(true);
    play_animation_forward(panel);
}

// The flag drops at once while the picture still animates away, so a second click during the
// animation opens the panel again. Hover and pressed states are cleared because a disabled panel
// should not keep a highlight from the click that closed it.
void close_panel(base_game::AnimatedControl& panel) {
    panel.set_enabled(false);
    panel.clear_hover();
    panel.clear_pressed();
    play_animation_backward(panel);
}

// The layer keeps its place and shows the text instead of its picture.
void put_row_text(const base_game::LayeredControls& layers, const std::string& layer, int32_t pixel_size,
                  uint8_t alignment, const image::Color4f& colour, const std::wstring& text) {
    // A scene without this layer simply gets no text; the row is still usable.
    std::shared_ptr<base_game::MaskedControl> host = layers.find(layer);
    if (!host) return;
    host->set_renderable(nullptr);
    auto label = std::make_shared<user_interface::TrueTypeTextControl>(host->context(), "text", "Book Antiqua",
                                                                       pixel_size, false);
    // The label takes the layer's full size, so the alignment flags place the text within the area
    // the scene laid out for it.
    label->set_size(host->size());
    label->alignment_flags = alignment;
    label->set_colour(colour);
    label->set_text(text);
    host->add_child(label);
}

} // namespace

CabinetScreen::CabinetScreen(GameRun* owner) : BaseScreenWithScenario(kName, owner), owner_(owner) {
    resource_manager::ScopedResourceGroup group(kCabinetGroup);
    set_size(GameRun::design_size());
    set_position(owner_->design_offset());
    layers_ = std::make_shared<base_game::LayeredControls>(context(), this,
                                                           base_game::get_ui_scene_description("cabinet"));
    // Comes before the wiring, so that it cannot undo what the button setup does to the same
    // layers.
    disable_all_layers(*layers_);
    wire("back", &CabinetScreen::on_back);
    wire("login", &CabinetScreen::on_login);
    hide_button_panel(*layers_, "login", true);
    wire("edit_face", &CabinetScreen::on_edit_face);
    wire("cities", &CabinetScreen::on_cities);
    wire("extra", &CabinetScreen::on_extra);
    wire("map", &CabinetScreen::on_map);
    wire("lines", &CabinetScreen::on_lines);
    wire("removeem", &CabinetScreen::on_removeem);
    wire("lines_hiscores", &CabinetScreen::on_lines_hiscores);
    wire("removeem_hiscores", &CabinetScreen::on_removeem_hiscores);
    hide_button_panel(*layers_, "extra", true);
    hide_button_panel(*layers_, "map", true);

    cities_panel_ = std::make_shared<base_game::AnimatedControl>(context(), "cities");
    cities_panel_->set_position(mathematics::Vector2f(0.0f, 90.0f));
    cities_panel_->hit_mode = user_interface::kChildHit;
    cities_layers_ = std::make_shared<base_game::LayeredControls>(context(), cities_panel_.get(),
                                                                  base_game::get_ui_scene_description("cities"));
    disable_all_layers(*cities_layers_);
    fit_control_to_layers(*cities_layers_, *cities_panel_);
    attach_control_animation(cities_panel_, "personalize_panel");
    // The list starts closed: toggle_panel reads this flag, so the first click on the button opens
    // it.
    cities_panel_->set_enabled(false);
    cities_panel_->clear_hover();
    cities_panel_->clear_pressed();
    add_child(cities_panel_);

    // The running game is written into a node in memory and always goes first, so row 0 is the
    // present city and finished ones follow.
    auto today = std::make_shared<xml_parser::XMLNode>("city");
    owner_->write_snapshot_data(*today);
    city_snapshots_.push_back(today);
    for (const std::string& name : owner_->progress().completed_cities) {
        // Names come from the profile: only plain file names reach the folder.
        if (!is_safe_snapshot_name(name)) {
            report_menu_event(std::string(kName) + ": the stored city \"" + name + "\" is not a file name");
            continue;
        }
        std::shared_ptr<xml_parser::XMLFile> snapshot = get_game_snapshot(name);
        // A snapshot that cannot be read gets no entry, so a row number counts loaded snapshots,
        // not places in completed_cities. With three names of which the second fails, row 1 is the
        // first name and row 2 the third.
        if (snapshot && snapshot->root()) city_snapshots_.push_back(snapshot->root());
    }
    // Rows are made only once the list is complete, since each reads its own snapshot by index for
    // the date.
    for (size_t i = 0; i < city_snapshots_.size(); ++i) add_city_row(i);

    build_face_editor();
    create_side_panels(*this, *this);
}

CabinetScreen::~CabinetScreen() {
    // The manager may be absent by the time the screen is destroyed, hence the test.
    if (const auto manager = resource_manager::resource_context_manager()) manager->unload_group(kCabinetGroup);
}

// The callback holds a plain pointer to the screen, so the wired buttons must not be clicked after
// the screen is gone.
void CabinetScreen::wire(const std::string& button, void (CabinetScreen::*action)()) {
    setup_button(*layers_, button, [this, action] { (this->*action)(); });
}

void CabinetScreen::add_city_row(size_t index) {
    auto row = std::make_shared<base_game::AnimatedControl>(context(), "row_control");
    auto row_layers = std::make_shared<base_game::LayeredControls>(context(), row.get(),
                                                                   base_game::get_ui_scene_description("cities_item"));
    disable_all_layers(*row_layers);
    fit_control_to_layers(*row_layers, *row);
    row->set_position(mathematics::Vector2f(kRowX, kFirstRowY + kRowStep * static_cast<float>(index)));
    // The animation is bound by hand to the "rollover" layer alone, so that hovering changes the
    // highlight and not the whole row. Without that layer nothing is bound and the row still takes
    // clicks.
    auto instance = std::make_shared<base_game::AnimationInstance>(base_game::get_animation("personalize_panel"));
    instance->apply_flags = base_game::kApplyDiscreteColours;
    if (std::shared_ptr<base_game::MaskedControl> rollover = row_layers->find("rollover")) {
        instance->bind("control", rollover);
    }
    // Puts the highlight in its starting state before the row is first drawn; otherwise it would
    // show as the scene left it until the first hover.
    instance->apply_at(0.0f);
    row->animation_instance = instance;
    // The callbacks are stored in the row itself. A shared pointer captured there would make the
    // row own itself and never be freed; the plain pointer lives exactly as long as the callbacks
    // do.
    base_game::AnimatedControl* held = row.get();
    row->cursor_enter_callback = [held] { play_animation_forward(*held); };
    row->cursor_leave_callback = [held] { play_animation_backward(*held); };
    const int row_index = static_cast<int>(index);
    row->click_callback = [this, row_index] { on_city_row(row_index); };

    // The game's colours hold blue first: RGB (248, 232, 102).
    put_row_text(*row_layers, "city_name -p", 16, user_interface::BaseControl::kAnchorLeft | user_interface::BaseControl::kAnchorVerticalCentre,
                 image::Color4f(102.0f / 255.0f, 232.0f / 255.0f, 248.0f / 255.0f, 1.0f),
                 translate("cabinet_city") + L" [" + owner_->hero()->name + L"]");
    put_row_text(*row_layers, "date -p", 14, user_interface::BaseControl::kAnchorRight | user_interface::BaseControl::kAnchorVerticalCentre,
                 image::Color4f(1.0f, 1.0f, 1.0f, 1.0f), cabinet_row_date(city_snapshots_[index].get(), index, translate));
    cities_panel_->add_child(row);
    row_layers_.push_back(row_layers);
    rows_.push_back(row);
}

// Takes the hero's present face as the one to reset to, then builds the editor closed. kept_ is
// set only here: Done does not renew it, so a reset after Done still returns to the face the hero
// had when the screen was built.
void CabinetScreen::build_face_editor() {
    const Hero& hero = *owner_->hero();
    kept_.mouth = static_cast<uint32_t>(hero.mouth_index);
    kept_.nose = static_cast<uint32_t>(hero.nose_index);
    kept_.eyes = static_cast<uint32_t>(hero.eyes_index);
    // The number of parts depends on the hero's sex, and stepping and random choice both work
    // within these counts.
    counts_ = cells_game::face_counts(hero.is_male);

    face_editor_panel_ = std::make_shared<base_game::AnimatedControl>(context(), "edit_face_control");
    face_editor_panel_->set_renderable(std::make_shared<base_game::BackShadeRenderable>(
        context() ? context()->render_context().get() : nullptr));
    face_editor_layers_ = std::make_shared<base_game::LayeredControls>(
        context(), face_editor_panel_.get(), base_game::get_ui_scene_description("edit_face"));
    disable_all_layers(*face_editor_layers_);
    fit_control_to_layers(*face_editor_layers_, *face_editor_panel_);
    attach_control_animation(face_editor_panel_, "personalize_panel");
    face_editor_panel_->set_enabled(false);
    face_editor_panel_->clear_hover();
    face_editor_panel_->clear_pressed();

    auto editor_button = [this](const std::string& name, void (CabinetScreen::*action)()) {
        setup_button(*face_editor_layers_, name, [this, action] { (this->*action)(); });
    };
    editor_button("custom_done", &CabinetScreen::on_face_done);
    editor_button("custom_random", &CabinetScreen::on_face_random);
    editor_button("custom_reset", &CabinetScreen::on_face_reset);
    editor_button("custom_eyes_left", &CabinetScreen::on_eyes_left);
    editor_button("custom_eyes_right", &CabinetScreen::on_eyes_right);
    editor_button("custom_nose_left", &CabinetScreen::on_nose_left);
    editor_button("custom_nose_right", &CabinetScreen::on_nose_right);
    editor_button("custom_mouth_left", &CabinetScreen::on_mouth_left);
    editor_button("custom_mouth_right", &CabinetScreen::on_mouth_right);

    // The layer names are derived from this: a male hero uses "custom_male" for the body and
    // "custom_male_face" for the face.
    const std::string figure = hero.is_male ? "custom_male" : "custom_female";
    // A missing layer skips its step, logged.
    if (std::shared_ptr<base_game::MaskedControl> body = required_layer(*face_editor_layers_, figure, kName)) {
        body->set_visible(true);
    }
    if (required_layer(*face_editor_layers_, figure + "_face", kName)) {
        // Stays empty when the face layer is missing; show_face then draws nothing, though the
        // buttons still change the hero's indices.
        editor_face_layers_ = build_face_scene(*face_editor_layers_, figure + "_face", face_scene_name(hero.is_male));
    }
    add_child(face_editor_panel_);
    show_face();
}

// The offset is taken again at each appearance instead of relying on the one from construction,
// and the side panels are placed after the screen has its position. The login panel is hidden only
// when the hero has both a token and a network id.
void CabinetScreen::on_will_appear() {
    set_position(owner_->design_offset());
    place_side_panels(*this);
    const Hero& hero = *owner_->hero();
    if (!hero.access_token.empty() && !hero.network_id.empty()) hide_button_panel(*layers_, "login", true);
}

// The editor's arrows change the hero at once, so there may be choices to keep even when the
// player leaves without pressing Done.
void CabinetScreen::on_back() {
    play_button_sound();
    // Also while a story phase in the city holds saving: the face is the player's.
    owner_->keep_player_choices();
    owner_->go_to_main_menu();
}

void CabinetScreen::on_login() { on_back(); }

// At most one of the two lists is open. With the extra list open, a click here closes it, opens
// the cities and then shows the held button; mark_open_list comes last because it reads the flag
// the toggle has just set.
void CabinetScreen::on_cities() {
    play_button_sound();
    if (extra_panel_ && extra_panel_->is_enabled()) close_panel(*extra_panel_);
    toggle_panel(*cities_panel_);
    mark_open_list();
}

void CabinetScreen::on_extra() {
    play_button_sound();
    if (cities_panel_->is_enabled()) close_panel(*cities_panel_);
    // The extra panel may not exist; the click then still closes the cities list.
    if (extra_panel_) toggle_panel(*extra_panel_);
    mark_open_list();
}

// The button of an open list stays held down, so the player sees which list
// the panel beside the buttons is; the picture takes no clicks, the button
// under it closes the list again.
void CabinetScreen::mark_open_list() {
    if (const std::shared_ptr<base_game::MaskedControl> held = layers_->find("cities_open")) {
        held->set_visible(cities_panel_->is_enabled());
    }
}

void CabinetScreen::toggle_panel(base_game::AnimatedControl& panel) {
    if (panel.is_enabled()) close_panel(panel);
    else open_panel(panel);
}

void CabinetScreen::on_map() {
    play_button_sound();
    owner_->go_to_map();
}

void CabinetScreen::on_lines() {
    play_button_sound();
    owner_->go_to_lines_level();
}

void CabinetScreen::on_removeem() {
    play_button_sound();
    owner_->go_to_removeem_level();
}

void CabinetScreen::on_lines_hiscores() {
    play_button_sound();
    // Must be set before show_hiscores, which takes both the rows and the overlay's table from it.
    hiscores_table_ = "lines";
    show_hiscores();
}

void CabinetScreen::on_removeem_hiscores() {
    play_button_sound();
    hiscores_table_ = "removeem";
    show_hiscores();
}

// The rows are gathered anew on each click, from a name made of the account id: "profile_2" gives
// "profile_2.local_hiscores". The closing callback is empty because the cabinet stays underneath
// and has nothing to restore. Without a screens manager nothing is shown.
void CabinetScreen::show_hiscores() {
    HiscoreRows rows;
    const std::string& account_id = owner_->hero()->account_id;
    add_local_hiscore_rows(rows, hiscores_table_, account_id + ".local_hiscores", account_id);
    if (base_game::BaseScreensManager* manager = screens_manager())
        manager->push_overlay(std::make_shared<HiscoresScreen>(owner_, hiscores_table_, [] {}, rows, -1));
}

void CabinetScreen::on_city_row(int row) {
    if (row < 0 || static_cast<size_t>(row) >= city_snapshots_.size()) return;
    // The preview gets the node already held in memory, so row 0 shows the running game as it was
    // when this screen was built.
    owner_->go_to_city_preview(city_snapshots_[static_cast<size_t>(row)]);
}

// Only opens the panel, whatever its state; on_face_done is the one handler that closes it.
void CabinetScreen::on_edit_face() {
    play_button_sound();
    open_panel(*face_editor_panel_);
}

void CabinetScreen::on_face_done() {
    play_button_sound();
    close_panel(*face_editor_panel_);
    owner_->keep_player_choices();
}

// There is no separate draft of the face: random and reset overwrite the hero's indices here, and
// show_face then reads them back from the hero.
void CabinetScreen::set_face(const FaceIndices& face) {
    Hero& hero = *owner_->hero();
    hero.mouth_index = static_cast<int32_t>(face.mouth);
    hero.nose_index = static_cast<int32_t>(face.nose);
    hero.eyes_index = static_cast<int32_t>(face.eyes);
    show_face();
}

void CabinetScreen::on_face_random() {
    play_button_sound();
    set_face(random_face_mouth_first(counts_));
}

void CabinetScreen::on_face_reset() {
    play_button_sound();
    set_face(kept_);
}

// index refers to the hero's own field, so the step takes effect before show_face redraws from the
// hero. The count passed must belong to the same part, or the index could leave that part's range.
void CabinetScreen::step_face_part(int32_t& index, uint32_t count, bool left) {
    play_wear_sound();
    const uint32_t current = static_cast<uint32_t>(index);
    index = static_cast<int32_t>(left ? face_index_left(current, count) : face_index_right(current, count));
    show_face();
}

void CabinetScreen::on_eyes_left() { step_face_part(owner_->hero()->eyes_index, counts_.eyes, true); }
void CabinetScreen::on_eyes_right() { step_face_part(owner_->hero()->eyes_index, counts_.eyes, false); }
void CabinetScreen::on_nose_left() { step_face_part(owner_->hero()->nose_index, counts_.nose, true); }
void CabinetScreen::on_nose_right() { step_face_part(owner_->hero()->nose_index, counts_.nose, false); }
void CabinetScreen::on_mouth_left() { step_face_part(owner_->hero()->mouth_index, counts_.mouth, true); }
void CabinetScreen::on_mouth_right() { step_face_part(owner_->hero()->mouth_index, counts_.mouth, false); }

void CabinetScreen::show_face() {
    if (!editor_face_layers_) return;
    const Hero& hero = *owner_->hero();
    FaceIndices face;
    face.nose = static_cast<uint32_t>(hero.nose_index);
    face.mouth = static_cast<uint32_t>(hero.mouth_index);
    face.eyes = static_cast<uint32_t>(hero.eyes_index);
    // The free function takes a male and a female scene; the one that does not apply is passed as
    // null. The namespace is spelled out because the member of the same name would otherwise hide
    // it.
    if (hero.is_male) cells_game::show_face(editor_face_layers_.get(), nullptr, true, face);
    else cells_game::show_face(nullptr, editor_face_layers_.get(), false, face);
}

} // namespace cells_game
} // namespace kx
