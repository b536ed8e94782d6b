#pragma once

#include "cells_game/city_screen/CityScenarioChecks.h"
#include "kx/mathematics/Vector2.h"
#include "kx/xml_parser/XMLNode.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kx {
namespace cells_game {

// The parts of the city a story's page shows: the town the player built, or a
// chapter's festival on the trade roads with as much of the town as fits.
enum class CityView { town, festival };

// What the city scenario's commands do to the city screen; the screen
// implements it. "queue_" operations run later, as delayed actions.
class CityCommandHandler {
public:
    virtual ~CityCommandHandler() = default;

    virtual void set_manual_scroll_disabled(bool disabled) = 0;
    virtual void scroll_city(const mathematics::Vector2f& centre, float time) = 0;
    // Scrolls until the part is in the rows the pages on the screen, and the next one shown, leave free.
    virtual void frame_city(CityView view, float time) = 0;
    virtual void set_play_face(const std::string& face) = 0;
    virtual void play_current_level() = 0;
    virtual void disable_prototype_groups() = 0;
    // Every build-panel item, or only the one of that control name.
    virtual void enable_prototype_groups(const std::optional<std::string>& only) = 0;
    virtual void disable_groups() = 0;
    // Every group tab, or only the tab of that group.
    virtual void enable_groups(const std::optional<std::string>& only) = 0;
    virtual void set_play_blocked(bool blocked) = 0;
    virtual void set_context_menu_held_open(bool held) = 0;
    virtual void show_hero(bool forward) = 0;
    virtual void unlock_collection(const std::string& collection) = 0;
    virtual void gift_collection(const std::string& collection) = 0;
    virtual void gift_bonuses(const std::vector<std::string>& bonuses) = 0;
    // Without x or y the character keeps that coordinate.
    virtual void show_character(const std::string& name, bool show, std::optional<float> x,
                                std::optional<float> y) = 0;
    virtual void show_progress(bool visible) = 0;
    virtual bool check_available_buildings() = 0;
    virtual bool check_resources() = 0;
    virtual bool check_minigame(bool need_sync) = 0;
    virtual void queue_minigame_offer(const std::string& name, int32_t step, int32_t level,
                                      const std::string& face) = 0;
    virtual int32_t current_chapter() const = 0;
    virtual void queue_chapter_out_effect(int32_t chapter) = 0;
    virtual void queue_complete_game() = 0;
    virtual void queue_next_step(float delay) = 0;
    virtual bool architect_prize_due(const std::string& building, int32_t level) const = 0;
    virtual void add_architect_prize(int32_t level, const std::string& building) = 0;
    virtual void queue_architect_dialog(const std::string& resource, const std::vector<ArchitectPrize>& prizes) = 0;
    virtual bool cell_in_grid(int32_t x, int32_t y) const = 0;
    // (-1, -1): no exclusive cell.
    virtual void set_exclusive_cell(int32_t x, int32_t y) = 0;
    virtual void set_allowed_building(const std::string& name) = 0;
    // Ends a pending placement, hides the build menu, closes the context menu.
    virtual void hide_build_menu() = 0;
    virtual bool has_building(const std::string& name) const = 0;
    virtual void queue_skip_phase() = 0;
};

// The city scenario's commands by element name, in the order they are
// matched. run answers true when the scenario goes on at once.
struct CityCommand {
    const char* name;
    bool (*run)(const xml_parser::XMLNode& element, CityCommandHandler& handler);
};

const std::vector<CityCommand>& city_commands();
const CityCommand* find_city_command(const std::string& name);
// The command of the element's name; an unknown name does nothing and goes on.
bool run_city_command(const xml_parser::XMLNode& element, CityCommandHandler& handler);

} // namespace cells_game
} // namespace kx
