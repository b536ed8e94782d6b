/*
 * Answers a screen's questions from plain members and turns its requests into strings, so a test
 * can set the state, drive a screen and then compare the list. Queries such as the hero, scenario
 * phases and window size read what was passed in or set earlier. Requests go through one private
 * helper that appends to the list and changes nothing else, so asking for a level or a reset
 * leaves hero, progress and phases as they were. FakeGameScreen builds on this and replaces the
 * answers that depend on a real screen.
 */
#pragma once

#include "cells_game/player/GameRun.h"
#include "cells_game/player/Hero.h"
#include "cells_game/player/LevelsManager.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kx {
namespace test_support {

// A run without the game-flow screen: the hero, levels and progress in memory,
// scenario phases kept in a list, and every screen change or progression step
// asked for written into `asked` ("map", "minigame:hog 2", ...) in place of
// being done. Screens under test see the run they would see in the game.
class FakeGameRun : public cells_game::GameRun {
public:
    explicit FakeGameRun(user_interface::UserInterfaceContext* context = nullptr,
                         std::shared_ptr<cells_game::Hero> hero = nullptr,
                         std::shared_ptr<cells_game::LevelsManager> levels = nullptr)
        : context_(context), hero_(std::move(hero)), levels_(std::move(levels)) {}

    // What the screens asked of the run, in order.
    std::vector<std::string> asked;
    // The kinds go_to_minigame has a screen for.
    std::vector<std::string> minigame_kinds;
    // Public so that a test can resize the window: window_size() and design_offset() read it at
    // the time of the call.
    mathematics::Vector2f size = design_size();

    user_interface::UserInterfaceContext* interface_context() const override { return context_; }
    std::string scenario_phase(const std::string& context, const std::string& scenario) const override {
        for (const Phase& phase : phases_) {
            if (phase.context == context && phase.scenario == scenario) return phase.phase;
        }
        // A pair that was not set gives an empty string, the same answer as a pair whose phase was
        // set to an empty string.
        return {};
    }
    void set_scenario_phase(const std::string& context, const std::string& scenario,
                            const std::string& phase) override {
        for (Phase& kept : phases_) {
            if (kept.context == context && kept.scenario == scenario) {
                // Overwriting in place keeps one record per context and scenario pair. The lookup
                // stops at the first match, so a second record appended for the same pair would
                // stay hidden behind the old phase.
                kept.phase = phase;
                return;
            }
        }
        phases_.push_back(Phase{context, scenario, phase});
    }
    std::optional<Addressee> addressee() const override {
        // The hero is optional in the constructor, so a run without one has nobody to address.
        // With a hero, sex and name are read at the call, and later changes to the hero show up.
        if (!hero_) return std::nullopt;
        return Addressee{hero_->is_male, hero_->name};
    }
    mathematics::Vector2f design_offset() const override {
        // Half of what the window has beyond 1024 by 768 on each axis. A 1280 by 768 window gives
        // (128, 0), and a smaller one gives negative offsets: 800 by 600 gives (-112, -84).
        return mathematics::Vector2f((size.x - 1024.0f) * 0.5f, (size.y - 768.0f) * 0.5f);
    }

    // Null when the constructor was given no hero; the same goes for the levels below.
    const std::shared_ptr<cells_game::Hero>& hero() const override { return hero_; }
    const std::shared_ptr<cells_game::LevelsManager>& levels_manager() const override { return levels_; }
    cells_game::GameProgress& progress() override { return progress_; }
    const cells_game::GameProgress& progress() const override { return progress_; }

    mathematics::Vector2f window_size() const override { return size; }
    base_game::BaseScreensManager* manager() const override { return nullptr; }
    std::shared_ptr<cells_game::KeptCityScreen> kept_city() const override { return nullptr; }

    void go_to_intro(bool then_city) override { ask(then_city ? "intro then city" : "intro"); }
    void go_to_main_menu() override { ask("main menu"); }
    void show_options() override { ask("options"); }
    void go_to_map() override { ask("map"); }
    void go_to_cabinet() override { ask("cabinet"); }
    void show_artefact_description(uint32_t index, bool design_size) override {
        // Index 3 with the flag set is written as "artefact 3 design size", without it as
        // "artefact 3". Tests compare these strings exactly, spaces included.
        ask("artefact " + std::to_string(index) + (design_size ? " design size" : ""));
    }
    void start_new_game() override { ask("new game"); }
    void continue_game() override { ask("continue"); }
    void go_to_cells_level() override { ask("cells level"); }
    void show_city() override { ask("city"); }
    void return_to_city() override { ask("return to city"); }
    // The request is written down whether or not the kind is in minigame_kinds; that list is
    // consulted by has_minigame_screen() alone.
    void go_to_minigame(const std::string& kind, uint32_t level) override {
        ask("minigame:" + kind + " " + std::to_string(level));
    }
    void go_to_removeem_level() override { ask("removeem"); }
    void go_to_lines_level() override { ask("lines"); }
    void go_to_shop(bool trophies_tab) override { ask(trophies_tab ? "shop trophies" : "shop"); }
    void go_to_quest_level() override { ask("quest"); }
    void go_to_city_preview(const std::shared_ptr<xml_parser::XMLNode>&) override { ask("city preview"); }
    void go_to_hero_preview(const std::shared_ptr<xml_parser::XMLNode>&) override { ask("hero preview"); }
    bool has_minigame_screen(const std::string& kind) const override {
        return std::find(minigame_kinds.begin(), minigame_kinds.end(), kind) != minigame_kinds.end();
    }
    std::shared_ptr<base_game::BaseScreenControl> hiscores_screen(const std::string&, std::function<void()>,
                                                                  const cells_game::HiscoreRows&,
                                                                  int highlight) override {
        // Of the arguments just the highlighted row reaches the list, and the caller gets a null
        // screen. FakeGameScreen calls this version for the record, then builds a real screen
        // itself.
        ask("hiscores " + std::to_string(highlight));
        return nullptr;
    }

    void dispatch_game_phase() override { ask("dispatch phase"); }
    void advance_after_level() override { ask("advance after level"); }
    void add_architect_prize(int32_t level, const std::string& building) override {
        ask("architect prize " + std::to_string(level) + " " + building);
    }
    void reset_game() override { ask("reset game"); }
    void keep_player_choices() override { ask("keep choices"); }
    void write_snapshot_data(xml_parser::XMLNode&) const override {}
    void save_snapshot() override { ask("snapshot"); }

    // The callback is dropped without being called, so whatever a screen does on receiving its
    // capture does not happen here.
    void request_capture(const std::shared_ptr<user_interface::BaseControl>&, CaptureCallback) override {
        ask("capture");
    }
    void set_fullscreen(bool fullscreen) override { ask(fullscreen ? "fullscreen" : "windowed"); }
    void quit() override { ask("quit"); }

private:
    // Records are built by position as context, scenario, phase. All three are strings, so
    // reordering the fields would still compile but mix them up.
    struct Phase {
        std::string context;
        std::string scenario;
        std::string phase;
    };

    void ask(std::string what) { asked.push_back(std::move(what)); }

    // Not owned: it is handed back as given, so it must outlive the run, and it is null by
    // default.
    user_interface::UserInterfaceContext* context_;
    std::shared_ptr<cells_game::Hero> hero_;
    std::shared_ptr<cells_game::LevelsManager> levels_;
    cells_game::GameProgress progress_;
    std::vector<Phase> phases_;
};

} // namespace test_support
} // namespace kx
