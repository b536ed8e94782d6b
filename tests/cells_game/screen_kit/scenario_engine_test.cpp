/*
 * Runs scenarios written as short XML strings through a screen and compares what happened, line by
 * line, with an expected trace. A table row is a script: run() splits a step at its colons, then
 * acts on the screen or appends an answer to the trace, while the game run and the screen of the
 * fixture append their own lines for saves, hooks and sounds. The order of the whole list is thus
 * part of what is tested. prepare_screen() has to come before the steps, as it builds the game,
 * the screen and the controls they use. The later tests cover locking, type ids, absent resources
 * and lifetime.
 */
#include "support/ScenarioFixture.h"

#include "cells_game/screen_kit/BaseScreenWithScenario.h"
#include "cells_game/screen_kit/RichTextControl.h"
#include "cells_game/screen_kit/ScenarioDialogControl.h"
#include "cells_game/screen_kit/layered_buttons.h"
#include "kx/base_game/BaseScreenControl.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/MaskedControl.h"

#include <gtest/gtest.h>

#include <sstream>
#include <thread>

namespace kx {
namespace cells_game {
namespace {

using test_support::Layer;

// "store:s:b" gives {"store", "s", "b"}. An empty text gives no parts at all, and a separator at
// the very end adds no empty last part, so a step has to spell out the arguments its verb reads.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, separator)) parts.push_back(part);
    return parts;
}

// The comma depends on the text so far being non-empty, so an empty list gives "" and a line such
// as "events=" means that nothing is awaited.
std::string join(const std::vector<std::string>& parts) {
    std::string out;
    for (const auto& part : parts) out += (out.empty() ? "" : ",") + part;
    return out;
}

// The two halves are independent: "shown/off" is a control still in view that no longer takes
// input, the state in which a hiding animation leaves it until it ends.
std::string flags(bool visible, bool enabled) {
    return std::string(visible ? "shown" : "hidden") + "/" + (enabled ? "on" : "off");
}

// One row: the scenarios of "scenario.xml", a script and the trace it gives.
struct ScenarioCase {
    // Printed when the traces differ; it is the one thing in the failure message that tells which
    // row of the table went wrong.
    const char* title;
    // Holds just the scenario elements; make_screen() adds the root around them, so one row can
    // define several scenarios, like s and u.
    const char* scenarios;
    // Steps for run(), in order. Queries start with "?" and change nothing on the screen, so one
    // can be put between two actions to see a state in passing.
    std::vector<std::string> script;
    // Compared as a whole: an extra save or a hook in another place fails the row just as a wrong
    // answer to a query does.
    std::vector<std::string> trace;
};

class ScenarioEngine : public test_support::ScenarioFixture {
protected:
    // The base goes first, as it sets up the resource manager and its contexts; the scenes and the
    // animation added here are then read through those contexts.
    void SetUp() override {
        ScenarioFixture::SetUp();
        // A scene for "psd_resource" and an animation over it for "swf_resource".
        data_scene("arrows", 200, 100, {{"arrow", 10, 10, 20, 20}, {"glow", 50, 10, 20, 20}});
        // The markers lie at 1 and 2, which are the times the resources row expects: the play to
        // "middle" stops at arrows_anim=1 although the update is far longer, and the following
        // play reaches arrows_anim=2.
        memory->put(resource_manager::Animation, "arrows_anim",
                    test_support::fade_animation_bytes("arrow", {{0.0f, 0.0f}, {1.0f, 1.0f}, {2.0f, 0.5f}},
                                                       {{"middle", 1.0f}, {"default_end", 2.0f}}));
        // "menu" has a " -p" layer and "map" has none, so the rows can show both behaviours: menu
        // can be hidden, while map stays shown and just loses its enabling.
        data_scene("hud", 300, 100, {{"menu -p", 0, 0, 80, 30}, {"menu -n", 0, 0, 80, 30}, {"map -n", 100, 0, 80, 30}});
    }

