// Links: minigame_rules kx_xml_parser
// A differences level file through the XML reader into the level's keys, the
// items of a fixed picture with the level's offset, drops and hints.
#include "support/xml_document.h"

#include "cells_game/rules/picture_games/DifferencesBoard.h"

#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto root = kx_fuzz::xml_root(data, size);
    if (!root) return 0;
    static const std::vector<kx::cells_game::DifferencesLayer> layers = {
        {"picture", 0, 0}, {"sun", 500, 100}, {"!sun", 100, 500}, {"!", 0, 0}, {"!ghost", 300, 500}, {"!sun", 9, 9}};
    kx::cells_game::DifferencesBoard board;
    kx::cells_game::DifferencesBoard::Level level;
    if (!board.read_level(*root, static_cast<uint32_t>(size), &level).empty()) return 0;
    const auto items = board.add_items(layers, level.offset);
    KX_FUZZ_CHECK(board.remaining() == static_cast<int32_t>(items.size()));
    kx::cells_game::SeededRandomSource random(static_cast<uint32_t>(size));
    for (int i = 0; i < 3; ++i) {
        const std::string hint = board.choose_hint(random);
        if (hint.empty()) break;
        const auto* item = board.item(hint);
        KX_FUZZ_CHECK(item && !item->placed);
        board.start_drag(hint);
        board.move(hint, item->target);
        board.drop(hint);
    }
    KX_FUZZ_CHECK(board.remaining() >= 0);
    return 0;
}
