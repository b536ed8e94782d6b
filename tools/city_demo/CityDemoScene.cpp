/*
 * Fills a city with roads and buildings by the rules a player is bound by, then builds and
 * animates a picture of it. fill_city comes first: it resets the city, lays the road lattice and
 * lets CityFiller search the grid for places beside those roads. CityScene then reads the finished
 * city once, in its constructor, and turns its records into controls, road points, walkers and
 * traders. After that, update moves the people and gives them new routes, while scroll shifts the
 * world under a fixed root.
 */
#include "CityDemoScene.h"

#include "cells_game/city_model/BirdsControl.h"
#include "cells_game/city_model/Building.h"
#include "cells_game/city_model/BuildingDescription.h"
#include "cells_game/city_model/City.h"
#include "cells_game/city_model/CityHuman.h"
#include "cells_game/city_model/CityItemLayer.h"
#include "cells_game/city_model/CityMap.h"
#include "cells_game/city_model/CityParticle.h"
#include "cells_game/city_model/CityStandHuman.h"
#include "cells_game/city_model/CloudsControl.h"
#include "cells_game/city_model/Road.h"
#include "cells_game/city_model/RoadConnectionPoint.h"
#include "cells_game/city_model/ZOrderingControlsContainer.h"
#include "cells_game/city_model/city_cell_position.h"
#include "cells_game/city_model/road_tile_cells.h"
#include "default_city_map.h"
#include "kx/base_game/AnimatedControl.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/MaskedControl.h"
#include "kx/base_game/UISceneDescription.h"
#include "kx/system_tools/random.h"
#include "kx/user_interface/BaseControl.h"
#include "kx/user_interface/StretchRectangleRenderable.h"
#include "kx/user_interface/UserInterfaceContext.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace city_demo {

using namespace kx::cells_game;
using kx::mathematics::Vector2f;
using kx::mathematics::Vector2l;
namespace ui = kx::user_interface;

