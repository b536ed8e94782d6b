/*
 * Turns the city's data into places and kinds for its standing people, walkers, traders and
 * festival items. The functions are static and keep nothing between calls: a result depends on the
 * arguments and on how far the random source has run. An added, dropped or reordered draw
 * therefore changes whatever is drawn after it. Cells become points through city_cell_position,
 * and small offsets are then added to those points.
 */
#include "cells_game/city_screen/CityPeopleRules.h"

#include "cells_game/rules/cells_level/RandomSource.h"
#include "cells_game/city_model/BuildingDescription.h"
#include "cells_game/city_model/BuildingState.h"
#include "cells_game/city_model/City.h"
#include "cells_game/city_model/CityMap.h"
#include "cells_game/city_model/city_cell_position.h"
#include "cells_game/city_model/city_errors.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kx {
namespace cells_game {

namespace {

using mathematics::Vector2f;

// A draw loop that cannot end for a source stuck off the qualifying kinds.
constexpr int32_t kDrawsPerKind = 64;

} // namespace

// The steps are ten-thousandths with both ends included: for x = 10 a remainder of 2500 gives 2.5,
// and 10000 gives 10.
float CityPeopleRules::random_up_to(RandomSource& random, float x) {
    return static_cast<float>(random.next() % 10001) / 10000.0f * x;
}

void CityPeopleRules::stand_point_people(const City& city, const BuildingState& state, const BuildingDescription& kind,
                                         RandomSource& random, std::vector<StandingPerson>& people) {
    // An orientation without a list of stand points adds nobody and spends no draw.
    if (state.orientation < 0 || static_cast<size_t>(state.orientation) >= kind.stand_points.size()) {
        return;
    }
    for (const BuildingStandPoint& point : kind.stand_points[static_cast<size_t>(state.orientation)]) {
        // The weight works as a percentage: 30 lets remainders 0 to 29 through. A skip here spends
        // this one draw, while the skips further down come after the position and orientation have
        // been drawn.
        if (random.next() % 100 >= point.weight) {
            continue;
        }
        const Vector2f cell = city_cell_position(state.x + point.x, state.y + point.y);
        const Vector2f p(cell.x + point.ox, cell.y + point.oy);
        // The vertical offset is drawn before the horizontal one. Swapping the two lines would
        // turn the same sequence into different points.
        const float dy = random_up_to(random, 2.0f * point.radius) - point.radius;
        const float dx = random_up_to(random, 2.0f * point.radius) - point.radius;
        const Vector2f q(p.x + dx, p.y + dy);
        int32_t orientation = point.orientation;
        if (orientation < 0) {
            orientation = random.next() & 3;
        }
        if (city.special_human_kinds().count(point.name) == 0) {
            report_city_warning("no special human \"" + point.name + "\" for a stand point of \"" + kind.name + "\"");
            continue;
        }
        // People stand in the street: on grass or in a neighbour's well they
        // read as strays.
        if (!city.grid() || !city.grid()->is_road(int64_t(state.x) + point.x, int64_t(state.y) + point.y)) {
            continue;
        }
        Vector2f offset(0.0f, 0.0f);
        if (point.is_pair) {
            // A pair has two layouts, 0 with 3 and 1 with 2, and the orientation picks one of
            // them. The partner stands at q minus the offset and the other person at q plus it, so
            // they are 14 apart in x and 10 in y with q midway.
            const bool facing_up = orientation == 0 || orientation == 3;
            const int32_t partner = facing_up ? 3 : 2;
            orientation = facing_up ? 0 : 1;
            offset = facing_up ? Vector2f(-7.0f, -5.0f) : Vector2f(-7.0f, 5.0f);
            people.push_back(StandingPerson{point.name, partner, Vector2f(q.x - offset.x, q.y - offset.y)});
        }
        people.push_back(StandingPerson{point.name, orientation, Vector2f(q.x + offset.x, q.y + offset.y)});
    }
}

int32_t CityPeopleRules::choose_human_kind(const City& city, RandomSource& random) {
    const int32_t count = static_cast<int32_t>(city.human_kinds().size());
    std::vector<bool> qualifies(static_cast<size_t>(count), false);
    int32_t first = -1;
    for (int32_t k = 0; k < count; ++k) {
        const std::string dependency = city.human_dependency(k);
        qualifies[static_cast<size_t>(k)] = dependency.empty() || city.has_building(dependency);
        if (qualifies[static_cast<size_t>(k)] && first < 0) {
            first = k;
        }
    }
    // This covers an empty list of kinds too, and no draw has been spent yet.
    if (first < 0) {
        return -1;
    }
    // Draws run over all the kinds and reject the unfit ones, so the number spent varies. With 5
    // kinds the loop gives up after 320 draws and the first qualifying kind is taken.
    for (int32_t draw = 0; draw < kDrawsPerKind * count; ++draw) {
        const int32_t k = random.next() % count;
        if (qualifies[static_cast<size_t>(k)]) {
            return k;
        }
    }
    return first;
}

std::optional<std::pair<size_t, size_t>> CityPeopleRules::choose_doors(size_t n, RandomSource& random) {
    if (n < 2) {
        return std::nullopt;
    }
    const size_t a = static_cast<size_t>(random.next()) % n;
    for (int32_t draw = 0; draw < kDrawsPerKind; ++draw) {
        const size_t b = static_cast<size_t>(random.next()) % n;
        if (b != a) {
            return std::make_pair(a, b);
        }
    }
    // With at least two doors the next one round differs from a: for n = 3 and a = 2 it is door 0.
    return std::make_pair(a, (a + 1) % n);
}

std::optional<CityPeopleRules::TraderWalk> CityPeopleRules::choose_trader(const City& city, RandomSource& random) {
    if (city.trade_roads().empty() || city.trader_kinds().empty()) {
        return std::nullopt;
    }
    TraderWalk walk;
    // The road is drawn before the direction.
    walk.road = static_cast<size_t>(random.next()) % city.trade_roads().size();
    walk.from_start = (random.next() & 1) != 0;
    return walk;
}

std::optional<CityPeopleRules::TraderWalk> CityPeopleRules::choose_chapter_trader(const City& city,
                                                                                  RandomSource& random) {
    if (city.trade_roads().empty() || city.trader_kinds().empty()) {
        return std::nullopt;
    }
    TraderWalk walk;
    // One draw is spent here against two in choose_trader, as the direction is fixed by the
    // default of from_start.
    walk.road = static_cast<size_t>(random.next()) % city.trade_roads().size();
    walk.description = city.trader_kinds().size() > 1 ? 1 : 0;
    return walk;
}

std::pair<CityPeopleRules::FestivalItem, CityPeopleRules::FestivalItem> CityPeopleRules::drummer_pair(const Vector2f& cell) {
    return {FestivalItem{false, 0, Vector2f(cell.x + 10.0f, cell.y + 7.0f)},
            FestivalItem{false, 1, Vector2f(cell.x - 10.0f, cell.y - 7.0f)}};
}

std::vector<CityPeopleRules::FestivalItem> CityPeopleRules::festival(const std::vector<CityRoadRecord>& trade_roads, int32_t width,
                                                                     int32_t height,
                                                                     const std::function<bool(int32_t, int32_t)>& hidden) {
    std::vector<FestivalItem> items;
    for (const CityRoadRecord& road : trade_roads) {
        // The ends of a record may come in either order. A road wholly outside the grid leaves a
        // lower bound above its upper one and so yields no cells: x from 20 to 25 on a width of 10
        // becomes 20 to 9.
        const int32_t x0 = std::max(std::min(road.start_x, road.end_x), 0);
        const int32_t x1 = std::min(std::max(road.start_x, road.end_x), width - 1);
        const int32_t y0 = std::max(std::min(road.start_y, road.end_y), 0);
        const int32_t y1 = std::min(std::max(road.start_y, road.end_y), height - 1);
        // Cells run from the lower coordinates upward whichever way the road was recorded, so the
        // counting starts there.
        std::vector<std::pair<int32_t, int32_t>> cells;
        for (int64_t x = x0; x <= x1; ++x)
            for (int64_t y = y0; y <= y1; ++y) cells.emplace_back(static_cast<int32_t>(x), static_cast<int32_t>(y));
        // Counted from 1: fireworks on the 2nd of every four cells, pairs on the 4th.
        enum Role { kNone, kFirework, kPair };
        std::vector<Role> role(cells.size(), kNone);
        std::vector<size_t> pairs;
        // A road of 9 cells gets fireworks on cells 2 and 6 and pairs on cells 4 and 8.
        for (size_t i = 0; i < cells.size(); ++i) {
            if ((i + 1) % 4 == 2) role[i] = kFirework;
            if ((i + 1) % 4 == 0) {
                role[i] = kPair;
                pairs.push_back(i);
            }
        }
        const auto is_hidden = [&](size_t i) { return hidden && hidden(cells[i].first, cells[i].second); };
        // The list holds the pairs' first places, so a moved pair is not tried again, while its
        // updated role keeps later pairs off its new cell.
        for (const size_t i : pairs) {
            if (!is_hidden(i)) continue;
            // A rocket rises above any roof: a firework gives its cell up and takes the pair's.
            bool moved = false;
            for (size_t d = 1; d < cells.size() && !moved; ++d) {
                // The distance grows by one and the lower side goes first: a pair at index 3 tries
                // 2, 4, 1, 5 and so on. An index below zero is replaced by cells.size(), which the
                // bounds test rejects just like one past the far end.
                for (const size_t c : {i >= d ? i - d : cells.size(), i + d}) {
                    if (c >= cells.size() || role[c] == kPair || is_hidden(c)) continue;
                    // The role of c must be read before it is overwritten, or the firework there
                    // would be lost.
                    role[i] = role[c] == kFirework ? kFirework : kNone;
                    role[c] = kPair;
                    moved = true;
                    break;
                }
            }
        }
        for (size_t i = 0; i < cells.size(); ++i) {
            const Vector2f point = city_cell_position(cells[i].first, cells[i].second);
            if (role[i] == kFirework) items.push_back(FestivalItem{true, 0, point});
            if (role[i] != kPair) continue;
            const auto pair = drummer_pair(point);
            items.push_back(pair.first);
            items.push_back(pair.second);
        }
    }
    return items;
}

mathematics::Vector2f CityPeopleRules::entrance_point(const mathematics::Vector2f& entrance, RandomSource& random) {
    // The first draw goes to y and the second to x.
    const float a = random_up_to(random, 10.0f);
    const float b = random_up_to(random, 10.0f);
    return Vector2f(entrance.x + b - 5.0f, entrance.y + a - 5.0f);
}

std::optional<mathematics::Vector2f> CityPeopleRules::road_beside(const City& city, const std::string& kind) {
    const auto building = city.find_building(kind);
    const auto& grid = city.grid();
    if (!building || !grid) return std::nullopt;
    const int64_t bx = building->x, by = building->y;
    // A best of -1 means that no road cell has been met yet.
    int64_t best = -1, rx = 0, ry = 0;
    for (int32_t y = 0; y < grid->height; ++y)
        for (int32_t x = 0; x < grid->width; ++x) {
            if (grid->at(x, y) != CityMap::kRoad) continue;
            // Distance is counted in cell steps along both axes. On a tie the first cell in row
            // order stays, that is the lowest y and then the lowest x.
            const int64_t d = std::abs(x - bx) + std::abs(y - by);
            if (best < 0 || d < best) best = d, rx = x, ry = y;
        }
    if (best < 0) return std::nullopt;
    // On the road, a third of a cell from its middle toward the building: at
    // its edge, as people stop by a place, not out on the open grass.
    const auto toward = [](int64_t from, int64_t to) { return to > from ? 1.0f : to < from ? -1.0f : 0.0f; };
    const float dx = toward(rx, bx), dy = toward(ry, by);
    // Dividing by the number of axes halves each step on a diagonal: dx = 1, dy = 0 shifts by
    // (15.4, 5.95), and dx = dy = 1 by (0, 5.95). The floor of 1 avoids a division by zero when
    // the building's own cell is the road.
    const float shift = 0.35f / std::max(1.0f, std::abs(dx) + std::abs(dy));
    return city_cell_position(static_cast<int32_t>(rx), static_cast<int32_t>(ry)) +
           Vector2f((dx - dy) * 44.0f * shift, (dx + dy) * 17.0f * shift);
}

} // namespace cells_game
} // namespace kx
