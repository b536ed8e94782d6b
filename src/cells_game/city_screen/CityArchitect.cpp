/*
 * Decides which houses or trees to build to meet a demand, and picks cells for buildings.
 * build_houses and build_trees choose kind and level but act only through an ArchitectSite, so
 * quote can run the same choices on a site that merely keeps accounts. Placing is a separate path:
 * candidate_cells collects the cells where a kind fits, and choose_near_statue draws one of them,
 * weighted towards the statue. Sites are asked again before further building because each
 * placement changes what can be afforded.
 */
#include "cells_game/city_screen/CityArchitect.h"

#include "cells_game/rules/cells_level/RandomSource.h"
#include "cells_game/city_model/Building.h"
#include "cells_game/city_model/BuildingDescription.h"
#include "cells_game/city_model/BuildingState.h"
#include "cells_game/city_model/City.h"
#include "cells_game/city_model/city_cell_position.h"
#include "cells_game/city_model/city_errors.h"
#include "kx/base_game/UISceneDescription.h"
#include "kx/xml_parser/XMLNode.h"
#include "cells_game/city_screen/CityBuildRules.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>

namespace kx {
namespace cells_game {

namespace {

// Null when the city lists no such kind. The pointer is borrowed: the city's list keeps the
// description alive.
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
        // The first draw supplies the high bits and the second the low 15: draws of 1 and 5 give
        // 32768 + 5 = 32773.
        value = (value << 15) | random.next();
    }
    return value % total;
}

} // namespace

// Climbs from level 0 and stops at the first refusal, so a level allowed above a gap is not found:
// with 0 and 1 allowed, 2 refused and 3 allowed the answer is 1. It is also 0 when level 0 itself
// is refused, so the caller must still ask can_build.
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

// Orders the tree kinds by trees per silver at level 0, best first, and by lower silver among
// equal ratios. A kind that costs no silver but gives trees ranks as infinite; one with neither
// has no ratio and goes last.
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
    // NaN compares false with everything, so undefined ratios are sorted out first; otherwise the
    // comparison would break the ordering that the sort requires. Full ties keep the city's own
    // order.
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

// Builds at the best level until it is refused, then one level lower, until the amount is reached.
// Say a house gives 10 residents at level 1 and 4 at level 0, and 15 are wanted: if level 1 is
// affordable only once, the run goes 10, 14, 18. The loop tests the amount after building, so even
// an amount of 0 tries one house.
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
            // A house that adds nobody would never bring the total nearer to the amount, so the
            // loop has to end here.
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

// Works from the head of the ranking and asks for one tree at a time until the amount is reached.
// A kind refused at the head is dropped for the rest of the run, which also guarantees that the
// loop ends when nothing can be built.
int32_t CityArchitect::build_trees(const City& city, ArchitectSite& site, int32_t amount, RandomSource& random) {
    std::vector<TreeRecord> records = ranked_trees(city);
    int64_t provided = 0;
    while (!records.empty()) {
        if (!site.can_build(records.front().kind, 0)) {
            records.erase(records.begin());
            continue;
        }
        size_t ties = 1;
        // Only the unbroken run at the head with the same silver price counts as tied, whatever
        // the ratios. Prices 5, 5, 8 make two ties, and a draw of 7 picks index 7 % 2 = 1.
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
        // Dependencies are judged by the real city alone; buildings placed in the quote do not
        // fulfil them.
        if (!city_.dependencies_met(kind, level)) return false;
        const BuildingDescription& description = *city_.building_description_by_name(kind).description;
        // A count of 0 means no limit. Otherwise quoted buildings add to the standing ones: with a
        // count of 3, two standing and one quoted, the next is refused.
        if (description.count != 0 && int64_t{city_.building_count(kind)} + quoted_[kind] >= description.count)
            return false;
        const BuildingLevelCost price = city_.cumulative_level_cost(kind, level);
        return gold_ >= price.gold && silver_ >= price.silver && trees_ >= price.deptrees && peoples_ >= price.workers;
    }
    // Takes the price without testing the purse; refusing is left to can_build. Residents and
    // trees change by the net amount: a house for 10 residents that needs 2 workers frees 8 for
    // later placements.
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
    // Only gold and silver are filled in, each capped at the largest int32_t.
    BuildingLevelCost paid() const {
        BuildingLevelCost cost;
        cost.gold = static_cast<int32_t>(std::min<int64_t>(paid_gold_, INT32_MAX));
        cost.silver = static_cast<int32_t>(std::min<int64_t>(paid_silver_, INT32_MAX));
        return cost;
    }

private:
    const City& city_;
    // These are what is left to spend; the paid sums are kept apart because residents and trees
    // can also grow during the run.
    int64_t gold_, silver_, peoples_, trees_;
    int64_t paid_gold_ = 0, paid_silver_ = 0;
    std::map<std::string, int64_t> quoted_;
};

} // namespace

