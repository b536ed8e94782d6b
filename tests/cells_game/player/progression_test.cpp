/*
 * Checks how play changes a hero and a game's progress: money earned and paid, levels won and
 * lost, finds, prizes and marks. Money, bonuses and wears land on the hero, while the phase,
 * marks, counters and artefacts land in the progress. The phase ties the steps together: a win
 * sets level_out, and only from there does advancing touch the level index, the quest flag and the
 * city's buildings. The tests call the progression functions directly and read the fields back, so
 * the order of calls within a test matters: later expectations build on what earlier calls left.
 */
#include "support/FlowFixture.h"

#include "cells_game/city_model/City.h"
#include "cells_game/player/Hero.h"
#include "cells_game/player/LevelsManager.h"
#include "cells_game/player/progression.h"
#include "kx/xml_parser/XMLFile.h"

#include <gtest/gtest.h>

#include <limits>

namespace kx {
namespace cells_game {
namespace {

// The purses are int32_t, so these are the last values they can hold; the earning test starts at
// or next to them, where a plain sum would overflow.
constexpr int32_t kMostInPurse = std::numeric_limits<int32_t>::max();
constexpr int32_t kLeastInPurse = std::numeric_limits<int32_t>::min();

// A hero of the small catalogue (100 gold, 500 silver) and its three levels.
class ProgressionTest : public test_support::FlowFixture {
protected:
    // Google Test builds a new fixture for each test, so purses, wears and phase changed by one
    // test never reach the next. The expected totals below count from the purses that reset()
    // leaves: a reward of 12 gold must give 112.
    void SetUp() override {
        FlowFixture::SetUp();
        hero = std::make_shared<Hero>();
        hero->reset();
        levels.load(xml_parser::common_xml_file("levels.xml"));
    }