namespace {

// The lattice of roads runs through the start city's crossing; the map's edge lies 9 cells past it.
constexpr int32_t kCentreX = kStartCityX;
constexpr int32_t kCentreY = kStartCityY;
// Offsets run -18, -12, -6, 0, 6 from the centre, so five roads go each way. The first offset must
// stay a multiple of the step, or no road passes through the centre itself.
constexpr int32_t kLatticeStep = 6;
constexpr int32_t kLatticeFirst = -18;
constexpr int32_t kLatticeLast = 6;
// Rounds over the kinds in fill_city. A kind can still end up with more buildings than this, since
// houses and trees raised to make room for others come on top.
constexpr int kMostOfAKind = 2;

// Gives -1 outside the map. As a two's complement number -1 has every bit set, so a caller that
// tests a bit must rule out negative values first, as fits does.
int32_t cell_at(const CityMap& grid, int64_t x, int64_t y) {
    return grid.contains(x, y) ? grid.at(static_cast<int32_t>(x), static_cast<int32_t>(y)) : -1;
}

// On its own land, with a ring of cells around it that no other building
// holds (so no picture stands against another), and a road along one of the
// two sides the player looks at (so no building hides the road it stands by).
bool fits(const City& city, const BuildingDescription& kind, int32_t o, int32_t x, int32_t y) {
    const CityMap& grid = *city.grid();
    // A negative orientation turns into a huge index here and is refused by the size check below.
    const auto i = static_cast<size_t>(o);
    if (i >= kind.origins.size() || i >= kind.dimensions.size()) return false;
    const Vector2l origin = kind.origins[i], size = kind.dimensions[i];
    // The building's cell (x, y) lies `origin` cells inside its footprint, and x1, y1 are one past
    // the end. With x 10, origin 1 and size 2 the footprint covers columns 9 and 10, x1 is 11, and
    // the ring below spans columns 8 to 11.
    const int64_t x0 = x - origin.x, y0 = y - origin.y, x1 = x0 + size.x, y1 = y0 + size.y;
    for (int64_t cx = x0; cx < x1; ++cx)
        for (int64_t cy = y0; cy < y1; ++cy)
            if (cell_at(grid, cx, cy) != kind.native_cell) return false;
    for (int64_t cx = x0 - 1; cx <= x1; ++cx)
        for (int64_t cy = y0 - 1; cy <= y1; ++cy)
            if (cell_at(grid, cx, cy) >= 0 && (cell_at(grid, cx, cy) & CityMap::kBuildingBit) != 0) return false;
    bool road_in_front = false;
    // Only the row at y1 and the column at x1 count as the front; a road that merely touches the
    // footprint's corner does not.
    for (int64_t c = x0; c < x1; ++c) road_in_front = road_in_front || cell_at(grid, c, y1) == CityMap::kRoad;
    for (int64_t c = y0; c < y1; ++c) road_in_front = road_in_front || cell_at(grid, x1, c) == CityMap::kRoad;
    if (!road_in_front) return false;
    // Some orientations also demand a given value at given cells, counted from (x, y) and not from
    // the footprint's corner. An orientation without such a list has no further demand.
    if (i < kind.bind_cells.size())
        for (const auto& bind : kind.bind_cells[i])
            if (cell_at(grid, int64_t{x} + bind.x, int64_t{y} + bind.y) != bind.cell) return false;
    return true;
}

// What a building at a level adds to the city's free people and free trees:
// what it houses or grows, less the workers and trees it takes.
int64_t people_gain(const BuildingDescription& kind, int32_t level) {
    return int64_t{kind.peoples_up_to(level)} - kind.cost_up_to(level).workers;
}

int64_t tree_gain(const BuildingDescription& kind, int32_t level) {
    return int64_t{kind.trees_up_to(level)} - kind.cost_up_to(level).deptrees;
}

// The kind that gives the most at level 0 by `gain`; none when no kind gives any.
const BuildingDescriptionEntry* best_giver(const City& city, int64_t (*gain)(const BuildingDescription&, int32_t)) {
    // Kinds allowed only once are passed over, because make_room may need the same giver again and
    // again. On a tie the earlier kind stays.
    const BuildingDescriptionEntry* best = nullptr;
    for (const auto& kind : city.building_kinds()) {
        const BuildingDescription& description = *kind.description;
        if (!description.buildable || description.is_single || gain(description, 0) <= 0) continue;
        if (!best || gain(description, 0) > gain(*best->description, 0)) best = &kind;
    }
    return best;
}

// Adds buildings to a city whose roads are already laid. The kinds that supply people and trees
// are picked once, by what they give at level 0, and serve every later shortage.
class CityFiller {
public:
    explicit CityFiller(City& city)
        : city_(city), houses_(best_giver(city, people_gain)), trees_(best_giver(city, tree_gain)) {}

