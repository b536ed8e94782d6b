// Links: minigame_boards kx_xml_parser
// A hidden-object level file through the XML reader into the choice of the
// objects of a fixed picture, as the level screen chooses them.
#include "support/xml_document.h"

#include "cells_game/rules/board_games/HiddenObjects.h"

#include <set>
#include <vector>

// Treats each child of the root as one level: its "items" attribute is the number asked for, -1
// when absent, and the "value" attributes of its own children are the exclusions. The picture
// stays the same for all inputs, so only the file's levels and its size steer the choice.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto root = kx_fuzz::xml_root(data, size);
    if (!root) return 0;
    static const std::vector<kx::cells_game::HiddenObjectLayer> picture = {
        {"back", true},  {"cup1", true},  {"cup2", false}, {"cup1 -shadow", true}, {"vase", true},
        {"$rug", true},  {"@plant", true}, {"12", true},   {"key -x", true},       {"lamp 2", true}};
    for (const auto& level : root->children()) {
        std::vector<std::string> exclusions;
        for (const auto& child : level->children()) exclusions.push_back(child->attribute_string("value", ""));
        // A fresh source for each level, seeded from the input size, keeps a level's choice
        // independent of the levels before it.
        kx::cells_game::SeededRandomSource random(static_cast<uint32_t>(size));
        const std::vector<int32_t> taken =
            kx::cells_game::choose_hidden_objects(picture, exclusions, level->attribute_int("items", -1), random);
        std::set<int32_t> seen;
        for (int32_t index : taken) {
            KX_FUZZ_CHECK(index >= 0 && static_cast<size_t>(index) < picture.size());
            // insert().second is false for an index already seen, so a layer taken twice fails
            // here.
            KX_FUZZ_CHECK(seen.insert(index).second);
            KX_FUZZ_CHECK(kx::cells_game::is_hidden_object_candidate(picture[static_cast<size_t>(index)].name,
                                                                     exclusions));
        }
    }
    return 0;
}
