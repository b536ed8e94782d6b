#pragma once

#include "cells_game/city_model/CityMap.h"

#include <memory>
#include <string>

namespace kx {
namespace cells_game {

// Land kinds of the demo grid besides free land (1).
constexpr int32_t kDemoBorderLand = 3; // the map's edge and what lies off the ground: no kind stands on it
constexpr int32_t kDemoRockLand = 2;   // patches where the kinds of native cell 2 stand
constexpr int32_t kDemoWaterLand = 5;  // under a lake's picture: no road and no kind goes there

// The size of the drawn ground, the scene "city_back".
constexpr float kDemoGroundWidth = 3600.0f;
constexpr float kDemoGroundHeight = 2000.0f;

// The start city of "city.xml": its two base roads meet at this cell, coming from the map's edges along its row and
// its column, and the statue stands beside the crossing. The city screen and the previews open on the ground point
// (2000, 1000), which shows them.
constexpr int32_t kStartCityX = 48;
constexpr int32_t kStartCityY = 21;
constexpr int32_t kStatueX = 50;
constexpr int32_t kStatueY = 19;

// Where the scene "city_back" draws its lakes (the top left corner of each picture, 360 x 180).
struct DemoLake {
    float x;
    float y;
};
constexpr DemoLake kDemoLakes[] = {{150.0f, 10.0f}, {3100.0f, 1760.0f}};

// The demo data's "default.city_map": free land inside a border, with rock patches and water under the
// lakes; every cell whose picture would leave the drawn ground is border.
std::shared_ptr<CityMap> make_default_city_map();

// The grid in its text format, ready to be stored as "pc/common/city/default.city_map".
std::string default_city_map_text();

// Writes it in the grid's text format to a file; false when it cannot be written.
bool write_default_city_map(const std::string& path);

} // namespace cells_game
} // namespace kx