    // Places one building of the kind, as a player could: the houses and trees
    // its workers and its trees need come first, so that the city's free
    // people and trees never drop below zero.
    bool place(const BuildingDescriptionEntry& kind, int round, int depth = 0) {
        const BuildingDescription& description = *kind.description;
        // A single kind is checked against what this filler placed, the limit below against the
        // whole city; a count of 0 means no limit.
        if (!description.buildable || (description.is_single && placed_[kind.name] > 0)) return false;
        // The town the game starts with may already hold all it allows of a kind (its one statue).
        if (description.count != 0 && int64_t{city_.building_count(kind.name)} >= int64_t{description.count}) return false;
        // The level follows the number of buildings, so neighbours in the order of placing differ:
        // in round 1 with 7 buildings and 3 levels it is (1 + 7) % 3 = 2. It is fixed before
        // make_room adds buildings, so the shortage is worked out for the level that gets built.
        const int32_t level =
            description.levels > 0 ? static_cast<int32_t>((round + city_.buildings().size()) % description.levels) : 0;
        if (!make_room(people_gain(description, level), &City::free_peoples, houses_, round, depth) ||
            !make_room(tree_gain(description, level), &City::free_trees, trees_, round, depth))
            return false;
        const int32_t turns = description.orientations > 0 ? description.orientations : 1;
        const int32_t first = round + placed_[kind.name];
        // Searches square rings outwards from the centre, up to 20 cells away, so the nearest
        // place wins. On each cell every orientation is tried before moving on, beginning with one
        // that shifts by round and by count: with 4 turns and `first` 2 the order is 2, 3, 0, 1.
        for (int32_t r = 0; r <= -kLatticeFirst + 2; ++r)
            for (int32_t x = kCentreX - r; x <= kCentreX + r; ++x)
                for (int32_t y = kCentreY - r; y <= kCentreY + r; ++y)
                    for (int32_t turn = 0; turn < turns; ++turn) {
                        // Keeps just the rim of the square, since the inside was tried at smaller
                        // r: at r = 2, 16 of the 25 cells remain.
                        if (std::max(std::abs(x - kCentreX), std::abs(y - kCentreY)) != r) continue;
                        const int32_t o = (first + turn) % turns;
                        if (!fits(city_, description, o, x, y)) continue;
                        auto state = std::make_shared<BuildingState>(kind.name);
                        state->x = x;
                        state->y = y;
                        state->orientation = o;
                        state->level = level;
                        // Later searches judge places by the grid alone, so the footprint has to
                        // be marked as well as the building listed.
                        city_.mark_footprint(*state);
                        city_.buildings().push_back(state);
                        ++placed_[kind.name];
                        return true;
                    }
        return false;
    }

private:
    // Places givers until the free amount covers a negative gain; a gain of zero or more needs
    // none while the free amount is not negative. With 3 free and a gain of -10, givers of 4 each
    // raise it to 7, then 11, and the loop ends after two. Buildings placed before a failure stay.
    bool make_room(int64_t gain, int32_t (City::*free)() const, const BuildingDescriptionEntry* giver, int round,
                   int depth) {
        while (int64_t{(city_.*free)()} + gain < 0) {
            // place and make_room call each other, and the depth ends that: a giver may call for
            // givers of its own, but those may not call for more.
            if (!giver || depth > 1 || !place(*giver, round, depth + 1)) return false;
        }
        return true;
    }

    City& city_;
    const BuildingDescriptionEntry* houses_;
    const BuildingDescriptionEntry* trees_;
    // Counts what this filler placed, by kind name; buildings the city began with are not
    // included.
    std::map<std::string, int> placed_;
};

// The lattice laid as a player lays roads: from a road cell, straight over
// free land, up to the first road met; rock, water and the map's edge stop it
// short, and what lies past them is laid from the lattice's far end.
void lay_lattice(City& city) {
    using Cell = City::Cell;
    // Each stretch between neighbouring crossings is listed in both directions, so that a stretch
    // with an obstacle can be reached from either end.
    std::vector<std::pair<Cell, Cell>> walks;
    for (int32_t a = kLatticeFirst; a <= kLatticeLast; a += kLatticeStep)
        for (int32_t b = kLatticeFirst; b < kLatticeLast; b += kLatticeStep)
            for (const auto& [from, to] : {std::pair<Cell, Cell>{{kCentreX + a, kCentreY + b}, {kCentreX + a, kCentreY + b + kLatticeStep}},
                                           std::pair<Cell, Cell>{{kCentreX + b, kCentreY + a}, {kCentreX + b + kLatticeStep, kCentreY + a}}}) {
                walks.emplace_back(from, to);
                walks.emplace_back(to, from);
            }
    const CityMap& grid = *city.grid();
    // New roads can turn the start of a waiting walk into a road cell, so passes repeat until one
    // lays nothing. Walks whose start never becomes a road are left over without keeping the loop
    // alive.
    for (bool laid = true; laid;) {
        laid = false;
        for (auto walk = walks.begin(); walk != walks.end();) {
            const auto [from, to] = *walk;
            if (!grid.is_road(from.x, from.y)) {
                ++walk;
                continue;
            }
            // The sign of the difference on each axis: from (10, 4) to (10, 10) the step is (0,
            // 1).
            const Cell step((to.x > from.x) - (to.x < from.x), (to.y > from.y) - (to.y < from.y));
            Cell end = from;
            for (Cell c = from + step;; c = c + step) {
                const int32_t value = cell_at(grid, c.x, c.y);
                if (value != CityMap::kFreeLand && value != CityMap::kRoad) break;
                if (value == CityMap::kRoad && end == from) break; // laid already
                // The last usable cell, a road that was met included, so that the new piece joins
                // it. With two free cells and then rock, the end is the second free cell.
                end = c;
                if (value == CityMap::kRoad || c == to) break;
            }
            if (end != from) {
                city.add_road(from, end, false);
                laid = true;
            }
            // A walk gets one try once its start is a road, whether or not anything was laid.
            walk = walks.erase(walk);
        }
    }
}

} // namespace

