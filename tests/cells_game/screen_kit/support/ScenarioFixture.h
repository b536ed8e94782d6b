/*
 * Builds the world the scenario tests run in: a game run and a screen that write what happens to
 * them into one shared trace, and a fixture that feeds them scenes, animations and texts from
 * memory. SetUp() prepares the resources once per test, and make_screen() then creates a game, a
 * profile and a screen around the given scenarios, as often as the test needs. The game and the
 * screen keep a raw pointer to the trace, so it has to outlive them. Resources that cannot be
 * found go to a reporter, which is also how a played sound becomes a line in the trace.
 */
#pragma once

#include "../../player/support/FakeGameRun.h"
#include "../../player/support/FlowFixture.h"
#include "SceneData.h"

#include "cells_game/screen_kit/BaseGameLevelScreen.h"
#include "cells_game/player/Hero.h"
#include "kx/base_game/Dictionary.h"
#include "kx/base_game/GameDataHandler.h"
#include "kx/base_game/Profile.h"
#include "kx/base_game/ProfilesManager.h"
#include "kx/base_game/ProfilesManagerProvider.h"
#include "kx/xml_parser/XMLFileResourceContext.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace kx {
namespace test_support {

// A run that writes "save" into the trace whenever the profile is written,
// and keeps the profile valid and open to saving as the game-flow screen does.
class TracingGameRun : public FakeGameRun, public base_game::GameDataHandler {
public:
    // The hero is a default one; it is what decides that a scenario with a male and a female event
    // awaits the male one.
    TracingGameRun(std::vector<std::string>* trace)
        : FakeGameRun(nullptr, std::make_shared<cells_game::Hero>()), trace_(trace) {}
    // Called while the profile is being written, so on_save sees the state and the locks of that
    // moment. The line is added first, and an unset hook is skipped.
    void save_game_data(const std::shared_ptr<xml_parser::XMLNode>&) override {
        trace_->push_back("save");
        if (on_save) on_save();
    }
    void load_game_data(const std::shared_ptr<xml_parser::XMLNode>&) override { allow_saving(); }
    void on_game_data_reset() override { allow_saving(); }
    // The chain tests each pointer before the next is used, so a call without a provider, a
    // manager or a current profile does nothing.
    void on_profile_created(const std::string&) override {
        const auto provider = base_game::ProfilesManagerProvider::instance();
        if (provider && provider->manager() && provider->manager()->current_profile())
            provider->manager()->current_profile()->set_game_data_valid(true);
    }
    std::function<void()> on_save;

private:
    // Takes the lock that saves take, so the switch does not change in the middle of one. The
    // mutex is recursive, hence a thread that already holds it can get here without blocking
    // itself.
    static void allow_saving() {
        std::lock_guard<std::recursive_mutex> lock(base_game::ProfilesManagerProvider::save_mutex());
        const auto provider = base_game::ProfilesManagerProvider::instance();
        if (provider && provider->manager()) provider->manager()->set_save_enabled(true);
    }

    std::vector<std::string>* trace_;
};

// A level screen that writes its scenario hooks into the trace. An unknown
// action answers its attribute "answer" (true by default).
class TracingScreen : public cells_game::BaseGameLevelScreen {
public:
    // "test_screen" is also the key under which phases are stored; the scripts use the same name
    // to set and read them, so the two must change together.
    TracingScreen(cells_game::GameFlow* game, std::vector<std::string>* trace)
        : BaseGameLevelScreen("test_screen", game), trace_(trace) {}
    bool on_scenario_action(const Element& action) override {
        trace_->push_back("action:" + action->name());
        // The answer steers the list: true lets it go on, unless the action has suspend='true',
        // and false makes it wait for next_step, even with suspend='false'.
        return action->attribute_bool("answer", true);
    }
    void on_scenario_start() override { trace_->push_back("start"); }
    void on_scenario_end() override { trace_->push_back("end"); }

private:
    std::vector<std::string>* trace_;
};

// The dialog scenes, their animations and texts in memory, the rest of the
// game data on disk (FlowFixture), a profile to save into, and every missing
// resource but fonts and materials (no device here) written into the trace as "missing:<name>".
class ScenarioFixture : public FlowFixture {
protected:
    // The base comes first, since it provides manager_; the contexts for animations, scenes and
    // localized texts are then replaced by ones that read from memory.
    void SetUp() override {
        FlowFixture::SetUp();
        namespace rm = resource_manager;
        manager_->set_context(rm::Animation, std::make_shared<base_game::AnimationResourceContext>(memory));
        manager_->set_context(rm::UiScene, std::make_shared<base_game::UISceneDescriptionResourceContext>(memory));
        manager_->set_context(rm::LocalizedXml, std::make_shared<xml_parser::XMLFileResourceContext>(memory));
        // Sounds are not loaded here: a sound played shows as "sound:<name>".
        rm::set_missing_resource_reporter([this](const rm::ResourceId& id) {
            // The lambda keeps "this", so it must be removed before the fixture goes, which
            // TearDown() does.
            if (id.type == rm::Sound2D) trace.push_back("sound:" + id.name);
            else if (id.type != rm::TrueTypeFont && id.type != rm::Material) trace.push_back("missing:" + id.name);
        });
        put_dialog_data();
        // The dictionary is global and would carry entries from one test into the next, so it is
        // emptied here and again at the end.
        base_game::global_dictionary().clear();
    }
    void TearDown() override {
        // The screen goes before the game, because it holds a raw pointer to it; the base is torn
        // down last.
        screen.reset();
        game.reset();
        resource_manager::set_missing_resource_reporter(nullptr);
        base_game::global_dictionary().clear();
        FlowFixture::TearDown();
    }

