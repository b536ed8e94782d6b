/*
 * Shows a map larger than its view that is dragged about, with named places that react to the
 * cursor. The places sit on ground_, while a transparent scroller above it turns drags into moves
 * of the ground. Both a drag and a click end in a release, so the drag callbacks keep moved_far_,
 * which on_artefact reads to tell them apart. Artefact places appear as chapters are completed and
 * open a description; the rest just show a tooltip.
 */
#include "cells_game/menus/MapScreen.h"

#include "cells_game/player/GameRun.h"
#include "cells_game/player/LevelsManager.h"
#include "cells_game/screen_kit/layered_buttons.h"
#include "cells_game/menus/cabinet_rules.h"
#include "cells_game/screen_kit/menu_support.h"

#include "kx/base_game/AnimatedControl.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/MaskedControl.h"
#include "kx/base_game/ScrollingControl.h"
#include "kx/base_game/UISceneDescription.h"

#include <cmath>

namespace kx {
namespace cells_game {

namespace {
// A drag that went further than this from its start is no click on a place.
constexpr float kFarDrag = 10.0f;
} // namespace

// The order matters: the first kArtefactCount names are artefacts, and their position here is the
// index passed to show_artefact_description. The constructor's loop repeats the length 18.
const char* const MapScreen::kPlaces[18] = {"ankh",   "horus_eye", "white_crown", "isis",      "sphinx",
                                            "wisdom", "red_crown", "ramses",      "chariot",   "great_crown",
                                            "boat1",  "my_city",   "boat2",       "hyksoses1", "hyksoses2",
                                            "exodus", "lybian",    "moab"};

void play_animation_forward(base_game::AnimatedControl& control) {
    if (control.animation_instance) play_forward(*control.animation_instance);
}

// Changes the direction without setting the time, so a tooltip left halfway through turns back
// from where it stands.
void play_animation_backward(base_game::AnimatedControl& control) {
    if (!control.animation_instance) return;
    control.animation_instance->reverse = true;
    control.animation_instance->end_time = -1.0f;
    control.animation_instance->playing = true;
}

MapScreen::MapScreen(GameRun* owner) : base_game::BaseScreenControl(owner->interface_context(), "map screen"), owner_(owner) {
    set_size(owner_->window_size());
    ground_ = std::make_shared<user_interface::BaseControl>("ground", context());
    map_layers_ = std::make_shared<base_game::LayeredControls>(
        context(), ground_.get(), base_game::get_ui_scene_description("tarvo_interactive_map_done"));
    disable_all_layers(*map_layers_);
    fit_control_to_layers(*map_layers_, *ground_);
    add_child(ground_);
    ground_->set_transform(mathematics::Matrix4x4f());

    scroller_ = std::make_shared<base_game::ScrollingControl>(context(), "scrolling control");
    scroller_->set_size(size());
    scroller_->scroll_start_callback = [this](const mathematics::Vector2f& p) { on_drag_start(p); };
    scroller_->scroll_end_callback = [this](const mathematics::Vector2f& p) { on_drag_end(p); };
    scroller_->scroll_callback = [this](const mathematics::Vector2f& p, const mathematics::Vector2f& d) {
        on_drag(p, d);
    };
    // The scroller covers the window and lies over the ground, so it has to let the cursor through
    // to the places below.
    scroller_->hit_transparent = true;
    add_child(scroller_);

    // The map fills with an artefact at each chapter's end.
    const int32_t earned = artefacts_earned(owner_->levels_manager() ? owner_->levels_manager()->current_chapter() : 1,
                                            !owner_->progress().completed_cities.empty());
    for (int i = 0; i < 18; ++i) {
        // If 3 are earned, indices 0 to 2 are set up and the other artefacts hidden. Places from
        // kArtefactCount on do not depend on earned and get -1, which means no click action.
        if (i < kArtefactCount && i >= earned) hide_place(kPlaces[i]);
        else set_up_place(kPlaces[i], i < kArtefactCount ? i : -1);
    }

    button_layers_ = std::make_shared<base_game::LayeredControls>(context(), this,
                                                                  base_game::get_ui_scene_description("map_buttons"));
    offset_all_layers(*button_layers_, owner_->design_offset());
    disable_all_layers(*button_layers_);
    setup_button(*button_layers_, "close", [this] { on_close(); });
    position_layer_control(*map_layers_, "close", owner_->design_offset());
}

MapScreen::~MapScreen() {
    // The scroller is let go first, since its callbacks use ground_ through scroll_ground.
    scroller_.reset();
    ground_.reset();
}

// A place is a pair of layers, such as "ankh -n" for the button and "ankh -o" for its tooltip.
// Without the button nothing is set up; without the tooltip the place is reported but keeps its
// click, which was assigned earlier.
void MapScreen::set_up_place(const std::string& name, int artefact_index) {
    std::shared_ptr<base_game::MaskedControl> button = map_layers_->find(name + " -n");
    if (!button) return;
    button->set_enabled(true);
    if (artefact_index >= 0) button->click_callback = [this, artefact_index] { on_artefact(artefact_index); };
    std::shared_ptr<base_game::MaskedControl> tooltip = map_layers_->find(name + " -o");
    if (!tooltip) {
        report_menu_event("map screen: the place \"" + name + "\" has no tooltip");
        return;
    }
    tooltip->set_visible(true);
    // The tooltip is there to be seen, not pressed; the button's enter and leave callbacks drive
    // it.
    tooltip->set_enabled(false);
    tooltip->clear_hover();
    tooltip->clear_pressed();
    auto instance = std::make_shared<base_game::AnimationInstance>(base_game::get_animation("tooltip_control"));
    instance->apply_flags = base_game::kApplyDiscreteColours;
    instance->bind("control", tooltip);
    instance->apply_at(-1.0f);
    button->animation_instance = instance;
    // A plain pointer, because the button stores these callbacks itself: a shared_ptr in them
    // would keep it alive for good.
    base_game::AnimatedControl* held = button.get();
    button->cursor_enter_callback = [held] { play_animation_forward(*held); };
    button->cursor_leave_callback = [held] { play_animation_backward(*held); };
}

void MapScreen::hide_place(const std::string& name) {
    for (const char* part : {" -n", " -o"})
        if (const auto control = map_layers_->find(name + part)) control->set_visible(false);
}

void MapScreen::on_artefact(int index) {
    // The release that ends a long drag is no click.
    if (moved_far_) return;
    play_button_sound();
    owner_->show_artefact_description(static_cast<uint32_t>(index), false);
}

void MapScreen::on_close() {
    play_button_sound();
    owner_->go_to_cabinet();
}

void MapScreen::on_drag_start(const mathematics::Vector2f& point) {
    drag_start_ = point;
    moved_far_ = false;
}

void MapScreen::on_drag(const mathematics::Vector2f& point, const mathematics::Vector2f& delta) {
    const float dx = point.x - drag_start_.x;
    const float dy = point.y - drag_start_.y;
    // Measured from the start of the drag, not from the last move. From (100, 100) to (106, 108)
    // is exactly 10 and still a click; (109, 112) is 15 and is not. Coming back to the start does
    // not clear the flag.
    if (std::sqrt(dx * dx + dy * dy) > kFarDrag) moved_far_ = true;
    scroll_ground(delta);
}

void MapScreen::on_drag_end(const mathematics::Vector2f&) {
    // Cleared by a queued action and not at once, so that a click from the same release still
    // finds the flag set, whichever callback comes first.
    add_running_delayed_action([this] { moved_far_ = false; }, 0.0f);
}

void MapScreen::scroll_ground(const mathematics::Vector2f& delta) {
    // The rest from one move is handed to the next, so what was left out of the whole position is
    // carried along during slow drags.
    const GroundMove move = scroll_ground_move(control_position(*ground_), ground_->size(), delta, scroll_rest_,
                                               control_position(*scroller_), scroller_->size());
    scroll_rest_ = move.rest;
    ground_->set_position(move.whole);
}

} // namespace cells_game
} // namespace kx
