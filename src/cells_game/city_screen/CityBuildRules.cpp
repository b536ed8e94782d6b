/*
 * Decides whether a building kind can be afforded and where it fits on the map. Price questions
 * run through shortfall, and can_build is its result reduced to yes or no. Place questions turn a
 * kind, an orientation and a cell into a rectangle of map cells, which is then compared with the
 * ground or with the buildings already placed. The City is held as a const reference and read
 * afresh on each call, so an answer holds just for the moment it is asked.
 */
#include "cells_game/city_screen/CityBuildRules.h"

#include "cells_game/rules/cells_level/RandomSource.h"
#include "cells_game/city_model/BuildingDescription.h"
#include "cells_game/city_model/City.h"

#include <algorithm>

namespace kx {
namespace cells_game {

namespace {

// Both ends are inclusive: a single cell has left equal to right, and a size of 0 gives right less
// than left.
struct Rectangle {
    int64_t left, top, right, bottom;
};

// The origin is the offset of the anchor cell inside the footprint, so it is subtracted. Cell (10,
// 10) with origin (1, 0) and size 3 x 2 covers x 9 to 11 and y 10 to 11. An orientation without
// its own entry falls back to origin (0, 0) or size 1 x 1.
Rectangle footprint(const BuildingDescription& kind, int32_t orientation, const mathematics::Vector2l& cell) {
    const size_t o = static_cast<size_t>(kind.clamp_orientation(orientation));
    mathematics::Vector2l origin(0, 0);
    mathematics::Vector2l size(1, 1);
    if (o < kind.origins.size()) {
        origin = kind.origins[o];
    }
    if (o < kind.dimensions.size()) {
        size = kind.dimensions[o];
    }
    // Widened before subtracting, so a cell near the 32-bit limits does not wrap.
    const int64_t left = int64_t{cell.x} - origin.x;
    const int64_t top = int64_t{cell.y} - origin.y;
    return Rectangle{left, top, left + size.x - 1, top + size.y - 1};
}

// Whether a placed building other than a tree covers a cell of the area (edges included).
bool build_rules_building_overlaps(const CityBuildRules::States& buildings, const City& city, const Rectangle& area) {
    for (const auto& state : buildings) {
        if (!state || CityBuildRules::is_tree(state->name)) {
            continue;
        }
        const BuildingDescription& other = *city.building_description_by_name(state->name).description;
        const Rectangle placed = footprint(other, state->orientation, mathematics::Vector2l(state->x, state->y));
        // Inclusive ranges overlap when neither ends before the other starts: 3 to 5 and 5 to 7
        // share cell 5, while 3 to 4 and 5 to 7 share none.
        if (placed.right >= area.left && placed.left <= area.right && placed.bottom >= area.top &&
            placed.top <= area.bottom) {
            return true;
        }
    }
    return false;
}

} // namespace

// The order of the tests decides which reason is reported when several fail: requirements, count
// limit, gold, silver, trees, workers.
CityBuildRules::Shortfall CityBuildRules::shortfall(const std::string& kind, int32_t level, int64_t gold,
                                                   int64_t silver) const {
    const BuildingDescription& description = *city_.building_description_by_name(kind).description;
    const size_t last = static_cast<size_t>(description.clamp_level(level));
    // Requirements of the lower levels count too, since a building placed at level 2 passes
    // through levels 0 and 1. The second bound covers a kind with fewer cost entries than levels.
    for (size_t l = 0; l <= last && l < description.costs.size(); ++l) {
        for (const auto& dependency : description.costs[l].dependencies) {
            if (!city_.dependency_satisfied(dependency.second)) {
                return Shortfall{Shortfall::What::kRequirement, dependency.second, dependency.second.count};
            }
        }
    }
    // A count of 0 means no limit. With a count of 3, the third building passes and the fourth is
    // refused.
    if (description.count != 0 && int64_t{city_.building_count(kind)} >= int64_t{description.count}) {
        return Shortfall{Shortfall::What::kCountLimit, {}, description.count};
    }
    const BuildingLevelCost cost = city_.cumulative_level_cost(kind, level);
    // The comparison is strict, so a purse holding exactly the price is enough.
    if (gold < cost.gold) return Shortfall{Shortfall::What::kGold, {}, cost.gold};
    if (silver < cost.silver) return Shortfall{Shortfall::What::kSilver, {}, cost.silver};
    if (int64_t{city_.free_trees()} < cost.deptrees) return Shortfall{Shortfall::What::kTrees, {}, cost.deptrees};
    if (int64_t{city_.free_peoples()} < cost.workers) return Shortfall{Shortfall::What::kWorkers, {}, cost.workers};
    return Shortfall{};
}

std::vector<BuildingDependency> CityBuildRules::missing_requirements(const std::string& kind, int32_t level) const {
    std::vector<BuildingDependency> missing;
    const BuildingDescription& description = *city_.building_description_by_name(kind).description;
    const size_t last = static_cast<size_t>(description.clamp_level(level));
    for (size_t l = 0; l <= last && l < description.costs.size(); ++l) {
        for (const auto& dependency : description.costs[l].dependencies) {
            const BuildingDependency& need = dependency.second;
            // Name, level and count must all match for a repeat to be dropped, so the same
            // building asked for at level 1 and again at level 2 is listed twice.
            const bool listed = std::any_of(missing.begin(), missing.end(), [&](const BuildingDependency& other) {
                return other.name == need.name && other.level == need.level && other.count == need.count;
            });
            if (!listed && !city_.dependency_satisfied(need)) missing.push_back(need);
        }
    }
    return missing;
}

bool CityBuildRules::can_build(const std::string& kind, int32_t level, int64_t gold, int64_t silver) const {
    return shortfall(kind, level, gold, silver).what == Shortfall::What::kNothing;
}

bool CityBuildRules::footprint_on_native_ground(const BuildingDescription& kind, int32_t orientation,
                                                const Cell& cell) const {
    const CityMap& grid = *city_.grid();
    const Rectangle area = footprint(kind, orientation, cell);
    // A footprint without cells would pass the loops below untested, so it is refused here.
    if (area.right < area.left || area.bottom < area.top) {
        return false;
    }
    // Two opposite corners on the map put the whole rectangle on it. This must come before the
    // loops, which read the grid and narrow the coordinates to 32 bits.
    if (!grid.contains(area.left, area.top) || !grid.contains(area.right, area.bottom)) {
        return false;
    }
    for (int64_t y = area.top; y <= area.bottom; ++y) {
        for (int64_t x = area.left; x <= area.right; ++x) {
            if (grid.at(static_cast<int32_t>(x), static_cast<int32_t>(y)) != kind.native_cell) {
                return false;
            }
        }
    }
    return true;
}

// Tries the orientations in ascending order, so the lowest fitting number wins. The random source
// is drawn from just for a 1 x 1 tree without bind cells; other kinds leave its sequence
// untouched.
int32_t CityBuildRules::fitting_orientation(const BuildingDescription& kind, const Cell& cell,
                                            RandomSource& random) const {
    const CityMap& grid = *city_.grid();
    for (int32_t o = 0; o < kind.orientations; ++o) {
        if (!footprint_on_native_ground(kind, o, cell)) {
            continue;
        }
        const size_t index = static_cast<size_t>(o);
        static const std::vector<BuildingBindCell> none;
        const std::vector<BuildingBindCell>& binds = index < kind.bind_cells.size() ? kind.bind_cells[index] : none;
        const mathematics::Vector2l size =
            index < kind.dimensions.size() ? kind.dimensions[index] : mathematics::Vector2l(1, 1);
        if (binds.empty()) {
            if (size.x == 1 && size.y == 1) {
                // The divisor cannot be 0, because the loop body runs only when there is at least
                // one orientation.
                return is_tree(kind.name) ? random.next() % kind.orientations : 0;
            }
            return o;
        }
        bool bound = true;
        for (const BuildingBindCell& bind : binds) {
            // Bind offsets count from the anchor cell, not from the footprint's top left corner,
            // and may point outside the footprint. One that falls off the map counts as not
            // holding.
            const int64_t x = int64_t{cell.x} + bind.x;
            const int64_t y = int64_t{cell.y} + bind.y;
            if (!grid.contains(x, y) || grid.at(static_cast<int32_t>(x), static_cast<int32_t>(y)) != bind.cell) {
                bound = false;
                break;
            }
        }
        if (bound) {
            return o;
        }
    }
    return -1;
}

bool CityBuildRules::footprint_near_building(int32_t orientation, const BuildingDescription& kind, const Cell& cell,
                                             const States& buildings, const City& city) {
    const Rectangle candidate = footprint(kind, orientation, cell);
    // The growth is one-sided. A candidate on x 4 to 5 is tested as 4 to 6, so in overlapping rows
    // a building starting at 6 is near, while one ending at 3 is not.
    return build_rules_building_overlaps(buildings, city,
                             Rectangle{candidate.left, candidate.top, candidate.right + 1, candidate.bottom + 1});
}

} // namespace cells_game
} // namespace kx
