// Links: minigame_rules kx_xml_parser
// A memories level file through the XML reader into the board checks and the
// deal from a fixed symbol scene (two groups of four among them), then a
// perfect-memory game to its end.
#include "support/xml_document.h"

#include "cells_game/rules/picture_games/MemoriesGame.h"

#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto root = kx_fuzz::xml_root(data, size);
    if (!root) return 0;
    const std::vector<std::string>& symbols = kx_fuzz::symbol_names();
    kx::cells_game::MemoriesGame game;
    if (!game.read_level(*root, static_cast<uint32_t>(size)).empty()) return 0;
    KX_FUZZ_CHECK(game.lx() > 0 && game.ly() > 0 && game.lx() * game.ly() <= 64 && game.lx() * game.ly() % 2 == 0);
    kx::cells_game::SeededRandomSource random(static_cast<uint32_t>(size));
    if (!game.deal(symbols, random).empty()) return 0;
    bool completed = false;
    for (int32_t c = 0; c < game.lx(); ++c) {
        for (int32_t r = 0; r < game.ly(); ++r) {
            if (game.card(c, r)->matched) continue;
            for (int32_t c2 = 0; c2 < game.lx(); ++c2) {
                for (int32_t r2 = 0; r2 < game.ly(); ++r2) {
                    if ((c2 == c && r2 == r) || game.card(c2, r2)->matched ||
                        game.card(c2, r2)->symbol != game.card(c, r)->symbol) {
                        continue;
                    }
                    game.click(c, r);
                    completed |= game.click(c2, r2).completed;
                }
            }
        }
    }
    KX_FUZZ_CHECK(completed);
    return 0;
}
