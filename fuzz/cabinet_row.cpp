// Links: kx_base_game
// Sources: src/cells_game/menus/cabinet_rows.cpp src/cells_game/player/game_resources.cpp src/cells_game/player/Hiscores.cpp src/cells_game/screen_kit/unsigned_text.cpp src/cells_game/player/CellsLevelDescription.cpp src/cells_game/player/FriendsList.cpp
// A stored city as the cabinet lists it: the first line is the name from the
// profile's list (only a plain file name may open a snapshot), the rest the
// snapshot's bytes through the XML reader into its row's date text.
#include "support/fuzz_support.h"

#include "cells_game/menus/cabinet_rules.h"
#include "kx/xml_parser/XMLFile.h"

#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = kx_fuzz::text_of(data, size);
    const size_t line_end = text.find('\n');
    const std::string name = text.substr(0, line_end);
    if (kx::cells_game::is_safe_snapshot_name(name)) {
        KX_FUZZ_CHECK(name != "." && name != ".." && name.find('/') == std::string::npos &&
                      name.find('\\') == std::string::npos && name.find('\0') == std::string::npos);
    }
    std::istringstream stream(line_end == std::string::npos ? std::string() : text.substr(line_end + 1),
                              std::ios::in | std::ios::binary);
    kx::xml_parser::XMLFile snapshot;
    snapshot.load(stream);
    if (snapshot.read_failed() || !snapshot.root()) return 0;
    const auto translate = [](const std::string& key) { return std::wstring(key.begin(), key.end()); };
    for (size_t row : {size_t{0}, size_t{1}, size_t{7}}) {
        const std::wstring date = kx::cells_game::cabinet_row_date(snapshot.root().get(), row, translate);
        KX_FUZZ_CHECK(!date.empty());
        if (row > 0) KX_FUZZ_CHECK(date.front() == L'[' && date.back() == L']');
    }
    return 0;
}
