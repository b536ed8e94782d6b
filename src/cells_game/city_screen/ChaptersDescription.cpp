/*
 * Answers lookups in a parsed chapters document, shared with whoever passed it in. Each lookup
 * starts at the root and goes through "chapters" by position or "levels" by element name; a
 * missing step ends in a fallback instead of a null dereference.
 */
#include "cells_game/city_screen/ChaptersDescription.h"

#include "cells_game/city_model/city_errors.h"

namespace kx {
namespace cells_game {

bool ChaptersDescription::chapter_signs(int32_t index, ChapterSigns& signs) const {
    const std::shared_ptr<xml_parser::XMLNode> chapters = root_ ? root_->child("chapters") : nullptr;
    if (!chapters || index < 0 || static_cast<size_t>(index) >= chapters->children().size()) {
        // The warning counts from one, so index 2 is reported as chapter 3; widening first keeps
        // the largest index from overflowing. The caller's signs stay as they were.
        report_city_warning("\"chapters.xml\" has no chapter " + std::to_string(int64_t{index} + 1) +
                            ": no chapter and level signs");
        return false;
    }
    const xml_parser::XMLNode& chapter = *chapters->children()[static_cast<size_t>(index)];
    signs.sign = chapter.attribute_string("sign", "1");
    signs.progress_sign = chapter.attribute_string("progress_sign", "star");
    signs.progress_text_resource = chapter.attribute_string("progress_text_resource", "");
    return true;
}

// Level "1_2" is the element "level_1_2"; null when it or "levels" is absent.
std::shared_ptr<xml_parser::XMLNode> ChaptersDescription::level_element(const std::string& level_name) const {
    const std::shared_ptr<xml_parser::XMLNode> levels = root_ ? root_->child("levels") : nullptr;
    return levels ? levels->child("level_" + level_name) : nullptr;
}

std::string ChaptersDescription::level_face(const std::string& level_name) const {
    const std::shared_ptr<xml_parser::XMLNode> level = level_element(level_name);
    return level ? level->attribute_string("face", "face5") : "face5";
}

std::vector<LevelCharacter> ChaptersDescription::level_characters(const std::string& level_name) const {
    std::vector<LevelCharacter> characters;
    if (const std::shared_ptr<xml_parser::XMLNode> level = level_element(level_name)) {
        // Every child counts as a character, whatever its element name; one without a name is
        // still listed, with an empty name.
        for (const auto& child : level->children()) {
            LevelCharacter character;
            character.name = child->attribute_string("name", "");
            character.x = child->attribute_float("x", 1485.0f);
            character.y = child->attribute_float("y", 210.0f);
            characters.push_back(std::move(character));
        }
    }
    return characters;
}

} // namespace cells_game
} // namespace kx