    // Panels of 1024 x 768 with the buttons close, next, play and skip.
    std::vector<Layer> panel_layers() const {
        std::vector<Layer> layers = {{"base", 300, 500, 500, 150}, {"face", 150, 500, 120, 120}, {"name", 150, 630, 140, 30}};
        // The buttons start at 560, 670, 780 and 890, each 100 wide with a gap of 10, so the last
        // ends at 990, inside the 1024 of the panel.
        int32_t x = 560;
        for (const char* button : {"close", "next", "play", "skip"}) {
            const std::string b = button;
            // A button is three layers with one name and the endings -p, -n and -t. The third is
            // inset by 10 on each side, 80 x 20 within 100 x 40.
            layers.push_back({b + " -p", x, 660, 100, 40});
            layers.push_back({b + " -n", x, 660, 100, 40});
            layers.push_back({b + " -t", x + 10, 670, 80, 20});
            x += 110;
        }
        return layers;
    }
    void put_dialog_data() {
        data_scene("scenario_panel", 1024, 768, panel_layers());
        data_scene("tutorial_panel", 1024, 768, panel_layers());
        // The same panel plus a frame beside it, shared by four of the tutorial variants; the
        // others use the plain layers.
        std::vector<Layer> side = panel_layers();
        side.push_back({"frame", 700, 100, 200, 400});
        data_scene("tutorial_panel_side", 1024, 768, side);
        data_scene("tutorial_panel_side_short", 1024, 768, side);
        data_scene("tutorial_panel_small", 1024, 768, side);
        data_scene("tutorial_panel_narrow", 1024, 768, side);
        data_scene("tutorial_panel_short", 1024, 768, panel_layers());
        data_scene("scenario_panel_short", 1024, 768, panel_layers());
        data_scene("pointers", 100, 60, {{"arrow_down", 0, 0, 100, 60, true}, {"arrow_up", 0, 0, 100, 60, true}});
        data_scene("faces_full", 120, 120, {{"granny", 0, 0, 120, 120}});
        // Falls from 1 to 0 in 0.2, while "button_panel" below rises from 0 to 1 in the same time.
        // Removing this entry makes controls change at once.
        memory->put(resource_manager::Animation, "button",
                    fade_animation_bytes("control", {{0.0f, 1.0f}, {0.2f, 0.0f}}, {{"default_end", 0.2f}}));
        memory->put(resource_manager::Animation, "button_panel",
                    fade_animation_bytes("control", {{0.0f, 0.0f}, {0.2f, 1.0f}}, {{"default_end", 0.2f}}));
        memory->put(resource_manager::Animation, "panel",
                    fade_animation_bytes("control", {{0.0f, 0.0f}, {0.25f, 0.5f}, {0.5f, 1.0f}}));
        memory->put(resource_manager::LocalizedXml, "scenario_rtd.xml",
                    "<root>"
                    "<e name='default'><text resource='fallback'/></e>"
                    "<e name='hello'><text size='24'/><text resource='second' y='40' va='b' ha='r' r='1' a='0.5'/></e>"
                    "</root>");
    }
    void data_scene(const std::string& name, uint32_t w, uint32_t h, const std::vector<Layer>& layers) {
        memory->put(resource_manager::UiScene, name, scene_bytes(w, h, layers));
    }

    // A fresh game, profile and screen with "scenario.xml" holding these scenarios.
    void make_screen(const std::string& scenarios) {
        // The old screen is released before the game it points to, and the provider is destroyed
        // so that stored phases do not reach the next row.
        screen.reset();
        game.reset();
        base_game::ProfilesManagerProvider::destroy();
        // The manager may still hold the previous scenario.xml under the same name; without the
        // unload the text written next would not be read.
        manager_->unload(resource_manager::ResourceId("scenario.xml", resource_manager::CommonXml, 0));
        folder_.write("xml/scenario.xml", "<root><scenarios>" + scenarios + "</scenarios></root>");
        game = std::make_shared<TracingGameRun>(&trace);
        const auto provider = base_game::ProfilesManagerProvider::create(game.get());
        // A phase start saves, so there has to be a profile before the screen runs a scenario.
        provider->manager()->add_profile(L"Ann");
        screen = std::make_shared<TracingScreen>(game.get(), &trace);
        // Dialogs are children of this layer; a screen without it keeps none of them.
        screen->create_scenario_layer();
    }

    bool saving() const {
        const auto provider = base_game::ProfilesManagerProvider::instance();
        // Also false when there is no provider, so it can be asked before make_screen().
        return provider && provider->manager()->save_enabled();
    }

    // Shared with the contexts set in SetUp(), so what a test puts in or removes later is seen by
    // loads that follow.
    std::shared_ptr<test_support::MemoryStreamManager> memory = std::make_shared<test_support::MemoryStreamManager>();
    // Declared before the game and the screen and therefore destroyed after them, as they write
    // through a pointer to it.
    std::vector<std::string> trace;
    std::shared_ptr<TracingGameRun> game;
    std::shared_ptr<TracingScreen> screen;
};

} // namespace test_support
} // namespace kx