// Prices a demand by a dry run against the given purse and leaves the city unchanged. The number
// provided can fall short of the amount when the purse or the limits run out; pass null if it is
// not wanted.
BuildingLevelCost CityArchitect::quote(const City& city, const std::string& key, int32_t amount, int64_t gold,
                                       int64_t silver, int32_t* provided) {
    ArchitectQuoteSite site(city, gold, silver);
    int32_t given = 0;
    if (builds_houses(key)) {
        given = build_houses(city, site, amount);
    } else {
        // The fixed seed makes repeated quotes agree for the same city and purse. Whichever of the
        // tied kinds is drawn, that placement costs the same silver.
        SeededRandomSource first_of_a_price(1);
        given = build_trees(city, site, amount, first_of_a_price);
    }
    if (provided) *provided = given;
    return site.paid();
}

namespace {

// A building bound to a cell behind its footprint stands in front of it on screen and hides it.
bool architect_hides_bound_cell(const BuildingDescription& kind, int32_t orientation) {
    // A negative orientation turns into a huge index, so the one range check refuses it too.
    const auto o = static_cast<size_t>(orientation);
    if (o >= kind.bind_cells.size()) return false;
    const mathematics::Vector2l origin = o < kind.origins.size() ? kind.origins[o] : mathematics::Vector2l(0, 0);
    for (const BuildingBindCell& bind : kind.bind_cells[o]) {
        // The footprint begins at minus the origin, counted from the building's cell. With origin
        // (1, 1) a bound cell at (-2, 0) lies behind it, while (2, 0) does not.
        if (bind.x < -origin.x || bind.y < -origin.y) return true;
    }
    return false;
}

using ArchitectOutline = std::vector<mathematics::Vector2f>;

// The footprint's diamond on screen: its top, right, bottom and left corners.
ArchitectOutline architect_base(const BuildingDescription& kind, int32_t orientation, const CityArchitect::Cell& cell) {
    const auto o = static_cast<size_t>(kind.clamp_orientation(orientation));
    const mathematics::Vector2l origin = o < kind.origins.size() ? kind.origins[o] : mathematics::Vector2l(0, 0);
    const mathematics::Vector2l size = o < kind.dimensions.size() ? kind.dimensions[o] : mathematics::Vector2l(1, 1);
    const auto at = [](int64_t x, int64_t y) { return city_cell_position(saturate_int32(x), saturate_int32(y)); };
    // Cell (5, 5) with origin (1, 0) and size (2, 1) covers x from 4 to 5 at y 5. Its top corner
    // is then (775, -144) and its right corner (863, -110).
    const int64_t left = int64_t{cell.x} - origin.x, top = int64_t{cell.y} - origin.y;
    const int64_t right = left + std::max<int64_t>(size.x, 1) - 1, bottom = top + std::max<int64_t>(size.y, 1) - 1;
    // Half a cell's diamond across and down.
    const float half_x = 44.0f, half_y = 17.0f;
    return {at(left, top) - mathematics::Vector2f(0.0f, half_y), at(right, top) + mathematics::Vector2f(half_x, 0.0f),
            at(right, bottom) + mathematics::Vector2f(0.0f, half_y), at(left, bottom) - mathematics::Vector2f(half_x, 0.0f)};
}

// The diamond raised by the rise: the outline of a picture drawn over the footprint.
ArchitectOutline architect_picture(const ArchitectOutline& base, float rise) {
    const mathematics::Vector2f up(0.0f, -std::max(rise, 0.0f));
    // The points go round the outline in order, because the overlap test takes neighbours as
    // edges. A rise of 0 makes raised corners coincide with the base ones.
    return {base[0] + up, base[1] + up, base[1], base[2], base[3], base[3] + up};
}

// Convex outlines overlap by more than a pixel or two along every axis of their edges.
bool architect_outlines_overlap(const ArchitectOutline& a, const ArchitectOutline& b) {
    const float kTouch = 2.0f;
    // Two convex outlines are apart exactly when their projections separate on the normal of some
    // edge of either, so the first such axis settles the answer.
    for (const ArchitectOutline* outline : {&a, &b}) {
        const ArchitectOutline& p = *outline;
        for (size_t i = 0; i < p.size(); ++i) {
            const mathematics::Vector2f edge = p[(i + 1) % p.size()] - p[i];
            const float length = std::sqrt(edge.x * edge.x + edge.y * edge.y);
            // Coinciding corners, as from a rise of 0, form an edge without a direction; dividing
            // by its length would give NaN.
            if (!(length > 0.0f)) continue;
            const mathematics::Vector2f axis(-edge.y / length, edge.x / length);
            const auto span = [&axis](const ArchitectOutline& q) {
                float low = std::numeric_limits<float>::max(), high = std::numeric_limits<float>::lowest();
                for (const mathematics::Vector2f& v : q) {
                    const float d = v.x * axis.x + v.y * axis.y;
                    low = std::min(low, d);
                    high = std::max(high, d);
                }
                return std::make_pair(low, high);
            };
            const auto sa = span(a), sb = span(b);
            // Spans from 0 to 34 and from 32 to 66 share just 2, which still counts as touching.
            if (std::min(sa.second, sb.second) - std::max(sa.first, sb.first) <= kTouch) return false;
        }
    }
    return true;
}

} // namespace

