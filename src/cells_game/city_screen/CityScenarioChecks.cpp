/*
 * Answers a scenario's questions about a City without changing it: which kinds to announce, what
 * the next building lacks, and whether a prize is due. The announcement list and the shortage
 * check share one filter, may_be_announced, and then ask CityBuildRules about level 0 with the
 * purse given at construction. The list is meant to be passed on to the static choice function,
 * which turns a number into one entry.
 */
#include "cells_game/city_screen/CityScenarioChecks.h"

#include "cells_game/city_model/City.h"
#include "cells_game/city_screen/CityBuildRules.h"

#include <algorithm>

namespace kx {
namespace cells_game {

// A null document or one without a child of this name rejects the kind before any level is looked
// at.
bool CityScenarioChecks::may_be_announced(const std::string& kind, const xml_parser::XMLNode* available) const {
    const BuildingDescription& description = *city_.building_description_by_name(kind).description;
    if (!description.buildable || !available || !available->child(kind)) {
        return false;
    }
    // Levels run from 0 to levels - 1, and one standing building at any of them rules the kind
    // out.
    for (int32_t level = 0; level < description.levels; ++level) {
        if (city_.has_building_at_level(kind, level)) {
            return false;
        }
    }
    return true;
}

std::vector<std::string> CityScenarioChecks::available_buildings(const Root& available) const {
    std::vector<std::string> candidates;
    const CityBuildRules rules(city_);
    for (const BuildingDescriptionEntry& entry : city_.building_kinds()) {
        if (may_be_announced(entry.name, available.get()) && rules.can_build(entry.name, 0, gold_, silver_)) {
            candidates.push_back(entry.name);
        }
    }
    return candidates;
}

std::string CityScenarioChecks::choose_available_building(const std::vector<std::string>& candidates,
                                                          int32_t random_percent) {
    if (candidates.empty()) {
        return std::string();
    }
    // The empty list has returned already, so the modulo never divides by zero. With 3 candidates,
    // 47 gives index 2, and -1 gives -1, then 2 after the count is added.
    const int64_t count = static_cast<int64_t>(candidates.size());
    // A negative percent must not index before the list.
    const int64_t index = ((int64_t{random_percent} % count) + count) % count;
    return candidates[static_cast<size_t>(index)];
}

CityScenarioChecks::Shortage CityScenarioChecks::missing_resources(const Root& available) const {
    // -1 means no shortage measured yet; each maximum keeps the largest gap of its own resource,
    // possibly from different kinds.
    int64_t missing_trees = -1;
    int64_t missing_workers = -1;
    const CityBuildRules rules(city_);
    for (const BuildingDescriptionEntry& entry : city_.building_kinds()) {
        if (!may_be_announced(entry.name, available.get())) {
            continue;
        }
        // One kind that can be built now discards the gaps found so far.
        if (rules.can_build(entry.name, 0, gold_, silver_)) {
            return Shortage{};
        }
        const BuildingDescription& kind = *entry.description;
        // More trees or workers would not unlock a kind with unmet dependencies or a reached
        // limit, so it is not measured. A count of 0 means no limit here.
        if (!city_.dependencies_met(entry.name, 0) ||
            (kind.count != 0 && int64_t{kind.count} <= int64_t{city_.building_count(entry.name)})) {
            continue;
        }
        const BuildingLevelCost cost = city_.cumulative_level_cost(entry.name, 0);
        const int64_t free_trees = city_.free_trees();
        const int64_t free_peoples = city_.free_peoples();
        // A cost of 12 with 5 free gives a gap of 7; an exact match is no shortage.
        if (cost.deptrees > free_trees) {
            missing_trees = std::max(missing_trees, cost.deptrees - free_trees);
        }
        if (cost.workers > free_peoples) {
            missing_workers = std::max(missing_workers, cost.workers - free_peoples);
        }
    }
    const auto clamp = [](int64_t n) { return static_cast<int32_t>(std::min<int64_t>(n, INT32_MAX)); };
    // Trees are reported first, even when the gap in workers is larger.
    if (missing_trees > 0) {
        return Shortage{"architect_trees", clamp(missing_trees)};
    }
    if (missing_workers > 0) {
        return Shortage{"architect_workers", clamp(missing_workers)};
    }
    return Shortage{};
}

bool CityScenarioChecks::architect_prize_due(const City& city, const std::map<std::string, int32_t>& prizes,
                                             const std::string& building, int32_t level) {
    if (!city.has_building(building)) {
        return false;
    }
    const auto given = prizes.find(building);
    // After a prize of level 2, level 2 is not due again but level 3 is; without a record any
    // level is due.
    return given == prizes.end() || given->second < level;
}

std::vector<ArchitectPrize> CityScenarioChecks::architect_prizes(const xml_parser::XMLNode& element) {
    std::vector<ArchitectPrize> prizes;
    for (const auto& child : element.children()) {
        prizes.push_back(ArchitectPrize{child->attribute_int("count", 0), child->attribute_string("name", "")});
    }
    return prizes;
}

} // namespace cells_game
} // namespace kx
