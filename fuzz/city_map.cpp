// Links: kx_base_game
// Sources: src/cells_game/city_model/CityMap.cpp
// The city grid text as its context reads it, every cell then visited and
// the grid written back.
#include "support/fuzz_support.h"

#include "cells_game/city_model/CityMap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using kx::cells_game::CityMap;
    auto stream = kx_fuzz::stream_of(data, size);
    CityMap grid;
    grid.load(*stream);
    KX_FUZZ_CHECK(grid.cells.size() == static_cast<size_t>(grid.width) * static_cast<size_t>(grid.height));
    int64_t roads = 0;
    for (int32_t y = 0; y < grid.height; ++y) {
        for (int32_t x = 0; x < grid.width; ++x) roads += grid.at(x, y) == CityMap::kRoad;
    }
    (void)roads;
    std::ostringstream saved;
    grid.save(saved);
    return 0;
}
