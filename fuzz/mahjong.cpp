// Links: minigame_rules kx_xml_parser
// A mahjong level file through the XML reader into the layout checks and the
// first deal from a fixed symbol scene, as the level screen reads it; a dealt
// board clears by its removal order.
#include "support/xml_document.h"

#include "cells_game/rules/picture_games/MahjongBoard.h"

#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto root = kx_fuzz::xml_root(data, size);
    if (!root) return 0;
    const std::vector<std::string>& symbols = kx_fuzz::symbol_names();
    for (uint32_t level = 0; level < 3; ++level) {
        kx::cells_game::MahjongBoard board;
        if (!board.read_layout(*root, level).empty()) continue;
        KX_FUZZ_CHECK(board.lx() >= 1 && board.lx() <= kx::cells_game::MahjongBoard::kMaxColumns);
        KX_FUZZ_CHECK(board.lz() >= 1 && board.lz() <= kx::cells_game::MahjongBoard::kMaxLayers);
        kx::cells_game::SeededRandomSource random(static_cast<uint32_t>(size) + level);
        if (!board.deal_level(symbols, random)) continue;
        const auto order = board.removal_order();
        KX_FUZZ_CHECK(static_cast<int32_t>(order.size()) == board.slot_count());
        for (size_t i = 0; i + 1 < order.size(); i += 2) KX_FUZZ_CHECK(board.take_pair(order[i], order[i + 1]));
        KX_FUZZ_CHECK(board.refresh().tiles == 0);
    }
    return 0;
}