// Measures how far the picture's top lies above the top corner of the footprint, in screen units.
// With origin (0, 0) that corner is at -17 from the cell's centre, so a picture whose top is at
// -100, with no layer offset, rises by 83. Without a node, layers, scene or matching item the rise
// is 0.
float CityArchitect::scene_picture_rise(const BuildingDescription& kind, int32_t orientation, int32_t level) {
    const auto layers = kind.node ? kind.node->child("layers") : nullptr;
    if (!layers) return 0.0f;
    const auto scene = base_game::get_ui_scene_description(layers->attribute_string("resource", ""));
    if (!scene) return 0.0f;
    const std::string base = Building::picture_name(orientation, kind.clamp_level(level), layers->attribute_bool("ex", false));
    bool found = false;
    float top = 0.0f;
    for (const base_game::UISceneItem& item : scene->items()) {
        if (item.name != base && item.name != base + " -x" && item.name.rfind(base + " -", 0) != 0) continue;
        if (item.name.find("-sh") != std::string::npos) continue;
        // Screen y grows downwards, so the smallest y1 among the matching items is the top.
        top = found ? std::min(top, static_cast<float>(item.placement.y1)) : static_cast<float>(item.placement.y1);
        found = true;
    }
    if (!found) return 0.0f;
    // The picture hangs from the building's cell; the footprint's top corner lies origin cells up from it.
    const auto o = static_cast<size_t>(kind.clamp_orientation(orientation));
    const mathematics::Vector2l origin = o < kind.origins.size() ? kind.origins[o] : mathematics::Vector2l(0, 0);
    // Using the origin as the cell puts the footprint's first cell at (0, 0); subtracting the
    // origin cell's own position then leaves an offset that holds for any cell.
    const ArchitectOutline diamond = architect_base(kind, orientation, Cell(origin.x, origin.y));
    const float corner = diamond[0].y - city_cell_position(static_cast<int32_t>(origin.x), static_cast<int32_t>(origin.y)).y;
    return corner - (top + layers->attribute_float("y", 0.0f));
}

// Tests one direction only: the first building's raised outline against the second's ground
// diamond. Swap the two to ask the reverse. Which of them stands in front plays no part.
bool CityArchitect::picture_covers_base(const BuildingDescription& kind, int32_t orientation, const Cell& cell,
                                        float rise, const BuildingDescription& other, int32_t other_orientation,
                                        const Cell& other_cell) {
    return architect_outlines_overlap(architect_picture(architect_base(kind, orientation, cell), rise),
                                      architect_base(other, other_orientation, other_cell));
}

