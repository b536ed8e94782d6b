/*
 * Builds a scenario dialog from one XML element and reports the player's click through
 * button_callback. show_step does the main work: it places the pointer, builds the panel in a
 * holder control, fills the pages from the text entries, adds the speaker, and ends with show_page
 * and show_buttons. Those two share current_page_, so after a page change show_buttons has to run
 * again to match the buttons to the page. Button positions and arrow places are remembered as the
 * scenes had them, since both are moved later.
 */
#include "cells_game/screen_kit/ScenarioDialogControl.h"

#include "cells_game/screen_kit/GameFlow.h"
#include "cells_game/screen_kit/RichTextControl.h"
#include "cells_game/screen_kit/layered_buttons.h"
#include "cells_game/screen_kit/shown_colour.h"
#include "kx/base_game/Dictionary.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/sound_effects.h"
#include "kx/user_interface/TrueTypeTextControl.h"
#include "kx/xml_parser/XMLFile.h"
#include "kx/xml_parser/XMLNode.h"

namespace kx {
namespace cells_game {

using base_game::LayeredControls;
using mathematics::Vector2f;
using user_interface::BaseControl;

namespace {

// With a null parent the layers are built without being attached to a control, as for the faces,
// which serve only as originals to clone.
std::shared_ptr<LayeredControls> build_layers(user_interface::UserInterfaceContext* context, BaseControl* parent,
                                              const std::string& scene) {
    return std::make_shared<LayeredControls>(context, parent, base_game::get_ui_scene_description(scene));
}

} // namespace

ScenarioDialogControl::ScenarioDialogControl(const std::string& name, GameFlow* game_flow)
    : AnimatedControl(game_flow ? game_flow->interface_context() : nullptr, name),
      texts_(xml_parser::localized_xml_file("scenario_rtd.xml")), game_flow_(game_flow) {}

ScenarioDialogControl::~ScenarioDialogControl() = default;

// Returns the first entry of that name, so a later duplicate is not reached. A missing file or
// root gives the same empty result as an unknown name.
std::shared_ptr<xml_parser::XMLNode> ScenarioDialogControl::find_entry(const std::string& name) const {
    if (!texts_ || !texts_->root()) return {};
    for (const auto& entry : texts_->root()->children())
        if (entry->attribute_string("name", "") == name) return entry;
    return {};
}

void ScenarioDialogControl::show_step(const xml_parser::XMLNode& element) {
    auto holder = std::make_shared<base_game::AnimatedControl>(context(), "dummy");
    holder->set_size(size());
    holder->hit_mode = user_interface::kChildHit;

    show_pointer(element);
    add_child(holder);

    tutorial_ = element.attribute_bool("tutorial", false);
    // A narrow "tutorial_panel_side" (or its shorter twin) stands beside a board
    // the wide page would cover; a short "scenario_panel_short" above a screen with little free room,
    // a small "tutorial_panel_small" in a corner the pictures leave free, a
    // "tutorial_panel_narrow" inside a picture game's board beside its tiles, a
    // "tutorial_panel_short" round a line or two of words.
    panel_layers_ = build_layers(context(), holder.get(),
                                 element.attribute_string("panel", tutorial_ ? "tutorial_panel" : "scenario_panel"));
    const LayeredControls& panel = *panel_layers_;
    disable_all_layers(panel);
    clear_layer_picture(panel, "base");
    // The three forward buttons share one handler, so the callback can tell skip from the rest but
    // not close from next or play.
    const auto go_on = [this] { on_button_clicked(false); };
    for (const char* button : {"close", "next", "play"}) setup_button(panel, button, go_on);
    setup_button(panel, "skip", [this] { on_button_clicked(true); });
    // Taken before show_buttons can move skip, as this is the place it returns to.
    if (const auto skip = panel.find("skip -p")) skip_home_ = control_position(*skip);
    clear_layer_picture(panel, "skip -n");
    clear_layer_picture(panel, "skip -o");
    // All three start hidden, and show_buttons brings back those that the page needs.
    for (const char* button : {"close", "next", "play"}) hide_button_panel(panel, button, true);

    faces_layers_ = build_layers(context(), nullptr, "faces_full");

    const Vector2f offset = game_flow_ ? game_flow_->design_offset() : Vector2f(0, 0);
    // "ox" and "oy" say how much of the design offset is added: x = 100, ox = 0.5 and an offset of
    // 40 give 120.
    holder->set_position(Vector2f(element.attribute_float("x", 0.0f) + element.attribute_float("ox", 0.0f) * offset.x,
                                  element.attribute_float("y", 0.0f) + element.attribute_float("oy", 0.0f) * offset.y));

    is_last_ = element.attribute_bool("is_last", false);
    if (is_last_) hide_button_panel(panel, "skip", true);

    const auto base = panel.find("base");
    for (const auto& page_element : element.children()) {
        auto page = std::make_shared<RichTextControl>(page_element->attribute_string("name", ""), game_flow_);
        if (base) {
            base->set_visible(true);
            base->add_child(page);
            // The size has to be set before build, which uses it for lines without their own width
            // or height.
            page->set_size(base->size());
        }
        const std::string key = page_element->attribute_string("resource", "");
        std::shared_ptr<xml_parser::XMLNode> entry = find_entry(key);
        // A key without an entry borrows the layout of "default". The key still goes to build,
        // where it words the lines that have no "resource".
        if (!entry) entry = find_entry("default");
        RichTextControl::build(key, *page, entry);
        pages_.push_back(page);
    }

    // The present value is the fallback, so an element without the attribute leaves the flag as it
    // was.
    need_close_ = element.attribute_bool("need_close", need_close_);
    need_play_ = element.attribute_bool("need_play", need_play_);

    if (const auto face_slot = panel.find("face")) {
        face_slot->set_visible(true);
        // Removes the slot's own picture; the slot then serves only as a parent that puts the face
        // in its place.
        face_slot->set_renderable(nullptr);
        const std::string face = element.attribute_string("face", "");
        if (!face.empty()) {
            if (const auto picture = faces_layers_->find(face)) {
                // A clone is attached, so the original stays in faces_layers_ with its visibility
                // unchanged.
                const BaseControl::Pointer copy = picture->clone();
                copy->set_visible(true);
                face_slot->add_child(copy);
            }
            if (const auto name_slot = panel.find("name")) {
                name_slot->set_visible(true);
                name_slot->set_renderable(nullptr);
                auto label = std::make_shared<user_interface::TrueTypeTextControl>(context(), "text", "Lithos Pro",
                                                                                   22, false);
                label->alignment_flags = kAnchorLeft | kAnchorVerticalCentre;
                label->set_colour(shown_colour(233.0f / 255.0f, 200.0f / 255.0f, 100.0f / 255.0f, 1.0f));
                label->set_size(name_slot->size());
                // The face's name is also the dictionary key of the speaker's name.
                label->set_text(base_game::localized_text(base_game::global_dictionary(), face, 1));
                name_slot->add_child(label);
            }
        }
    }

    // The page comes first because show_buttons reads current_page_ and the number of pages.
    show_page(current_page_);
    show_buttons();
}

void ScenarioDialogControl::show_pointer(const xml_parser::XMLNode& element) {
    // The arrows stay in their scene's places: a new target moves them from there.
    if (pointers_) {
        for (const auto& arrow : pointers_->controls()) {
            arrow->set_visible(false);
            arrow->set_position(arrow_homes_[arrow.get()]);
        }
    }
    std::string pointer = element.attribute_string("pointer", "");
    if (pointer.empty()) return;
    if (!pointers_) {
        pointers_ = build_layers(context(), this, "pointers");
        disable_all_layers(*pointers_);
        hide_all_layers(*pointers_);
        // Recorded once, before an arrow has moved. The raw pointers serve as keys while pointers_
        // holds the layers.
        for (const auto& arrow : pointers_->controls()) arrow_homes_[arrow.get()] = control_position(*arrow);
    }
    // The place is a share of the dialog's size plus a fixed distance: in a dialog 800 wide, pdx =
    // 0.5 and px = 20 give 420.
    Vector2f target(size().x * element.attribute_float("pdx", 0.0f) + element.attribute_float("px", 0.0f),
                    size().y * element.attribute_float("pdy", 0.0f) + element.attribute_float("py", 0.0f));
    // The hook receives the arrow's name by reference and may change it, so the arrow is looked up
    // only afterwards.
    if (pointer_target && !pointer_target(element, pointer, target)) return;
    const auto arrow = pointers_->find(pointer);
    if (arrow) {
        arrow->set_visible(true);
        const Vector2f half(static_cast<float>(pointers_->scene_width()) / 2.0f,
                            static_cast<float>(pointers_->scene_height()) / 2.0f);
        // The arrow keeps its distance from the scene's centre, now measured from the target. In
        // an 800 by 600 scene, an arrow at (410, 290) with target (500, 200) goes to (510, 190).
        arrow->set_position_rounded(control_position(*arrow) - half + target);
    }
}

void ScenarioDialogControl::show_page(size_t index) {
    for (const auto& page : pages_) page->set_visible(false);
    if (index < pages_.size()) {
        current_page_ = index;
        pages_[index]->set_visible(true);
    } else {
        // An index past the end leaves all pages hidden and counts as page 0 from then on.
        current_page_ = 0;
    }
}

void ScenarioDialogControl::show_buttons() {
    if (!panel_layers_) return;
    // Adding one on the left avoids an unsigned wrap when there are no pages; an empty dialog
    // counts as being on its last page.
    const bool last_page = current_page_ + 1 >= pages_.size();
    // A story panel gets "close"; a tutorial gets "next" until the step marked as last, which gets
    // "close".
    if (need_close_ && last_page) show_button_panel(*panel_layers_, is_last_ || !tutorial_ ? "close" : "next", false);
    if (need_play_ && last_page) show_button_panel(*panel_layers_, "play", false);
    // Skip alone takes the place of close: a page's one button stands where
    // the pages before and after it have theirs.
    const auto skip = panel_layers_->find("skip -p");
    const auto close = panel_layers_->find("close -p");
    const auto skip_face = panel_layers_->find("skip -n");
    const auto close_face = panel_layers_->find("close -n");
    if (!skip || !close || !skip_face || !close_face) return;
    const bool alone = !(last_page && (need_close_ || need_play_));
    // Lines up the button faces, not their panels. With close at 300, its face at 10 and skip's
    // face at 4, skip goes to 306, and both faces land at 310.
    skip->set_position(alone ? control_position(*close) + control_position(*close_face) - control_position(*skip_face)
                             : skip_home_);
}

void ScenarioDialogControl::on_button_clicked(bool skip) {
    base_game::play_sound(base_game::sfx_volume(), "sfx/sfx_button.wav");
    set_enabled(false);
    // The callback is called through a copy, so it may replace button_callback while it runs.
    // Input is already off by then, before the caller's code starts.
    if (const std::function<void(bool)> callback = button_callback) callback(skip);
}

void ScenarioDialogControl::preload_scenes() {
    for (const char* scene : {"scenario_panel", "tutorial_panel", "tutorial_panel_side", "tutorial_panel_side_short",
                              "tutorial_panel_small", "tutorial_panel_narrow", "tutorial_panel_short",
                              "scenario_panel_short", "pointers", "faces_full"})
        build_layers(context(), nullptr, scene);
}

} // namespace cells_game
} // namespace kx