    // Gives a scenario the targets it can name: layers "hud" and controls "bonus" and "holder".
    // They are built anew for each call because they belong to the screen that make_screen() has
    // just replaced.
    void prepare_screen(const std::string& scenarios) {
        make_screen(scenarios);
        hud = std::make_shared<base_game::LayeredControls>(nullptr, screen.get(),
                                                           base_game::get_ui_scene_description("hud"));
        setup_button(*hud, "menu", nullptr);
        setup_button(*hud, "map", nullptr);
        screen->register_scenario_layers("hud", hud);
        bonus = std::make_shared<base_game::AnimatedControl>(nullptr, "bonus");
        screen->add_child(bonus);
        screen->add_scenario_control("bonus", bonus);
        holder = std::make_shared<base_game::AnimatedControl>(nullptr, "holder");
        screen->add_child(holder);
        screen->add_scenario_control("holder", holder);
        // Building the screen may itself write lines, such as missing resources; clearing last
        // makes the trace start with the first step of the script.
        trace.clear();
    }

    // Verbs without "?" act and add no line themselves; what they cause is written by the hooks.
    // The "run" verb is a single update of 10, longer than the animations in the test data (the
    // longest ends at 2), so one step finishes a play. Arguments are not checked here: a step that
    // leaves one out would read past the end of p.
    void run(const std::string& step) {
        const std::vector<std::string> p = split(step, ':');
        const std::string& verb = p[0];
        // The second argument is what separates "start" from "restart". With phase b stored, false
        // runs default and then goes on at b, while true runs default and begins again at a, which
        // also overwrites the stored phase.
        if (verb == "start") screen->start_scenario(p[1], false);
        else if (verb == "restart") screen->start_scenario(p[1], true);
        else if (verb == "store") game->set_scenario_phase("test_screen", p[1], p[2]);
        else if (verb == "fire") screen->fire_event(p[1]);
        else if (verb == "next") screen->next_step();
        else if (verb == "skip") screen->skip_phase();
        else if (verb == "end") screen->end_scenario();
        else if (verb == "saving_off") base_game::ProfilesManagerProvider::instance()->manager()->set_save_enabled(false);
        else if (verb == "run") screen->update(10.0f);
        else if (verb == "screen_button") {
            // One word sets both visibility and enabling. While a scenario forces the button, this
            // wish has no visible effect; in the menu row it shows up as "menu=shown/on" after the
            // end and one more update.
            screen->set_button_state("hud", p[1], p[2] == "shown", p[2] == "shown", false, false);
        } else if (verb == "click") {
            click(p[1], p[2]);
        } else if (verb == "?phase") {
            // The scenario is tested first, so the phase is not asked for when nothing runs.
            // "none" therefore has two causes: no scenario, or one with only a default part, where
            // "?running" still answers yes.
            trace.push_back("phase=" + (screen->scenario() && screen->current_phase() ? screen->current_phase()->name()
                                                                                    : std::string("none")));
        } else if (verb == "?events") {
            trace.push_back("events=" + join(screen->awaited_events()));
        } else if (verb == "?dialogs") {
            // Two different counts are put in one line. A hidden dialog leaves dialogs() at once
            // but stays a child of the layer until its animation is over, hence "dialogs= on
            // screen 1" before an update and "dialogs= on screen 0" after it.
            std::vector<std::string> names;
            for (const auto& entry : screen->dialogs()) names.push_back(entry.first);
            trace.push_back("dialogs=" + join(names) + " on screen " +
                            std::to_string(screen->scenario_layer()->children().size()));
        } else if (verb == "?button") {
            // Looks in the hud alone; the buttons of a dialog have their own query. A hide shows
            // up in two stages, "menu=shown/off" right after the action and "menu=hidden/off"
            // after an update.
            trace.push_back(p[1] + "=" + flags(is_button_visible(*hud, p[1]), is_button_enabled(*hud, p[1])));
        } else if (verb == "?control") {
            // The result is used without a null test, so the name must be one that
            // prepare_screen() registered. A scenario action may name an unknown control, as
            // "missing" does in the table, but this query may not.
            const auto control = screen->find_scenario_control(p[1]);
            trace.push_back(p[1] + "=" + flags(control->is_visible(), control->is_enabled()));
        } else if (verb == "?buttons") {
            // The dialog's buttons that are shown.
            const auto dialog = screen->dialogs().at(p[1]);
            // Filled in the fixed order of the loop below, not in that of the scene, which is why
            // a row expects "close,play,skip".
            std::vector<std::string> shown;
            for (const char* b : {"close", "next", "play", "skip"})
                if (is_button_visible(*dialog->panel_layers(), b)) shown.push_back(b);
            trace.push_back(p[1] + " buttons=" + join(shown));
        } else if (verb == "?stored") {
            // An empty answer means no phase was recorded, as "stored=" shows for a scenario that
            // does not exist.
            trace.push_back("stored=" + game->scenario_phase("test_screen", p[1]));
        } else if (verb == "?saving") {
            trace.push_back(std::string("saving=") + (saving() ? "on" : "off"));
        } else if (verb == "?running") {
            trace.push_back(std::string("running=") + (screen->scenario() ? "yes" : "no"));
        } else if (verb == "?layers") {
            const auto layers = screen->find_scenario_layers(p[1]);
            trace.push_back(p[1] + (layers ? "=loaded" : "=none"));
        } else if (verb == "?animation") {
            // A null instance means that no such animation is loaded: the row gets "none" after
            // the end, when the resources of the scenario have gone too.
            const auto instance = screen->running_animation(p[1]);
            // A stream prints a float in its short form, so a time reads "0", "1" or "2";
            // std::to_string would give "1.000000" and the rows would have to carry the zeros.
            std::ostringstream text;
            if (instance) text << p[1] << "=" << instance->time;
            else text << p[1] << "=none";
            trace.push_back(text.str());
        } else {
            // FAIL() returns from run() only. The loop of the test goes on with the next step, so
            // a misspelt verb usually brings a trace mismatch as well.
            FAIL() << "unknown step " << step;
        }
    }

