/*
 * Turns the "levels" list of a document into level records and tracks which of them is current.
 * load fills the catalogue and the quests, then reset picks the start level; load_index and
 * advance move on from there. Index changes made by these methods go through set_current_index,
 * which clamps them to the catalogue. The cell lookups, the chapter and level numbers and the
 * quest are all answered from the current index, so they change together with it.
 */
#include "cells_game/player/LevelsManager.h"
#include "cells_game/player/level_name_key.h"

#include "kx/Exception.h"
#include "kx/base_game/Dictionary.h"
#include "kx/xml_parser/XMLFile.h"
#include "kx/xml_parser/XMLNode.h"

#include <algorithm>

namespace kx {
namespace cells_game {

namespace {

CellKey cell_of(const xml_parser::XMLNode& node) {
    return CellKey{node.attribute_int("x", 0), node.attribute_int("y", 0)};
}

WearPlacement wear_of(const xml_parser::XMLNode& node) {
    return WearPlacement{node.attribute_string("male", ""), node.attribute_string("female", "")};
}

ItemPlacement item_of(const xml_parser::XMLNode& node) {
    return ItemPlacement{node.attribute_string("name", ""), node.attribute_int("count", 1)};
}

LevelRecord read_level(const xml_parser::XMLNode& node) {
    LevelRecord level;
    level.name = node.attribute_string("name", "");
    level.gold = node.attribute_int("gold", 0);
    level.silver = node.attribute_int("silver", 0);
    level.collection = node.attribute_string("collection", "");
    // Cells are optional. Two entries of the same kind on one cell leave the later one, while an
    // item and a wear may share a cell because they sit in separate maps.
    if (std::shared_ptr<xml_parser::XMLNode> cells = node.child("cells")) {
        for (const auto& entry : cells->children()) {
            if (entry->name() == "item") level.items[cell_of(*entry)] = item_of(*entry);
            else if (entry->name() == "wear") level.wears[cell_of(*entry)] = wear_of(*entry);
        }
    }
    return level;
}

QuestRecord read_quest(const xml_parser::XMLNode& node) {
    QuestRecord quest;
    quest.gold = node.attribute_int("gold", 0);
    quest.silver = node.attribute_int("silver", 0);
    // Unlike a level's cells, the quest's entries are direct children without coordinates, so they
    // go into vectors and duplicates are kept.
    for (const auto& entry : node.children()) {
        if (entry->name() == "item") quest.items.push_back(item_of(*entry));
        else if (entry->name() == "wear") quest.wears.push_back(wear_of(*entry));
    }
    return quest;
}

int32_t leading_number(const std::string& text) { return xml_parser::parse_int(text); }

} // namespace

void LevelsManager::load(std::shared_ptr<xml_parser::XMLFile> levels_document) {
    std::shared_ptr<xml_parser::XMLNode> list =
        levels_document && levels_document->root() ? levels_document->root()->child("levels") : nullptr;
    // The check comes before anything is cleared, so a document that is refused leaves the
    // previous catalogue, quests and index as they were.
    if (!list || list->children().empty()) {
        KX_THROW_UNREACHABLE("\"levels.xml\" is missing or holds no level");
    }
    levels.clear();
    quests.clear();
    document = std::move(levels_document);
    for (const auto& node : list->children()) {
        levels.push_back(read_level(*node));
        if (std::shared_ptr<xml_parser::XMLNode> quest = node->child("quest")) {
            // The level has just been pushed, so size minus one is its index: the quest of the
            // third level gets key 2. Levels without a quest have no entry.
            quests[static_cast<int32_t>(levels.size() - 1)] = read_quest(*quest);
        }
    }
    // reset must come last: it reads the start level from the stored document and clamps it
    // against the levels filled above.
    reset();
}

void LevelsManager::set_current_index(int32_t index) {
    // With 10 levels, 12 becomes 9 and -3 becomes 0. The empty case is split off because the upper
    // bound would be -1 there.
    current_index = levels.empty() ? 0 : std::max(0, std::min(index, level_count() - 1));
}

void LevelsManager::reset() {
    std::shared_ptr<xml_parser::XMLNode> list = document && document->root() ? document->root()->child("levels") : nullptr;
    set_current_index(list ? list->attribute_int("start_level", 0) : 0);
}

void LevelsManager::save(xml_parser::XMLNode& element) const {
    // The cast loses nothing for an index set through set_current_index, which never leaves a
    // negative one.
    element.add_attribute_unsigned("level_index", static_cast<uint32_t>(current_index));
}

void LevelsManager::load_index(const xml_parser::XMLNode& element) {
    set_current_index(element.attribute_int("level_index", current_index));
}

void LevelsManager::advance() { set_current_index(current_index + 1); }

// "2_15" gives "2" here and "15" in level_number_of. Without an underscore find returns npos, so
// both functions parse the whole name.
int32_t LevelsManager::chapter_of(const std::string& name) { return leading_number(name.substr(0, name.find('_'))); }

int32_t LevelsManager::level_number_of(const std::string& name) {
    const size_t underscore = name.find('_');
    return leading_number(underscore == std::string::npos ? name : name.substr(underscore + 1));
}

int32_t LevelsManager::current_level_number() const {
    return levels.empty() ? 0 : level_number_of(current_level().name);
}

int32_t LevelsManager::current_chapter() const { return levels.empty() ? 0 : chapter_of(current_level().name); }

std::string LevelsManager::item_at(const CellKey& cell) const {
    // current_level uses at(), which throws on an empty catalogue, so the lookups answer with an
    // empty string before calling it.
    if (levels.empty()) return {};
    auto found = current_level().items.find(cell);
    return found == current_level().items.end() ? std::string() : found->second.name;
}

std::string LevelsManager::male_wear_at(const CellKey& cell) const {
    if (levels.empty()) return {};
    auto found = current_level().wears.find(cell);
    return found == current_level().wears.end() ? std::string() : found->second.male;
}

std::string LevelsManager::female_wear_at(const CellKey& cell) const {
    if (levels.empty()) return {};
    auto found = current_level().wears.find(cell);
    return found == current_level().wears.end() ? std::string() : found->second.female;
}

const QuestRecord& LevelsManager::current_quest() const {
    // Static, so that the returned reference stays valid after the call when the level has no
    // quest.
    static const QuestRecord none;
    auto found = quests.find(current_index);
    return found == quests.end() ? none : found->second;
}

// For chapter 2, number 5 this gives "level_name_2_5" if the dictionary has that entry, otherwise
// "level_name_4", which ignores the chapter and counts from zero.
std::string level_name_key(int32_t chapter, int32_t number) {
    const std::string own = "level_name_" + std::to_string(chapter) + "_" + std::to_string(number);
    base_game::DictionaryEntry entry;
    return base_game::global_dictionary().find(own, entry) ? own : "level_name_" + std::to_string(number - 1);
}

} // namespace cells_game
} // namespace kx
