#include "cells_game/city_screen/CityArchitect.h"

#include "cells_game/rules/cells_level/RandomSource.h"
#include "cells_game/city_model/BuildingDescription.h"
#include "cells_game/city_model/City.h"
#include "cells_game/city_screen/CityBuildRules.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>

namespace kx {
namespace cells_game {

namespace {

const BuildingDescription* kind_named(const City& city, const std::string& name) {
    for (const BuildingDescriptionEntry& entry : city.building_kinds()) {
        if (entry.name == name) {
            return entry.description.get();
        }
    }
    return nullptr;
}

// A draw below total; two draws when one cannot reach every value.
int64_t draw_below(RandomSource& random, int64_t total) {
    int64_t value = random.next();
    if (total > 32768) {
        value = (value << 15) | random.next();
    }
    return value % total;
}

} // namespace

int32_t CityArchitect::house_level(const BuildingDescription& house, ArchitectSite& site) {
    int32_t level = 0;
    for (int32_t l = 0; l < house.levels; ++l) {
        if (!site.can_build(house.name, l)) {
            break;
        }
        level = l;
    }
    return level;
}

std::vector<CityArchitect::TreeRecord> CityArchitect::ranked_trees(const City& city) {
    std::vector<TreeRecord> records;
    for (const BuildingDescriptionEntry& entry : city.building_kinds()) {
        if (!CityBuildRules::is_tree(entry.name)) {
            continue;
        }
        const BuildingDescription& kind = *entry.description;
        const uint32_t trees = static_cast<uint32_t>(kind.trees_up_to(0));
        const uint32_t silver = static_cast<uint32_t>(city.cumulative_level_cost(entry.name, 0).silver);
        float ratio = std::numeric_limits<float>::quiet_NaN();
        if (silver != 0) {
            ratio = static_cast<float>(trees) / static_cast<float>(silver);
        } else if (trees != 0) {
            ratio = std::numeric_limits<float>::infinity();
        }
        records.push_back(TreeRecord{entry.name, ratio, silver});
    }
    std::stable_sort(records.begin(), records.end(), [](const TreeRecord& a, const TreeRecord& b) {
        const bool a_defined = !std::isnan(a.ratio);
        const bool b_defined = !std::isnan(b.ratio);
        if (a_defined != b_defined) {
            return a_defined;
        }
        if (a_defined && a.ratio != b.ratio) {
            return a.ratio > b.ratio;
        }
        return a.silver < b.silver;
    });
    return records;
}

int32_t CityArchitect::build_houses(const City& city, ArchitectSite& site, int32_t amount) {
    const BuildingDescription* house = kind_named(city, "house");
    if (!house) {
        return 0;
    }
    int32_t level = house_level(*house, site);
    int64_t provided = 0;
    do {
        if (site.can_build("house", level)) {
            const bool placed = site.build_near_statue("house", level);
            const int32_t added = house->peoples_up_to(level);
            provided += added;
            if (!placed || added <= 0) {
                break;
            }
        } else if (level == 0) {
            break;
        } else {
            --level;
        }
    } while (provided < amount);
    return static_cast<int32_t>(std::min<int64_t>(provided, INT32_MAX));
}

int32_t CityArchitect::build_trees(const City& city, ArchitectSite& site, int32_t amount, RandomSource& random) {
    std::vector<TreeRecord> records = ranked_trees(city);
    int64_t provided = 0;
    while (!records.empty()) {
        if (!site.can_build(records.front().kind, 0)) {
            records.erase(records.begin());
            continue;
        }
        size_t ties = 1;
        while (ties < records.size() && records[ties].silver == records.front().silver) {
            ++ties;
        }
        const TreeRecord& chosen = records[static_cast<size_t>(random.next()) % ties];
        const bool placed = site.build_near_statue(chosen.kind, 0);
        const int32_t added = city.building_description_by_name(chosen.kind).description->trees_up_to(0);
        provided += added;
        if (!placed || added <= 0 || provided >= amount) {
            break;
        }
    }
    return static_cast<int32_t>(std::min<int64_t>(provided, INT32_MAX));
}

namespace {

// Places nothing: each placement is paid from a purse of its own and counted
// as standing, with the residents and trees it takes and gives, so that the
// run makes the choices the real one will.
class ArchitectQuoteSite : public ArchitectSite {
public:
    ArchitectQuoteSite(const City& city, int64_t gold, int64_t silver)
        : city_(city), gold_(gold), silver_(silver), peoples_(city.free_peoples()), trees_(city.free_trees()) {}
    bool can_build(const std::string& kind, int32_t level) override {
        if (!city_.dependencies_met(kind, level)) return false;
        const BuildingDescription& description = *city_.building_description_by_name(kind).description;
        if (description.count != 0 && int64_t{city_.building_count(kind)} + quoted_[kind] >= description.count)
            return false;
        const BuildingLevelCost price = city_.cumulative_level_cost(kind, level);
        return gold_ >= price.gold && silver_ >= price.silver && trees_ >= price.deptrees && peoples_ >= price.workers;
    }
    bool build_near_statue(const std::string& kind, int32_t level) override {
        const BuildingDescription& description = *city_.building_description_by_name(kind).description;
        const BuildingLevelCost price = city_.cumulative_level_cost(kind, level);
        gold_ -= price.gold;
        silver_ -= price.silver;
        peoples_ += description.peoples_up_to(level) - price.workers;
        trees_ += description.trees_up_to(level) - price.deptrees;
        ++quoted_[kind];
        paid_gold_ += price.gold;
        paid_silver_ += price.silver;
        return true;
    }
    BuildingLevelCost paid() const {
        BuildingLevelCost cost;
        cost.gold = static_cast<int32_t>(std::min<int64_t>(paid_gold_, INT32_MAX));
        cost.silver = static_cast<int32_t>(std::min<int64_t>(paid_silver_, INT32_MAX));
        return cost;
    }

private:
    const City& city_;
    int64_t gold_, silver_, peoples_, trees_;
    int64_t paid_gold_ = 0, paid_silver_ = 0;
    std::map<std::string, int64_t> quoted_;
};

} // namespace

BuildingLevelCost CityArchitect::quote(const City& city, const std::string& key, int32_t amount, int64_t gold,
                                       int64_t silver) {
    ArchitectQuoteSite site(city, gold, silver);
    if (builds_houses(key)) {
        build_houses(city, site, amount);
    } else {
        SeededRandomSource first_of_a_price(1);
        build_trees(city, site, amount, first_of_a_price);
    }
    return site.paid();
}

namespace {

// A building bound to a cell behind its footprint stands in front of it on screen and hides it.
bool architect_hides_bound_cell(const BuildingDescription& kind, int32_t orientation) {
    const auto o = static_cast<size_t>(orientation);
    if (o >= kind.bind_cells.size()) return false;
    const mathematics::Vector2l origin = o < kind.origins.size() ? kind.origins[o] : mathematics::Vector2l(0, 0);
    for (const BuildingBindCell& bind : kind.bind_cells[o]) {
        if (bind.x < -origin.x || bind.y < -origin.y) return true;
    }
    return false;
}

} // namespace

std::vector<CityArchitect::Cell> CityArchitect::candidate_cells(const City& city, const BuildingDescription& kind,
                                                                RandomSource& random, bool near_buildings) {
    // Cells whose building faces the viewer and neither stands behind another's
    // picture nor in front of it come first: the road it faces and both bases stay in sight.
    std::vector<Cell> cells;
    std::vector<Cell> hiding;
    const CityMap& grid = *city.grid();
    const CityBuildRules rules(city);
    for (int32_t x = 0; x < grid.width; ++x) {
        for (int32_t y = 0; y < grid.height; ++y) {
            const int32_t value = grid.at(x, y);
            if (value == -1 || value != kind.native_cell) {
                continue;
            }
            const Cell cell(x, y);
            const int32_t orientation = rules.fitting_orientation(kind, cell, random);
            if (orientation == -1) {
                continue;
            }
            const bool near = CityBuildRules::footprint_near_building(orientation, kind, cell, city.buildings(), city);
            if (near == near_buildings) {
                const bool hidden =
                    architect_hides_bound_cell(kind, orientation) ||
                    CityBuildRules::footprint_in_line_with_building(orientation, kind, cell, city.buildings(), city);
                (hidden ? hiding : cells).push_back(cell);
            }
        }
    }
    return cells.empty() ? hiding : cells;
}

int32_t CityArchitect::statue_weight(int32_t distance) {
    if (distance < 5) return 20;
    if (distance < 7) return 10;
    if (distance < 10) return 5;
    if (distance < 15) return 2;
    return 1;
}

std::vector<int64_t> CityArchitect::statue_weight_sums(const std::vector<Cell>& cells, const City& city) {
    const std::shared_ptr<BuildingState> statue = city.find_building("statue");
    std::vector<int64_t> sums;
    sums.reserve(cells.size());
    int64_t sum = 0;
    for (const Cell& cell : cells) {
        if (statue) {
            const int64_t dx = std::llabs(int64_t{statue->x} - cell.x);
            const int64_t dy = std::llabs(int64_t{statue->y} - cell.y);
            sum += statue_weight(static_cast<int32_t>(std::min<int64_t>(std::max(dx, dy), INT32_MAX)));
        } else {
            sum += 1;
        }
        sums.push_back(sum);
    }
    return sums;
}

std::optional<size_t> CityArchitect::choose_near_statue(const std::vector<Cell>& cells, const City& city,
                                                        RandomSource& random) {
    if (cells.empty()) {
        return std::nullopt;
    }
    const std::vector<int64_t> sums = statue_weight_sums(cells, city);
    const int64_t r = draw_below(random, sums.back());
    return static_cast<size_t>(std::upper_bound(sums.begin(), sums.end(), r) - sums.begin());
}

} // namespace cells_game
} // namespace kx