    std::shared_ptr<Hero> hero;
    LevelsManager levels;
    // Starts as a new game, in phase level_in; tests that need another phase get there by
    // win_level, lose_level or read_phase.
    GameProgress progress;
};

// Each purse is held at its own limit, in both directions. One below the maximum plus 5 gives the
// maximum, not a wrapped negative number, and -1 plus the least value gives the least value. The
// first row shows that a negative amount within range is simply subtracted: 500 - 3 = 497.
TEST_F(ProgressionTest, EarningStopsAtThePursesLimits) {
    const struct {
        int32_t gold, silver;
        Money earned;
        int32_t want_gold, want_silver;
    } cases[] = {
        {100, 500, {7, -3}, 107, 497},
        {kMostInPurse - 1, 0, {5, 0}, kMostInPurse, 0},
        {0, kMostInPurse, {kMostInPurse, kMostInPurse}, kMostInPurse, kMostInPurse},
        {kLeastInPurse + 1, -1, {-5, kLeastInPurse}, kLeastInPurse, kLeastInPurse},
    };
    for (const auto& c : cases) {
        hero->gold = c.gold;
        hero->silver = c.silver;
        earn(*hero, c.earned);
        EXPECT_EQ(hero->gold, c.want_gold) << c.gold << " + " << c.earned.gold;
        EXPECT_EQ(hero->silver, c.want_silver) << c.silver << " + " << c.earned.silver;
    }
}

// A price is taken from both purses or from neither. For 101 gold and 0 silver against 100 and
// 500, pay must return false and leave 100 and 500.
TEST_F(ProgressionTest, APaymentThePursesCannotCoverIsRefusedWhole) {
    const struct {
        Money price;
        bool paid;
        int32_t want_gold, want_silver;
    } cases[] = {
        {{100, 500}, true, 0, 0},      // exactly the purses
        {{30, 200}, true, 70, 300},
        {{101, 0}, false, 100, 500},   // gold short: silver is not taken either
        {{0, 501}, false, 100, 500},   // silver short: gold is not taken either
        {{-5, 0}, true, 105, 500},     // a damaged negative price gives, as a plain sum did
    };
    // Refilling both purses makes each row independent of the one before. can_pay is asked first
    // and must change nothing: had it taken the 100 and 500 of the first row, the pay after it
    // would be refused.
    for (const auto& c : cases) {
        hero->gold = 100;
        hero->silver = 500;
        EXPECT_EQ(can_pay(*hero, c.price), c.paid) << c.price.gold << "/" << c.price.silver;
        EXPECT_EQ(pay(*hero, c.price), c.paid) << c.price.gold << "/" << c.price.silver;
        EXPECT_EQ(hero->gold, c.want_gold);
        EXPECT_EQ(hero->silver, c.want_silver);
    }
    // The shop's purchase pays through the same rule.
    hero->gold = 29;
    // Silver is plentiful here, so only the one missing gold piece can stop the purchase; the
    // untouched 500 shows that no half payment was made.
    hero->silver = 500;
    hero->buy_wear("hat"); // 30 gold, 200 silver
    EXPECT_FALSE(hero->is_wear_bought("hat"));
    EXPECT_EQ(hero->silver, 500);
    // Exactly the price in gold is enough: 30 - 30 leaves 0, and 500 - 200 leaves 300 silver.
    hero->gold = 30;
    hero->buy_wear("hat");
    EXPECT_TRUE(hero->is_wear_bought("hat"));
    EXPECT_EQ(hero->gold, 0);
    EXPECT_EQ(hero->silver, 300);
}

TEST_F(ProgressionTest, AWonLevelPaysItsRewardAndTheCityPlaysItsWayOut) {
    // Chosen to meet each case of the bonus sums: paint is owned and gained (2 + 1 = 3),
    // change_two is owned and spent (1 - 1 = 0, its entry staying in the map), and big_explosion
    // is new and enters with 2.
    hero->bonuses = {{"paint", 2}, {"change_two", 1}};
    progress.levels_since_minigame = 1;
    win_level(*hero, progress,
              LevelWin{{12, 34}, {{"paint", 1}, {"big_explosion", 2}}, {{"change_two", 1}}, {"hat"}, "chapter_3"});
    EXPECT_EQ(hero->gold, 112);
    EXPECT_EQ(hero->silver, 534);
    EXPECT_EQ(hero->bonuses, (std::map<std::string, int32_t>{{"paint", 3}, {"change_two", 0}, {"big_explosion", 2}}));
    EXPECT_TRUE(hero->is_wear_bought("hat")) << "a picked-up wear is the hero's";
    // Unlocking and owning are separate: chapter_3 puts the cane on sale, but the hero still has
    // to buy it, unlike the hat picked up in the level.
    EXPECT_FALSE(hero->find_wear("cane")->locked) << "the level's collection is in the shop";
    EXPECT_FALSE(hero->is_wear_bought("cane"));
    EXPECT_TRUE(is_marked_new(progress, progress_key::kShopMark));
    EXPECT_EQ(progress.phase(), GamePhase::level_out);
    EXPECT_EQ(progress.levels_since_minigame, 2u);

    // Nothing for the shop: no mark over its button.
    GameProgress plain;
    // An empty win still moves the phase to level_out, but must not add even an unset entry to
    // new_items.
    win_level(*hero, plain, LevelWin{});
    EXPECT_FALSE(is_marked_new(plain, progress_key::kShopMark));
    EXPECT_TRUE(plain.new_items.empty());
    EXPECT_EQ(plain.phase(), GamePhase::level_out);
}

TEST_F(ProgressionTest, OnlyAWonLevelsWayOutMovesToTheNextLevel) {
    hero->city = std::make_shared<City>(test::xml_document(test::rules_city().document()));
    auto mill = std::make_shared<BuildingState>("mill");
    hero->city->buildings().push_back(mill);
    // Begins at the first of the three levels, so there is a next one to move to.
    levels.set_current_index(0);
    progress.is_quest_completed = true;

    lose_level(progress);
    EXPECT_EQ(progress.phase(), GamePhase::level_retry);
    // Neither a level being played, a retry, nor a name that is not known may advance. A refused
    // call must leave everything as it was: index, phase name, quest flag and the mill's step.
    for (const char* phase : {"level_in", "level_retry", "level_inn", ""}) {
        progress.read_phase(phase);
        EXPECT_FALSE(advance_to_next_level(*hero, levels, progress)) << phase;
        EXPECT_EQ(levels.current_index, 0);
        EXPECT_EQ(progress.phase_name(), phase);
        EXPECT_TRUE(progress.is_quest_completed);
        EXPECT_EQ(mill->step_index, 0);
    }

    // The first advance consumes level_out by setting level_in, which is why the second returns
    // false. The index and the mill's step are read after both calls, so 1 rather than 2 proves
    // that the refused one did nothing.
    win_level(*hero, progress, LevelWin{});
    EXPECT_TRUE(advance_to_next_level(*hero, levels, progress));
    EXPECT_FALSE(advance_to_next_level(*hero, levels, progress)) << "once per won level";
    EXPECT_EQ(levels.current_index, 1);
    EXPECT_FALSE(progress.is_quest_completed) << "the next level's quest is open";
    EXPECT_EQ(progress.phase(), GamePhase::level_in);
    EXPECT_EQ(mill->step_index, 1) << "the city produced once";

    complete_quest(progress);
    EXPECT_TRUE(progress.is_quest_completed);
}

// Names match exactly, case included, so "LEVEL_IN" is unknown. The text read is still given back
// by phase_name().
TEST_F(ProgressionTest, SavedPhaseNamesReadBackAndAnUnknownOneIsKeptAsRead) {
    const struct {
        const char* saved;
        GamePhase phase;
    } cases[] = {{"level_in", GamePhase::level_in},       {"level_out", GamePhase::level_out},
                 {"level_retry", GamePhase::level_retry}, {"level_inn", GamePhase::unknown},
                 {"LEVEL_IN", GamePhase::unknown},        {"", GamePhase::unknown}};
    for (const auto& c : cases) {
        progress.read_phase(c.saved);
        EXPECT_EQ(progress.phase(), c.phase) << c.saved;
        EXPECT_EQ(progress.phase_name(), c.saved);
    }
    progress.read_phase("city_intro");
    lose_level(progress);
    EXPECT_EQ(progress.phase_name(), "level_retry") << "a known phase forgets the unknown name";
    EXPECT_EQ(GameProgress().phase_name(), "level_in");
    // The unknown phase has no name of its own, so the text read from a save has to be kept in the
    // progress.
    EXPECT_STREQ(game_phase_name(GamePhase::unknown), "");
}

TEST_F(ProgressionTest, FindsMarksPrizesAndANewRun) {
    // Two finds of the same bonus add up to 2, and money goes to the purse it belongs to; neither
    // find touches the shop, so its mark stays off.
    take_find(*hero, progress, Find{{3, 0}, "paint", ""});
    take_find(*hero, progress, Find{{0, 4}, "paint", ""});
    EXPECT_EQ(hero->gold, 103);
    EXPECT_EQ(hero->silver, 504);
    EXPECT_EQ(hero->bonus_count("paint"), 2);
    EXPECT_FALSE(is_marked_new(progress, progress_key::kShopMark));
    take_find(*hero, progress, Find{{}, "", "boots"});
    EXPECT_TRUE(hero->is_wear_bought("boots"));
    EXPECT_EQ(hero->gold, 103) << "a found wear is not paid for";
    EXPECT_TRUE(is_marked_new(progress, progress_key::kShopMark));

    mark_seen(progress, progress_key::kShopMark);
    EXPECT_FALSE(is_marked_new(progress, progress_key::kShopMark));
    // Looking up a mark that was never set answers false without creating it, so a query cannot
    // change what new_items holds.
    EXPECT_FALSE(is_marked_new(progress, progress_key::kTrophiesMark));
    EXPECT_EQ(progress.new_items.count(progress_key::kTrophiesMark), 0u) << "asking inserts nothing";
    EXPECT_FALSE(is_tutorial_seen(progress, progress_key::kLinesTutorial));
    EXPECT_TRUE(progress.profile_marks.empty()) << "asking inserts nothing";
    mark_tutorial_seen(progress, progress_key::kLinesTutorial);
    EXPECT_TRUE(is_tutorial_seen(progress, progress_key::kLinesTutorial));
    EXPECT_FALSE(is_tutorial_seen(progress, progress_key::kRemoveEmTutorial));
    // The repeated artifact_2 must neither be added again nor move to the end.
    for (const char* artefact : {"artifact_2", "artifact_1", "artifact_2"}) mark_artefact_seen(progress, artefact);
    EXPECT_EQ(progress.artifacts, (std::vector<std::string>{"artifact_2", "artifact_1"})) << "each once, in the order seen";
    EXPECT_TRUE(is_artefact_seen(progress, "artifact_1"));
    EXPECT_FALSE(is_artefact_seen(progress, "artifact_3"));
    for (int32_t level : {2, 1, 3}) record_architect_prize(progress, level, "mill");
    // A building without a prize yet takes the level as given, even below zero: -1 is stored, not
    // raised to 0.
    record_architect_prize(progress, -1, "well");
    EXPECT_EQ(progress.architect_prizes, (std::map<std::string, int32_t>{{"mill", 3}, {"well", -1}}));

    // A new run keeps what the profile keeps across games.
    progress.completed_cities = {"p_0.xml"};
    progress.minigame_progress["lines"] = MinigameProgress{1, 2};
    progress.artifacts = {"vase"};
    progress.architect_prizes["mill"] = 2;
    progress.levels_since_minigame = 3;
    progress.is_quest_completed = true;
    // Winning moves the phase to level_out, so the level_in expected below can only come from
    // start_run.
    win_level(*hero, progress, LevelWin{});
    // Clears what belongs to one run: minigame progress, artefacts, prizes, new items, the counter
    // and the quest flag. Seen tutorials and completed cities must survive it.
    start_run(progress);
    EXPECT_EQ(progress.phase(), GamePhase::level_in);
    EXPECT_TRUE(progress.minigame_progress.empty() && progress.artifacts.empty() && progress.architect_prizes.empty());
    EXPECT_TRUE(progress.new_items.empty());
    EXPECT_EQ(progress.levels_since_minigame, 0u);
    EXPECT_FALSE(progress.is_quest_completed);
    EXPECT_TRUE(is_tutorial_seen(progress, progress_key::kLinesTutorial));
    EXPECT_EQ(progress.completed_cities.size(), 1u);

    // start_run has already zeroed the counter, so it is raised again to show that start_minigame
    // resets it too.
    progress.levels_since_minigame = 3;
    start_minigame(progress);
    EXPECT_EQ(progress.levels_since_minigame, 0u);
}

} // namespace
} // namespace cells_game
} // namespace kx
