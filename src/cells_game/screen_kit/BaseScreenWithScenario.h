#pragma once

#include "cells_game/screen_kit/CommonScreenControl.h"
#include "kx/mathematics/Vector2.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kx {
namespace base_game {
class LayeredControls;
} // namespace base_game
namespace xml_parser {
class XMLNode;
} // namespace xml_parser

namespace cells_game {

class GameFlow;
class ScenarioDialogControl;

// Screen base that runs scenarios of "scenario.xml": phases of actions that
// run one after the other until one suspends the list; events fired by the
// screen, dialog buttons and animation ends resume it. Each phase start is
// recorded in the game data and saved, and saving stays off until the last
// phase has run, so an interrupted scenario resumes at its stored phase.
// Answers the type id of the screen base.
class BaseScreenWithScenario : public CommonScreenControl {
public:
    struct ControlState {
        bool enabled = true;
        bool visible = true;
    };
    using Handler = std::function<void()>;
    using Element = std::shared_ptr<xml_parser::XMLNode>;

    BaseScreenWithScenario(const std::string& name, GameFlow* game_flow);
    ~BaseScreenWithScenario() override;

    // An action the engine does not know: true lets the list go on.
    virtual bool on_scenario_action(const Element& action);
    virtual void on_scenario_start();
    virtual void on_scenario_end();
    // Where a page's arrow points and which way: the step's own by default; a
    // screen whose controls move finds the one the step names. False: no arrow.
    virtual bool scenario_pointer_target(const xml_parser::XMLNode& step, std::string& way,
                                         mathematics::Vector2f& target) const;
    // A dialog of the step is up; empty in the base.
    virtual void on_dialog_shown(const xml_parser::XMLNode& step, const std::shared_ptr<ScenarioDialogControl>& dialog);

    // The child "scenario" that holds the dialogs, over the screen's other controls.
    void create_scenario_layer();
    // The control gets the animation "button" for its shows and hides; without
    // that animation its states change at once.
    void add_scenario_control(const std::string& name, const std::shared_ptr<user_interface::BaseControl>& control);
    // Screens offer their own scenes to the scenario's button actions; an
    // entry replaces one of the same name.
    void register_scenario_layers(const std::string& name, const std::shared_ptr<base_game::LayeredControls>& layers);
    std::shared_ptr<base_game::LayeredControls> find_scenario_layers(const std::string& name) const;
    std::shared_ptr<user_interface::BaseControl> find_scenario_control(const std::string& name) const;
    Handler find_event_handler(const std::string& name) const;

    void start_scenario(const std::string& name, bool restart);
    void end_scenario();
    void fire_event(const std::string& name);
    void next_step();
    void run_actions(const Element& list);
    void run_phases(size_t start, bool skip_skippable);
    size_t phase_index(const std::string& name) const;
    void skip_phase();
    void on_dialog_button(bool skip);

    void set_button_state(const std::string& layers, const std::string& button, bool visible, bool enabled,
                          bool immediate, bool from_scenario);
    void apply_button_state(bool immediate, const std::string& button, const std::string& layers, bool visible,
                            bool enabled);
    void set_control_state(const std::string& name, bool visible, bool enabled, bool immediate);
    void apply_control_state(const std::string& name, bool visible, bool enabled, bool immediate);

    GameFlow* game_flow() const { return game_flow_; }
    const Element& scenario() const { return scenario_; }
    const Element& current_phase() const { return current_phase_; }
    size_t action_index() const { return action_index_; }
    size_t current_phase_index() const { return phase_index_; }
    const std::vector<std::string>& awaited_events() const { return awaited_events_; }
    const std::map<std::string, std::shared_ptr<ScenarioDialogControl>>& dialogs() const { return dialogs_; }
    // The frames of the pages shown now, drawn over the screen's own controls.
    std::vector<std::shared_ptr<user_interface::BaseControl>> shown_page_frames() const;
    const std::shared_ptr<user_interface::BaseControl>& scenario_layer() const { return scenario_layer_; }
    const std::map<std::pair<std::string, std::string>, ControlState>& saved_button_states() const {
        return saved_button_states_;
    }
    const std::map<std::string, ControlState>& saved_control_states() const { return saved_control_states_; }

protected:
    // Named handlers an "animation" action may call at its end.
    std::map<std::string, Handler> event_handlers;

private:
    using Action = bool (BaseScreenWithScenario::*)(const xml_parser::XMLNode&);
    static const std::map<std::string, Action>& built_in_actions();

    bool run_action(const Element& action);
    void load_resources();
    void start_phase(const Element& phase);
    void hide_dialog(const std::shared_ptr<ScenarioDialogControl>& dialog);
    void hide_all_dialogs();

    bool action_animation(const xml_parser::XMLNode& action);
    bool action_show_dialog(const xml_parser::XMLNode& action);
    bool action_hide_dialog(const xml_parser::XMLNode& action);
    bool action_hide_dialogs(const xml_parser::XMLNode& action);
    bool action_show_pointer(const xml_parser::XMLNode& action);
    bool action_set_control_state(const xml_parser::XMLNode& action);
    bool action_set_button_state(const xml_parser::XMLNode& action);
    bool action_sound(const xml_parser::XMLNode& action);
    bool action_add_event(const xml_parser::XMLNode& action);
    // Male unless the game has a heroine.
    bool addressed_as_male() const;
    bool action_add_male_event(const xml_parser::XMLNode& action);
    bool action_add_female_event(const xml_parser::XMLNode& action);
    bool action_wait_for_events(const xml_parser::XMLNode& action);

    std::map<std::string, std::shared_ptr<base_game::LayeredControls>> scenario_layers_;
    std::map<std::string, std::shared_ptr<user_interface::BaseControl>> scenario_controls_;
    std::map<std::string, std::shared_ptr<ScenarioDialogControl>> dialogs_;
    size_t action_index_ = 0;
    size_t phase_index_ = 0;
    Element scenario_;
    Element current_phase_;
    GameFlow* game_flow_;
    std::vector<std::string> awaited_events_;
    std::map<std::pair<std::string, std::string>, ControlState> saved_button_states_;
    std::map<std::string, ControlState> saved_control_states_;
    std::vector<std::string> scenario_scene_names_;
    std::vector<std::string> scenario_animation_names_;
    std::shared_ptr<user_interface::BaseControl> scenario_layer_;
    // Counts the runs of action lists; a run started inside an action takes over.
    uint64_t run_generation_ = 0;
};

} // namespace cells_game
} // namespace kx
