/*
 * Plays the quest level screen against its board, goals list, purses and result dialog. A test
 * sets the quest record before open(), shapes the board directly, calls find_groups so the groups
 * match the new balls, and then sends the cell events or collects an item. Board changes reach the
 * screen through apply_changes or the click itself, and run() moves time on for fades, flights and
 * delayed callbacks. Payments are read back from the hero and the purse counters.
 */
#include "../menus/support/MenuFixture.h"
#include "support/QuestFixture.h"
#include "support/minigame_test_support.h"

#include "cells_game/screen_kit/GoalsListControl.h"
#include "cells_game/player/CoinsManager.h"
#include "cells_game/player/Hero.h"
#include "cells_game/player/LevelsManager.h"
#include "cells_game/screen_kit/NumericTextControl.h"
#include "cells_game/screen_kit/ScenarioDialogControl.h"
#include "cells_game/screen_kit/layered_buttons.h"
#include "cells_game/minigames/QuestLevelResultDialog.h"
#include "cells_game/minigames/QuestLevelScreen.h"
#include "kx/base_game/AnimatedControl.h"
#include "kx/base_game/AnimationInstance.h"
#include "kx/user_interface/Message.h"
#include "kx/xml_parser/XMLNode.h"

#include <gtest/gtest.h>

namespace kx {
namespace cells_game {
namespace {

using QuestCell = QuestLevelScreen::Cell;

class QuestScreen : public test_support::QuestFixtureOn<test_support::MenuFixture> {};

TEST_F(QuestScreen, TheBoardIsFullAndTheGoalsComeFromTheQuestRecord) {
    QuestRecord quest;
    quest.items = {ItemPlacement{"gold", 2}, ItemPlacement{"paint", 1}};
    quest.wears = {WearPlacement{"cap", "bonnet"}};
    set_quest(quest);
    auto screen = open();
    int32_t balls = 0;
    for (int32_t y = 0; y < 12; ++y) {
        for (int32_t x = 0; x < 12; ++x) {
            ASSERT_NE(screen->cell_control(QuestCell(x, y)), nullptr);
            if (screen->ball_control(QuestCell(x, y))) ++balls;
        }
    }
    // The board has 12 by 12 = 144 cells, and the one holding an item has no ball.
    EXPECT_EQ(balls, 143) << "one cell is under the first item";
    EXPECT_EQ(screen->item_controls().size(), 1u);
    const auto& goals = screen->goals_list()->goals();
    // The two item entries and the one wear make three goals, items first. A count stays inside
    // its goal, so gold is one goal of value 2 and not two goals.
    ASSERT_EQ(goals.size(), 3u);
    EXPECT_EQ(goals[0].name, "gold");
    EXPECT_EQ(goals[0].value, 2);
    EXPECT_EQ(goals[2].name, "wear");
    EXPECT_EQ(goals[2].value, 1);
    // The record asks for four things in all: two gold, one paint and one wear. One is already on
    // the board, which leaves three waiting.
    EXPECT_EQ(screen->board().spawn_queue().size(), 3u);
    EXPECT_EQ(screen->gold_counter()->target_value(), 100);
    EXPECT_EQ(screen->ball_position(QuestCell(0, 0), 1), mathematics::Vector2f(261.0f + 21.0f - 20.0f + 1.0f, 136.0f + 2.0f));
}

TEST_F(QuestScreen, ASingleBallNeitherLightsNorGoesAndAPairDoes) {
    auto screen = open();
    // Starting from a board without pairs makes the two balls placed below the only group, so both
    // the single ball at (5, 5) and the pair are certain.
    no_pair_board(screen->board());
    screen->board().set_ball(QuestCell(0, 11), 1);
    screen->board().set_ball(QuestCell(0, 10), 1);
    screen->board().find_groups();
    screen->on_cell_enter(QuestCell(5, 5));
    // The animation's end time tells which state a cell is playing towards: 0.2 for a cell at rest
    // and 0.35 for a lit one.
    EXPECT_FLOAT_EQ(cell_end_time(*screen, QuestCell(5, 5)), 0.2f) << "still at \"enabled\"";
    screen->on_group_click(QuestCell(5, 5));
    // The pair already stands on the board here, yet the value is 0: it records groups taken off
    // by a click, and becomes 2 once the pair goes.
    EXPECT_EQ(screen->board().longest_group(), 0);
    screen->on_cell_enter(QuestCell(0, 11));
    // The cursor entered (0, 11) but its neighbour is examined, which shows that the whole group
    // lights and not just the cell under the cursor.
    EXPECT_FLOAT_EQ(cell_end_time(*screen, QuestCell(0, 10)), 0.35f);
    screen->on_cell_leave(QuestCell(0, 11));
    // Leaving does not cut the light off; the same animation plays backwards.
    EXPECT_TRUE(screen->cell_control(QuestCell(0, 10))->animation_instance->reverse);
    screen->on_group_click(QuestCell(0, 11));
    EXPECT_EQ(screen->board().longest_group(), 2);
    EXPECT_GT(screen->running_moves(), 0u);
    run(2.0f);
    EXPECT_EQ(screen->running_moves(), 0u);
    EXPECT_EQ(top_overlay(), nullptr);
}

TEST_F(QuestScreen, CollectingTheLastGoalPaysTheRecordAndShowsTheResult) {
    QuestRecord quest;
    quest.gold = 5;
    quest.silver = 7;
    quest.items = {ItemPlacement{"gold", 2}};
    set_quest(quest);
    auto screen = open();
    no_pair_board(screen->board());
    collect(*screen, "gold");
    // Goal values count down what is still to be collected: 2 asked, 1 taken, 1 left.
    EXPECT_EQ(screen->goals_list()->goal_value("gold"), 1);
    EXPECT_EQ(game->hero()->gold, 100 + gold_price);
    EXPECT_EQ(top_overlay(), nullptr);
    collect(*screen, "gold");
    // The last piece pays its own price first and the record's reward on top: 100 at the start,
    // two prices, then 5. Silver gets only the reward, 200 + 7.
    EXPECT_EQ(game->hero()->gold, 100 + 2 * gold_price + 5);
    EXPECT_EQ(game->hero()->silver, 207);
    EXPECT_EQ(screen->gold_counter()->target_value(), game->hero()->gold) << "the purse shows the reward paid";
    EXPECT_EQ(screen->silver_counter()->target_value(), 207);
    auto dialog = std::dynamic_pointer_cast<QuestLevelResultDialog>(top_overlay());
    ASSERT_NE(dialog, nullptr);
    // The dialog adds up the coins picked up and the reward, while silver, with no coin collected,
    // shows the reward alone.
    EXPECT_EQ(dialog->label("gold")->target_value(), 2 * gold_price + 5);
    EXPECT_EQ(dialog->label("silver")->target_value(), 7);
    EXPECT_EQ(dialog->label("data_1")->target_value(), 2);
    collect(*screen, "gold");
    EXPECT_EQ(top_overlay(), dialog) << "complete once";
    // A piece collected after completion still pays its price, but the reward of 5 is not paid a
    // second time.
    EXPECT_EQ(game->hero()->gold, 100 + 3 * gold_price + 5);
    run(0.6f);
    dialog->close();
    run(0.05f);
    EXPECT_FALSE(game->progress().is_quest_completed) << "the way back waits while the dialog fades";
    run(0.6f);
    EXPECT_TRUE(game->progress().is_quest_completed);
}

// A collected coin comes to rest centred on its purse's coin, wherever the scene puts the purse.
TEST_F(QuestScreen, ACollectedCoinLandsOnTheMiddleOfItsPursesCoin) {
    for (const char* name : {"silver", "gold"}) {
        SCOPED_TRACE(name);
        QuestRecord quest;
        quest.items = {ItemPlacement{name, 1}};
        set_quest(quest);
        auto screen = open();
        ASSERT_EQ(screen->item_controls().size(), 1u);
        // The pointer is copied before the item is collected, so its resting place can be read
        // later even if the screen no longer lists it.
        const auto item = screen->item_controls().begin()->second.item;
        QuestBoard& board = screen->board();
        const int32_t column = board.items().front().column;
        // Clearing rows 1 to 11 takes away everything under the item in the top row, so a single
        // settle carries it off the board and reports it as collected.
        for (int32_t row = 1; row < 12; ++row) board.clear_cell(QuestCell(column, row));
        SeededRandomSource random(3);
        QuestBoard::Changes changes;
        board.settle(random, changes);
        ASSERT_EQ(changes.collected.size(), 1u);
        // settle changes only the board; the flight to the purse starts when the changes are
        // handed to the screen.
        screen->apply_changes(changes);
        run(1.0f);
        const auto coin = screen->level_scene()->find(std::string(name) + "_coin");
        ASSERT_NE(coin, nullptr);
        // Middles are compared because the item and the purse's coin need not be the same size.
        const mathematics::Vector2f middle = control_position(*item) + item->size() * 0.5f;
        const mathematics::Vector2f target = control_position(*coin) + coin->size() * 0.5f;
        EXPECT_NEAR(middle.x, target.x, 0.5f);
        EXPECT_NEAR(middle.y, target.y, 0.5f);
    }
}

TEST_F(QuestScreen, TheResultPutsOutTheLitGroupAndNoneLightsUnderIt) {
    QuestRecord quest;
    quest.items = {ItemPlacement{"gold", 1}};
    set_quest(quest);
    auto screen = open();
    no_pair_board(screen->board());
    // Two pairs of the same ball stay separate groups because column 6 lies between them. One is
    // lit before the result opens and the other is tried after it.
    for (const QuestCell& cell : {QuestCell(5, 11), QuestCell(5, 10), QuestCell(7, 11), QuestCell(7, 10)}) {
        screen->board().set_ball(cell, 1);
    }
    screen->board().find_groups();
    // A cell counts as lit when its animation runs forward to an end time past 0.3, which
    // separates the 0.35 of a lit cell from the 0.2 of a resting one.
    const auto lit = [&](const QuestCell& cell) {
        const auto& instance = screen->cell_control(cell)->animation_instance;
        return !instance->reverse && instance->end_time > 0.3f;
    };
    screen->on_cell_enter(QuestCell(5, 11));
    ASSERT_TRUE(lit(QuestCell(5, 10)));
    collect(*screen, "gold");
    ASSERT_NE(std::dynamic_pointer_cast<QuestLevelResultDialog>(top_overlay()), nullptr);
    EXPECT_FALSE(lit(QuestCell(5, 10)));
    EXPECT_FALSE(lit(QuestCell(5, 11)));
    // A click's own group lights again after its changes; the one that ends the quest must not.
    screen->on_cell_enter(QuestCell(7, 11));
    EXPECT_FALSE(lit(QuestCell(7, 10)));
}

TEST_F(QuestScreen, OnlyTheFirstFiveGoalsCountAndWearsComeInRecordOrder) {
    QuestRecord quest;
    quest.items = {ItemPlacement{"paint", 1}, ItemPlacement{"change_two", 1}, ItemPlacement{"big_explosion", 1},
                   ItemPlacement{"destroy_locks", 1}, ItemPlacement{"silver", 1}};
    // Both wears fold into one goal worth 2, placed after the five items, which makes it the
    // sixth.
    quest.wears = {WearPlacement{"cap", "bonnet"}, WearPlacement{"boots", "shoes"}};
    set_quest(quest);
    auto screen = open();
    no_pair_board(screen->board());
    collect(*screen, "wear");
    EXPECT_TRUE(game->progress().new_items["city_shop"]) << "the first wear is given";
    EXPECT_FALSE(screen->goals_list()->has_goal("wear", 0)) << "the sixth goal is not active";
    EXPECT_EQ(screen->goals_list()->goals().size(), 6u);
    const int32_t silver = game->hero()->silver;
    collect(*screen, "silver");
    EXPECT_GT(game->hero()->silver, silver);
    // The wear collected earlier is not counted as a coin, only the silver is.
    EXPECT_EQ(screen->coins_collected(), 1);
    collect(*screen, "paint");
    EXPECT_EQ(game->hero()->bonus_count("paint"), 1);
    EXPECT_FALSE(screen->goals_list()->has_goal("paint", 0));
    // Silver and paint are finished by now, so the wear goal has moved up from sixth place.
    EXPECT_TRUE(screen->goals_list()->has_goal("wear", 0)) << "now among the first five";
    collect(*screen, "wear");
    // The first wear was given while its goal was inactive and did not count; only this second one
    // lowers the value from 2 to 1.
    EXPECT_EQ(screen->goals_list()->goal_value("wear"), 1);
}

TEST_F(QuestScreen, DisabledCellsTakeNoInputAndTheWayOutCountsTheQuestOnce) {
    auto screen = open();
    // Builds the same kind of node a scenario would pass, and expects the screen to report it as
    // handled.
    auto command = [&](const std::string& value) {
        auto node = std::make_shared<xml_parser::XMLNode>();
        node->set_name("enable_cells");
        node->add_attribute("value", value);
        EXPECT_TRUE(screen->on_scenario_action(node));
    };
    command("false");
    EXPECT_FALSE(screen->cell_control(QuestCell(3, 3))->is_enabled());
    command("true");
    EXPECT_TRUE(screen->cell_control(QuestCell(3, 3))->is_enabled());
    auto other = std::make_shared<xml_parser::XMLNode>();
    other->set_name("unknown_action");
    // An action the screen does not know must also return true.
    EXPECT_TRUE(screen->on_scenario_action(other));
    screen->return_to_city();
    EXPECT_TRUE(game->progress().is_quest_completed);
    // The flag is cleared by hand so that a second completion would be visible; without this it
    // would simply still be true.
    game->progress().is_quest_completed = false;
    screen->return_to_city();
    EXPECT_FALSE(game->progress().is_quest_completed) << "left once";
}

TEST_F(QuestScreen, TheResultDialogShowsZerosAndClosesOnceAfterItsFadeIn) {
    int32_t calls = 0;
    auto dialog = std::make_shared<QuestLevelResultDialog>([&] { ++calls; }, &ui, mathematics::Vector2f(1024, 768), 0, 0,
                                                           0, 0);
    EXPECT_EQ(dialog->label("gold")->shown_value(), 0);
    EXPECT_EQ(dialog->label("data_0")->shown_value(), 0);
    screens->push_overlay(dialog);
    user_interface::Message up;
    up.kind = user_interface::kLeftButtonUp;
    // A button release during the fade in is ignored, so a click left over from play cannot
    // dismiss the result unseen.
    dialog->on_cursor_message(up, 0);
    EXPECT_EQ(calls, 0) << "still fading in";
    run(0.6f);
    dialog->on_cursor_message(up, 0);
    // The dialog is already closing, so this second release must not run the callback again.
    dialog->on_cursor_message(up, 0);
    EXPECT_EQ(calls, 1);
    run(0.6f);
    EXPECT_EQ(top_overlay(), nullptr);

    // A null callback is allowed: the dialog still has to close and leave the overlay stack.
    auto silent = std::make_shared<QuestLevelResultDialog>(nullptr, &ui, mathematics::Vector2f(1024, 768), 1, 2, 3, 4);
    screens->push_overlay(silent);
    run(0.6f);
    silent->on_cursor_message(up, 0);
    run(0.6f);
    EXPECT_EQ(top_overlay(), nullptr);
}

TEST_F(QuestScreen, TheFirstQuestHoldsTheBoardUnderTheTutorialMessageUntilItIsClosed) {
    // The scenario document and the panel scene are put in place before open(), because the
    // message is expected as soon as the level stands.
    put_document("scenario.xml", test_support::shipped_scenarios_text());
    // The narrow page, beside the board.
    put_scene("tutorial_panel_side", {{"frame", 784, 100, 232, 456}, {"close -n", 902, 511, 100, 34}});
    auto screen = open();
    ASSERT_EQ(screen->dialogs().count("tutorial"), 1u);
    EXPECT_FALSE(screen->cell_control(QuestCell(5, 5))->is_enabled()) << "no play behind the message";
    const auto message = screen->dialogs().at("tutorial");
    ASSERT_TRUE(message->panel_layers());
    test_support::click(*message->panel_layers(), "close");
    // The board is released only after the message has closed, so time has to run before the cells
    // are checked.
    run(1.0f);
    EXPECT_TRUE(screen->dialogs().empty());
    EXPECT_EQ(screen->scenario(), nullptr);
    EXPECT_TRUE(screen->cell_control(QuestCell(5, 5))->is_enabled());
    no_pair_board(screen->board());
    screen->board().set_ball(QuestCell(0, 11), 1);
    screen->board().set_ball(QuestCell(0, 10), 1);
    screen->board().find_groups();
    screen->on_group_click(QuestCell(0, 11));
    EXPECT_GT(screen->running_moves(), 0u) << "the pair goes";

    auto again = open();
    EXPECT_TRUE(again->dialogs().empty()) << "the message shows on the first quest only";
    EXPECT_TRUE(again->cell_control(QuestCell(5, 5))->is_enabled());
}

} // namespace
} // namespace cells_game
} // namespace kx
