// Links: kx_base_game
// Sources: src/cells_game/player/CellsLevelDescription.cpp
// A cell level description as the level screen reads it, every cell and
// goal then visited as the board is built from it.
#include "support/fuzz_support.h"

#include "cells_game/player/CellsLevelDescription.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using kx::cells_game::CellsLevelDescription;
    auto stream = kx_fuzz::stream_of(data, size);
    CellsLevelDescription level;
    level.load(*stream);
    if (!level.loaded()) return 0;
    KX_FUZZ_CHECK(level.width >= 1 && level.width <= CellsLevelDescription::kMaxSide);
    KX_FUZZ_CHECK(level.height >= 1 && level.height <= CellsLevelDescription::kMaxSide);
    KX_FUZZ_CHECK(level.cells.size() == static_cast<size_t>(level.width) * static_cast<size_t>(level.height));
    int64_t sum = 0;
    for (int32_t row = 0; row < level.height; ++row) {
        for (int32_t column = 0; column < level.width; ++column) sum += level.cell(column, row).type;
    }
    (void)sum;
    kx::cells_game::write_cells_level_description(level);
    return 0;
}