// Without `full` the city keeps what reset gives it. Roads must precede the filler, because fits
// refuses a place with no road in front. A kind that finds no place is skipped, as the result of
// place is ignored.
void fill_city(City& city, bool full) {
    city.reset();
    for (const auto& state : city.buildings()) city.mark_footprint(*state);
    if (!full) return;
    lay_lattice(city);
    // Kinds take turns, so that each shows up before the lattice fills.
    CityFiller filler(city);
    for (int round = 0; round < kMostOfAKind; ++round)
        for (const auto& kind : city.building_kinds()) filler.place(kind, round);
}

// The order matters: the seed comes before the first random route, the depth and shadow containers
// before the views that enter them, and the road points before the walkers that travel between
// them.
CityScene::CityScene(ui::UserInterfaceContext* context, const City& city, uint32_t seed) : context_(context) {
    kx::system_tools::seed_random(seed);
    root = std::make_shared<ui::BaseControl>("city_view", context);
    root->set_size(Vector2f(kViewWidth, kViewHeight));
    world = std::make_shared<kx::base_game::AnimatedControl>(context, "ground");
    root->add_child(world);
    const Vector2f centre = city_cell_position(kCentreX - 4, kCentreY - 4);
    // Puts the chosen cell in the middle of the view: with a half width of 400 and the cell at x
    // 1000, the world moves to x -600.
    offset_ = Vector2f(kViewWidth / 2.0f - centre.x, kViewHeight / 2.0f - centre.y);
    world->set_position(offset_);

    // The ground: the pale middle of the UI picture's slider knob, stretched and tinted.
    ground = std::make_shared<ui::BaseControl>("city_back", context);
    // The map's left and right corners on screen; the top and bottom ones are cells (0, 0) and
    // (kSize, kSize). The margins of 88 and 40 count twice in the size, as 176 and 80, to reach
    // past both sides.
    const Vector2f low = city_cell_position(0, CityMap::kSize), high = city_cell_position(CityMap::kSize, 0);
    ground->set_position(Vector2f(low.x - 88.0f, city_cell_position(0, 0).y - 40.0f));
    ground->set_size(Vector2f(high.x - low.x + 176.0f, city_cell_position(CityMap::kSize, CityMap::kSize).y -
                                                          city_cell_position(0, 0).y + 80.0f));
    ground->set_renderable(std::make_shared<ui::StretchRectangleRenderable>(context->render_context().get(),
                                                                            Vector2f(29.5f, 98.0f), Vector2f(1.0f, 16.0f), 0.0f));
    // The plug-in reads a tint's first channel as blue: a warm grass green on screen.
    ground->set_colour(kx::image::Color4f(0.36f, 0.66f, 0.56f, 1.0f));
    world->add_child(ground);

    roads = std::make_shared<ui::BaseControl>("roads", context);
    world->add_child(roads);
    const auto scene = kx::base_game::get_ui_scene_description("road_0");
    kx::base_game::LayeredControls tiles(context, nullptr, scene);
    std::map<std::string, std::pair<std::shared_ptr<ui::BaseControl>, Vector2f>> tile_by_name;
    // Controls and scene items are paired by index, so the loop stops at the shorter list. These
    // tiles serve only as patterns to clone.
    for (size_t t = 0; t < tiles.controls().size() && t < scene->items().size(); ++t) {
        const auto& place = scene->items()[t].placement;
        tile_by_name[tiles.controls()[t]->name()] = {tiles.controls()[t], Vector2f(static_cast<float>(place.x1), static_cast<float>(place.y1))};
    }
    for (const RoadTileCell& cell : road_tile_cells(*city.grid(), city.trade_roads())) {
        const auto found = tile_by_name.find(cell.tile);
        if (found == tile_by_name.end()) continue;
        auto copy = found->second.first->clone();
        // The tile's own place in its scene is added to the cell's corner: a cell at (500, 300)
        // and a tile at (10, 5) give (466, 288).
        copy->set_position(city_cell_position(cell.x, cell.y) - Vector2f(44.0f, 17.0f) + found->second.second);
        roads->add_child(copy);
    }
    shadows = std::make_shared<ui::BaseControl>("shadow_z_orderer", context);
    world->add_child(shadows);
    depth = std::make_shared<ZOrderingControlsContainer>("z_orderer", context);
    world->add_child(depth);

    // A point per road end, joined as the roads join them.
    std::map<std::pair<int32_t, int32_t>, std::shared_ptr<RoadConnectionPoint>> ends;
    // Roads that end in the same cell get the same point object, which is what links them into one
    // network.
    auto point = [&](int32_t x, int32_t y) {
        auto& found = ends[{x, y}];
        if (!found) {
            found = std::make_shared<RoadConnectionPoint>(city_cell_position(x, y));
            points.push_back(found);
        }
        return found;
    };
    for (const auto& record : city.roads())
        road_graph.push_back(std::make_unique<Road>(point(record.start_x, record.start_y), point(record.end_x, record.end_y),
                                                    Vector2l(record.start_x, record.start_y),
                                                    Vector2l(record.end_x, record.end_y), record.is_base));
    for (const auto& record : city.trade_roads())
        trade_lanes_.push_back({city_cell_position(record.start_x, record.start_y),
                                city_cell_position(record.end_x, record.end_y)});

    for (const auto& state : city.buildings()) {
        auto view = std::make_unique<Building>(context, city.building_description_by_name(state->name).description, state);
        view->add_to_containers(depth.get(), shadows.get());
        buildings.push_back(std::move(view));
    }

    const auto& kinds = city.human_kinds();
    // The empty checks also guard the remainders below against a division by zero. Each walker is
    // advanced 0.7 further than the one before, so they do not move in step; update puts them into
    // the containers later.
    for (int i = 0; i < kWalkers && !kinds.empty() && !points.empty(); ++i) {
        auto walker = std::make_unique<CityHuman>(context);
        walker->load_description(*kinds[static_cast<size_t>(i) % kinds.size()].node);
        plan(*walker, static_cast<size_t>(i) % points.size());
        walker->update(static_cast<float>(i) * 0.7f);
        walkers.push_back(std::move(walker));
    }
    for (size_t i = 0; i < city.trader_kinds().size() && !trade_lanes_.empty(); ++i) {
        auto trader = std::make_unique<CityTrader>(context);
        trader->load_description(*city.trader_kinds()[i].node);
        const auto& lane = trade_lanes_[i % trade_lanes_.size()];
        trader->walk_trade_road(nullptr, lane.first, lane.second, true);
        trader->update(static_cast<float>(i) * 4.0f);
        traders.push_back(std::move(trader));
    }
    // Special walkers stand on the road beside the statue's square.
    int slot = 0;
    for (const auto& kind : city.special_human_kinds()) {
        // Every second cell to the left along x: centre - 1, then - 3, then - 5.
        const int32_t cell = kCentreX - 1 - 2 * slot;
        auto person = std::make_unique<CityStandHuman>(context, slot % 4, *kind.second,
                                                       city_cell_position(cell, kCentreY) + Vector2f(0.0f, -4.0f));
        person->add_to_containers(depth.get(), shadows.get());
        person->show();
        stand_people.push_back(std::move(person));
        ++slot;
    }
    firework = std::make_unique<CityParticle>(context, "fw60/fw60", city_cell_position(kStatueX, kStatueY));
    firework->add_to_containers(depth.get());
    firework->start();

    // Birds and clouds hang on root and not on world, so scroll does not shift them with the map.
    birds = std::make_shared<BirdsControl>(Vector2f(kViewWidth, kViewHeight), context);
    root->add_child(birds);
    clouds = std::make_shared<CloudsControl>(Vector2f(kViewWidth, kViewHeight), context, "city_clouds",
                                             Vector2f(1.0f, -0.2f), 5.0f, 10.0f, 40.0f, 70.0f, 4.0f);
    root->add_child(clouds);
}

