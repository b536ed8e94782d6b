#pragma once

#include "kx/xml_parser/XMLNode.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kx {
namespace cells_game {

// What "chapters.xml" says about a chapter's signs.
struct ChapterSigns {
    std::string sign = "1";
    std::string progress_sign = "star";
    std::string progress_text_resource;
};

// A scenario character placed beside the city at the end of a level's scenario.
struct LevelCharacter {
    std::string name;
    float x = 1485.0f;
    float y = 210.0f;
};

// Reads "chapters.xml" as the city screen needs it. A missing document or
// element answers with the defaults, or nothing where there is nothing to show.
class ChaptersDescription {
public:
    explicit ChaptersDescription(std::shared_ptr<xml_parser::XMLNode> root) : root_(std::move(root)) {}

    // The chapter element at a zero-based index of "chapters"; false (with a
    // warning) when there is none, so the screen shows no signs.
    bool chapter_signs(int32_t index, ChapterSigns& signs) const;
    // The face on the play button for a level name ("1_2"); "face5" by default.
    std::string level_face(const std::string& level_name) const;
    std::vector<LevelCharacter> level_characters(const std::string& level_name) const;

private:
    std::shared_ptr<xml_parser::XMLNode> level_element(const std::string& level_name) const;

    std::shared_ptr<xml_parser::XMLNode> root_;
};

} // namespace cells_game
} // namespace kx
