/*
 * Plays scripted scenarios from scenario.xml on a screen: first the "default" action list, then
 * the phases in order, each of them an action list. action_index_ and phase_index_ hold the
 * position, so a list that stops at a waiting action can go on later through next_step or
 * fire_event. Each run takes a new number from run_generation_, which tells an outer loop that an
 * inner call has taken over. Entering a phase records it in the profile, so a later start can
 * resume there. Button and control states changed by the script are remembered at the first change
 * and restored by end_scenario, which also unloads the scenario's resources.
 */
#include "cells_game/screen_kit/BaseScreenWithScenario.h"

#include "cells_game/screen_kit/GameFlow.h"
#include "cells_game/screen_kit/ScenarioDialogControl.h"
#include "cells_game/screen_kit/layered_buttons.h"
#include "kx/base_game/Animation.h"
#include "kx/base_game/AnimationInstance.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/ProfilesManagerProvider.h"
#include "kx/base_game/UISceneDescription.h"
#include "kx/base_game/sound_effects.h"
#include "kx/resource_manager/ResourceContextManager.h"
#include "kx/resource_manager/ResourceType.h"
#include "kx/xml_parser/XMLFile.h"
#include "kx/xml_parser/XMLNode.h"

#include <algorithm>
#include <mutex>

namespace kx {
namespace cells_game {

using base_game::AnimatedControl;
using base_game::AnimationInstance;
using base_game::LayeredControls;
using user_interface::BaseControl;

namespace {

void unload(const std::string& name, int32_t type) {
    if (const auto manager = resource_manager::resource_context_manager())
        manager->unload(resource_manager::ResourceId(name, type, 0));
}

// Saves the profile with saving switched on for this one save, under the
// save lock, after the given step (the phase record) has run.
template <typename Step>
void save_once(const Step& step, bool leave_enabled) {
    // The step and the save share one lock, so no other holder of it can save between them. The
    // mutex is recursive, so a thread already holding it may come here.
    std::lock_guard<std::recursive_mutex> lock(base_game::ProfilesManagerProvider::save_mutex());
    step();
    const auto provider = base_game::ProfilesManagerProvider::instance();
    if (!provider) return;
    provider->manager()->set_save_enabled(true);
    provider->save();
    // Phase records switch saving off again; the end of the scenario leaves it on.
    if (!leave_enabled) provider->manager()->set_save_enabled(false);
}

} // namespace

BaseScreenWithScenario::BaseScreenWithScenario(const std::string& name, GameFlow* game_flow)
    : CommonScreenControl(game_flow ? game_flow->interface_context() : nullptr, name), game_flow_(game_flow) {
    // Lets an animation in the script resume the action list by naming "next_step" as its on_end
    // handler.
    event_handlers["next_step"] = [this] { next_step(); };
}

BaseScreenWithScenario::~BaseScreenWithScenario() = default;

// Receives the actions missing from the built-in table. True lets the list go on, so without an
// override an unknown action is passed over; false would stop the list there.
bool BaseScreenWithScenario::on_scenario_action(const Element&) { return true; }

void BaseScreenWithScenario::on_scenario_start() {}

void BaseScreenWithScenario::on_scenario_end() {}

void BaseScreenWithScenario::on_dialog_shown(const xml_parser::XMLNode&, const std::shared_ptr<ScenarioDialogControl>&) {}

bool BaseScreenWithScenario::scenario_pointer_target(const xml_parser::XMLNode&, std::string&,
                                                     mathematics::Vector2f&) const {
    return true;
}

// The dialog pages become children of this layer. Until it exists, show_dialog does nothing and
// the script runs on without pages.
void BaseScreenWithScenario::create_scenario_layer() {
    scenario_layer_ = std::make_shared<BaseControl>("scenario", context());
    scenario_layer_->set_size(size());
    scenario_layer_->hit_mode = user_interface::kChildHit;
    add_child(scenario_layer_);
}

// Makes the control known by name to the script, for set_control_state and as a parent of scenes
// loaded by the scenario. A second control of the same name replaces the first.
void BaseScreenWithScenario::add_scenario_control(const std::string& name,
                                                  const std::shared_ptr<BaseControl>& control) {
    if (auto animated = std::dynamic_pointer_cast<AnimatedControl>(control))
        attach_control_animation(animated, "button");
    scenario_controls_[name] = control;
}

void BaseScreenWithScenario::register_scenario_layers(const std::string& name,
                                                      const std::shared_ptr<LayeredControls>& layers) {
    scenario_layers_[name] = layers;
}

std::shared_ptr<LayeredControls> BaseScreenWithScenario::find_scenario_layers(const std::string& name) const {
    const auto found = scenario_layers_.find(name);
    return found == scenario_layers_.end() ? nullptr : found->second;
}

std::shared_ptr<BaseControl> BaseScreenWithScenario::find_scenario_control(const std::string& name) const {
    const auto found = scenario_controls_.find(name);
    return found == scenario_controls_.end() ? nullptr : found->second;
}

// An unknown name gives an empty handler, which the caller can store as "no callback".
BaseScreenWithScenario::Handler BaseScreenWithScenario::find_event_handler(const std::string& name) const {
    const auto found = event_handlers.find(name);
    return found == event_handlers.end() ? Handler() : found->second;
}

// Loads the named scenario, runs its "default" list and enters the phases at the recorded one, or
// at the first on a restart. Resources and saved states of an interrupted scenario stay listed, so
// end_scenario still cleans them up with those of the new one.
void BaseScreenWithScenario::start_scenario(const std::string& name, bool restart) {
    // Makes any action loop still running further up the call stack stop when control returns to
    // it.
    ++run_generation_;
    // What an earlier scenario waited for is not this one's to meet, and the
    // pages it left up would stand over this one's, their arrows at its targets.
    awaited_events_.clear();
    dialogs_.clear();
    if (scenario_layer_) scenario_layer_->remove_all_children();
    const std::shared_ptr<xml_parser::XMLFile> document = xml_parser::common_xml_file("scenario.xml");
    on_scenario_start();
    const Element root = document ? document->root() : nullptr;
    const Element scenarios = root ? root->child("scenarios") : nullptr;
    Element scenario = scenarios ? scenarios->child(name) : nullptr;
    if (!scenario) {
        // A missing file or scenario still goes through the full ending, so each on_scenario_start
        // is followed by on_scenario_end here as well.
        end_scenario();
        return;
    }
    scenario_ = scenario;
    load_resources();
    // An empty name matches no named phase, and phase_index then falls back to the first.
    const std::string phase =
        restart || !game_flow_ ? std::string() : game_flow_->scenario_phase(this->name(), name);
    action_index_ = 0;
    run_actions(scenario->child("default"));
    // Unless the "default" list ended this scenario or started another one.
    if (scenario_ == scenario) run_phases(phase_index(phase), false);
}

// Entries are handled in document order, and an swf_resource needs its layers to exist already, so
// the psd_resource it refers to must stand before it. Entries lacking a name or their layers are
// passed over.
void BaseScreenWithScenario::load_resources() {
    const Element resources = scenario_->child("resources");
    if (!resources) return;
    for (const Element& entry : resources->children()) {
        if (entry->name() == "psd_resource") {
            const std::string name = entry->attribute_string("name", "");
            if (name.empty()) continue;
            const auto parent = find_scenario_control(entry->attribute_string("parent", ""));
            scenario_layers_[name] = std::make_shared<LayeredControls>(context(), parent.get(),
                                                                       base_game::get_ui_scene_description(name));
            // Only names noted in this list and in its animation counterpart are unloaded at the
            // end; layers registered by the screen itself are left alone.
            scenario_scene_names_.push_back(name);
        } else if (entry->name() == "swf_resource") {
            const std::string name = entry->attribute_string("name", "");
            const auto layers = find_scenario_layers(entry->attribute_string("layers", ""));
            if (name.empty() || !layers) continue;
            std::shared_ptr<base_game::Animation> animation = base_game::get_animation(name);
            if (!animation) continue;
            auto instance = std::make_shared<AnimationInstance>(animation);
            layers->instantiate_animation_copies(*instance);
            for (const auto& control : layers->controls()) instance->bind_by_control_name(control, control->name());
            // Puts the controls into the animation's starting state before anything plays it.
            instance->apply_at(instance->time);
            running_animations[name] = instance;
            scenario_animation_names_.push_back(name);
        }
    }
}

// Undoes what the scenario changed, in a fixed order: states are restored while the layers can
// still be found by name, then animations and scenes are dropped from the maps before their
// resources are unloaded.
void BaseScreenWithScenario::end_scenario() {
    ++run_generation_;
    // The key is the pair of layers and button, while apply_button_state takes the button first,
    // hence the swapped order.
    for (const auto& saved : saved_button_states_)
        apply_button_state(false, saved.first.second, saved.first.first, saved.second.visible, saved.second.enabled);
    for (const auto& saved : saved_control_states_)
        apply_control_state(saved.first, saved.second.visible, saved.second.enabled, false);
    for (const std::string& name : scenario_animation_names_) {
        running_animations.erase(name);
        unload(name, resource_manager::Animation);
    }
    for (const std::string& name : scenario_scene_names_) {
        const auto found = scenario_layers_.find(name);
        if (found != scenario_layers_.end()) {
            if (found->second) found->second->detach_all();
            scenario_layers_.erase(found);
        }
        unload(name, resource_manager::UiScene);
    }
    scenario_animation_names_.clear();
    scenario_scene_names_.clear();
    saved_button_states_.clear();
    saved_control_states_.clear();
    awaited_events_.clear();
    scenario_.reset();
    // Called after the scenario and the saved states are cleared, so button changes made in this
    // hook take effect at once instead of being held back.
    on_scenario_end();
    if (scenario_layer_) scenario_layer_->remove_all_children();
}

// Strikes one waiting entry per call, so a name added twice has to be fired twice. The order of
// different names does not matter, and names nobody waits for are ignored. The last one struck
// resumes the phase.
void BaseScreenWithScenario::fire_event(const std::string& name) {
    const auto found = std::find(awaited_events_.begin(), awaited_events_.end(), name);
    if (found == awaited_events_.end()) return;
    awaited_events_.erase(found);
    if (awaited_events_.empty()) run_actions(current_phase_);
}

void BaseScreenWithScenario::next_step() { run_actions(current_phase_); }

// Runs the list from action_index_ until an action stops it or the list ends. If the second of
// three actions suspends, the index is already 2 and the next call starts with the third. If the
// last one suspends, the next call finds nothing left and moves to the next phase.
void BaseScreenWithScenario::run_actions(const Element& list) {
    if (!scenario_ || !list) return;
    // A run started by one of the actions (a screen command that resumes the
    // list itself, a skip, a new scenario) takes over from this one.
    const uint64_t generation = ++run_generation_;
    while (action_index_ < list->children().size()) {
        const Element action = list->children()[action_index_];
        // Moved on first: an action that resumes the list goes on after itself.
        ++action_index_;
        const bool go_on = run_action(action);
        // This check must come before the list is touched again: list can be current_phase_
        // itself, which an inner run may have replaced, and action_index_ then belongs to that
        // run.
        if (run_generation_ != generation) return;
        if (action->attribute_bool("suspend", false) || !go_on) return;
    }
    // After "default", start_scenario enters the phases itself, because it knows which one was
    // recorded.
    if (list->name() != "default") run_phases(phase_index_ + 1, false);
}

// Built-in names win, so a screen cannot redefine them through on_scenario_action. The result says
// whether the list may go on.
bool BaseScreenWithScenario::run_action(const Element& action) {
    const auto& table = built_in_actions();
    const auto found = table.find(action->name());
    if (found == table.end()) return on_scenario_action(action);
    return (this->*(found->second))(*action);
}

// Enters the phase at start, or with skip_skippable the first one from there not marked
// "skipable". Skipping from phase 0 when 1 and 2 are marked starts phase 3. Running past the last
// phase saves and ends the scenario.
void BaseScreenWithScenario::run_phases(size_t start, bool skip_skippable) {
    ++run_generation_;
    action_index_ = 0;
    phase_index_ = start;
    const Element phases = scenario_ ? scenario_->child("phases") : nullptr;
    if (!phases) return;
    for (;;) {
        if (phase_index_ >= phases->children().size()) {
            save_once([] {}, true);
            end_scenario();
            return;
        }
        current_phase_ = phases->children()[phase_index_];
        const bool skipped = skip_skippable && current_phase_->attribute_bool("skipable", false);
        if (!skipped) {
            start_phase(current_phase_);
            return;
        }
        ++phase_index_;
    }
}

void BaseScreenWithScenario::start_phase(const Element& phase) {
    const std::string scenario_name = scenario_->name();
    // Recorded before the phase's actions run, so a scenario broken off in the middle resumes at
    // the beginning of this phase. Saving then stays off until the next phase record or the end
    // turns it on.
    save_once(
        [&] {
            if (game_flow_) game_flow_->set_scenario_phase(name(), scenario_name, phase->name());
        },
        false);
    next_step();
}

// Falls back to 0 for an unknown name, so a record that matches no phase starts the scenario from
// its first one.
size_t BaseScreenWithScenario::phase_index(const std::string& name) const {
    const Element phases = scenario_ ? scenario_->child("phases") : nullptr;
    if (!phases) return 0;
    const auto& children = phases->children();
    for (size_t i = 0; i < children.size(); ++i)
        if (children[i]->name() == name) return i;
    return 0;
}

void BaseScreenWithScenario::skip_phase() {
    hide_all_dialogs();
    // Events of the abandoned phase must go, or they would still be awaited in the next one and
    // hold it up.
    awaited_events_.clear();
    run_phases(phase_index_ + 1, true);
}

void BaseScreenWithScenario::on_dialog_button(bool skip) {
    if (skip) skip_phase();
    else next_step();
}

// While the scenario runs it has the say over the buttons it has touched. A change from the script
// is shown at once, and one from the screen to such a button only updates the saved state, to
// appear when the scenario ends. Other buttons change directly.
void BaseScreenWithScenario::set_button_state(const std::string& layers, const std::string& button, bool visible,
                                              bool enabled, bool immediate, bool from_scenario) {
    const auto found = find_scenario_layers(layers);
    if (!found) return;
    const auto key = std::make_pair(layers, button);
    if (from_scenario) {
        // Saved only the first time, so later script changes do not overwrite the state to return
        // to. ControlState takes enabled before visible, the reverse of this method's parameters.
        if (!saved_button_states_.count(key))
            saved_button_states_[key] = ControlState{is_button_enabled(*found, button), is_button_visible(*found, button)};
        apply_button_state(immediate, button, layers, visible, enabled);
        return;
    }
    const auto saved = saved_button_states_.find(key);
    if (scenario_ && saved != saved_button_states_.end()) {
        saved->second = ControlState{enabled, visible};
        return;
    }
    apply_button_state(immediate, button, layers, visible, enabled);
}

void BaseScreenWithScenario::apply_button_state(bool immediate, const std::string& button, const std::string& layers,
                                                bool visible, bool enabled) {
    const auto found = find_scenario_layers(layers);
    if (!found) return;
    if (visible) show_button_panel(*found, button, immediate);
    else hide_button_panel(*found, button, immediate);
    if (enabled) enable_button_panel(*found, button);
    else disable_button_panel(*found, button);
}

// Works like the script branch of set_button_state: the state before the first change is kept for
// end_scenario. Unknown names are ignored.
void BaseScreenWithScenario::set_control_state(const std::string& name, bool visible, bool enabled, bool immediate) {
    const auto control = find_scenario_control(name);
    if (!control) return;
    if (!saved_control_states_.count(name))
        saved_control_states_[name] = ControlState{control->is_enabled(), control->is_visible()};
    apply_control_state(name, visible, enabled, immediate);
}

void BaseScreenWithScenario::apply_control_state(const std::string& name, bool visible, bool enabled,
                                                 bool immediate) {
    const auto control = find_scenario_control(name);
    if (!control) return;
    control->set_enabled(enabled);
    const auto animated = std::dynamic_pointer_cast<AnimatedControl>(control);
    const std::shared_ptr<AnimationInstance> instance = animated ? animated->animation_instance : nullptr;
    // Drops the callback of a hide still in progress, which would otherwise hide a control that is
    // just being shown.
    if (instance) instance->end_callback = nullptr;
    if (immediate || !instance || !instance->animation) {
        if (instance) {
            instance->playing = false;
            // The animation runs from shown at "default" to hidden at "default_end", so jumping to
            // one of these markers gives the finished state.
            if (instance->animation) instance->time = instance->animation->marker_time(visible ? "default" : "default_end");
        }
        control->set_visible(visible);
    } else {
        instance->end_time = -1.0f;
        // Showing is the hiding animation played backwards. The time is left as it is, so a change
        // of mind halfway turns round from the current position.
        instance->reverse = visible;
        instance->playing = true;
        // A control must be visible before its showing plays, but may be hidden only after its
        // hiding has played to the end.
        if (visible) control->set_visible(true);
        else instance->end_callback = hide_and_unbind_later(animated);
    }
    if (instance) instance->apply_at(instance->time);
}

// Plays the page's animation backwards and detaches the page when it ends; without an animation it
// is detached at once.
void BaseScreenWithScenario::hide_dialog(const std::shared_ptr<ScenarioDialogControl>& dialog) {
    const std::shared_ptr<AnimationInstance> instance = dialog->animation_instance;
    if (!instance || !instance->animation) {
        BaseControl::detach_from_parent(dialog.get());
        return;
    }
    // The dialog owns the instance and the instance owns the callback, so a strong pointer here
    // would form a cycle and keep the dialog alive.
    std::weak_ptr<ScenarioDialogControl> weak = dialog;
    instance->reverse = true;
    instance->end_time = -1.0f;
    instance->playing = true;
    instance->end_callback = [weak] {
        if (const auto held = weak.lock()) BaseControl::detach_from_parent(held.get());
    };
}

void BaseScreenWithScenario::hide_all_dialogs() {
    // The map is emptied before any page is hidden. The clear after the move is needed because a
    // moved-from map is only guaranteed to be valid, not empty.
    const auto dialogs = std::move(dialogs_);
    dialogs_.clear();
    for (const auto& entry : dialogs) hide_dialog(entry.second);
}

std::vector<std::shared_ptr<BaseControl>> BaseScreenWithScenario::shown_page_frames() const {
    std::vector<std::shared_ptr<BaseControl>> frames;
    for (const auto& named : dialogs_) {
        const auto& dialog = named.second;
        // The map can still list pages that are no longer attached, as end_scenario empties the
        // layer but not the map, so the parent is checked too.
        if (!dialog || !dialog->parent() || !dialog->is_visible() || !dialog->panel_layers()) continue;
        const auto frame = dialog->panel_layers()->find("frame");
        if (frame && frame->is_visible()) frames.push_back(frame);
    }
    return frames;
}

// Connects element names of the script with their methods. The table is built on the first call
// and shared by all screens; a new action needs an entry here and returns false to stop the list.
const std::map<std::string, BaseScreenWithScenario::Action>& BaseScreenWithScenario::built_in_actions() {
    static const std::map<std::string, Action> table = {
        {"animation", &BaseScreenWithScenario::action_animation},
        {"show_dialog", &BaseScreenWithScenario::action_show_dialog},
        {"hide_dialog", &BaseScreenWithScenario::action_hide_dialog},
        {"hide_dialogs", &BaseScreenWithScenario::action_hide_dialogs},
        {"show_pointer", &BaseScreenWithScenario::action_show_pointer},
        {"set_control_state", &BaseScreenWithScenario::action_set_control_state},
        {"set_button_state", &BaseScreenWithScenario::action_set_button_state},
        {"sound", &BaseScreenWithScenario::action_sound},
        {"add_event", &BaseScreenWithScenario::action_add_event},
        {"add_male_event", &BaseScreenWithScenario::action_add_male_event},
        {"add_female_event", &BaseScreenWithScenario::action_add_female_event},
        {"wait_for_events", &BaseScreenWithScenario::action_wait_for_events},
    };
    return table;
}

bool BaseScreenWithScenario::action_animation(const xml_parser::XMLNode& action) {
    const std::shared_ptr<AnimationInstance> instance = running_animation(action.attribute_string("name", ""));
    if (!instance || !instance->animation) return true;
    const base_game::Animation& animation = *instance->animation;
    // Also replaces the callback of an earlier play, with an empty one if no handler is named. The
    // list does not wait for the animation by itself: for that the action needs "suspend" set and
    // on_end "next_step".
    instance->end_callback = find_event_handler(action.attribute_string("on_end", ""));
    const std::string from = action.attribute_string("from_marker", "");
    // Without a known from_marker the animation goes on from its current time.
    if (!from.empty() && animation.has_marker(from)) instance->time = animation.marker_time(from);
    const std::string to = action.attribute_string("to_marker", "default_end");
    // A missing end marker gives -1, the value used in this class for playing without a set stop.
    instance->end_time = animation.has_marker(to) ? animation.marker_time(to) : -1.0f;
    instance->playing = true;
    return true;
}

bool BaseScreenWithScenario::action_show_dialog(const xml_parser::XMLNode& action) {
    // Nowhere to show it: the list goes on without it.
    if (!scenario_layer_) return true;
    const std::string name = action.attribute_string("name", "");
    auto dialog = std::make_shared<ScenarioDialogControl>(name, game_flow_);
    dialog->set_size(size());
    dialog->hit_mode = user_interface::kChildHit;
    dialog->button_callback = [this](bool skip) { on_dialog_button(skip); };
    dialog->pointer_target = [this](const xml_parser::XMLNode& step, std::string& way, mathematics::Vector2f& target) {
        return scenario_pointer_target(step, way, target);
    };
    dialog->show_step(action);
    // Kept by name so that hide_dialog and show_pointer actions can find the page again.
    dialogs_[name] = dialog;
    scenario_layer_->add_child(dialog);
    on_dialog_shown(action, dialog);
    if (std::shared_ptr<base_game::Animation> panel = base_game::get_animation("panel")) {
        auto instance = std::make_shared<AnimationInstance>(panel);
        instance->apply_flags = base_game::kApplyDiscreteColours;
        instance->bind("control", dialog);
        instance->apply_at(instance->time);
        play_forward(*instance);
        // hide_dialog uses this same instance to play the opening backwards; without the "panel"
        // animation the page appears and disappears at once.
        dialog->animation_instance = instance;
    }
    // A page that needs closing or playing stops the list here; its button later resumes it
    // through on_dialog_button.
    return !dialog->need_close() && !dialog->need_play();
}

bool BaseScreenWithScenario::action_hide_dialog(const xml_parser::XMLNode& action) {
    const auto found = dialogs_.find(action.attribute_string("name", ""));
    if (found == dialogs_.end()) return true;
    // Copied before the erase, which destroys the map's own pointer and would leave a reference
    // dangling.
    const std::shared_ptr<ScenarioDialogControl> dialog = found->second;
    dialogs_.erase(found);
    hide_dialog(dialog);
    return true;
}

bool BaseScreenWithScenario::action_hide_dialogs(const xml_parser::XMLNode&) {
    hide_all_dialogs();
    return true;
}

// A page that waits for one thing, then another, moves its arrow on to the next.
bool BaseScreenWithScenario::action_show_pointer(const xml_parser::XMLNode& action) {
    const auto found = dialogs_.find(action.attribute_string("name", ""));
    if (found != dialogs_.end()) found->second->show_pointer(action);
    return true;
}

bool BaseScreenWithScenario::action_set_control_state(const xml_parser::XMLNode& action) {
    const bool visible = action.attribute_bool("visible", true);
    // "enabled" follows "visible" unless given, so hiding a control also disables it. "forced"
    // skips the animation.
    set_control_state(action.attribute_string("name", ""), visible, action.attribute_bool("enabled", visible),
                      action.attribute_bool("forced", false));
    return true;
}

bool BaseScreenWithScenario::action_set_button_state(const xml_parser::XMLNode& action) {
    const bool visible = action.attribute_bool("visible", true);
    // The final true marks the change as the script's own, so the earlier state is saved for the
    // end of the scenario.
    set_button_state(action.attribute_string("layers", ""), action.attribute_string("name", ""), visible,
                     action.attribute_bool("enabled", visible), action.attribute_bool("forced", false), true);
    return true;
}

bool BaseScreenWithScenario::action_sound(const xml_parser::XMLNode& action) {
    const std::string sound = action.attribute_string("resource", "");
    if (!sound.empty()) base_game::play_sound(base_game::sfx_volume(), sound);
    return true;
}

// Only notes the name; the list runs on until wait_for_events, so several names can be collected
// first.
bool BaseScreenWithScenario::action_add_event(const xml_parser::XMLNode& action) {
    awaited_events_.push_back(action.attribute_string("name", ""));
    return true;
}

// Without a game flow or a known addressee the answer is true, so of a male and a female event in
// the script exactly one is awaited in every case.
bool BaseScreenWithScenario::addressed_as_male() const {
    const std::optional<GameFlow::Addressee> addressee = game_flow_ ? game_flow_->addressee() : std::nullopt;
    return !addressee || addressee->male;
}

bool BaseScreenWithScenario::action_add_male_event(const xml_parser::XMLNode& action) {
    const bool male = addressed_as_male();
    if (male) awaited_events_.push_back(action.attribute_string("name", ""));
    return true;
}

bool BaseScreenWithScenario::action_add_female_event(const xml_parser::XMLNode& action) {
    const bool male = addressed_as_male();
    if (!male) awaited_events_.push_back(action.attribute_string("name", ""));
    return true;
}

// Stops the list; the fire_event call that strikes the last awaited name starts it again after
// this action.
bool BaseScreenWithScenario::action_wait_for_events(const xml_parser::XMLNode&) { return false; }

} // namespace cells_game
} // namespace kx
