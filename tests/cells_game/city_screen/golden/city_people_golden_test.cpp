// The city screen's people on the early and the full demo city at a fixed time: walkers,
// traders, the standing people and the chapter-out festival on the trade
// road, drawn through the real plug-in from the program's data against a
// reference picture (3 steps per channel).
#include "CityDemoScene.h"
#include "default_city_map.h"
#include "../support/city_screen_access.h"

#include "cells_game/rules/cells_level/RandomSource.h"
#include "cells_game/city_model/Building.h"
#include "cells_game/city_model/BuildingDescription.h"
#include "cells_game/city_model/BuildingState.h"
#include "cells_game/city_model/City.h"
#include "cells_game/city_model/city_cell_position.h"
#include "cells_game/city_screen/CityBuildRules.h"
#include "cells_game/city_screen/CityPeopleRules.h"
#include "cells_game/city_dialogs/TooltipHolderControl.h"
#include "cells_game/city_model/CityHuman.h"
#include "cells_game/city_model/CityItemLayer.h"
#include "cells_game/city_model/CityMap.h"
#include "cells_game/city_model/CityParticle.h"
#include "cells_game/city_model/CloudsControl.h"
#include "cells_game/city_model/CityStandHuman.h"
#include "cells_game/city_model/road_tile_cells.h"
#include "cells_game/screen_kit/FrameListControl.h"
#include "cells_game/city_screen/CityRoadGraph.h"
#include "cells_game/city_screen/CityScreen.h"
#include "cells_game/game_flow/GameScreen.h"
#include "cells_game/player/Hero.h"
#include "cells_game/screen_kit/layered_buttons.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/system_tools/random.h"
#include "kx/user_interface_pc/Window.h"

#include "../../menus/golden/golden_application.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <cmath>
#include <map>
#include <set>
#include <memory>
#include <utility>
#include <string>

