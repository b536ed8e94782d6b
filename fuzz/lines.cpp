// Links: minigame_boards kx_xml_parser
// A Lines description through the XML reader into its steps table, then a
// short seeded game on it: counts stay in range and the board stays sound.
#include "support/fuzz_support.h"

#include "cells_game/rules/board_games/LinesGame.h"
#include "kx/xml_parser/XMLNode.h"
#include "kx/xml_parser/xml_syntax.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::shared_ptr<kx::xml_parser::XMLNode> root;
    try {
        root = kx::xml_parser::read_xml(kx_fuzz::text_of(data, size));
    } catch (const std::exception&) {
        return 0;
    }
    if (!root) return 0;
    using kx::cells_game::LinesGame;
    using Cell = kx::cells_game::LinesCellsUtils::Cell;
    LinesGame game(kx::cells_game::read_lines_steps(root.get()), LinesGame::kMaxColours);
    kx::cells_game::SeededRandomSource random(static_cast<uint32_t>(size));
    game.restart(random);
    for (int turn = 0; turn < 20; ++turn) {
        KX_FUZZ_CHECK(game.colors_count() >= 0 && game.colors_count() <= LinesGame::kMaxColours);
        KX_FUZZ_CHECK(game.new_balls_count() >= 0);
        Cell from(-1, 0), to(-1, 0);
        for (int32_t i = 0; i < 144 && (from.x < 0 || to.x < 0); ++i) {
            const Cell cell(i % 12, i / 12);
            (game.board().value(cell) >= 1 ? from : to) = cell;
        }
        if (from.x < 0 || to.x < 0 || game.move_ball(from, to).empty()) continue;
        const kx::cells_game::LinesMoveOutcome outcome = game.finish_move(to, random);
        // The new balls come at the step the move reached.
        for (const auto& spawn : outcome.spawned) {
            KX_FUZZ_CHECK(spawn.colour >= 1 && spawn.colour <= game.colors_count());
            KX_FUZZ_CHECK(game.board().lines_through(spawn.cell, LinesGame::kMinimumLine).empty());
        }
        KX_FUZZ_CHECK(outcome.game_over == (game.board().free_count() == 0));
        if (outcome.game_over) break;
    }
    return 0;
}