// The body runs before any member is destroyed, so the views can still leave the depth container
// while it exists.
CityScene::~CityScene() {
    for (auto& walker : walkers) walker->remove_from_containers(depth.get());
    for (auto& trader : traders) trader->remove_from_containers(depth.get());
    for (auto& person : stand_people) person->remove_from_containers(depth.get());
    for (auto& view : buildings) view->remove_from_containers(depth.get());
    if (firework) firework->remove_from_containers(depth.get());
}

// Picks a goal other than the start by moving 1 to n - 1 places round the list: with 5 points,
// start 3 and a remainder of 2, the goal is (3 + 1 + 2) % 5 = 1. A lone point makes the divisor 1
// and is its own goal. The list must not be empty.
void CityScene::plan(CityHuman& walker, size_t from) {
    const size_t to = (from + 1 + static_cast<size_t>(kx::system_tools::random_int()) % (points.size() - 1 + (points.size() == 1))) %
                      points.size();
    walker.walk_random_route(nullptr, points[from].get(), points[to].get());
}

void CityScene::update(float dt) {
    for (size_t i = 0; i < walkers.size(); ++i) {
        CityHuman& walker = *walkers[i];
        walker.update(dt);
        // A finished walker sets out again from a random point, not from where it stopped. Walkers
        // exist only if there are points, so the remainder is defined.
        if (walker.keys.empty()) plan(walker, static_cast<size_t>(kx::system_tools::random_int()) % points.size());
        if (walker.pending) {
            // Leaving before entering keeps a walker that is already in the containers from being
            // added twice.
            walker.remove_from_containers(depth.get());
            walker.add_to_containers(depth.get(), shadows.get());
        }
    }
    for (size_t i = 0; i < traders.size(); ++i) {
        CityTrader& trader = *traders[i];
        trader.update(dt);
        if (trader.keys.empty()) {
            // The same index rule as in the constructor, so a trader repeats its own lane: with 2
            // lanes, trader 3 stays on lane 1.
            const auto& lane = trade_lanes_[i % trade_lanes_.size()];
            trader.walk_trade_road(nullptr, lane.first, lane.second, true);
        }
        if (trader.pending) {
            trader.remove_from_containers(depth.get());
            trader.add_to_containers(depth.get(), shadows.get());
        }
    }
    firework->update(dt);
    if (!firework->active) firework->start();
    root->update(dt);
}

// Moves the view by `by`, so the world goes the opposite way: 10 to the right shifts the world 10
// to the left.
void CityScene::scroll(const Vector2f& by) {
    offset_ = offset_ - by;
    world->set_position(offset_);
}

} // namespace city_demo
