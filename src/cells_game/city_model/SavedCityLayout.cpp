/*
 * Rebuilds a saved city from its XML, then keeps its people moving. Loading depends on its order:
 * roads mark the grid and provide shared connection points, buildings look up the point at their
 * entrance, and standing people need both the buildings and the marked road cells. Afterwards
 * update_people() sends walkers between entrances and traders along trade roads, and drops those
 * whose walk is over. The grid and layers have to be set before build(), because a step that finds
 * one of them null skips the work that needs it.
 */
#include "cells_game/city_model/SavedCityLayout.h"

#include "cells_game/city_model/Building.h"
#include "cells_game/city_model/BuildingDescription.h"
#include "cells_game/city_model/BuildingState.h"
#include "cells_game/city_model/City.h"
#include "cells_game/city_model/CityHuman.h"
#include "cells_game/city_model/CityMap.h"
#include "cells_game/city_model/CityStandHuman.h"
#include "cells_game/city_model/Road.h"
#include "cells_game/city_model/RoadConnectionPoint.h"
#include "cells_game/city_model/ZOrderingControlsContainer.h"
#include "cells_game/city_model/city_cell_position.h"
#include "cells_game/city_model/city_errors.h"
#include "cells_game/city_model/road_tile_cells.h"
#include "cells_game/screen_kit/layered_buttons.h"
#include "kx/base_game/AnimatedControl.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/MaskedControl.h"
#include "kx/base_game/random_up_to.h"
#include "kx/system_tools/random.h"
#include "kx/xml_parser/XMLNode.h"

#include <algorithm>

