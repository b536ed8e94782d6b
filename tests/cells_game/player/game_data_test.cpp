/*
 * Writes a run's game data as XML text, reads it into another run and compares the two. A RunData
 * owns the hero, levels, scenario list and progress, and hands them to write_game_data and
 * read_game_data as one GameDataParts. The first test goes there and back with filled-in values.
 * The second reads an empty element over a used run, to show what a missing part resets and what
 * it leaves alone.
 */
#include "support/FlowFixture.h"

#include "cells_game/player/Hero.h"
#include "cells_game/player/LevelsManager.h"
#include "cells_game/player/game_data.h"
#include "kx/xml_parser/XMLNode.h"
#include "kx/xml_parser/xml_syntax.h"

#include <gtest/gtest.h>

namespace kx {
namespace cells_game {
namespace {

// One run's game data: what a profile keeps, without a game screen.
struct RunData {
    // Each run starts from a reset hero and the same levels.xml, so what a test finds after
    // reading comes from the text or from this state.
    RunData() : hero(std::make_shared<Hero>()) {
        hero->reset();
        levels.load(xml_parser::common_xml_file("levels.xml"));
    }
    // Reading through the parts changes this run's own members, so the run must outlive the call
    // that uses them.
    GameDataParts parts() { return GameDataParts{*hero, levels, scenarios, progress}; }

    std::shared_ptr<Hero> hero;
    LevelsManager levels;
    std::vector<ScenarioRecord> scenarios;
    GameProgress progress;
};

std::string written(RunData& run) {
    xml_parser::XMLNode game("game");
    write_game_data(game, run.parts());
    std::string text;
    xml_parser::write_xml(text, game);
    return text;
}

using GameData = test_support::FlowFixture;

TEST_F(GameData, ReadsBackWhatItWrote) {
    RunData saved;
    saved.hero->gold = 321;
    saved.levels.set_current_index(2);
    saved.scenarios = {{"city", "tutorial", "build"}, {"shop", "welcome", "end"}};
    saved.progress.set_phase(GamePhase::level_out);
    saved.progress.is_quest_completed = true;
    saved.progress.minigame_progress["lines"] = MinigameProgress{3, 7};
    saved.progress.artifacts = {"lamp", "bell"};
    saved.progress.new_items = {{"hat", true}, {"cane", false}};
    saved.progress.profile_marks = {{"removeem", true}};
    saved.progress.architect_prizes = {{"mill", 2}};
    saved.progress.completed_cities = {"p_1.xml"};
    // Kept as the reference for the last check, where the run that was read is written again.
    const std::string text = written(saved);

    RunData read;
    read_game_data(*xml_parser::read_xml(text), read.parts());
    EXPECT_EQ(read.hero->gold, 321);
    EXPECT_EQ(read.levels.current_index, 2);
    ASSERT_EQ(read.scenarios.size(), 2u);
    EXPECT_EQ(read.scenarios[1].context, "shop");
    EXPECT_EQ(read.scenarios[1].scenario, "welcome");
    EXPECT_EQ(read.scenarios[1].phase, "end");
    EXPECT_EQ(read.progress.phase(), GamePhase::level_out);
    EXPECT_TRUE(read.progress.is_quest_completed);
    EXPECT_EQ(read.progress.minigame_progress["lines"].step, 3);
    EXPECT_EQ(read.progress.minigame_progress["lines"].level, 7);
    EXPECT_EQ(read.progress.artifacts, saved.progress.artifacts);
    EXPECT_EQ(read.progress.new_items, saved.progress.new_items);
    EXPECT_EQ(read.progress.profile_marks, saved.progress.profile_marks);
    EXPECT_EQ(read.progress.architect_prizes, saved.progress.architect_prizes);
    EXPECT_EQ(read.progress.completed_cities, saved.progress.completed_cities);
    // Comparing whole texts also covers written values without a check of their own, such as those
    // of the first scenario.
    EXPECT_EQ(written(read), text) << "written again unchanged";
}

// A bare game element: the hero starts afresh, the lists of the run in
// memory go, the profile marks stay and the phase is the first.
TEST_F(GameData, AGameOfNothingStartsAfreshButKeepsTheMarks) {
    RunData run;
    run.hero->gold = 5;
    run.hero->account_id = "profile_3";
    run.scenarios = {{"city", "tutorial", "build"}};
    run.progress.set_phase(GamePhase::level_retry);
    run.progress.is_quest_completed = true;
    run.progress.artifacts = {"lamp"};
    run.progress.completed_cities = {"p_1.xml"};
    run.progress.profile_marks = {{"lines", true}};
    read_game_data(*xml_parser::read_xml("<game/>"), run.parts());
    // 100 is what reset() gives, so the 5 set above was neither kept nor added to.
    EXPECT_EQ(run.hero->gold, 100);
    EXPECT_EQ(run.hero->account_id, "") << "no other player's account";
    EXPECT_TRUE(run.scenarios.empty());
    EXPECT_TRUE(run.progress.artifacts.empty());
    EXPECT_TRUE(run.progress.completed_cities.empty());
    EXPECT_EQ(run.progress.phase(), GamePhase::level_in);
    EXPECT_FALSE(run.progress.is_quest_completed);
    // count() looks without inserting; operator[] would create the mark it is asked about.
    EXPECT_EQ(run.progress.profile_marks.count("lines"), 1u);
}

} // namespace
} // namespace cells_game
} // namespace kx
