#pragma once

#include "kx/resource_manager/BaseResource.h"

#include <cstdint>
#include <istream>
#include <ostream>
#include <vector>

namespace kx {
namespace cells_game {

// The 60 x 60 grid of the city: one value per cell, x running fastest.
// 1 free land, 4 road, bit 8 under a building, other values other land kinds.
class CityMap : public resource_manager::BaseResource {
    KX_DECLARE_TYPE_ID();

public:
    static constexpr int32_t kSize = 60;
    static constexpr int32_t kFreeLand = 1;
    static constexpr int32_t kRoad = 4;
    static constexpr int32_t kBuildingBit = 8;
    // Longest line of the text format, without its line feed.
    static constexpr size_t kMaxLineLength = 1023;

    CityMap();
    ~CityMap() override;

    int32_t type_id() const override;
    // Reads the text format into the cells: two lines of dimensions (ignored),
    // then one value per cell. Cells past the end of a short text keep their value.
    void load(std::istream& stream) override;
    void save(std::ostream& stream) override;

    bool contains(int64_t x, int64_t y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    int32_t& at(int32_t x, int32_t y) { return cells[static_cast<size_t>(x + y * width)]; }
    int32_t at(int32_t x, int32_t y) const { return cells[static_cast<size_t>(x + y * width)]; }
    bool is_road(int64_t x, int64_t y) const {
        return contains(x, y) && at(static_cast<int32_t>(x), static_cast<int32_t>(y)) == kRoad;
    }

    int32_t width = kSize;
    int32_t height = kSize;
    std::vector<int32_t> cells;
};

} // namespace cells_game
} // namespace kx