namespace {

using kx::cells_game::city_cell_position;
using kx::cells_game::CityScreen;
using kx::cells_game::kStartCityX;
using kx::cells_game::kStartCityY;
using kx::mathematics::Vector2f;

// Fixed steps from a fixed seed, so everyone stands where they stood.
constexpr int kSteps = 200;

// A firework bursting at the stats bar reads as a spark of the bar itself:
// the festival's view keeps every burst clear of the bar.
void expect_fireworks_clear_of_the_stats_bar(const CityScreen& city) {
    auto meets = [&](kx::user_interface::BaseControl& part) {
        const auto& world = part.world_transform();
        const Vector2f at(world.m[12], world.m[13]), size = part.size();
        for (const auto& layer : inside(city).stats_scene()->controls()) {
            if (!layer->is_visible()) continue;
            const Vector2f corner = kx::cells_game::control_position(*layer);
            if (at.x < corner.x + layer->size().x && at.x + size.x > corner.x && at.y < corner.y + layer->size().y &&
                at.y + size.y > corner.y)
                return layer->name();
        }
        return std::string();
    };
    for (const auto& firework : inside(city).fireworks()) {
        for (const auto& burst : firework->bursts) {
            if (burst) {
                EXPECT_EQ(meets(*burst), "") << "a firework's burst meets the stats bar";
            }
        }
    }
}

// The cell whose ground a screen point lies on (the inverse of the cell position).
std::pair<int, int> people_cell_of(const Vector2f& point) {
    const float a = (point.x - 819.0f) / 44.0f, b = (point.y + 280.0f) / 17.0f;
    return {static_cast<int>(std::lround((a + b) / 2.0f)), static_cast<int>(std::lround((b - a) / 2.0f))};
}

// Walkers and traders keep to the drawn roads: every point of their walks is on a drawn road tile.
void expect_people_on_roads(const CityScreen& city) {
    std::set<std::pair<int, int>> drawn;
    for (const auto& tile : kx::cells_game::road_tile_cells(*city.city().grid(), city.city().trade_roads()))
        drawn.insert({tile.x, tile.y});
    const auto on_road = [&](const kx::cells_game::CityHuman& human, const char* who) {
        for (const auto& key : human.keys) {
            const auto cell = people_cell_of(Vector2f(key.x, key.y));
            EXPECT_EQ(drawn.count(cell), 1u)
                << who << " at " << key.x << ", " << key.y << " off the road, on cell " << cell.first << ", " << cell.second;
        }
    };
    for (const auto& walker : inside(city).walkers()) on_road(*walker, "a walker");
    for (const auto& trader : inside(city).traders()) on_road(*trader, "a trader");
}

// The picture a layer shows now, on the ground plane.
struct PeoplePicture {
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
    bool meets(const PeoplePicture& o) const { return left < o.right && o.left < right && top < o.bottom && o.top < bottom; }
};

PeoplePicture people_picture_of(const kx::cells_game::CityItemLayer& layer) {
    if (layer.frames().empty()) return {};
    const auto& frame = layer.frames()[std::min(layer.shown_frame(), layer.frames().size() - 1)];
    const Vector2f at = layer.anchor + layer.picture_offset + frame.offset;
    return {at.x, at.y, at.x + frame.size.x, at.y + frame.size.y};
}

// Whoever stands wholly behind a building on the ground (past its back edge
// along one grid axis, not past its front along the other) and meets its
// picture is drawn before it: one drawn after stands on its roof.
void expect_nobody_on_a_roof(const CityScreen& city, int step) {
    std::vector<const kx::cells_game::CityItemLayer*> people;
    for (const auto& walker : inside(city).walkers())
        if (const auto* shown = walker->current(); shown && shown->diffuse) people.push_back(shown->diffuse.get());
    for (const auto& trader : inside(city).traders())
        if (const auto* shown = trader->current(); shown && shown->diffuse) people.push_back(shown->diffuse.get());
    for (const auto* group : {&inside(city).effect_people(), &inside(city).standing_people()})
        for (const auto& person : *group)
            if (person->diffuse_layer) people.push_back(person->diffuse_layer.get());
    std::map<const kx::user_interface::BaseControl*, size_t> drawn_at;
    const auto& drawn = inside(city).z_orderer()->children();
    for (size_t i = 0; i < drawn.size(); ++i) drawn_at[drawn[i].get()] = i;
    const float feet = kx::cells_game::CityHuman::kFeetHalfBox / kx::cells_game::kCityCellLength;
    for (const auto& view : inside(city).building_views()) {
        const auto& house = view->diffuse_layer;
        const auto house_at = drawn_at.find(house.get());
        if (house_at == drawn_at.end()) continue;
        const auto& kind = *view->description;
        const auto o = static_cast<size_t>(kind.clamp_orientation(view->state->orientation));
        if (o >= kind.origins.size() || o >= kind.dimensions.size()) continue;
        const float x0 = static_cast<float>(view->state->x - kind.origins[o].x) - 0.5f;
        const float y0 = static_cast<float>(view->state->y - kind.origins[o].y) - 0.5f;
        const float x1 = x0 + static_cast<float>(kind.dimensions[o].x), y1 = y0 + static_cast<float>(kind.dimensions[o].y);
        for (const auto* person : people) {
            const auto person_at = drawn_at.find(person);
            if (person_at == drawn_at.end() || !people_picture_of(*person).meets(people_picture_of(*house))) continue;
            // Grid coordinates of the feet, cell centres at whole numbers.
            const Vector2f at = person->anchor - person->layer_offset;
            const float a = (at.x - 819.0f) / 44.0f, b = (at.y + 280.0f) / 17.0f;
            const float gx = (a + b) / 2.0f, gy = (b - a) / 2.0f;
            const bool behind = (gx + feet < x0 && gy - feet < y1) || (gy + feet < y0 && gx - feet < x1);
            EXPECT_FALSE(behind && person_at->second > house_at->second)
                << "step " << step << ": " << person->name() << " at " << gx << ", " << gy << " behind the "
                << view->state->name << " on cells " << x0 + 0.5f << ", " << y0 + 0.5f << " to " << x1 - 0.5f << ", "
                << y1 - 0.5f << " is drawn on its roof";
        }
    }
}

// Caught half see-through while fading in at a door or out before the next, a
// walker read as a grey ghost standing in the street: one drawn is drawn whole.
void expect_no_ghost_walker(const CityScreen& city, int step) {
    const auto& drawn = inside(city).z_orderer()->children();
    for (const auto& walker : inside(city).walkers()) {
        const auto* shown = walker->current();
        if (!shown || !shown->diffuse || std::find(drawn.begin(), drawn.end(), shown->diffuse) == drawn.end()) continue;
        EXPECT_EQ(shown->diffuse->colour().a, 1.0f) << "step " << step << ": a walker drawn half see-through";
    }
}

// The quarter the traders come to, on the two blocks either side of the base
// road where it meets the trade road: each building on its own plot, a free
// cell all round it, its door on the road in front of it, as a player builds
// a town; placed by the first free cell they held in a heap.
struct QuarterPlot {
    const char* kind;
    int32_t x, y, orientation;
};
const QuarterPlot kTradeQuarter[] = {{"house", kStartCityX - 1, 5, 1},
                                     {"tree_olive", kStartCityX + 1, 4, 0},
                                     {"house", kStartCityX + 5, 4, 1},
                                     {"mill", kStartCityX + 5, 7, 1},
                                     {"well", kStartCityX + 2, 8, 0}};

void build_trade_quarter(kx::cells_game::City& model) {
    for (const QuarterPlot& plot : kTradeQuarter) {
        auto state = std::make_shared<kx::cells_game::BuildingState>(plot.kind);
        state->x = plot.x;
        state->y = plot.y;
        state->orientation = plot.orientation;
        model.mark_footprint(*state);
        model.buildings().push_back(state);
    }
}

// The cells a building stands on.
struct QuarterFootprint {
    int64_t x0, y0, x1, y1;
};

QuarterFootprint quarter_footprint(const kx::cells_game::City& model, const kx::cells_game::BuildingState& state) {
    const auto& kind = *model.building_description_by_name(state.name).description;
    const auto o = static_cast<size_t>(kind.clamp_orientation(state.orientation));
    const int64_t x0 = int64_t{state.x} - (o < kind.origins.size() ? kind.origins[o].x : 0);
    const int64_t y0 = int64_t{state.y} - (o < kind.origins.size() ? kind.origins[o].y : 0);
    const auto size = o < kind.dimensions.size() ? kind.dimensions[o] : kx::mathematics::Vector2l(1, 1);
    return {x0, y0, x0 + size.x - 1, y0 + size.y - 1};
}

// Each building of the quarter stands on its own ground, with a free cell
// all round it, and one with a door has it on a road.
void expect_the_quarter_laid_out(const kx::cells_game::City& model) {
    const size_t first = model.buildings().size() - std::size(kTradeQuarter);
    for (size_t i = first; i < model.buildings().size(); ++i) {
        const auto& state = *model.buildings()[i];
        const auto& kind = *model.building_description_by_name(state.name).description;
        const QuarterFootprint own = quarter_footprint(model, state);
        for (int64_t x = own.x0; x <= own.x1; ++x)
            for (int64_t y = own.y0; y <= own.y1; ++y)
                EXPECT_EQ(model.grid()->at(static_cast<int32_t>(x), static_cast<int32_t>(y)) & ~kx::cells_game::CityMap::kBuildingBit,
                          kind.native_cell)
                    << "the " << state.name << " at " << state.x << ", " << state.y << " stands off its ground";
        for (const auto& other : model.buildings()) {
            if (other.get() == &state) continue;
            const QuarterFootprint them = quarter_footprint(model, *other);
            EXPECT_FALSE(them.x0 <= own.x1 + 1 && them.x1 >= own.x0 - 1 && them.y0 <= own.y1 + 1 && them.y1 >= own.y0 - 1)
                << "the " << state.name << " at " << state.x << ", " << state.y << " stands against the " << other->name
                << " at " << other->x << ", " << other->y;
        }
        const auto o = static_cast<size_t>(kind.clamp_orientation(state.orientation));
        if (o >= kind.bind_cells.size()) continue;
        for (const auto& door : kind.bind_cells[o])
            EXPECT_TRUE(model.grid()->is_road(int64_t{state.x} + door.x, int64_t{state.y} + door.y))
                << "the " << state.name << " at " << state.x << ", " << state.y << " has its door off the road";
    }
}

// The full demo city with a second trade road through its centre, on one of
// the lattice's roads so that its traders walk on a drawn road, so that
// walkers, traders and the festival share one picture; the view over the
// city's centre with the festival's road below the stats bar.
std::shared_ptr<CityScreen> people_scene(kx::test_support::GoldenApplication& golden, uint32_t seed,
                                         bool trade_quarter = false) {
    auto game = golden.application().game_screen();
    city_demo::fill_city(*game->hero()->city, true);
    game->hero()->city->add_trade_road({kStartCityX - 10, kStartCityY - 6}, {kStartCityX + 2, kStartCityY - 6});
    if (trade_quarter) build_trade_quarter(*game->hero()->city);
    kx::system_tools::seed_random(seed);
    auto city = std::make_shared<CityScreen>(game.get());
    city->rebuild_from_city();
    // What showing the screen refreshes: the purses, the counters, the chapter's signs and the Play panel.
    city->refresh_stats_texts();
    city->refresh_level_signs(false, false);
    for (int i = 0; i < 30; ++i) city->spawn_random_human();
    for (int i = 0; i < 3; ++i) city->spawn_trader();
    city->start_festival();
    inside(*city).movers().clear();
    const Vector2f centre = city_cell_position(kStartCityX, kStartCityY) - Vector2f(0.0f, 290.0f);
    city->scroll_by({512.0f - centre.x, 384.0f - centre.y});
    return city;
}

// The trade road's view: every drummer of the shipped trade road and its
// trader whole on the screen and clear of the buttons, and the town they come
// to beside them, some of its buildings whole above the buttons.
void expect_trade_road_and_town_in_view(const CityScreen& city) {
    const Vector2f ground = kx::cells_game::control_position(*inside(city).ground());
    std::vector<PeoplePicture> buttons;
    for (const auto& layer : inside(city).buttons_scene()->controls()) {
        const std::string& name = layer->name();
        if (name.size() < 3 || name.compare(name.size() - 3, 3, " -p") != 0 || !layer->is_visible()) continue;
        const Vector2f at = kx::cells_game::control_position(*layer);
        buttons.push_back({at.x, at.y, at.x + layer->size().x, at.y + layer->size().y});
    }
    const auto seen = [&](PeoplePicture p) {
        p = {p.left + ground.x, p.top + ground.y, p.right + ground.x, p.bottom + ground.y};
        if (p.left < 0.0f || p.top < 0.0f || p.right > 1024.0f || p.bottom > 768.0f) return false;
        return std::none_of(buttons.begin(), buttons.end(), [&](const PeoplePicture& b) { return b.meets(p); });
    };
    // The shipped trade road runs along the ground's top edge, row 0.
    const auto on_trade_road = [](const kx::cells_game::CityItemLayer& layer) {
        return people_cell_of(layer.anchor - layer.layer_offset).second <= 0;
    };
    size_t drummers = 0;
    for (const auto& drummer : inside(city).effect_people()) {
        const PeoplePicture p = people_picture_of(*drummer->diffuse_layer);
        if (!on_trade_road(*drummer->diffuse_layer)) continue;
        ++drummers;
        EXPECT_TRUE(seen(p)) << "a trade road drummer at " << p.left + ground.x << ", " << p.top + ground.y
                             << " is not whole in the view";
    }
    EXPECT_EQ(drummers, 6u) << "the trade road's three pairs";
    size_t traders = 0;
    for (const auto& trader : inside(city).traders())
        if (const auto* shown = trader->current(); shown && shown->diffuse && trader->shown)
            traders += on_trade_road(*shown->diffuse) && seen(people_picture_of(*shown->diffuse));
    EXPECT_GE(traders, 1u) << "no trader on the trade road in the view";
    size_t buildings = 0;
    for (const auto& view : inside(city).building_views())
        if (view->diffuse_layer) buildings += seen(people_picture_of(*view->diffuse_layer));
    EXPECT_GE(buildings, 3u) << "the town beside the trade road: too few of its buildings whole in the view";
}

// Clouds are sky over the town: where one drifts over what the player built
// (buildings, roads, walkers) it is a faint veil, never a white blot that
// washes the town out. Each built pixel keeps most of its own colour: the
// clouds take it at most kVeil of the way to white.
void expect_clouds_faint_over_the_town(kx::test_support::GoldenApplication& golden,
                                       const std::shared_ptr<CityScreen>& city) {
    constexpr float kVeil = 0.4f;
    auto& window = *golden.application().window();
    const auto clouded = window.render_to_image(city);
    inside(*city).clouds()->set_visible(false);
    const auto clear = window.render_to_image(city);
    const std::vector<kx::user_interface::BaseControl*> town = {
        inside(*city).z_orderer().get(), inside(*city).shadow_layer().get(), inside(*city).road_tile_layer().get()};
    for (auto* part : town) part->set_visible(false);
    const auto grass = window.render_to_image(city);
    for (auto* part : town) part->set_visible(true);
    inside(*city).clouds()->set_visible(true);
    ASSERT_TRUE(clouded && clear && grass);
    size_t built = 0, veiled = 0, washed = 0;
    float most = 0.0f;
    for (size_t at = 0; at + 3 < clear->pixels().size(); at += 4) {
        bool is_built = false;
        for (size_t c = 0; c < 3; ++c) is_built = is_built || std::abs(int(clear->pixels()[at + c]) - int(grass->pixels()[at + c])) > 24;
        if (!is_built) continue;
        ++built;
        float whitened = 0.0f;
        for (size_t c = 0; c < 3; ++c) {
            const int room = 255 - clear->pixels()[at + c];
            if (room < 48) continue;
            whitened = std::max(whitened, float(int(clouded->pixels()[at + c]) - int(clear->pixels()[at + c])) / float(room));
        }
        veiled += whitened > 0.05f;
        washed += whitened > kVeil;
        most = std::max(most, whitened);
    }
    ASSERT_GT(built, 10000u) << "no town in the view";
    EXPECT_GT(veiled, 1000u) << "no cloud over the town: the view shows nothing to judge";
    EXPECT_LE(washed, built / 500) << washed << " of " << built << " built pixels whitened past " << kVeil
                                   << " (at most " << most << ") under the clouds";
}

// Where the people happen to be decides who walks behind which building:
// several walks, looked at in every step, the walkers' look too.
TEST(CityScreenGolden, NobodyWalkingTheCityIsDrawnOnARoofOrAsAGhost) {
    for (const uint32_t seed : {1u, 3u, 11u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        kx::test_support::GoldenApplication golden("city_screen_people_depth");
        ASSERT_TRUE(golden.started());
        const auto city = people_scene(golden, seed);
        for (int i = 1; i <= kSteps; ++i) {
            city->update(city_demo::kStep);
            expect_nobody_on_a_roof(*city, i);
            expect_no_ghost_walker(*city, i);
            if (::testing::Test::HasFailure()) return;
        }
    }
}

TEST(CityScreenGolden, PeopleAndTheFestivalAtAFixedTime) {
    kx::test_support::GoldenApplication golden("city_screen_people_golden");
    ASSERT_TRUE(golden.started());
    const auto city = people_scene(golden, 11);
    expect_people_on_roads(*city);
    for (int i = 0; i < kSteps; ++i) city->update(city_demo::kStep);
    expect_fireworks_clear_of_the_stats_bar(*city);
    expect_nobody_on_a_roof(*city, kSteps);
    EXPECT_FALSE(inside(*city).walkers().empty());
    EXPECT_FALSE(inside(*city).effect_people().empty());
    expect_clouds_faint_over_the_town(golden, city);
    kx::test_support::expect_golden_picture(
        golden.application().window()->render_to_image(city),
        std::string(KX_TEST_SOURCE_DIR) + "/cells_game/city_screen/golden/data/city_people.png",
        std::string(KX_TEST_OUTPUT_DIR) + "/city_screen_people.png");
}

// The shipped trade road on the north-east edge of the ground with the town
// grown out to it.
TEST(CityScreenGolden, TheTradeRoadAndTheTownItComesTo) {
    kx::test_support::GoldenApplication golden("city_screen_trade_road_golden");
    ASSERT_TRUE(golden.started());
    const auto city = people_scene(golden, 12, true);
    expect_the_quarter_laid_out(city->city());
    const Vector2f centre = city_cell_position(kStartCityX, kStartCityY) - Vector2f(0.0f, 290.0f);
    for (int i = 0; i < kSteps; ++i) city->update(city_demo::kStep);
    // The shipped trade road on the north-east edge of the ground, its fireworks below the stats bar,
    // high enough that the town it leads to shows above the buttons at the bottom. Its last pair of
    // drummers just inside the screen's right edge, the rest of the view reaches toward the town: at
    // the ground's own edge the view held only the town's corner.
    const Vector2f trade_road = city_cell_position(kStartCityX + 6, 0);
    city->scroll_by({centre.x - trade_road.x, centre.y - trade_road.y + 60.0f});
    const Vector2f ground = kx::cells_game::control_position(*inside(*city).ground());
    float last_drummer = -1e9f;
    for (const auto& drummer : inside(*city).effect_people())
        last_drummer = std::max(last_drummer, people_picture_of(*drummer->diffuse_layer).right);
    city->scroll_by({1024.0f - 12.0f - last_drummer - ground.x, 0.0f});
    city->update(city_demo::kStep);
    expect_fireworks_clear_of_the_stats_bar(*city);
    expect_trade_road_and_town_in_view(*city);
    kx::test_support::expect_golden_picture(
        golden.application().window()->render_to_image(city),
        std::string(KX_TEST_SOURCE_DIR) + "/cells_game/city_screen/golden/data/city_people_trade_road.png",
        std::string(KX_TEST_OUTPUT_DIR) + "/city_screen_people_trade_road.png");
}

// The festival's drummers play where they are seen: with the player's houses
// built on the row in front of the festival's road, just where its pairs stand,
// every drummer is drawn, and no building drawn after one covers it.
TEST(CityScreenGolden, TheFestivalsDrummersAreNotHiddenBehindTheTown) {
    kx::test_support::GoldenApplication golden("city_screen_festival_drummers");
    ASSERT_TRUE(golden.started());
    auto game = golden.application().game_screen();
    kx::cells_game::City& model = *game->hero()->city;
    city_demo::fill_city(model, false);
    ASSERT_FALSE(model.festival_roads().empty());
    kx::cells_game::SeededRandomSource random(5);
    const kx::cells_game::CityBuildRules rules(model);
    const auto& house = *model.building_description_by_name("house").description;
    size_t in_front = 0;
    for (const auto& item : kx::cells_game::CityPeopleRules::festival(model.festival_roads(), model.grid()->width,
                                                                      model.grid()->height)) {
        if (item.firework || item.orientation != 0) continue;
        const auto cell = people_cell_of(item.point);
        // The first cell nearer the viewer, across the road.
        for (const auto& front : {std::make_pair(cell.first, cell.second + 1), std::make_pair(cell.first + 1, cell.second)}) {
            if (!model.grid()->contains(front.first, front.second) ||
                model.grid()->at(front.first, front.second) == kx::cells_game::CityMap::kRoad)
                continue;
            const int32_t o = rules.fitting_orientation(house, {front.first, front.second}, random);
            if (o < 0) continue;
            auto state = std::make_shared<kx::cells_game::BuildingState>("house");
            state->x = front.first;
            state->y = front.second;
            state->orientation = o;
            model.mark_footprint(*state);
            model.buildings().push_back(state);
            ++in_front;
            break;
        }
    }
    ASSERT_GT(in_front, 0u) << "no house could stand in front of the festival";
    kx::system_tools::seed_random(11);
    auto city = std::make_shared<CityScreen>(game.get());
    city->rebuild_from_city();
    city->start_festival();
    for (int i = 0; i < 30; ++i) city->update(city_demo::kStep);
    const auto& drawn = inside(*city).z_orderer()->children();
    std::map<const kx::user_interface::BaseControl*, size_t> drawn_at;
    for (size_t i = 0; i < drawn.size(); ++i) drawn_at[drawn[i].get()] = i;
    ASSERT_FALSE(inside(*city).effect_people().empty());
    for (const auto& drummer : inside(*city).effect_people()) {
        const auto& layer = drummer->diffuse_layer;
        ASSERT_TRUE(layer);
        const auto at = drawn_at.find(layer.get());
        const Vector2f feet = layer->anchor - layer->layer_offset;
        EXPECT_NE(at, drawn_at.end()) << "the drummer at " << feet.x << ", " << feet.y << " is hidden behind a building";
        if (at == drawn_at.end()) continue;
        for (const auto& view : inside(*city).building_views()) {
            const auto building = drawn_at.find(view->diffuse_layer.get());
            if (building == drawn_at.end() || building->second < at->second) continue;
            EXPECT_FALSE(people_picture_of(*view->diffuse_layer).meets(people_picture_of(*layer)))
                << "the " << view->state->name << " at " << view->state->x << ", " << view->state->y
                << " is drawn over the drummer at " << feet.x << ", " << feet.y;
        }
    }
}

// The first city of the campaign: houses and a well at the start roads, each
// with its door on a road, bring walkers before any mill or market stands.
TEST(CityScreenGolden, TheEarlyCitysWalkers) {
    kx::test_support::GoldenApplication golden("city_screen_early_people_golden");
    ASSERT_TRUE(golden.started());
    auto game = golden.application().game_screen();
    kx::cells_game::City& model = *game->hero()->city;
    city_demo::fill_city(model, false);
    kx::cells_game::SeededRandomSource random(3);
    const kx::cells_game::CityBuildRules rules(model);
    const struct {
        const char* kind;
        int32_t x, y;
    } placed[] = {{"house", kStartCityX - 10, kStartCityY - 1},
                  {"house", kStartCityX - 7, kStartCityY - 1},
                  {"well", kStartCityX - 4, kStartCityY - 1},
                  {"house", kStartCityX - 1, kStartCityY - 5}};
    for (const auto& p : placed) {
        const auto& kind = *model.building_description_by_name(p.kind).description;
        const int32_t o = rules.fitting_orientation(kind, {p.x, p.y}, random);
        ASSERT_GE(o, 0) << p.kind << " at " << p.x << ", " << p.y;
        auto state = std::make_shared<kx::cells_game::BuildingState>(p.kind);
        state->x = p.x;
        state->y = p.y;
        state->orientation = o;
        model.mark_footprint(*state);
        model.buildings().push_back(state);
    }
    kx::system_tools::seed_random(11);
    auto city = std::make_shared<CityScreen>(game.get());
    city->rebuild_from_city();
    // What showing the screen refreshes: the purses, the counters, the chapter's signs and the Play panel.
    city->refresh_stats_texts();
    city->refresh_level_signs(false, false);
    EXPECT_EQ(city->road_graph().entrances().size(), 4u) << "a door each";
    for (int i = 0; i < 12; ++i) city->spawn_random_human();
    EXPECT_FALSE(inside(*city).walkers().empty());
    // The view over the start roads' corner, at once.
    inside(*city).movers().clear();
    const Vector2f well = city_cell_position(kStartCityX - 4, kStartCityY - 1) - Vector2f(0.0f, 55.0f);
    city->scroll_by({512.0f - well.x, 384.0f - well.y});
    for (int i = 0; i < kSteps; ++i) city->update(city_demo::kStep);
    // The pointer rests on the people counter: its tooltip, below the bar, says
    // the number counts the free people, so a small town may show more than a big one.
    city->dispatch_cursor_message(kx::user_interface::Message::at(kx::user_interface::kCursorMove, 850, 22),
                                  kx::user_interface::kHit);
    city->on_scroll_velocity({0.0f, 0.0f}); // the view stays put, as a player's would after the edge's scroll
    for (int i = 0; i < 30; ++i) city->update(city_demo::kStep);
    // The tooltip hangs from its counter by its point, so it reads as that counter's, and covers no other label.
    const auto& stats = *inside(*city).stats_scene();
    const auto bar = stats.find("people_bar");
    ASSERT_TRUE(bar);
    std::shared_ptr<kx::base_game::BaseTooltipControl> tip;
    for (const auto& child : bar->children())
        if (const auto holder = std::dynamic_pointer_cast<kx::cells_game::TooltipHolderControl>(child))
            tip = holder->tooltip_control();
    ASSERT_TRUE(tip && tip->is_visible());
    const auto world = [](kx::user_interface::BaseControl& c) {
        const auto& m = c.world_transform();
        return Vector2f(m(3, 0), m(3, 1));
    };
    const Vector2f b = world(*bar), t = world(*tip);
    EXPECT_LE(t.y - (b.y + bar->size().y), 12.0f) << "the tooltip floats below its counter";
    std::shared_ptr<kx::user_interface::BaseControl> tail;
    for (const auto& part : tip->children())
        for (const auto& layer : part->children())
            if (layer->name() == "tail" && layer->is_visible()) tail = layer;
    ASSERT_TRUE(tail) << "nothing points at the counter";
    const Vector2f point = world(*tail) + Vector2f(tail->size().x * 0.5f, 0.0f);
    EXPECT_GE(point.x, b.x);
    EXPECT_LE(point.x, b.x + bar->size().x);
    EXPECT_NEAR(point.y, b.y + bar->size().y, 2.0f) << "the point does not reach the counter";
    for (const auto& label : stats.controls()) {
        if (!label->is_visible() || label == bar || !label->renderable()) continue;
        const Vector2f l = world(*label);
        const bool clear = t.x >= l.x + label->size().x || t.x + tip->size().x <= l.x || t.y >= l.y + label->size().y ||
                           t.y + tip->size().y <= l.y;
        EXPECT_TRUE(clear) << "the tooltip covers " << label->name();
    }
    kx::test_support::expect_golden_picture(
        golden.application().window()->render_to_image(city),
        std::string(KX_TEST_SOURCE_DIR) + "/cells_game/city_screen/golden/data/city_people_early.png",
        std::string(KX_TEST_OUTPUT_DIR) + "/city_screen_people_early.png");
}

} // namespace

