// Links: kx_base_game
// Sources: src/cells_game/player/Hiscores.cpp src/cells_game/screen_kit/unsigned_text.cpp
// A hiscores file through the XML reader into the tables, a score added as
// a finished level adds one, then saved.
#include "support/fuzz_support.h"

#include "cells_game/player/Hiscores.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto stream = kx_fuzz::stream_of(data, size);
    kx::cells_game::Hiscores hiscores;
    hiscores.load(*stream);
    const std::string table = hiscores.tables.empty() ? "level" : hiscores.tables.begin()->first;
    const int position = hiscores.add_score(1000, table);
    KX_FUZZ_CHECK(position >= 0 && static_cast<size_t>(position) < hiscores.tables[table].size());
    std::ostringstream saved;
    hiscores.save(saved);
    return 0;
}
