/*
 * Checks how pick-ups, coins and goals behave from the start of a level until they are collected
 * or completed. Placements are set before start(), which shows them on empty cells and leaves
 * those under stones hidden until destroy_cell() breaks the stone. click_cell() then collects what
 * is shown, and the tests compare the board, the bonuses gained, the goals and the listener's
 * calls. The goal tests mostly skip the board and report progress straight to update_goals(),
 * since its return value and the goals left over are what matter there.
 */
#include "support/Level.h"

#include <gtest/gtest.h>

namespace {

using kx::cells_game::CellRecord;
using kx::cells_game::ItemPlacement;
using kx::cells_game::SeededRandomSource;
using kx::cells_game::Vector2l;
using kx::cells_game::WearPlacement;
using kx_test::Level;
namespace ct = kx::cells_game::cell_type;

// A pick-up of colour 0 is a wear and one of colour 1 an item. (1,1) has both placements and shows
// the wear; (3,3) is taken by a simple cell, so its item stays hidden.
TEST(PickUps, LevelStartShowsPlacementsOnlyOnEmptyCellsAndWearsFirst) {
    SeededRandomSource random(1);
    Level level(random);
    level.setup.wears[Vector2l(1, 1)] = WearPlacement{"hat", "scarf"};
    level.setup.items[Vector2l(1, 1)] = ItemPlacement{"paint", 1};
    level.setup.items[Vector2l(2, 2)] = ItemPlacement{"paint", 1};
    level.setup.items[Vector2l(3, 3)] = ItemPlacement{"paint", 1};
    level.set(3, 3, ct::simple, 0);
    level.set(4, 4, ct::pickup, 1); // given by the description itself
    level.start();
    EXPECT_EQ(level.at(1, 1), (CellRecord{ct::pickup, 0, 0}));
    EXPECT_EQ(level.at(2, 2), (CellRecord{ct::pickup, 1, 0}));
    EXPECT_EQ(level.at(3, 3).type, ct::simple);
    EXPECT_EQ(level.listener.calls("create_bonus_pickup 4,4").size(), 1u);
    EXPECT_EQ(level.listener.compare_with(level.rules.board()), "");
}

TEST(PickUps, CollectingPaysWhatThePlacementSays) {
    struct Case {
        const char* item;
        int32_t count;
        // An entry of 0 differs from no entry: "paint" with -4 is recorded with a gain of 0, while
        // "hat" is no bonus and leaves nothing in the map.
        int32_t gained; // -1: nothing
    };
    // The gain is held between 0 and 99: 3 stays 3, -4 becomes 0 and 5000 becomes 99.
    const Case cases[] = {{"paint", 3, 3}, {"destroy_locks", 1, 1}, {"hat", 2, -1}, {"paint", -4, 0}, {"paint", 5000, 99}};
    for (const Case& c : cases) {
        SeededRandomSource random(2);
        Level level(random);
        level.setup.items[Vector2l(5, 5)] = ItemPlacement{c.item, c.count};
        level.start();
        level.listener.log.clear();
        ASSERT_TRUE(level.rules.click_cell(Vector2l(5, 5)));
        EXPECT_EQ(level.at(5, 5).type, ct::empty);
        const auto gained = level.rules.bonuses_gained().find(c.item);
        EXPECT_EQ(gained == level.rules.bonuses_gained().end() ? -1 : gained->second, c.gained) << c.item << c.count;
        // add_bonus is called once for each unit gained, so 99 gives 99 calls, and both 0 and -1
        // give none.
        EXPECT_EQ(level.listener.calls("add_bonus").size(), static_cast<size_t>(std::max(c.gained, 0)));
        EXPECT_EQ(level.listener.events, (std::vector<std::string>{"cell_apply_5_5", "cell_item"}));
        EXPECT_EQ(level.listener.calls("collect_flight 5,5 to 176,17").size(), 1u);
        EXPECT_EQ(level.listener.log.back(), "check_level_complete");
    }
}

// The first name of a placement is for a male hero and the second for a female one. Either way one
// wear takes the goal from 2 to 1.
TEST(PickUps, WearGoesByTheHeroAndCountsForTheWearGoal) {
    for (bool male : {true, false}) {
        SeededRandomSource random(3);
        Level level(random);
        level.setup.wears[Vector2l(0, 2)] = WearPlacement{"hat", "scarf"};
        level.setup.hero_is_male = male;
        level.setup.goal_lines = {"wear 2"};
        level.start();
        level.rules.click_cell(Vector2l(0, 2));
        EXPECT_EQ(level.rules.wears_picked_up(), (std::vector<std::string>{male ? "hat" : "scarf"}));
        EXPECT_EQ(level.goal("wear"), 1);
        EXPECT_EQ(level.listener.events.back(), "cell_wear");
    }
}

TEST(PickUps, StonesHideTheirPickUpUntilBrokenAndItComesOutOncePerAttempt) {
    SeededRandomSource random(4);
    Level level(random);
    level.set(2, 2, ct::stone, 0);
    // Colour 1 is a double stone: the first hit turns it into colour 0 and the second brings out
    // the item.
    level.set(3, 3, ct::stone, 1);
    level.setup.wears[Vector2l(2, 2)] = WearPlacement{"hat", "hat"};
    level.setup.items[Vector2l(2, 2)] = ItemPlacement{"paint", 1};
    level.setup.items[Vector2l(3, 3)] = ItemPlacement{"paint", 1};
    level.start();
    level.rules.destroy_cell(Vector2l(2, 2), 0);
    EXPECT_EQ(level.at(2, 2), (CellRecord{ct::pickup, 0, 0})) << "the wear, not the item";
    level.rules.destroy_cell(Vector2l(3, 3), 0);
    EXPECT_EQ(level.at(3, 3), (CellRecord{ct::stone, 0, 0})) << "a double stone only cracks";
    level.rules.destroy_cell(Vector2l(3, 3), 0);
    EXPECT_EQ(level.at(3, 3), (CellRecord{ct::pickup, 1, 0}));

    // Collected, then a stone lands on the cell again (as a temple would put one):
    // breaking it pays nothing twice.
    level.rules.click_cell(Vector2l(2, 2));
    // The board is changed behind the rules' back, so the listener has to be told of the stone as
    // well; otherwise the comparison at the end would find a stone without a picture.
    level.rules.board().at(Vector2l(2, 2)) = CellRecord{ct::stone, 0, 0};
    level.listener.create_stone(Vector2l(2, 2), 0);
    level.rules.destroy_cell(Vector2l(2, 2), 0);
    // Neither the wear already collected nor the item it had covered comes out the second time.
    EXPECT_EQ(level.at(2, 2).type, ct::empty);
    EXPECT_EQ(level.listener.compare_with(level.rules.board()), "");
}

TEST(Coins, GoldCountsForTheGoldGoalAndSilverForNone) {
    SeededRandomSource random(5);
    Level level(random);
    level.set(1, 1, ct::coin, 1);
    level.set(2, 1, ct::coin, 0);
    level.set(3, 1, ct::field_bonus, 2);
    level.setup.goal_lines = {"gold 3", "silver 3", "money 3"};
    // The price is what a silver coin adds to collected_silver, so one coin gives 5 there but
    // counts as one in coins_collected.
    level.setup.silver_price = 5;
    level.start();
    level.rules.click_cell(Vector2l(1, 1));
    level.rules.click_cell(Vector2l(2, 1));
    // The log is kept, because the calls for both coins are checked further down; the click on the
    // picture is measured by how many lines it adds.
    const size_t before = level.listener.log.size();
    level.rules.click_cell(Vector2l(3, 1));
    EXPECT_EQ(level.listener.log.size(), before + 3u) << "a field picture only checks completion";
    EXPECT_EQ(level.goal("gold"), 2);
    // Picking up a silver coin moves neither the silver nor the money goal, and the gold coin
    // leaves money alone too.
    EXPECT_EQ(level.goal("silver"), 3);
    EXPECT_EQ(level.goal("money"), 3);
    EXPECT_EQ(level.rules.counters().collected_gold, 1);
    EXPECT_EQ(level.rules.counters().collected_silver, 5);
    EXPECT_EQ(level.rules.counters().coins_collected, 2);
    EXPECT_EQ(level.listener.calls("collect_flight 1,1 to 29,17").size(), 1u);
    EXPECT_EQ(level.listener.calls("set_silver_counter 5").size(), 1u);
}

// One row of the goal table: the goal lines, the reports made in turn, the result expected from
// each and the goals left at the end. reports and completed must have the same length, as they are
// read by one index.
struct GoalCase {
    const char* name;
    std::vector<std::string> goals;
    std::vector<std::pair<std::string, int32_t>> reports;
    std::vector<bool> completed;
    std::vector<std::string> left; // name=value of the goals left
};

TEST(Goals, ProgressReports) {
    // A plain goal sums up reports, so "red 10" less 7 leaves 3. A "ch_" goal needs one report
    // that is long enough: 7 leaves "ch_red 8" alone and 9 completes it, one chain goal for each
    // report. The first five goals take part, so "f" ignores its first report, moves up once "a"
    // is gone and then falls from 2 to 1.
    const GoalCase cases[] = {
        {"colour", {"red 5"}, {{"red", 7}}, {true}, {}},
        {"colour count", {"red 10", "el_red 3"}, {{"red", 7}}, {true}, {"red=3"}},
        {"chain", {"ch_red 8"}, {{"red", 7}, {"red", 9}}, {false, true}, {}},
        {"two chains", {"ch_red 6", "ch_red 8"}, {{"red", 9}, {"red", 9}}, {true, true}, {}},
        {"chain first", {"ch_red 8", "ch_red 6"}, {{"red", 7}}, {true}, {"ch_red=8"}},
        {"short chain", {"ch_red 4"}, {{"red", 9}}, {false}, {"ch_red=4"}},
        {"other names", {"money 10", "gold 2", "blue 1"}, {{"money", 3}, {"gold", 1}, {"green", 5}},
         {false, false, false}, {"money=7", "gold=1", "blue=1"}},
        {"sixth waits", {"a 1", "b 1", "c 1", "d 1", "e 1", "f 2"}, {{"f", 1}, {"a", 1}, {"f", 1}},
         {false, true, false}, {"b=1", "c=1", "d=1", "e=1", "f=1"}},
        {"lines", {"12", "blue x", "gold   4"}, {{"12", 11}}, {false}, {"12=1", "blue=0", "gold=4"}},
        {"stones", {"stones 9", "locks 9"}, {{"", 0}}, {false}, {"stones=2", "locks=1"}},
    };
    for (const GoalCase& c : cases) {
        SeededRandomSource random(6);
        Level level(random);
        level.set(4, 4, ct::stone, 0);
        // A double stone counts as one stone, so the stones goal becomes 2 whatever number its
        // line gives; the frozen cell sets locks to 1 in the same way.
        level.set(5, 4, ct::stone, 1);
        level.set(6, 4, ct::frozen, 2);
        level.setup.goal_lines = c.goals;
        level.start();
        for (size_t i = 0; i < c.reports.size(); ++i) {
            EXPECT_EQ(level.rules.update_goals(c.reports[i].first, c.reports[i].second), c.completed[i])
                << c.name << " report " << i;
        }
        std::vector<std::string> left;
        for (const auto& g : level.rules.goals()) {
            left.push_back(g.name + "=" + std::to_string(g.value));
        }
        EXPECT_EQ(left, c.left) << c.name;
    }
}

TEST(Goals, BoardGoalsCompleteAtTheStartOrWhenTheLastOneGoes) {
    SeededRandomSource random(7);
    Level level(random);
    level.set(6, 4, ct::frozen, 2);
    // The numbers give way to what the board holds. Without a stone the first goal is completed by
    // start() itself, and locks becomes 1. The wear goal remains, so the level does not end here.
    level.setup.goal_lines = {"stones 5", "locks 5", "wear 1"};
    level.start();
    EXPECT_EQ(level.goal("stones"), -1) << "no stone on the board";
    EXPECT_EQ(level.goal("locks"), 1);
    level.rules.destroy_cell(Vector2l(6, 4), 0);
    EXPECT_EQ(level.goal("locks"), -1);
    // One removal during start() for the stones and one when the frozen cell thaws.
    EXPECT_EQ(level.listener.calls("remove_goal").size(), 2u);
}

} // namespace