    // A click reaches a button only when the dialog, its panel and the button take it.
    void click(const std::string& dialog_name, const std::string& button) {
        const auto found = screen->dialogs().find(dialog_name);
        // A dialog that was hidden is no longer in the map, even while it fades on screen. The
        // second "click:d:close" of the story row ends here.
        if (found == screen->dialogs().end()) {
            trace.push_back("click " + button + " refused");
            return;
        }
        // Copying the pointer matters: the click below can make the scenario hide the dialog and
        // take its entry out of the map, which would leave "found" invalid and could drop the last
        // owner in the middle of the call.
        const std::shared_ptr<ScenarioDialogControl> dialog = found->second;
        const auto layer = dialog->panel_layers()->find(button + " -n");
        // The visibility test comes before the layer is asked, and a refusal is written to the
        // trace instead of failing, so that a row can expect it.
        if (!dialog->is_enabled() || !is_button_visible(*dialog->panel_layers(), button) || !layer->is_enabled()) {
            trace.push_back("click " + button + " refused");
            return;
        }
        // No line is added for an accepted click. It shows through its effects: the button sound
        // first, then whatever the scenario does next, such as "action:t" after close.
        layer->click();
    }

    // These three share ownership with the screen, so a test can still inspect a control after a
    // step, and has to reset them itself when it wants to see them destroyed.
    std::shared_ptr<base_game::LayeredControls> hud;
    std::shared_ptr<base_game::AnimatedControl> bonus;
    std::shared_ptr<base_game::AnimatedControl> holder;
};

// In the first row default runs x before a phase is stored. Starting a, b and c then saves once
// each, with y and z in between, and running out of phases saves a fourth time before "end"; hence
// save, y, save, z, save, save, end. The skip row shows another path: phase a is left, b is passed
// over because it is skipable and its t never runs, and c starts with a save and u. An action that
// suspends holds the list after itself, so "next" continues with the element behind it.
const ScenarioCase kCases[] = {
    {"Fresh start runs default, then stores and saves each phase; the last one saves with saving left on",
     "<s><default><x/></default><phases><a><y/></a><b><z/></b><c/></phases></s>",
     {"saving_off", "?saving", "start:s", "?stored:s", "?running", "?saving"},
     {"saving=off", "start", "action:x", "save", "action:y", "save", "action:z", "save", "save", "end", "stored=c",
      "running=no", "saving=on"}},
    {"A stored phase resumes after default; restart starts at the first phase",
     "<s><default><x/></default><phases><a><wait_for_events/></a><b><y/><wait_for_events/></b></phases></s>",
     {"store:s:b", "start:s", "?phase", "end", "restart:s", "?phase", "?stored:s"},
     {"start", "action:x", "save", "action:y", "phase=b", "end", "start", "action:x", "save", "phase=a", "stored=a"}},
    {"A stored phase that no longer exists starts at the first",
     "<s><phases><a><wait_for_events/></a><b/></phases></s>",
     {"store:s:gone", "start:s", "?phase"},
     {"start", "save", "phase=a"}},
    {"Events in either order resume the list; a repeat or a stranger counts for nothing",
     "<s><phases><a><add_event name='x'/><add_event name='y'/><wait_for_events/><t/>"
     "<wait_for_events/></a></phases></s>",
     {"start:s", "?events", "fire:x", "fire:x", "fire:q", "?events", "fire:y", "?events"},
     {"start", "save", "events=x,y", "events=y", "action:t", "events="}},
    {"Awaited events go with their scenario: an end or a new start drops them",
     "<s><phases><a><add_event name='x'/><wait_for_events/><t/></a></phases></s>"
     "<u><phases><a><wait_for_events/><v/></a></phases></u>",
     {"start:s", "end", "?events", "start:s", "start:u", "?events", "fire:x", "?running"},
     {"start", "save", "end", "events=", "start", "save", "start", "save", "events=", "running=yes"}},
    {"A new start takes away the pages an earlier scenario left up",
     "<s><phases><a><show_dialog name='d' need_close='true'/></a></phases></s>"
     "<u><phases><a><wait_for_events/></a></phases></u>",
     {"start:s", "?dialogs", "start:u", "?dialogs"},
     {"start", "save", "dialogs=d on screen 1", "start", "save", "dialogs= on screen 0"}},
    {"Waiting without awaited events holds until next_step",
     "<s><phases><a><wait_for_events/><t/></a></phases></s>",
     {"start:s", "fire:t", "?running", "next"},
     {"start", "save", "running=yes", "action:t", "save", "end"}},
    {"A suspending action stops the list after itself",
     "<s><phases><a><t suspend='true'/><u/></a></phases></s>",
     {"start:s", "next"},
     {"start", "save", "action:t", "action:u", "save", "end"}},
    {"An unknown action answering false waits; the hook decides",
     "<s><phases><a><t answer='false'/><u answer='false' suspend='false'/><v/></a></phases></s>",
     {"start:s", "next", "next"},
     {"start", "save", "action:t", "action:u", "action:v", "save", "end"}},
    {"Male and female events follow the hero",
     "<s><phases><a><add_male_event name='m'/><add_female_event name='f'/><wait_for_events/></a></phases></s>",
     {"start:s", "?events"},
     {"start", "save", "events=m"}},
    {"A missing scenario ends at once: no phase stored, nothing saved",
     "<s/>",
     {"start:nothing", "?stored:nothing", "?running"},
     {"start", "end", "stored=", "running=no"}},
    {"A scenario without phases keeps running after default",
     "<s><default><x/></default></s>",
     {"start:s", "?running", "?phase"},
     {"start", "action:x", "running=yes", "phase=none"}},
    {"A story dialog with need_close waits for close; close goes on, the dialog hides",
     "<s><phases><a><show_dialog name='d' need_close='true'><p resource='hello'/></show_dialog><t/>"
     "<hide_dialog name='d'/><wait_for_events/></a></phases></s>",
     {"start:s", "?buttons:d", "?dialogs", "click:d:close", "?dialogs", "click:d:close", "run", "?dialogs"},
     {"start", "save", "d buttons=close,skip", "dialogs=d on screen 1", "sound:sfx/sfx_button.wav", "action:t",
      "dialogs= on screen 1",
      "click close refused", "dialogs= on screen 0"}},
    {"A dialog without a button press lets the list go on",
     "<s><phases><a><show_dialog name='d'/><t/><wait_for_events/></a></phases></s>",
     {"start:s", "?dialogs"},
     {"start", "save", "action:t", "dialogs=d on screen 1"}},
    {"Skip hides the dialogs, drops the events and starts the next phase that is not skipable",
     "<s><phases><a><add_event name='x'/><show_dialog name='d' need_close='true'/></a>"
     "<b skipable='true'><t/></b><c skipable='false'><u/><wait_for_events/></c></phases></s>",
     {"start:s", "click:d:skip", "?events", "?phase", "?dialogs", "run", "?dialogs"},
     {"start", "save", "sound:sfx/sfx_button.wav", "save", "action:u", "events=", "phase=c", "dialogs= on screen 1",
      "dialogs= on screen 0"}},
    {"Skipping the last phases ends the scenario and saves with saving on",
     "<s><phases><a><show_dialog name='d' need_close='true'/></a><b skipable='true'><t/></b></phases></s>",
     {"start:s", "click:d:skip", "?running", "?saving", "?dialogs"},
     {"start", "save", "sound:sfx/sfx_button.wav", "save", "end", "running=no", "saving=on",
      "dialogs= on screen 0"}},
    {"A tutorial dialog shows next, or close without skip when it is the last; need_play adds play",
     "<s><phases><a>"
     "<show_dialog name='n' tutorial='true' need_close='true'/>"
     "<show_dialog name='l' tutorial='true' need_close='true' is_last='true'/>"
     "<show_dialog name='p' need_close='true' need_play='true'/>"
     "<show_dialog name='m' need_close='true'><p/><p/><p/></show_dialog>"
     "</a></phases></s>",
     {"start:s", "?buttons:n", "next", "?buttons:l", "next", "?buttons:p", "click:p:play", "?buttons:m"},
     {"start", "save", "n buttons=next,skip", "l buttons=close", "p buttons=close,play,skip",
      "sound:sfx/sfx_button.wav", "m buttons=skip"}},
    {"A button forced by the scenario ignores the screen's wish until the end, which then applies",
     "<s><phases><a><set_button_state layers='hud' name='menu' visible='false'/>"
     "<wait_for_events/></a></phases></s>",
     {"start:s", "?button:menu", "run", "?button:menu", "screen_button:menu:shown", "run", "?button:menu", "end",
      "run", "?button:menu", "screen_button:menu:hidden", "run", "?button:menu"},
     {"start", "save", "menu=shown/off", "menu=hidden/off", "menu=hidden/off", "end", "menu=shown/on",
      "menu=hidden/off"}},
    {"Forced states are saved once and restored at the end; a button without a panel only changes enabling",
     "<s><phases><a><set_button_state layers='hud' name='map' visible='false' forced='true'/>"
     "<set_button_state layers='hud' name='map' visible='true' enabled='false'/>"
     "<set_button_state layers='nowhere' name='map' visible='false'/>"
     "<wait_for_events/></a></phases></s>",
     {"start:s", "?button:map", "end", "?button:map"},
     {"start", "save", "map=shown/off", "end", "map=shown/on"}},
    {"Scenario controls: forced hides at once, animated hides at the end of the play; the end restores",
     "<s><phases><a><set_control_state name='bonus' visible='false' forced='true'/>"
     "<set_control_state name='holder' visible='false'/><set_control_state name='missing' visible='false'/>"
     "<wait_for_events/></a></phases></s>",
     {"start:s", "?control:bonus", "?control:holder", "run", "?control:holder", "end", "?control:holder",
      "?control:bonus", "run", "?control:bonus"},
     {"start", "save", "bonus=hidden/off", "holder=shown/off", "holder=hidden/off", "end", "holder=shown/on",
      "bonus=shown/on", "bonus=shown/on"}},
    {"Resources: scenes and animations load, an animation action plays to its marker and calls next_step",
     "<s><resources><psd_resource name='arrows'/><psd_resource name=''/><psd_resource name='no_scene'/>"
     "<swf_resource name='arrows_anim' layers='arrows'/><swf_resource name='no_anim' layers='arrows'/>"
     "<swf_resource name='arrows_anim' layers='nowhere'/><other/></resources>"
     "<phases><a><animation name='arrows_anim' to_marker='middle' on_end='next_step' suspend='true'/><t/>"
     "<animation name='no_anim'/><animation name='arrows_anim' from_marker='no_marker' to_marker='none'/>"
     "<wait_for_events/></a></phases></s>",
     {"?layers:arrows", "start:s", "?layers:arrows", "?animation:arrows_anim", "run", "?animation:arrows_anim",
      "run", "?animation:arrows_anim", "end", "?layers:arrows", "?animation:arrows_anim"},
     {"arrows=none", "start", "missing:no_scene", "missing:no_anim", "save", "arrows=loaded", "arrows_anim=0",
      "action:t", "arrows_anim=1", "arrows_anim=2", "end", "arrows=none", "arrows_anim=none"}},
    {"A sound action plays its sound; an empty one looks nothing up",
     "<s><phases><a><sound resource='sfx/ping.wav'/><sound/></a></phases></s>",
     {"start:s"},
     {"start", "save", "sound:sfx/ping.wav", "save", "end"}},
};

// Rows run in one test and one fixture, so whatever a row needs to be fresh must be replaced by
// prepare_screen(). The memory resources stay in place from row to row.
TEST_F(ScenarioEngine, ScriptsGiveTheirTraces) {
    for (const ScenarioCase& c : kCases) {
        prepare_screen(c.scenarios);
        for (const std::string& step : c.script) run(step);
        // EXPECT rather than ASSERT, so that one failing row does not keep the rest from running.
        EXPECT_EQ(trace, c.trace) << c.title;
        // Ends a scenario that the row left waiting. It comes after the comparison, since its
        // "end" line would otherwise be added to the trace under test.
        screen->end_scenario();
    }
}

TEST_F(ScenarioEngine, APhaseStartRecordsAndSavesUnderTheSaveLock) {
    prepare_screen("<s><phases><a><wait_for_events/></a></phases></s>");
    std::vector<std::string> seen;
    // Set after prepare_screen(), because that call makes a new game and a hook on the old one
    // would be lost. The hook runs inside the save, at the moment the lock is to be seen.
    game->on_save = [&] {
        // Another thread (a window close saving) must wait for the phase start.
        std::thread other([&] {
            // The attempt must come from another thread: the mutex is recursive, so the thread
            // that holds it would succeed in locking it again. try_lock() also avoids a deadlock,
            // which a plain lock() would cause with the join below.
            auto& mutex = base_game::ProfilesManagerProvider::save_mutex();
            const bool taken = mutex.try_lock();
            if (taken) mutex.unlock();
            seen.push_back(taken ? "lock free" : "lock held");
        });
        // The join finishes the other thread's push_back before this thread writes to the same
        // vector, so "seen" needs no lock of its own and its order is fixed.
        other.join();
        // Read during the save, this proves that the phase is recorded before the profile is
        // written; the other way round the saved profile would lag one phase behind.
        seen.push_back("stored=" + game->scenario_phase("test_screen", "s"));
    };
    screen->start_scenario("s", false);
    EXPECT_EQ(seen, (std::vector<std::string>{"lock held", "stored=a"}));
    // While a phase waits, saving is off. Other saves then cannot record a state from the middle
    // of a phase.
    EXPECT_FALSE(saving());
    // The save that the window's close makes takes the same lock.
    seen.clear();
    // The phase start left saving off, as checked above, so it is turned on again before the
    // profile is saved directly.
    base_game::ProfilesManagerProvider::instance()->manager()->set_save_enabled(true);
    base_game::ProfilesManagerProvider::instance()->save();
    EXPECT_EQ(seen, (std::vector<std::string>{"lock held", "stored=a"}));
}

// The run is 1280 x 800 on purpose: a level screen that took its size from the run would not give
// 1024 x 768.
TEST_F(ScenarioEngine, LevelScreensHaveTheDesignSizeAndTheirOwnTypeId) {
    // Declared before the screens and controls, which get a raw pointer to it, so that it is
    // destroyed after them.
    auto wide = std::make_shared<test_support::FakeGameRun>();
    wide->size = mathematics::Vector2f(1280, 800);
    BaseGameLevelScreen level("level", wide.get());
    EXPECT_EQ(level.size(), mathematics::Vector2f(1024, 768));
    EXPECT_FALSE(level.level_completed);
    EXPECT_EQ(level.game_flow(), wide.get());
    EXPECT_NE(level.type_id(), base_game::BaseScreenControl::s_type_id);
    EXPECT_EQ(level.type_id(), BaseGameLevelScreen::s_type_id);

    // The remaining three classes report the type id of their base, so code that compares ids
    // treats them as that base; only the level screen above has one of its own.
    BaseScreenWithScenario plain("shop", wide.get());
    EXPECT_EQ(plain.type_id(), base_game::BaseScreenControl::s_type_id);
    ScenarioDialogControl dialog("d", wide.get());
    EXPECT_EQ(dialog.type_id(), base_game::AnimatedControl::s_type_id);
    RichTextControl page("p", wide.get());
    EXPECT_EQ(page.type_id(), base_game::AnimatedControl::s_type_id);
}

TEST_F(ScenarioEngine, WithoutAScenarioLayerOrPanelAnimationDialogsComeAndGoAtOnce) {
    make_screen("<s><phases><a><show_dialog name='d'/><t/><wait_for_events/><hide_dialog name='d'/>"
                "<wait_for_events/></a></phases></s>");
    // Built by hand, without the create_scenario_layer() call that make_screen() does for the
    // fixture's screen. With no layer to hold it the dialog is dropped, and the list still goes on
    // to t.
    auto bare = std::make_shared<test_support::TracingScreen>(game.get(), &trace);
    trace.clear();
    bare->start_scenario("s", false);
    EXPECT_TRUE(bare->dialogs().empty());
    EXPECT_EQ(trace, (std::vector<std::string>{"start", "save", "action:t"}));

    // Both steps are needed: the first takes the bytes away, the second drops a copy the manager
    // may already have loaded for an earlier dialog.
    memory->remove(resource_manager::Animation, "panel");
    manager_->unload(resource_manager::ResourceId("panel", resource_manager::Animation, 0));
    screen->start_scenario("s", false);
    ASSERT_EQ(screen->scenario_layer()->children().size(), 1u);
    EXPECT_EQ(screen->dialogs().at("d")->animation_instance, nullptr);
    // Continues behind the wait with hide_dialog. No update follows, so the empty layer proves
    // that the dialog left without waiting for an animation.
    screen->next_step();
    EXPECT_TRUE(screen->scenario_layer()->children().empty());
    EXPECT_TRUE(screen->dialogs().empty());
}

TEST_F(ScenarioEngine, AControlWithoutTheButtonAnimationChangesAtOnce) {
    // Has to come before prepare_screen(), which creates the controls that would pick the
    // animation up.
    memory->remove(resource_manager::Animation, "button");
    prepare_screen("<s><phases><a><set_control_state name='bonus' visible='false'/><wait_for_events/></a></phases></s>");
    EXPECT_EQ(screen->find_scenario_control("bonus"), bonus);
    // The instance exists but holds no animation, a state different from a null instance; code
    // that plays it has to test the inner pointer.
    ASSERT_TRUE(bonus->animation_instance);
    EXPECT_FALSE(bonus->animation_instance->animation);
    screen->start_scenario("s", false);
    // Checked with no update in between. With the animation present the same action gives
    // "shown/off" first, as holder does in the table.
    EXPECT_FALSE(bonus->is_visible());
    EXPECT_FALSE(bonus->is_enabled());
    screen->end_scenario();
    EXPECT_TRUE(bonus->is_visible());
    EXPECT_TRUE(bonus->is_enabled());
}

TEST_F(ScenarioEngine, ScreensGoAwayWithTheirScenarioRunning) {
    // Leaves as much as possible alive at once: a scene placed under holder, a loaded animation
    // with a callback into the scenario, an open dialog and a control whose state must be
    // restored.
    prepare_screen("<s><resources><psd_resource name='arrows' parent='holder'/>"
                   "<swf_resource name='arrows_anim' layers='arrows'/></resources>"
                   "<phases><a><show_dialog name='d' need_close='true'/>"
                   "<set_control_state name='bonus' visible='false'/>"
                   "<animation name='arrows_anim' on_end='next_step'/></a></phases></s>");
    screen->start_scenario("s", false);
    // Weak pointers watch without owning. If the screen, a dialog or a callback held a strong
    // pointer back to its owner, the cycle would keep them from expiring.
    std::weak_ptr<test_support::TracingScreen> weak_screen = screen;
    std::weak_ptr<ScenarioDialogControl> weak_dialog = screen->dialogs().at("d");
    std::weak_ptr<base_game::AnimatedControl> weak_bonus = bonus;
    screen.reset();
    // The fixture's own references have to go as well, otherwise bonus would stay alive whatever
    // the screen does.
    bonus.reset();
    holder.reset();
    hud.reset();
    EXPECT_TRUE(weak_screen.expired());
    EXPECT_TRUE(weak_dialog.expired());
    EXPECT_TRUE(weak_bonus.expired());
}

} // namespace
} // namespace cells_game
} // namespace kx
