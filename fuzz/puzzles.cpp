// Links: minigame_rules kx_xml_parser
// A jigsaw level file through the XML reader into the level's keys and its
// pictures, each cut from a fixed set of piece layers named after it, then
// scattered and joined in place as a player would.
#include "support/xml_document.h"

#include "cells_game/rules/picture_games/PuzzleBoard.h"

#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto root = kx_fuzz::xml_root(data, size);
    if (!root) return 0;
    static const std::vector<kx::cells_game::PuzzleLayer> layers = {
        {"back", 0, 0, 200, 100}, {"-1-2", 0, 0, 100, 100}, {"-2-1--x-", 100, 0, 100, 100}, {"-", 0, 0, 0, 0}};
    kx::cells_game::PuzzleBoard board;
    std::vector<std::string> pictures;
    if (!board.read_level(*root, static_cast<uint32_t>(size), &pictures).empty()) return 0;
    KX_FUZZ_CHECK(!pictures.empty());
    for (const auto& picture : pictures) board.add_picture(picture, 200.0f, 100.0f, layers);
    kx::cells_game::SeededRandomSource random(static_cast<uint32_t>(size));
    board.scatter(1024.0f, 768.0f, random);
    for (const auto& picture : board.pictures()) {
        const auto groups = picture.second;
        for (const auto& group : groups) {
            group->x = groups.front()->x;
            group->y = groups.front()->y;
            board.drop(group);
        }
    }
    return 0;
}
