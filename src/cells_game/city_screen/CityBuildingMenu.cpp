/*
 * Answers the questions behind a building's context menu: which scene it uses, whether it opens,
 * and what an upgrade costs or a demolition pays back. Upgrade checks and the displayed price both
 * start from next_level_cost, so they agree on when a next level exists. The functions keep no
 * state; may_open changes the caller's allowed building.
 */
#include "cells_game/city_screen/CityBuildingMenu.h"

#include "cells_game/city_model/BuildingDescription.h"
#include "cells_game/city_model/City.h"

#include <algorithm>

namespace kx {
namespace cells_game {

std::string CityBuildingMenu::scene_for(const std::string& kind) {
    if (kind == "statue") return std::string();
    return kind == "palace" ? "building_context_menu_special" : "building_context_menu";
}

bool CityBuildingMenu::may_open(bool dragged, std::string& allowed_building, const std::string& name) {
    // An empty allowed building sets no restriction, so a click on any name passes unless it was a
    // drag.
    if (dragged || (!allowed_building.empty() && allowed_building != name)) {
        return false;
    }
    allowed_building.clear();
    return true;
}

bool CityBuildingMenu::next_level_cost(const City& city, const BuildingState& state, BuildingLevelCost& cost) {
    const BuildingDescription& kind = *city.building_description_by_name(state.name).description;
    const int64_t next = int64_t{state.level} + 1;
    // With 3 levels, a building at level 1 gets the cost of level 2, and one at level 2 gets none.
    // On false the caller's cost is left as it was.
    if (next < 0 || next >= kind.levels || static_cast<size_t>(next) >= kind.costs.size()) {
        return false;
    }
    cost = kind.costs[static_cast<size_t>(next)];
    return true;
}

bool CityBuildingMenu::may_upgrade(const City& city, const BuildingState& state, int64_t gold, int64_t silver) {
    BuildingLevelCost cost;
    // The cost lookup goes first, so requirements are asked for only when the next level exists.
    if (!next_level_cost(city, state, cost) || !city.dependencies_met(state.name, state.level + 1)) {
        return false;
    }
    return gold >= cost.gold && silver >= cost.silver && int64_t{city.free_peoples()} >= cost.workers &&
           int64_t{city.free_trees()} >= cost.deptrees;
}

CityBuildingMenu::Price CityBuildingMenu::price(const City& city, const BuildingState& state) {
    BuildingLevelCost cost;
    if (!next_level_cost(city, state, cost)) {
        return Price{};
    }
    // One currency is shown: 5 gold with 200 silver reads as 5 gold, although may_upgrade tests
    // both.
    return cost.gold > 0 ? Price{std::to_string(cost.gold), true} : Price{std::to_string(cost.silver), false};
}

BuildingLevelCost CityBuildingMenu::refund(const City& city, const BuildingState& state) {
    return city.cumulative_level_cost(state.name, state.level);
}

CityBuildingMenu::Shown CityBuildingMenu::shown_amount(const BuildingLevelCost& cost) {
    return cost.gold != 0 ? Shown{cost.gold, "gold"} : Shown{cost.silver, "silver"};
}

bool CityBuildingMenu::still_standing(const City& city, const std::shared_ptr<BuildingState>& state) {
    const City::BuildingList& buildings = city.buildings();
    // Compares pointers, not contents, so another state with the same name and cell does not
    // count.
    return state && std::find(buildings.begin(), buildings.end(), state) != buildings.end();
}

// Fields not copied here keep what the constructor gives them.
BuildingState CityBuildingMenu::moved_prototype(const BuildingState& moved) {
    BuildingState prototype(moved.name);
    prototype.level = moved.level;
    prototype.orientation = moved.orientation;
    prototype.x = moved.x;
    prototype.y = moved.y;
    prototype.active_bonuses_count = moved.active_bonuses_count;
    return prototype;
}

} // namespace cells_game
} // namespace kx
