// Links: kx_base_game
// Sources: src/cells_game/city_screen/CityScenarioCommands.cpp src/cells_game/city_screen/CityScenarioChecks.cpp src/cells_game/city_model/BuildingDescription.cpp src/cells_game/city_model/BuildingLevelCost.cpp src/cells_game/city_model/City.cpp src/cells_game/city_model/CityMap.cpp src/cells_game/city_model/CityMapResourceContext.cpp src/cells_game/city_model/Road.cpp src/cells_game/city_model/RoadConnectionPoint.cpp src/cells_game/city_model/city_errors.cpp src/cells_game/city_model/city_resources.cpp src/cells_game/city_screen/CityBuildRules.cpp src/cells_game/city_screen/CityScenarioChecks.cpp
// A scenario document's actions through the XML reader into the city's
// command table, each element in document order, with a screen side that
// checks what reaches it: finite scrolls, exclusive cells on the grid.
#include "support/fuzz_support.h"

#include "cells_game/city_screen/CityScenarioCommands.h"
#include "kx/xml_parser/XMLFile.h"

#include <cmath>
#include <functional>

namespace {

using namespace kx::cells_game;

// Stands in for the city screen while a document's commands run. Most calls are accepted and
// dropped; a few check their arguments, and the queries give fixed answers or ones computed from
// their arguments. It has no fields, so no command changes what a later one is told, and the same
// input takes the same path each time.
class CheckingHandler : public CityCommandHandler {
public:
    void set_manual_scroll_disabled(bool) override {}
    void scroll_city(const kx::mathematics::Vector2f& c, float time) override {
        KX_FUZZ_CHECK(std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(time));
    }
    void frame_city(CityView, float time) override { KX_FUZZ_CHECK(std::isfinite(time)); }
    void set_play_face(const std::string&) override {}
    void play_current_level() override {}
    void disable_prototype_groups() override {}
    void enable_prototype_groups(const std::optional<std::string>&) override {}
    void disable_groups() override {}
    void enable_groups(const std::optional<std::string>&) override {}
    void set_play_blocked(bool) override {}
    void set_context_menu_held_open(bool) override {}
    void show_hero(bool) override {}
    void unlock_collection(const std::string&) override {}
    void gift_collection(const std::string&) override {}
    void gift_bonuses(const std::vector<std::string>&) override {}
    void show_character(const std::string&, bool, std::optional<float>, std::optional<float>) override {}
    void show_progress(bool) override {}
    bool check_available_buildings() override { return true; }
    bool check_resources() override { return false; }
    // Echoes the argument, so the caller can meet both answers, depending on what it passes.
    bool check_minigame(bool need_sync) override { return need_sync; }
    void queue_minigame_offer(const std::string&, int32_t, int32_t, const std::string&) override {}
    int32_t current_chapter() const override { return 1; }
    void queue_chapter_out_effect(int32_t) override {}
    void queue_complete_game() override {}
    // The exact comparison holds because 1.0f is represented exactly; a command that queues the
    // next step with another delay stops the run here.
    void queue_next_step(float delay) override { KX_FUZZ_CHECK(delay == 1.0f); }
    // Depends on the length of the name, so documents can reach both outcomes: "house" (5) is due
    // a prize, "mill" (4) is not.
    bool architect_prize_due(const std::string& building, int32_t) const override { return building.size() % 2 == 1; }
    void add_architect_prize(int32_t, const std::string&) override {}
    void queue_architect_dialog(const std::string&, const std::vector<ArchitectPrize>&) override {}
    // The grid is 60 by 60, with valid coordinates from 0 to 59.
    bool cell_in_grid(int32_t x, int32_t y) const override { return x >= 0 && y >= 0 && x < 60 && y < 60; }
    void set_exclusive_cell(int32_t x, int32_t y) override {
        // Besides cells on the grid, only the pair (-1, -1) passes; a half-set pair such as (-1,
        // 5) fails.
        KX_FUZZ_CHECK((x == -1 && y == -1) || cell_in_grid(x, y));
    }
    void set_allowed_building(const std::string&) override {}
    void hide_build_menu() override {}
    bool has_building(const std::string& name) const override { return name == "house"; }
    void queue_skip_phase() override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto stream = kx_fuzz::stream_of(data, size);
    kx::xml_parser::XMLFile document;
    document.load(*stream);
    if (document.read_failed() || !document.root()) return 0;
    CheckingHandler handler;
    // A std::function, because the lambda calls itself through the captured name. Each element
    // runs before its children, which gives document order.
    std::function<void(const kx::xml_parser::XMLNode&, int)> walk = [&](const kx::xml_parser::XMLNode& element,
                                                                         int depth) {
        run_city_command(element, handler);
        // Bounds the recursion and so the stack used by deeply nested input. The root is depth 0;
        // elements at depth 64 still run, but their children are not visited.
        if (depth < 64) {
            for (const auto& child : element.children()) walk(*child, depth + 1);
        }
    };
    walk(*document.root(), 0);
    return 0;
}