// Scans the whole grid for cells of the kind's native ground where some orientation fits.
// near_buildings chooses between cells beside a building and cells away from all of them; the two
// are never mixed in one result.
std::vector<CityArchitect::Cell> CityArchitect::candidate_cells(const City& city, const BuildingDescription& kind,
                                                                RandomSource& random, bool near_buildings,
                                                                const PictureRise& rise) {
    // Cells whose building faces the viewer and whose picture neither covers
    // another's base nor stands where another's picture covers its own come
    // first: the road it faces and both bases stay in sight. A tree's own base
    // may lie behind a building: trees stand near them.
    const PictureRise& rise_of = rise ? rise : PictureRise(&CityArchitect::scene_picture_rise);
    // The rise is computed once per standing building, since the scan compares each of them with
    // many cells. The kind is borrowed from the city's descriptions.
    struct Standing {
        const BuildingDescription* kind;
        int32_t orientation;
        Cell cell;
        float rise;
    };
    std::vector<Standing> standing;
    for (const auto& state : city.buildings()) {
        // Standing trees are left out, so a new building may cover them.
        if (!state || CityBuildRules::is_tree(state->name)) continue;
        const auto& other = city.building_description_by_name(state->name).description;
        if (!other) continue;
        standing.push_back({other.get(), state->orientation, Cell(state->x, state->y),
                            rise_of(*other, state->orientation, state->level)});
    }
    const bool tree = CityBuildRules::is_tree(kind.name);
    std::vector<Cell> cells;
    std::vector<Cell> hiding;
    const CityMap& grid = *city.grid();
    const CityBuildRules rules(city);
    // The rise reads the kind's scene: once per orientation, not per cell.
    std::map<int32_t, float> own_rises;
    for (int32_t x = 0; x < grid.width; ++x) {
        for (int32_t y = 0; y < grid.height; ++y) {
            const int32_t value = grid.at(x, y);
            // A cell of -1 is refused even if the kind's native cell is -1 as well.
            if (value == -1 || value != kind.native_cell) {
                continue;
            }
            const Cell cell(x, y);
            // The random source goes into this call, so changing the order of the scan can change
            // the outcome for the same seed.
            const int32_t orientation = rules.fitting_orientation(kind, cell, random);
            if (orientation == -1) {
                continue;
            }
            const bool near = CityBuildRules::footprint_near_building(orientation, kind, cell, city.buildings(), city);
            if (near == near_buildings) {
                auto own = own_rises.find(orientation);
                if (own == own_rises.end()) own = own_rises.emplace(orientation, rise_of(kind, orientation, 0)).first;
                const float own_rise = own->second;
                bool hidden = architect_hides_bound_cell(kind, orientation);
                for (const Standing& other : standing) {
                    if (hidden) break;
                    // The second test is skipped for a tree, which may stand behind another
                    // picture but may not cover another's base.
                    hidden = picture_covers_base(kind, orientation, cell, own_rise, *other.kind, other.orientation,
                                                 other.cell) ||
                             (!tree && picture_covers_base(*other.kind, other.orientation, other.cell, other.rise, kind,
                                                           orientation, cell));
                }
                (hidden ? hiding : cells).push_back(cell);
            }
        }
    }
    // Cells that hide something are used only when no clear cell exists, so a crowded city can
    // still be built in.
    return cells.empty() ? hiding : cells;
}

// Distances 4, 5, 7, 10 and 15 weigh 20, 10, 5, 2 and 1. The weight never falls to 0, so far cells
// keep a chance.
int32_t CityArchitect::statue_weight(int32_t distance) {
    if (distance < 5) return 20;
    if (distance < 7) return 10;
    if (distance < 10) return 5;
    if (distance < 15) return 2;
    return 1;
}

// Returns running totals, one per cell, ready for a binary search. Distance is the larger of the
// two axis differences: from a statue at (10, 10), cell (13, 4) is 6 away and weighs 10. Without a
// statue each cell weighs 1, which makes the choice even.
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
    // Without this return the last sum would be read from an empty vector.
    if (cells.empty()) {
        return std::nullopt;
    }
    const std::vector<int64_t> sums = statue_weight_sums(cells, city);
    const int64_t r = draw_below(random, sums.back());
    // Weights 20, 5 and 1 give the sums 20, 25 and 26, and a draw from 0 to 25. The first sum
    // above the draw marks the cell: 19 picks index 0 and 20 picks index 1. The draw stays below
    // the last sum, so the index is valid.
    return static_cast<size_t>(std::upper_bound(sums.begin(), sums.end(), r) - sums.begin());
}

} // namespace cells_game
} // namespace kx
