#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kx {
namespace xml_parser {
class XMLNode;
} // namespace xml_parser

namespace cells_game {

class LevelsManager;

// What a portrait shows of a stored game's hero, as read from its snapshot.
struct SavedHeroLook {
    bool is_male = false;
    int32_t nose_index = 0;
    int32_t mouth_index = 0;
    int32_t eyes_index = 0;
    std::vector<std::string> dressed_wears;
    // The chapter of "level_index" less one; 0 for an index outside the
    // catalogue (or no catalogue) or a chapter below 1.
    int32_t trophies = 0;
};

SavedHeroLook read_saved_hero_look(const xml_parser::XMLNode& saved_hero, const LevelsManager* levels);

} // namespace cells_game
} // namespace kx
