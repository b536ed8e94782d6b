/*
 * Copies a run between live objects and a profile's game element. write_game_data gives each part
 * its own child element and puts the phase and the quest flag on the game element itself;
 * read_game_data empties most of the progress and refills it from those children. The two
 * functions mirror each other, so an element or attribute name changed in one must be changed in
 * the other. Defaults on the reading side decide what a profile without a given entry means.
 */
#include "cells_game/player/game_data.h"

#include "cells_game/player/Hero.h"
#include "cells_game/player/LevelsManager.h"
#include "cells_game/screen_kit/unsigned_text.h"
#include "kx/xml_parser/XMLNode.h"

#include <memory>

namespace kx {
namespace cells_game {

namespace {

// A list that is absent calls f zero times, so the caller's container stays as it was before the
// call. Children are passed on whatever their element name is.
template <typename F>
void each_game_data_entry(const xml_parser::XMLNode& parent, const char* list, F f) {
    if (std::shared_ptr<xml_parser::XMLNode> node = parent.child(list)) {
        for (const auto& entry : node->children()) f(*entry);
    }
}

} // namespace

// Flags that are false are written as well, which matters on reading: an entry without a value
// counts as true there.
void write_game_flags(xml_parser::XMLNode& list, const char* entry_name, const std::map<std::string, bool>& flags) {
    for (const auto& entry : flags) {
        std::shared_ptr<xml_parser::XMLNode> node = list.add_child(entry_name);
        node->add_attribute("context", entry.first);
        node->add_attribute_bool("value", entry.second);
    }
}

void write_game_data(xml_parser::XMLNode& game, const GameDataParts& parts) {
    const GameProgress& progress = parts.progress;
    parts.hero.save(*game.add_child("hero"));
    parts.levels.save(*game.add_child("levels_manager"));
    // One variable is reused for the successive lists, so each block has to finish adding its
    // entries before the next add_child replaces it.
    std::shared_ptr<xml_parser::XMLNode> list = game.add_child("scenarios");
    for (const ScenarioRecord& record : parts.scenarios) {
        std::shared_ptr<xml_parser::XMLNode> node = list->add_child("phase");
        node->add_attribute("context", record.context);
        node->add_attribute("scenario", record.scenario);
        node->add_attribute("phase", record.phase);
    }
    list = game.add_child("minigames");
    for (const auto& entry : progress.minigame_progress) {
        std::shared_ptr<xml_parser::XMLNode> node = list->add_child("minigame");
        node->add_attribute("name", entry.first);
        // The cast turns a negative number into its unsigned wrap, -1 into 4294967295; the reading
        // side fetches these attributes with attribute_int32.
        node->add_attribute_unsigned("step", static_cast<uint32_t>(entry.second.step));
        node->add_attribute_unsigned("level", static_cast<uint32_t>(entry.second.level));
    }
    list = game.add_child("artifacts");
    for (const std::string& name : progress.artifacts) list->add_child("artifact")->add_attribute("name", name);
    write_game_flags(*game.add_child("new_items"), "new_item", progress.new_items);
    write_game_flags(*game.add_child("profile_marks"), "profile_mark", progress.profile_marks);
    list = game.add_child("architect_prizes");
    for (const auto& entry : progress.architect_prizes) {
        std::shared_ptr<xml_parser::XMLNode> node = list->add_child("architect_prize");
        node->add_attribute("building", entry.first);
        node->add_attribute_unsigned("level", static_cast<uint32_t>(entry.second));
    }
    list = game.add_child("completed_cities");
    for (const std::string& name : progress.completed_cities) list->add_child("completed_city")->add_attribute("resource", name);
    game.add_attribute("game_phase", progress.phase_name());
    game.add_attribute_bool("is_quest_completed", progress.is_quest_completed);
}

void read_game_data(const xml_parser::XMLNode& game, const GameDataParts& parts) {
    // parts is const, but its members are references, so the caller's own hero, levels, scenarios
    // and progress are changed in place.
    GameProgress& progress = parts.progress;
    // Clearing has to come before the lists are read. The vectors are filled with push_back, so
    // loading twice would double their entries, and maps would keep keys the new game doesn't
    // have.
    parts.scenarios.clear();
    progress.minigame_progress.clear();
    progress.artifacts.clear();
    progress.new_items.clear();
    progress.architect_prizes.clear();
    progress.completed_cities.clear();
    if (std::shared_ptr<xml_parser::XMLNode> hero_node = game.child("hero")) {
        parts.hero.load(*hero_node);
    } else {
        // The account fields are reset along with the game state, so that nothing of the
        // previously loaded player's account carries over into the fresh hero.
        parts.hero.reset_account();
        parts.hero.reset();
    }
    // Without this element the current level is left alone, unlike the hero, which is reset in the
    // same case.
    if (std::shared_ptr<xml_parser::XMLNode> levels = game.child("levels_manager")) parts.levels.load_index(*levels);
    each_game_data_entry(game, "scenarios", [&parts](const xml_parser::XMLNode& node) {
        parts.scenarios.push_back(ScenarioRecord{node.attribute_string("context", ""),
                                                 node.attribute_string("scenario", ""),
                                                 node.attribute_string("phase", "")});
    });
    each_game_data_entry(game, "minigames", [&progress](const xml_parser::XMLNode& node) {
        // A minigame named twice keeps the later record, since the map entry is overwritten.
        progress.minigame_progress[node.attribute_string("name", "")] =
            MinigameProgress{attribute_int32(node, "step", 0), attribute_int32(node, "level", 0)};
    });
    each_game_data_entry(game, "artifacts", [&progress](const xml_parser::XMLNode& node) {
        progress.artifacts.push_back(node.attribute_string("name", ""));
    });
    each_game_data_entry(game, "new_items", [&progress](const xml_parser::XMLNode& node) {
        progress.new_items[node.attribute_string("context", "")] = node.attribute_bool("value", true);
    });
    // These marks are merged over the ones already held: a context in the game overwrites its
    // mark, the others survive.
    each_game_data_entry(game, "profile_marks", [&progress](const xml_parser::XMLNode& node) {
        progress.profile_marks[node.attribute_string("context", "")] = node.attribute_bool("value", true);
    });
    each_game_data_entry(game, "architect_prizes", [&progress](const xml_parser::XMLNode& node) {
        // A prize entry without a level counts as level 1, whereas a minigame's missing step or
        // level is read as 0.
        progress.architect_prizes[node.attribute_string("building", "")] = attribute_int32(node, "level", 1);
    });
    each_game_data_entry(game, "completed_cities", [&progress](const xml_parser::XMLNode& node) {
        progress.completed_cities.push_back(node.attribute_string("resource", ""));
    });
    // A game without a phase is read as one standing at level_in, using the same name table that
    // supplies phase names, so the default always goes through read_phase like a stored value.
    progress.read_phase(game.attribute_string("game_phase", game_phase_name(GamePhase::level_in)));
    progress.is_quest_completed = game.attribute_bool("is_quest_completed", false);
}

} // namespace cells_game
} // namespace kx
