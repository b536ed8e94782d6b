/*
 * Copies the saved hero's attributes into a plain struct, with a default for each one that is
 * absent, and works out the trophy count by looking the saved level up in the catalogue.
 */
#include "cells_game/previews/saved_hero_look.h"

#include "cells_game/player/LevelsManager.h"
#include "kx/xml_parser/XMLNode.h"

namespace kx {
namespace cells_game {

SavedHeroLook read_saved_hero_look(const xml_parser::XMLNode& saved_hero, const LevelsManager* levels) {
    SavedHeroLook look;
    look.is_male = saved_hero.attribute_bool("is_male", false);
    look.nose_index = saved_hero.attribute_int("nose_index", 0);
    look.mouth_index = saved_hero.attribute_int("mouth_index", 0);
    look.eyes_index = saved_hero.attribute_int("eyes_index", 0);
    if (const auto wears = saved_hero.child("dressed_wears"))
        for (const auto& wear : wears->children()) look.dressed_wears.push_back(wear->attribute_string("name", ""));
    const int32_t index = saved_hero.attribute_int("level_index", 0);
    // The range is tested before the cast, since a negative index would turn into a huge size_t.
    if (levels && index >= 0 && index < levels->level_count()) {
        // A level of chapter 3 gives 2 trophies; chapter 1 gives 0.
        const int32_t chapter = LevelsManager::chapter_of(levels->levels[static_cast<size_t>(index)].name);
        look.trophies = chapter < 1 ? 0 : chapter - 1;
    }
    return look;
}

} // namespace cells_game
} // namespace kx
