/*
 * Routes scenario actions to the city screen. An action named in the list here goes to
 * run_city_command, which is handed the screen itself; a null action or another name falls through
 * to the base class. The small setters, queries and group switches below give outside code a
 * narrow way to change or read the screen's state without reaching into its members.
 */
#include "cells_game/city_model/City.h"
#include "cells_game/city_dialogs/BuildingTooltips.h"
#include "cells_game/city_model/CityMap.h"
#include "cells_game/city_screen/CityScreen.h"
#include "cells_game/player/GameRun.h"
#include "cells_game/player/LevelsManager.h"

namespace kx {
namespace cells_game {

namespace {

// The city's own commands; the base answers the rest.
bool screen_runs(const std::string& name) {
    // Names match by exact text, so "set_alowed_building" counts only as spelled here. A new
    // command must be added to this list too, or its action goes to the base class.
    static const char* const kRun[] = {"disable_manual_scroll_city", "enable_manual_scroll_city", "scroll_city",
                                       "set_city_play_face", "play_current_level", "block",
                                       "set_exclusive_cell", "set_alowed_building", "hide_build_menu",
                                       "disable_prototype_groups", "enable_prototype_groups",
                                       "enable_prototype_group", "disable_groups", "enable_groups", "enable_group",
                                       "check_for_available_buildings", "check_for_resources", "check_for_architect",
                                       "show_hero", "unlock_collection", "gift_collection", "gift_bonuses",
                                       "show_character", "show_progress", "check_for_minigame", "start_minigame",
                                       "delay", "skip_if", "show_chapter_out_effect", "complete_game"};
    for (const char* run : kRun) {
        if (name == run) return true;
    }
    return false;
}

} // namespace

bool CityScreen::on_scenario_action(const Element& action) {
    if (action && screen_runs(action->name())) {
        // The scenario's hide puts a lifted building back first and closes the menu too.
        const bool hide = action->name() == "hide_build_menu";
        if (hide) end_move();
        // The command's own result is kept and returned after the menu closes, so the hide's extra
        // steps don't alter it.
        const bool go_on = run_city_command(*action, *this);
        if (hide) close_context_menu();
        return go_on;
    }
    return BaseScreenWithScenario::on_scenario_action(action);
}

void CityScreen::set_manual_scroll_disabled(bool disabled) { manual_scroll_disabled = disabled; }
void CityScreen::scroll_city(const mathematics::Vector2f& centre, float time) { scroll_to(centre, time); }
void CityScreen::play_current_level() { save_and_play(); }
void CityScreen::set_play_blocked(bool blocked) { play_blocked = blocked; }
// Opening a building's menu resets this to false, so a hold has to be set after the menu opens. It
// stops only background clicks from closing the menu.
void CityScreen::set_context_menu_held_open(bool held) { context_menu_held_open = held; }
void CityScreen::set_exclusive_cell(int32_t x, int32_t y) { exclusive_cell = Cell(x, y); }
void CityScreen::set_allowed_building(const std::string& name) { allowed_building = name; }

bool CityScreen::cell_in_grid(int32_t x, int32_t y) const {
    return city_ && city_->grid() && city_->grid()->contains(x, y);
}

bool CityScreen::has_building(const std::string& name) const { return city_ && city_->has_building(name); }

// Gives 0 while there is no game or no levels manager.
int32_t CityScreen::current_chapter() const {
    return game && game->levels_manager() ? game->levels_manager()->current_chapter() : 0;
}

// The kind rows only: a level button stays as its selector leaves it.
void CityScreen::disable_prototype_groups() {
    for (const auto& row : kind_rows) row->disable();
}

// With no name every row is enabled. With a name the other rows keep their state, so showing one
// row alone takes disable_prototype_groups first; an unknown name changes nothing.
void CityScreen::enable_prototype_groups(const std::optional<std::string>& only) {
    for (const auto& row : kind_rows) {
        if (!only || row->name() == *only) row->set_enabled(true);
    }
}

void CityScreen::disable_groups() {
    for (const auto& tab : group_tabs) tab.second->disable();
}

void CityScreen::enable_groups(const std::optional<std::string>& only) {
    for (const auto& tab : group_tabs) {
        // Tabs are matched by their map key, not by the control's name as the rows are.
        if (!only || tab.first == *only) tab.second->set_enabled(true);
    }
}

} // namespace cells_game
} // namespace kx
