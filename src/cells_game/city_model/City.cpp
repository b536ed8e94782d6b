/*
 * Holds the state of one city: its roads, its trade roads, its placed buildings and the grid whose
 * cells they occupy. The constructors load the grid and the building, human and trader kinds;
 * reset then fills the city from the description, or load fills it from a save. The kinds must be
 * in place before either, because stored buildings are checked against them. Resource and
 * requirement queries are computed afresh from the building list on each call, so no totals need
 * updating when a building changes. Roads and building footprints are written to the grid in
 * separate steps from the lists, so code that changes one must keep the other in step.
 */
#include "cells_game/city_model/City.h"

#include "cells_game/city_model/Building.h"

#include "cells_game/city_model/Road.h"
#include "cells_game/city_model/city_errors.h"
#include "cells_game/city_model/city_resources.h"
#include "kx/base_game/name_encoding.h"

#include <algorithm>
#include <utility>

namespace kx {
namespace cells_game {

namespace {

const char* const kDocumentElements[] = {"common",     "humans",      "special_humans",      "traders",     "buildings",
                                         "human_descs", "special_human_descs", "trader_descs", "building_descs"};

// Calls fn(x, y) for every grid cell of the inclusive rectangle, clipped to the
// grid first, so that no rectangle costs more than the grid.
template <typename Fn>
void for_each_cell(const CityMap& grid, int64_t x0, int64_t y0, int64_t x1, int64_t y1, Fn fn) {
    // The ends may come in either order. On a grid 10 wide, x from -3 to 4 becomes 0 to 4, while
    // 12 to 15 becomes 12 to 9 and the loop does not run. The 64-bit bounds let callers pass sums
    // that would not fit in 32 bits.
    const int64_t left = std::max<int64_t>(std::min(x0, x1), 0);
    const int64_t top = std::max<int64_t>(std::min(y0, y1), 0);
    const int64_t right = std::min<int64_t>(std::max(x0, x1), int64_t{grid.width} - 1);
    const int64_t bottom = std::min<int64_t>(std::max(y0, y1), int64_t{grid.height} - 1);
    for (int64_t y = top; y <= bottom; ++y) {
        for (int64_t x = left; x <= right; ++x) {
            fn(static_cast<int32_t>(x), static_cast<int32_t>(y));
        }
    }
}

std::shared_ptr<xml_parser::XMLNode> required_element(const xml_parser::XMLNode& root, const std::string& name) {
    std::shared_ptr<xml_parser::XMLNode> element = root.child(name);
    if (!element) {
        throw city_description_error("missing element \"" + name + "\"");
    }
    return element;
}

// A kind is listed in one section and described in another, where its name is the element's name.
// A listed kind without a description is an error, not a skipped entry.
std::shared_ptr<xml_parser::XMLNode> kind_description(const xml_parser::XMLNode& descriptions,
                                                      const std::string& name) {
    std::shared_ptr<xml_parser::XMLNode> element = descriptions.child(name);
    if (!element) {
        throw city_description_error("kind \"" + name + "\" has no element in \"" + descriptions.name() + "\"");
    }
    return element;
}

// Missing coordinates read as 0. The caller supplies is_base, since only roads in a save carry
// that attribute.
CityRoadRecord read_road(const xml_parser::XMLNode& element, bool is_base) {
    CityRoadRecord road;
    road.start_x = element.attribute_int("start_x", 0);
    road.start_y = element.attribute_int("start_y", 0);
    road.end_x = element.attribute_int("end_x", 0);
    road.end_y = element.attribute_int("end_y", 0);
    road.is_base = is_base;
    return road;
}

// Writes the coordinates only; write_lists adds is_base where it is wanted.
void write_road(xml_parser::XMLNode& element, const CityRoadRecord& road) {
    element.add_attribute_int("start_x", road.start_x);
    element.add_attribute_int("start_y", road.start_y);
    element.add_attribute_int("end_x", road.end_x);
    element.add_attribute_int("end_y", road.end_y);
}

std::string road_text(const CityRoadRecord& road) {
    return "(" + std::to_string(road.start_x) + ", " + std::to_string(road.start_y) + ")-(" +
           std::to_string(road.end_x) + ", " + std::to_string(road.end_y) + ")";
}

} // namespace

// Neither constructor places roads or buildings; reset or load does that afterwards.
City::City() {
    load_grid();
    std::shared_ptr<xml_parser::XMLFile> document = xml_parser::common_xml_file("city.xml");
    if (!document) {
        throw city_description_error("the document is missing or cannot be read");
    }
    load_description(document);
}

City::City(std::shared_ptr<xml_parser::XMLFile> description) {
    load_grid();
    load_description(description);
}

void City::load_description(const std::shared_ptr<xml_parser::XMLFile>& description) {
    if (!description || !description->root()) {
        throw city_description_error("the document is missing or cannot be read");
    }
    const xml_parser::XMLNode& root = *description->root();
    // Every section is checked before the old kinds are cleared, so a document lacking one throws
    // with the lists untouched, and the root.child results below can be used without null tests.
    for (const char* name : kDocumentElements) {
        required_element(root, name);
    }
    description_ = description;
    building_kinds_.clear();
    human_kinds_.clear();
    special_human_kinds_.clear();
    trader_kinds_.clear();
    group_names_.clear();
    festival_roads_.clear();

    const auto common = root.child("common");
    base_peoples_ = common->attribute_int("peoples", 0);
    base_trees_ = common->attribute_int("trees", 0);
    // Festival roads belong to the description, not to the stored state, so clear_stored_state
    // leaves them alone.
    for (const auto& child : common->children())
        if (child->name() == "festival_road") festival_roads_.push_back(read_road(*child, true));

    const auto human_descs = root.child("human_descs");
    for (const auto& child : root.child("humans")->children()) {
        const std::string name = child->attribute_string("name", "");
        // Entries keep document order, which is the order human_dependency indexes by.
        human_kinds_.push_back(CityDescriptionEntry{name, kind_description(*human_descs, name)});
    }
    const auto special_descs = root.child("special_human_descs");
    for (const auto& child : root.child("special_humans")->children()) {
        const std::string name = child->attribute_string("name", "");
        // Keyed by name, so a repeated name replaces the earlier entry instead of adding a second
        // one.
        special_human_kinds_[name] = kind_description(*special_descs, name);
    }
    const auto trader_descs = root.child("trader_descs");
    for (const auto& child : root.child("traders")->children()) {
        const std::string name = child->attribute_string("name", "");
        trader_kinds_.push_back(CityDescriptionEntry{name, kind_description(*trader_descs, name)});
    }
    const auto building_descs = root.child("building_descs");
    for (const auto& child : root.child("buildings")->children()) {
        BuildingDescriptionEntry entry;
        entry.name = child->attribute_string("name", "");
        entry.group = child->attribute_string("group", "");
        group_names_.insert(entry.group);
        entry.description = std::make_shared<BuildingDescription>();
        // load may throw for a bad number of levels or orientations; the entry is added only after
        // it succeeds.
        entry.description->load(kind_description(*building_descs, entry.name));
        building_kinds_.push_back(std::move(entry));
    }
}

void City::load_grid() {
    grid_ = get_city_map("default.city_map");
    if (!grid_) {
        // Without a resource manager (tests, tools) the default grid is all free land.
        grid_ = std::make_shared<CityMap>();
    }
}

// Drops what reset and load rebuild, and fetches the grid again. The name and the kinds stay.
void City::clear_stored_state() {
    roads_.clear();
    trade_roads_.clear();
    buildings_.clear();
    load_grid();
}

// The road must be straight because mark_road_cells fills the whole rectangle between the ends:
// (2, 3)-(2, 7) passes, but (2, 3)-(4, 7) would pave 15 cells. With both ends on the grid, every
// cell of a straight road is on it too. A road of a single cell passes.
bool City::road_fits_grid(const CityRoadRecord& road) const {
    return grid_->contains(road.start_x, road.start_y) && grid_->contains(road.end_x, road.end_y) &&
           (road.start_x == road.end_x || road.start_y == road.end_y);
}

// Returns null for an unknown kind, which the callers skip, so one bad entry does not stop the
// rest from loading. When with_bonus_count is false the stored bonus count is ignored and reads as
// 0.
std::shared_ptr<BuildingState> City::read_building(const xml_parser::XMLNode& element, bool with_bonus_count) const {
    auto state = std::make_shared<BuildingState>(element.attribute_string("name", ""));
    auto kind = std::find_if(building_kinds_.begin(), building_kinds_.end(),
                             [&](const BuildingDescriptionEntry& entry) { return entry.name == state->name; });
    if (kind == building_kinds_.end() || !kind->description) {
        report_city_warning("dropped a building of the unknown kind \"" + state->name + "\"");
        return {};
    }
    const BuildingDescription& description = *kind->description;
    state->x = element.attribute_int("x", 0);
    state->y = element.attribute_int("y", 0);
    const int32_t level = element.attribute_int("level", 0);
    const int32_t orientation = element.attribute_int("orientation", 0);
    const int32_t step_index = element.attribute_int("step_index", 0);
    const int32_t bonuses = with_bonus_count ? element.attribute_int("active_bonuses_count", 0) : 0;
    // Values out of range are repaired instead of rejected. For a kind with 3 levels and 4
    // orientations, level 7 reads as 2, orientation 5 as 0 and a step_index of -2 as 0. Later code
    // indexes tables by level and writes these fields as unsigned numbers, so they must not be
    // negative.
    state->level = description.clamp_level(level);
    state->orientation = description.clamp_orientation(orientation);
    state->step_index = std::max(step_index, 0);
    state->active_bonuses_count = std::max(bonuses, 0);
    // The raw values were kept apart so that one warning can show them beside the repaired ones;
    // an unchanged building gives no warning.
    if (state->level != level || state->orientation != orientation || state->step_index != step_index ||
        state->active_bonuses_count != bonuses) {
        report_city_warning("building \"" + state->name + "\": level, orientation and counters " +
                            std::to_string(level) + ", " + std::to_string(orientation) + ", " +
                            std::to_string(step_index) + ", " + std::to_string(bonuses) + " read as " +
                            std::to_string(state->level) + ", " + std::to_string(state->orientation) + ", " +
                            std::to_string(state->step_index) + ", " + std::to_string(state->active_bonuses_count));
    }
    return state;
}

// Without a description or its common element the city is simply left empty. The name is not
// touched.
void City::reset() {
    clear_stored_state();
    const std::shared_ptr<xml_parser::XMLNode> common =
        description_ && description_->root() ? description_->root()->child("common") : nullptr;
    if (!common) {
        return;
    }
    for (const auto& child : common->children()) {
        const std::string& kind = child->name();
        if (kind == "trade_road") {
            const CityRoadRecord road = read_road(*child, true);
            // Trade roads are recorded without a grid check, since add_trade_road writes no cells.
            add_trade_road(Cell(road.start_x, road.start_y), Cell(road.end_x, road.end_y));
        } else if (kind == "base_road") {
            const CityRoadRecord road = read_road(*child, true);
            // add_road does not check its arguments, so the test has to come first.
            if (road_fits_grid(road)) {
                add_road(Cell(road.start_x, road.start_y), Cell(road.end_x, road.end_y), true);
            } else {
                report_city_warning("dropped the base road " + road_text(road) + " that leaves the grid or the axes");
            }
        } else if (kind == "building") {
            if (std::shared_ptr<BuildingState> state = read_building(*child, false)) {
                buildings_.push_back(std::move(state));
            }
        }
    }
}

// The name is stored encoded, and load decodes it; the two must change together.
void City::save(xml_parser::XMLNode& element) const {
    element.add_attribute("name", base_game::encode_name(name_));
    write_lists(element, true);
}

void City::save_short(xml_parser::XMLNode& element) const { write_lists(element, false); }

// The short form leaves out is_base, step_index and active_bonuses_count, which load then reads as
// false, 0 and 0. The list elements are written even when empty.
void City::write_lists(xml_parser::XMLNode& element, bool full) const {
    const auto roads = element.add_child("roads");
    for (const CityRoadRecord& road : roads_) {
        const auto child = roads->add_child("road");
        write_road(*child, road);
        // Written only when true, because load takes a missing is_base as false.
        if (full && road.is_base) {
            child->add_attribute("is_base", "true");
        }
    }
    const auto trade_roads = element.add_child("trade_roads");
    for (const CityRoadRecord& road : trade_roads_) {
        write_road(*trade_roads->add_child("road"), road);
    }
    const auto buildings = element.add_child("buildings");
    for (const auto& state : buildings_) {
        const auto child = buildings->add_child("building");
        child->add_attribute("name", state->name);
        child->add_attribute_int("x", state->x);
        child->add_attribute_int("y", state->y);
        child->add_attribute_unsigned("level", static_cast<uint32_t>(state->level));
        child->add_attribute_unsigned("orientation", static_cast<uint32_t>(state->orientation));
        if (full) {
            child->add_attribute_unsigned("step_index", static_cast<uint32_t>(state->step_index));
            child->add_attribute_unsigned("active_bonuses_count", static_cast<uint32_t>(state->active_bonuses_count));
        }
    }
}

// Negative sizes are raised to 0 before the cast, which would otherwise turn them into huge
// numbers. A grid of 20 by 30 gives 600.
size_t City::road_record_cap() const {
    return static_cast<size_t>(std::max(grid_->width, 0)) * static_cast<size_t>(std::max(grid_->height, 0));
}

// Replaces the whole stored state. Entries that do not fit are dropped with a warning and the rest
// are kept.
void City::load(const xml_parser::XMLNode& element) {
    clear_stored_state();
    name_ = base_game::decode_name(element.attribute_string("name", ""));
    // Missing lists read as empty ones.
    if (const auto roads = element.child("roads")) {
        // A grid holds no more straight roads worth keeping than it has cells;
        // a damaged save with more would only slow the graph down.
        const size_t cap = road_record_cap();
        size_t dropped = 0;
        for (const auto& child : roads->children()) {
            // The cap is compared with the roads kept so far, so entries rejected by
            // road_fits_grid do not use it up. Roads past the cap are only counted, which gives
            // one warning at the end instead of one for each.
            if (roads_.size() >= cap) {
                ++dropped;
                continue;
            }
            const CityRoadRecord road = read_road(*child, child->attribute_bool("is_base", false));
            if (road_fits_grid(road)) {
                add_road(Cell(road.start_x, road.start_y), Cell(road.end_x, road.end_y), road.is_base);
            } else {
                report_city_warning("dropped the road " + road_text(road) + " that leaves the grid or the axes");
            }
        }
        if (dropped != 0)
            report_city_warning("dropped " + std::to_string(dropped) + " roads past the grid's " +
                                std::to_string(cap) + " cells");
    }
    if (const auto trade_roads = element.child("trade_roads")) {
        for (const auto& child : trade_roads->children()) {
            // Trade roads are taken as stored, with neither cap nor grid check, and always count
            // as base roads.
            trade_roads_.push_back(read_road(*child, true));
        }
    }
    if (const auto buildings = element.child("buildings")) {
        // As with the roads: no more buildings than cells, none on another's
        // cells, so a damaged save cannot make the depth order crawl.
        const size_t width = static_cast<size_t>(std::max(grid_->width, 0));
        const size_t cap = road_record_cap();
        // One flag per grid cell, row after row: on a grid 20 wide, cell (3, 2) has index 2 * 20 +
        // 3 = 43. The footprint walk is clipped to the grid, so the index stays below cap.
        std::vector<bool> taken(cap, false);
        size_t past_cap = 0;
        size_t overlapping = 0;
        for (const auto& child : buildings->children()) {
            if (buildings_.size() >= cap) {
                ++past_cap;
                continue;
            }
            std::shared_ptr<BuildingState> state = read_building(*child, true);
            if (!state) {
                continue;
            }
            bool free = true;
            // The whole footprint is tested before any of it is marked, so a rejected building
            // leaves no flags behind to block later ones. Of two overlapping buildings the first
            // in the save wins. A footprint with no cell on the grid conflicts with nothing and is
            // kept.
            for_each_footprint_cell(*state, [&](int32_t x, int32_t y) {
                free = free && !taken[static_cast<size_t>(y) * width + static_cast<size_t>(x)];
            });
            if (!free) {
                ++overlapping;
                continue;
            }
            for_each_footprint_cell(*state, [&](int32_t x, int32_t y) {
                taken[static_cast<size_t>(y) * width + static_cast<size_t>(x)] = true;
            });
            // Only the local flags were set above; the building bits in the grid are set by
            // mark_footprint, which load does not call.
            buildings_.push_back(std::move(state));
        }
        if (past_cap != 0)
            report_city_warning("dropped " + std::to_string(past_cap) + " buildings past the grid's " +
                                std::to_string(cap) + " cells");
        if (overlapping != 0)
            report_city_warning("dropped " + std::to_string(overlapping) + " buildings on cells another one holds");
    }
}

// Throws for an unknown name instead of returning a null, and skips entries without a description,
// so callers may dereference the description at once.
const BuildingDescriptionEntry& City::building_description_by_name(const std::string& name) const {
    for (const BuildingDescriptionEntry& entry : building_kinds_) {
        if (entry.description && entry.description->name == name) {
            return entry;
        }
    }
    throw unknown_building_kind();
}

uint32_t City::building_count(const std::string& name) const {
    // Called only for its exception: an unknown kind throws, while a known kind with no buildings
    // counts as 0.
    building_description_by_name(name);
    return static_cast<uint32_t>(std::count_if(buildings_.begin(), buildings_.end(),
                                               [&](const auto& state) { return state->name == name; }));
}

bool City::has_building(const std::string& name) const { return find_building(name) != nullptr; }

// Matches the exact level; count_at_least is the query that also accepts higher ones.
bool City::has_building_at_level(const std::string& name, int32_t level) const {
    return std::any_of(buildings_.begin(), buildings_.end(),
                       [&](const auto& state) { return state->name == name && state->level == level; });
}

// Returns the first match in list order, or null when there is none.
std::shared_ptr<BuildingState> City::find_building(const std::string& name) const {
    auto found = std::find_if(buildings_.begin(), buildings_.end(), [&](const auto& state) { return state->name == name; });
    return found == buildings_.end() ? nullptr : *found;
}

uint32_t City::inhabited_building_count() const {
    return static_cast<uint32_t>(std::count_if(buildings_.begin(), buildings_.end(), [](const auto& state) {
        // A substring test, so a name such as "old_tree_2" is left out as well.
        return state->name.find("tree") == std::string::npos && state->name.find("statue") == std::string::npos;
    }));
}

// An unknown name gives an empty string here, unlike building_description_by_name, which throws.
std::string City::group_of_building(const std::string& name) const {
    for (const BuildingDescriptionEntry& entry : building_kinds_) {
        if (entry.name == name) {
            return entry.group;
        }
    }
    return std::string();
}

std::string City::group_name_at(int32_t index) const {
    // The range is checked first because stepping an iterator past the end is undefined.
    if (index < 0 || static_cast<size_t>(index) >= group_names_.size()) {
        return std::string();
    }
    return *std::next(group_names_.begin(), index);
}

std::string City::human_dependency(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= human_kinds_.size() || !human_kinds_[index].node) {
        return std::string();
    }
    return human_kinds_[static_cast<size_t>(index)].node->attribute_string("dependency", "");
}

// Starts from the base number, adds the people each building brings and takes off the workers it
// needs, both summed over its levels 0 to the current one. With a base of 10, a building that
// brings 4 and needs 6 leaves 8. The result can be negative.
int32_t City::free_peoples() const {
    int64_t free = base_peoples_;
    for (const auto& state : buildings_) {
        const BuildingDescription& kind = *building_description_by_name(state->name).description;
        free += int64_t{kind.peoples_up_to(state->level)} - kind.cost_up_to(state->level).workers;
    }
    return saturate_int32(free);
}

// The same balance as free_peoples, with trees brought against deptrees needed.
int32_t City::free_trees() const {
    int64_t free = base_trees_;
    for (const auto& state : buildings_) {
        const BuildingDescription& kind = *building_description_by_name(state->name).description;
        free += int64_t{kind.trees_up_to(state->level)} - kind.cost_up_to(state->level).deptrees;
    }
    return saturate_int32(free);
}

uint32_t City::count_at_least(const std::string& name, int32_t level) const {
    return static_cast<uint32_t>(std::count_if(buildings_.begin(), buildings_.end(), [&](const auto& state) {
        return state->name == name && state->level >= level;
    }));
}

bool City::dependency_satisfied(const BuildingDependency& dependency) const {
    // Met when the count minus the buildings present is below 1: for a count of 2, two buildings
    // give 0 and pass, one gives 1 and fails. A negative required level is treated as 0.
    return int64_t{dependency.count} - count_at_least(dependency.name, std::max(dependency.level, 0)) < 1;
}

bool City::dependencies_met(const std::string& name, int32_t level) const {
    const BuildingDescription& kind = *building_description_by_name(name).description;
    if (kind.costs.empty()) {
        return true;
    }
    const size_t last = static_cast<size_t>(kind.clamp_level(level));
    // Each level is checked on its own, so counts are not added across levels as cost_up_to does:
    // if levels 0 and 1 both ask for one mill, a single mill meets both.
    for (size_t l = 0; l <= last && l < kind.costs.size(); ++l) {
        for (const auto& dependency : kind.costs[l].dependencies) {
            if (!dependency_satisfied(dependency.second)) {
                return false;
            }
        }
    }
    return true;
}

BuildingLevelCost City::cumulative_level_cost(const std::string& name, int32_t level) const {
    return building_description_by_name(name).description->cost_up_to(level);
}

bool City::can_remove_building(const Building& view) const { return can_remove_building(view.state); }

// Checks that the city can do without this building: neither free people nor free trees may drop
// below zero, and no other building may lose a requirement. It changes nothing. The state must not
// be null, and an unknown kind throws.
bool City::can_remove_building(const std::shared_ptr<BuildingState>& state) const {
    const BuildingDescription& kind = *building_description_by_name(state->name).description;
    // free_peoples already includes what this building brings, so that share is taken off again:
    // with 5 free and 8 brought, the result is -3 and removal is refused. The workers it employs
    // are not added back.
    if (int64_t{free_peoples()} - kind.peoples_up_to(state->level) < 0) {
        return false;
    }
    if (int64_t{free_trees()} - kind.trees_up_to(state->level) < 0) {
        return false;
    }
    for (const auto& other : buildings_) {
        // Compared by pointer, so the building's own requirements cannot block its removal, while
        // another one of the same kind still can.
        if (other == state) {
            continue;
        }
        const BuildingLevelCost cost =
            building_description_by_name(other->name).description->cost_up_to(other->level);
        for (const auto& entry : cost.dependencies) {
            const BuildingDependency& required = entry.second;
            const int32_t required_level = std::max(required.level, 0);
            // Only a building that itself counts towards the requirement can break it. If 2 are
            // required and 2 exist, removal is refused; with 3 it is allowed.
            if (required.name == state->name && state->level >= required_level &&
                int64_t{required.count} >= count_at_least(state->name, required_level)) {
                return false;
            }
        }
    }
    return true;
}

// Visits the grid cells a building covers in its orientation. The origin is the offset of the
// building's position within its footprint: at x = 10 with origin 1 and width 3, it covers x from
// 9 to 11. Cells beyond the grid are skipped.
template <typename Fn>
void City::for_each_footprint_cell(const BuildingState& state, Fn fn) const {
    const BuildingDescription& kind = *building_description_by_name(state.name).description;
    const size_t o = static_cast<size_t>(kind.clamp_orientation(state.orientation));
    if (o >= kind.origins.size() || o >= kind.dimensions.size()) {
        return;
    }
    const mathematics::Vector2l origin = kind.origins[o];
    const mathematics::Vector2l size = kind.dimensions[o];
    // This test is needed because for_each_cell accepts swapped ends: a size of 0 would give left
    // to left - 1, which it would visit as two cells.
    if (size.x < 1 || size.y < 1) {
        return;
    }
    const int64_t left = int64_t{state.x} - origin.x;
    const int64_t top = int64_t{state.y} - origin.y;
    for_each_cell(*grid_, left, top, left + size.x - 1, top + size.y - 1, fn);
}

void City::write_footprint(const BuildingState& state, bool set) {
    CityMap& grid = *grid_;
    for_each_footprint_cell(state, [&](int32_t x, int32_t y) {
        int32_t& cell = grid.at(x, y);
        // Changes only the building bit, so the rest of the cell's value survives both placing and
        // removing.
        cell = set ? (cell | CityMap::kBuildingBit) : (cell & ~CityMap::kBuildingBit);
    });
}

void City::mark_footprint(const BuildingState& state) { write_footprint(state, true); }

// Finds the building by pointer, not by name or position. A state that is not in the list leaves
// both the grid and the list unchanged, though an unknown kind throws even then.
void City::remove_building(const std::shared_ptr<BuildingState>& state) {
    building_description_by_name(state->name);
    auto found = std::find(buildings_.begin(), buildings_.end(), state);
    if (found == buildings_.end()) {
        return;
    }
    // The footprint is cleared before the erase, because state may be a reference to the very list
    // element being erased.
    write_footprint(*state, false);
    buildings_.erase(found);
}

// Assigns the whole cell value instead of adding a bit as write_footprint does, so whatever the
// cell held before is lost.
void City::mark_road_cells(const Cell& start, const Cell& end) {
    CityMap& grid = *grid_;
    for_each_cell(grid, start.x, start.y, end.x, end.y, [&](int32_t x, int32_t y) { grid.at(x, y) = CityMap::kRoad; });
}

// Callers must make sure the road is straight and on the grid, as reset and load do with
// road_fits_grid. The ends are recorded in the order given, and remove_road and move_road_end
// match them in that order.
void City::add_road(const Cell& start, const Cell& end, bool is_base) {
    mark_road_cells(start, end);
    roads_.push_back(CityRoadRecord{start.x, start.y, end.x, end.y, is_base});
}

void City::add_trade_road(const Cell& start, const Cell& end) {
    trade_roads_.push_back(CityRoadRecord{start.x, start.y, end.x, end.y, true});
}

void City::clear_road_cells(const Road& road) {
    // An end where another road still ends keeps its road.
    const bool keep_start = road.start_point && road.start_point->neighbours.size() > 1;
    const bool keep_end = road.end_point && road.end_point->neighbours.size() > 1;
    CityMap& grid = *grid_;
    for_each_cell(grid, road.start_cell.x, road.start_cell.y, road.end_cell.x, road.end_cell.y,
                  [&](int32_t x, int32_t y) {
                      const Cell cell(x, y);
                      if ((keep_start && cell == road.start_cell) || (keep_end && cell == road.end_cell)) {
                          return;
                      }
                      grid.at(x, y) = CityMap::kFreeLand;
                  });
}

// Erases at most one record, the first with the same ends in the same order. The cells are cleared
// even when no record matches.
void City::remove_road(const Road& road) {
    auto found = std::find_if(roads_.begin(), roads_.end(), [&](const CityRoadRecord& record) {
        return record.start_x == road.start_cell.x && record.start_y == road.start_cell.y &&
               record.end_x == road.end_cell.x && record.end_y == road.end_cell.y;
    });
    if (found != roads_.end()) {
        roads_.erase(found);
    }
    clear_road_cells(road);
}

// Changes the first matching record only and does nothing if none matches. The grid is not
// touched, so any change to the road's cells is up to the caller.
void City::move_road_end(const Cell& start, const Cell& end, const Cell& new_end) {
    for (CityRoadRecord& record : roads_) {
        if (record.start_x == start.x && record.start_y == start.y && record.end_x == end.x && record.end_y == end.y) {
            record.end_x = new_end.x;
            record.end_y = new_end.y;
            return;
        }
    }
}

// Picks the record by its place in the list, which stays unambiguous when several roads share the
// same ends. An index past the end is ignored.
void City::move_road_end_at(size_t index, const Cell& new_end) {
    if (index >= roads_.size()) return;
    roads_[index].end_x = new_end.x;
    roads_[index].end_y = new_end.y;
}

// Advances each producing building by one step. Finished bonuses add up in active_bonuses_count;
// nothing here takes them away.
void City::advance_production() {
    for (const auto& state : buildings_) {
        const BuildingDescription& kind = *building_description_by_name(state->name).description;
        if (kind.bonus_values.empty()) {
            continue;
        }
        // The bonus tables have one entry per level, so the clamped level is a valid index into
        // all three.
        const size_t level = static_cast<size_t>(kind.clamp_level(state->level));
        if (kind.bonus_values[level].empty()) {
            continue;
        }
        state->step_index = saturate_int32(int64_t{state->step_index} + 1);
        // With a bonus_step of 3 the counter goes 1, 2, then reaches 3 and restarts at 0, so every
        // third call pays bonus_count. A value of 0 pays on every call. Compared as unsigned, a
        // negative one becomes larger than the saturated counter can get, so that level never
        // pays.
        if (static_cast<uint32_t>(state->step_index) >= static_cast<uint32_t>(kind.bonus_steps[level])) {
            state->step_index = 0;
            state->active_bonuses_count =
                saturate_int32(int64_t{state->active_bonuses_count} + kind.bonus_counts[level]);
        }
    }
}

} // namespace cells_game
} // namespace kx