namespace kx {
namespace cells_game {

namespace {

using mathematics::Vector2f;

// The saved list's elements, at most kMaxEntries of them.
std::vector<std::shared_ptr<xml_parser::XMLNode>> saved_list(const xml_parser::XMLNode* root, const char* name) {
    // A missing root or list gives an empty result, so the loaders simply loop zero times.
    std::vector<std::shared_ptr<xml_parser::XMLNode>> list;
    if (!root) return list;
    if (const auto child = root->child(name)) {
        const auto& all = child->children();
        list.assign(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(std::min(all.size(), SavedCityLayout::kMaxEntries)));
    }
    return list;
}

// Being unsigned, the value can be reduced with % by the callers and used as an index without ever
// turning negative.
uint32_t draw() { return static_cast<uint32_t>(system_tools::random_int()); }

SavedCityLayout::Cell cell_of(const xml_parser::XMLNode& element, const char* x, const char* y) {
    return SavedCityLayout::Cell(element.attribute_int(x, 0), element.attribute_int(y, 0));
}

} // namespace

SavedCityLayout::SavedCityLayout(user_interface::UserInterfaceContext* context_, const City* city_,
                                 std::shared_ptr<xml_parser::XMLNode> saved_city_)
    : context(context_), city(city_), saved_city(std::move(saved_city_)) {}

SavedCityLayout::~SavedCityLayout() = default;

// The steps append to their lists and clear nothing first, so a second call would add everything
// again.
void SavedCityLayout::build() {
    load_roads();
    place_road_tiles();
    load_buildings();
    place_standing_people();
}

// Compares the cell with the ends of the roads loaded so far and returns the first match, which is
// how roads meeting in one cell come to share a point. Trade roads are not searched. A cell that
// is no road's end, even one in the middle of a road, gets a new point without neighbours; it is
// not stored here, so asking again for that cell gives a different one.
SavedCityLayout::Point SavedCityLayout::road_point_at(const Cell& cell) const {
    for (const auto& road : roads) {
        if (road->start_cell == cell) return road->start_point;
        if (road->end_cell == cell) return road->end_point;
    }
    return std::make_shared<RoadConnectionPoint>(city_cell_position(cell.x, cell.y));
}

void SavedCityLayout::load_roads() {
    // Ends off the grid or off the axes are dropped, as the live city's load drops them.
    const auto sound = [this](const Cell& a, const Cell& b, const char* what) {
        // Without a grid the bounds fall back to the full map size, so the check still works
        // before any grid is set.
        const bool inside = grid ? grid->contains(a.x, a.y) && grid->contains(b.x, b.y)
                                 : a.x >= 0 && a.y >= 0 && b.x >= 0 && b.y >= 0 && a.x < CityMap::kSize &&
                                       a.y < CityMap::kSize && b.x < CityMap::kSize && b.y < CityMap::kSize;
        // One shared coordinate is enough: (3, 5) to (3, 9) passes, (3, 5) to (4, 9) is dropped,
        // and a road of a single cell passes too.
        if (inside && (a.x == b.x || a.y == b.y)) return true;
        report_city_warning(std::string("saved city: dropped a ") + what + " that leaves the grid or the axes");
        return false;
    };
    for (const auto& element : saved_list(saved_city.get(), "roads")) {
        const Cell start = cell_of(*element, "start_x", "start_y");
        const Cell end = cell_of(*element, "end_x", "end_y");
        if (!sound(start, end, "road")) continue;
        // Both points are looked up before the new road joins the list, so a match always comes
        // from an earlier road. The Road constructor then links them.
        const Point a = road_point_at(start);
        const Point b = road_point_at(end);
        roads.push_back(std::make_shared<Road>(a, b, start, end, element->attribute_bool("is_base", false)));
        mark_road_cells(end, start);
    }
    for (const auto& element : saved_list(saved_city.get(), "trade_roads")) {
        const Cell start = cell_of(*element, "start_x", "start_y");
        const Cell end = cell_of(*element, "end_x", "end_y");
        if (!sound(start, end, "trade road")) continue;
        // Trade roads may share points with the roads above, so they have to be loaded after them.
        // Their cells are not marked in the grid; place_road_tiles() passes them on separately.
        trade_roads.push_back(std::make_shared<Road>(road_point_at(start), road_point_at(end), start, end, false));
    }
}

void SavedCityLayout::mark_road_cells(const Cell& a, const Cell& b) {
    if (!grid) return;
    // The ends may come in either order: x from 7 to 3 gives x0 = 3 and x1 = 7. A span wholly
    // outside the grid ends up with its low bound above its high one, and the loops do not run.
    const int64_t x0 = std::max<int64_t>(std::min(a.x, b.x), 0);
    const int64_t x1 = std::min<int64_t>(std::max(a.x, b.x), grid->width - 1);
    const int64_t y0 = std::max<int64_t>(std::min(a.y, b.y), 0);
    const int64_t y1 = std::min<int64_t>(std::max(a.y, b.y), grid->height - 1);
    for (int64_t x = x0; x <= x1; ++x)
        for (int64_t y = y0; y <= y1; ++y) grid->at(static_cast<int32_t>(x), static_cast<int32_t>(y)) = CityMap::kRoad;
}

void SavedCityLayout::place_road_tiles() {
    if (!grid || !road_tiles || !road_layer) return;
    std::vector<CityRoadRecord> trade;
    for (const auto& road : trade_roads)
        trade.push_back(CityRoadRecord{static_cast<int32_t>(road->start_cell.x), static_cast<int32_t>(road->start_cell.y),
                                       static_cast<int32_t>(road->end_cell.x), static_cast<int32_t>(road->end_cell.y), false});
    for (const RoadTileCell& cell : road_tile_cells(*grid, trade)) {
        const auto tile = road_tiles->find(cell.tile);
        if (!tile) continue;
        // The tile in the set serves as a template for many cells, so each cell gets its own copy.
        const auto copy = tile->clone();
        // Steps back half a cell from the cell's position and adds the template's own offset: a
        // cell at (100, 50) with a tile at (2, 3) puts the copy at (58, 36).
        copy->set_position(city_cell_position(cell.x, cell.y) - Vector2f(44.0f, 17.0f) + control_position(*tile));
        road_layer->add_child(copy);
    }
}

void SavedCityLayout::load_buildings() {
    if (!city) return;
    for (const auto& element : saved_list(saved_city.get(), "buildings")) {
        auto state = std::make_shared<BuildingState>(element->attribute_string("name", ""));
        const auto& kinds = city->building_kinds();
        const auto kind = std::find_if(kinds.begin(), kinds.end(), [&](const BuildingDescriptionEntry& entry) {
            return entry.description && entry.description->name == state->name;
        });
        if (kind == kinds.end()) {
            report_city_warning("saved city: dropped a building of the unknown kind \"" + state->name + "\"");
            continue;
        }
        const BuildingDescription& description = *kind->description;
        state->x = element->attribute_int("x", 0);
        state->y = element->attribute_int("y", 0);
        // Saved numbers may be out of range for this kind, so they are limited here, before the
        // hook, the view and the table lookups below use them.
        state->level = description.clamp_level(element->attribute_int("level", 0));
        state->orientation = description.clamp_orientation(element->attribute_int("orientation", 0));
        state->step_index = std::max(element->attribute_int("step_index", 0), 0);
        state->active_bonuses_count = std::max(element->attribute_int("active_bonuses_count", 0), 0);
        if (on_building) on_building(*state, description);
        auto view = std::make_shared<Building>(context, kind->description, state);
        // As a size_t, a negative orientation would become a huge number and fail the range check
        // below.
        const auto orientation = static_cast<size_t>(state->orientation);
        if (orientation < description.bind_cells.size()) {
            const auto& binds = description.bind_cells[orientation];
            const auto bind = std::find_if(binds.begin(), binds.end(),
                                           [](const BuildingBindCell& b) { return b.cell == CityMap::kRoad; });
            if (bind != binds.end()) {
                // The sum is made in 64 bits and then limited, so a saved x of 2147483647 plus an
                // offset of 1 does not overflow.
                const Cell cell(saturate_int32(int64_t(state->x) + bind->x), saturate_int32(int64_t(state->y) + bind->y));
                const Point point = road_point_at(cell);
                // The view and the layout hold the same point; spawn_walker() picks its routes
                // from the layout's list. A building without a road cell among its bind cells adds
                // no entrance.
                view->entrances.push_back(point);
                entrances.push_back(point);
            }
        }
        if (depth_layer) view->add_to_containers(depth_layer.get(), shadow_layer.get());
        buildings.push_back(std::move(view));
    }
}

void SavedCityLayout::place_standing_people() {
    if (!city) return;
    for (const auto& view : buildings) {
        const BuildingState& state = *view->state;
        const auto orientation = static_cast<size_t>(state.orientation);
        if (orientation >= view->description->stand_points.size()) continue;
        for (const BuildingStandPoint& stand : view->description->stand_points[orientation]) {
            // The weight works as a percentage: with 30, the remainders 0 to 29 pass and 30 to 99
            // skip the point. A weight of 100 or more always passes, zero or less never does.
            if (draw() % 100 >= static_cast<uint32_t>(std::max(stand.weight, 0))) continue;
            Vector2f p = city_cell_position(saturate_int32(int64_t(state.x) + stand.x),
                                            saturate_int32(int64_t(state.y) + stand.y)) +
                         Vector2f(stand.ox, stand.oy);
            // Shifts the person by up to one radius either way on each axis: with a radius of 10,
            // a draw of 0.25 gives 5 - 10 = -5.
            p.y += base_game::random_up_to(1.0f) * 2.0f * stand.radius - stand.radius;
            p.x += base_game::random_up_to(1.0f) * 2.0f * stand.radius - stand.radius;
            int o = stand.orientation;
            // A negative orientation asks for a random one from 0 to 3.
            if (o < 0) o = static_cast<int>(draw() & 3);
            const auto special = city->special_human_kinds().find(stand.name);
            // No person of that name: the point stays empty.
            if (special == city->special_human_kinds().end() || !special->second) continue;
            // People stand in the street, as in the city itself.
            if (!grid || !grid->is_road(int64_t(state.x) + stand.x, int64_t(state.y) + stand.y)) continue;
            const auto add = [&](int orient, const Vector2f& at) {
                auto person = std::make_shared<CityStandHuman>(context, orient, *special->second, at);
                if (depth_layer) person->add_to_containers(depth_layer.get(), shadow_layer.get());
                standing_people.push_back(std::move(person));
            };
            // The two people of a pair stand on opposite sides of p, so p stays their midpoint.
            // Orientations 0 and 3 place them along one diagonal, all others along the other, and
            // each person of the pair gets a fixed orientation whichever of the two was asked for.
            if (!stand.is_pair) {
                add(o, p);
            } else if (o == 0 || o == 3) {
                add(3, p + Vector2f(7.0f, 5.0f));
                add(0, p + Vector2f(-7.0f, -5.0f));
            } else {
                add(2, p + Vector2f(7.0f, -5.0f));
                add(1, p + Vector2f(-7.0f, 5.0f));
            }
        }
    }
}

bool SavedCityLayout::has_saved_building(const std::string& name) const {
    return std::any_of(buildings.begin(), buildings.end(),
                       [&](const std::shared_ptr<Building>& view) { return view->state && view->state->name == name; });
}

void SavedCityLayout::spawn_random_walker() {
    if (!city) return;
    const size_t n = city->human_kinds().size();
    // A kind that names a building it depends on is usable only while this saved city, not the
    // live one, has that building.
    const auto usable = [this](size_t kind) {
        const std::string dependency = city->human_dependency(static_cast<int32_t>(kind));
        return dependency.empty() || has_saved_building(dependency);
    };
    // The draw below repeats until a usable kind comes up, so one must exist.
    bool any = false;
    for (size_t kind = 0; kind < n && !any; ++kind) any = usable(kind);
    if (!any) return;
    // Drawing again until a usable kind comes up gives every usable kind the same chance: with 2
    // usable out of 5, each ends up at one half. Finding one above also proves that n is not zero,
    // which the remainder needs.
    size_t kind = 0;
    do {
        kind = draw() % n;
    } while (!usable(kind));
    spawn_walker(kind);
}

void SavedCityLayout::spawn_walker(size_t kind) {
    const size_t n = entrances.size();
    // At least two entrances are required, because with a single one the loop that looks for a
    // different f would never end.
    if (n < 2 || !city || kind >= city->human_kinds().size() || !city->human_kinds()[kind].node) return;
    const size_t e = draw() % n;
    size_t f = draw() % n;
    while (f == e) f = draw() % n;
    auto walker = std::make_shared<CityHuman>(context);
    walker->load_description(*city->human_kinds()[kind].node);
    // The walker is handed raw pointers; the entrances list holds the shared ones that keep the
    // points alive.
    walker->walk_random_route(nullptr, entrances[e].get(), entrances[f].get());
    if (depth_layer) walker->add_to_containers(depth_layer.get(), shadow_layer.get());
    walkers.push_back(std::move(walker));
}

void SavedCityLayout::spawn_trader() {
    if (trade_roads.empty() || !city || city->trader_kinds().empty() || !city->trader_kinds().front().node) return;
    const Road& road = *trade_roads[draw() % trade_roads.size()];
    auto trader = std::make_shared<CityTrader>(context);
    trader->load_description(*city->trader_kinds().front().node);
    trader->walk_trade_road(nullptr, city_cell_position(road.end_cell.x, road.end_cell.y),
                            city_cell_position(road.start_cell.x, road.start_cell.y), true);
    if (depth_layer) trader->add_to_containers(depth_layer.get(), shadow_layer.get());
    trader->appear();
    traders.push_back(std::move(trader));
}

namespace {

// Drops the people whose walk is over; those that turned are put back in their layers.
template <typename Person>
void move_people(std::vector<std::shared_ptr<Person>>& people, float dt, ZOrderingControlsContainer* depth,
                 user_interface::BaseControl* shadow) {
    for (auto it = people.begin(); it != people.end();) {
        Person& person = **it;
        person.update(dt);
        // After its update a person without keys has finished its walk. It leaves the depth
        // container first, since that holds its own shared pointer and would go on drawing the
        // person after the erase here.
        if (person.keys.empty()) {
            if (depth) person.remove_from_containers(depth);
            it = people.erase(it);
            continue;
        }
        if (person.pending && depth) {
            person.remove_from_containers(depth);
            person.add_to_containers(depth, shadow);
        }
        ++it;
    }
}

} // namespace

void SavedCityLayout::update_people(float dt) {
    // Standing people are not moved; they stay until their active flag goes off.
    for (auto it = standing_people.begin(); it != standing_people.end();) {
        if ((*it)->active) {
            ++it;
            continue;
        }
        if (depth_layer) (*it)->remove_from_containers(depth_layer.get());
        it = standing_people.erase(it);
    }
    // The timer starts at zero, so the first update already tries to make a walker. It is set
    // again even when the limit is reached, which leaves 2 to 4 units of dt between attempts.
    walker_timer -= dt;
    if (walker_timer <= 0.0f) {
        walker_timer = 2.0f + base_game::random_up_to(2.0f);
        // Three walkers for each inhabited building, up to 30: 4 buildings allow 12, and from 10
        // buildings on the cap holds. Without a city the limit is 0.
        const uint32_t limit = city ? std::min<uint32_t>(3 * city->inhabited_building_count(), 30) : 0;
        if (walkers.size() < limit) spawn_random_walker();
    }
    move_people(walkers, dt, depth_layer.get(), shadow_layer.get());
    trader_timer -= dt;
    // While there is no market the timer keeps falling below zero, so the first attempt at a
    // trader comes in the first update after one appears.
    if (trader_timer <= 0.0f && city && city->has_building("market")) {
        trader_timer = 10.0f + base_game::random_up_to(5.0f);
        spawn_trader();
    }
    move_people(traders, dt, depth_layer.get(), shadow_layer.get());
}

} // namespace cells_game
} // namespace kx
