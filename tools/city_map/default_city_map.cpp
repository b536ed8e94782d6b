#include "default_city_map.h"

#include "cells_game/city_model/city_cell_position.h"

#include <fstream>
#include <sstream>

namespace kx {
namespace cells_game {

namespace {

constexpr int32_t kBorderWidth = 2;

struct Patch {
    int32_t x;
    int32_t y;
    int32_t radius;
};

// Outside the view the city opens on and clear of the base roads; one lies close enough for a first mine.
constexpr Patch kRockPatches[] = {{kStartCityX - 17, kStartCityY - 11, 4},
                                  {kStartCityX - 8, kStartCityY + 10, 4},
                                  {kStartCityX - 16, kStartCityY + 16, 5},
                                  {kStartCityX + 8, kStartCityY - 10, 3}};

// The cell's whole diamond (88 x 34 around its centre) lies on the ground.
bool on_ground(int32_t x, int32_t y) {
    const mathematics::Vector2f centre = city_cell_position(x, y);
    return centre.x - 44.0f >= 0.0f && centre.x + 44.0f <= kDemoGroundWidth && centre.y - 17.0f >= 0.0f &&
           centre.y + 17.0f <= kDemoGroundHeight;
}

// The cell's diamond touches a lake's sandy shore, an ellipse in the picture (centre (183, 87), half axes
// 175 x 81), widened by half a diamond.
bool under_a_lake(int32_t x, int32_t y) {
    const mathematics::Vector2f centre = city_cell_position(x, y);
    for (const DemoLake& lake : kDemoLakes) {
        const float dx = (centre.x - lake.x - 183.0f) / (175.0f + 22.0f);
        const float dy = (centre.y - lake.y - 87.0f) / (81.0f + 8.0f);
        if (dx * dx + dy * dy <= 1.0f) return true;
    }
    return false;
}

} // namespace

std::shared_ptr<CityMap> make_default_city_map() {
    auto grid = std::make_shared<CityMap>();
    for (int32_t y = 0; y < grid->height; ++y) {
        for (int32_t x = 0; x < grid->width; ++x) {
            int32_t value = CityMap::kFreeLand;
            if (x < kBorderWidth || y < kBorderWidth || x >= grid->width - kBorderWidth ||
                y >= grid->height - kBorderWidth) {
                value = kDemoBorderLand;
            }
            for (const Patch& patch : kRockPatches) {
                const int32_t dx = x - patch.x;
                const int32_t dy = y - patch.y;
                if (dx * dx + dy * dy <= patch.radius * patch.radius) {
                    value = kDemoRockLand;
                }
            }
            if (under_a_lake(x, y)) value = kDemoWaterLand;
            if (!on_ground(x, y)) value = kDemoBorderLand;
            grid->at(x, y) = value;
        }
    }
    return grid;
}

std::string default_city_map_text() {
    std::ostringstream text;
    make_default_city_map()->save(text);
    return text.str();
}

bool write_default_city_map(const std::string& path) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) {
        return false;
    }
    const std::string text = default_city_map_text();
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    file.close();
    return !file.fail();
}

} // namespace cells_game
} // namespace kx
