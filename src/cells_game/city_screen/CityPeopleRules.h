#pragma once

#include "cells_game/city_model/CityRoadRecord.h"
#include "kx/mathematics/Vector2.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kx {
namespace cells_game {

class BuildingDescription;
class City;
class RandomSource;
struct BuildingState;

// Who stands, walks and celebrates in the city, and where: the draws of the
// city screen's people, in the order the screen makes them.
class CityPeopleRules {
public:
    // (rand() % 10001) / 10000 x x.
    static float random_up_to(RandomSource& random, float x);

    struct StandingPerson {
        std::string description; // the special-human description's name
        int32_t orientation = 0;
        mathematics::Vector2f point;
    };
    // The people of the building's stand points for its orientation, a pair's
    // partner first. People whose description the City lacks are left out
    // (warned) after their draws, so the sequence stays the same.
    static void stand_point_people(const City& city, const BuildingState& state, const BuildingDescription& kind,
                                   RandomSource& random, std::vector<StandingPerson>& people);

    // A human kind whose dependency stands (or is none), drawn until one
    // qualifies; -1 when none does.
    static int32_t choose_human_kind(const City& city, RandomSource& random);
    // Two different doors of n; none below two.
    static std::optional<std::pair<size_t, size_t>> choose_doors(size_t n, RandomSource& random);

    struct TraderWalk {
        size_t road = 0;
        size_t description = 0;
        bool from_start = false; // start cell to end cell
    };
    // A trader of the first description on a random trade road, either way.
    static std::optional<TraderWalk> choose_trader(const City& city, RandomSource& random);
    // The chapter's trader: the second description (the only one when there
    // is one), from the end cell to the start cell.
    static std::optional<TraderWalk> choose_chapter_trader(const City& city, RandomSource& random);

    struct FestivalItem {
        bool firework = false; // else a drummer
        int32_t orientation = 0;
        mathematics::Vector2f point;
    };
    // The two drummers of a pair on the cell whose centre is the point, facing each other.
    static std::pair<FestivalItem, FestivalItem> drummer_pair(const mathematics::Vector2f& cell);
    // Along every trade road, counting its cells from 1: a pair of drummers on
    // every fourth cell, a firework two cells before each pair. Roads are cut
    // to the grid's width and height. A pair whose cell `hidden` says a building
    // would hide moves to the nearest cell of its road that holds no pair and is
    // not hidden, trading places with a firework standing there; with none, it stays.
    static std::vector<FestivalItem> festival(const std::vector<CityRoadRecord>& trade_roads, int32_t width,
                                              int32_t height,
                                              const std::function<bool(int32_t x, int32_t y)>& hidden = nullptr);

    // Where a character stands at a door: up to 5 pixels off either way.
    static mathematics::Vector2f entrance_point(const mathematics::Vector2f& entrance, RandomSource& random);
    // A point at the edge of the road cell nearest the first building of the
    // kind, on its side; none without that building or any road.
    static std::optional<mathematics::Vector2f> road_beside(const City& city, const std::string& kind);
};

} // namespace cells_game
} // namespace kx
