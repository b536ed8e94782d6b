#include "support/Level.h"
#include "support/ScriptedRandomSource.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using kx::cells_game::CellsLevelRules;
using kx::cells_game::SeededRandomSource;
using kx::cells_game::Vector2l;
using kx_test::Level;
using kx_test::ScriptedRandomSource;
namespace ct = kx::cells_game::cell_type;

constexpr int32_t change_two = 0, paint = 1, big_explosion = 2, missile = 3, destroy_stones = 4, destroy_locks = 5;

int32_t count_calls(const Level& level, const std::string& prefix) {
    return static_cast<int32_t>(level.listener.calls(prefix).size());
}

// The log from the first line starting with `from` on.
std::vector<std::string> log_from(const Level& level, const std::string& from) {
    const auto& log = level.listener.log;
    auto it = std::find_if(log.begin(), log.end(), [&](const std::string& l) { return l.rfind(from, 0) == 0; });
    return std::vector<std::string>(it, log.end());
}

TEST(Bonuses, NamesAndIds) {
    EXPECT_EQ(CellsLevelRules::bonus_id_by_name("destroy_locks"), destroy_locks);
    EXPECT_EQ(CellsLevelRules::bonus_id_by_name("paint"), paint);
    EXPECT_EQ(CellsLevelRules::bonus_id_by_name("hat"), 0);
    EXPECT_EQ(CellsLevelRules::bonus_name(missile), "missile_explosion");
    EXPECT_EQ(CellsLevelRules::bonus_name(6), "");
}

// Three stones (one double) and a blocked one: each is struck once, 0.2 s apart,
// with lightning between the strikes; the bonus is used once, before any strike.
TEST(Bonuses, LightningOnStonesStrikesEachPickInTurn) {
    ScriptedRandomSource random;
    Level level(random);
    level.set(1, 1, ct::stone, 0);
    level.set(5, 2, ct::stone, 1);
    level.set(9, 9, ct::stone, 0);
    level.set(3, 3, ct::stone, 0, 2);
    level.setup.goal_lines = {"stones 9", "wear 1"};
    level.start();
    random.add({1, 0, 0}); // of (1,1) (5,2) (9,9): (5,2), then (1,1), then (9,9)
    ASSERT_TRUE(level.rules.select_bonus(destroy_stones));
    EXPECT_EQ(log_from(level, "queue_strike"),
              (std::vector<std::string>{"queue_strike 5,2 0.000000", "queue_strike 1,1 0.200000",
                                        "play_lightning_effect 5,2 1,1 0.200000", "queue_strike 9,9 0.400000",
                                        "play_lightning_effect 1,1 9,9 0.400000", "use_bonus 4", "clear_bonus_mode",
                                        "update_bonus_panel"}));
    EXPECT_EQ(level.rules.bonuses_used().at("destroy_stones"), 1);
    EXPECT_EQ(level.rules.bonus_mode(), -1);
    EXPECT_TRUE(random.finished());

    random.add(3, 3); // one effect speed per strike
    for (const Vector2l& c : level.listener.queued_strikes) {
        level.rules.strike_cell(c);
    }
    EXPECT_EQ(level.at(5, 2).type, ct::stone);
    EXPECT_EQ(level.at(5, 2).colour, 0);
    EXPECT_EQ(level.at(1, 1).type, ct::empty);
    EXPECT_EQ(level.at(9, 9).type, ct::empty);
    EXPECT_EQ(level.at(3, 3).type, ct::stone);
    EXPECT_EQ(level.goal("stones"), 2);
    EXPECT_EQ(count_calls(level, "check_level_complete"), 3);
    EXPECT_EQ(level.listener.compare_with(level.rules.board()), "");
    EXPECT_TRUE(random.finished());
}

// Locks never pick white or black frozen cells nor gated ones; a bonus
// without targets is still used up.
TEST(Bonuses, LightningSkipsFixedAndGatedCellsAndIsUsedWithoutTargets) {
    SeededRandomSource random(5);
    Level level(random);
    level.set(0, 0, ct::frozen, 6);
    level.set(1, 0, ct::frozen, 7);
    level.set(2, 0, ct::frozen, 1, 1);
    level.set(3, 0, ct::frozen, 2);
    level.start();
    ASSERT_TRUE(level.rules.select_bonus(destroy_locks));
    EXPECT_EQ(level.listener.calls("queue_strike"), std::vector<std::string>{"queue_strike 3,0 0.000000"});
    ASSERT_TRUE(level.rules.select_bonus(destroy_stones));
    EXPECT_EQ(count_calls(level, "queue_strike"), 1);
    EXPECT_EQ(count_calls(level, "use_bonus"), 2);

    // A strike finds what is there when it lands: a white cell is never thawed.
    level.rules.strike_cell(Vector2l(0, 0));
    level.rules.strike_cell(Vector2l(3, 0));
    EXPECT_EQ(level.at(0, 0).type, ct::frozen);
    EXPECT_EQ(level.at(3, 0).type, ct::simple);
}

// Missile at (6,6) with radius 3: rings 0 to 2 are destroyed in search order
// (fixed colours and gated cells untouched), rings 3 to 6 shake, then the
// blast's turn and the next blast's cell are drawn (row first).
TEST(Bonuses, MissileDestroysInnerRingsShakesOuterOnesAndDrawsInOrder) {
    ScriptedRandomSource random;
    Level level(random);
    level.set(6, 6, ct::simple, 0);
    level.set(6, 5, ct::simple, 6);    // ring 1, white
    level.set(6, 7, ct::simple, 1, 1); // ring 1, gated
    level.set(5, 6, ct::frozen, 2);    // ring 1
    level.set(6, 4, ct::stone, 1);     // ring 2
    level.set(6, 9, ct::coin, 1);      // ring 3: shakes only
    level.start();
    ASSERT_TRUE(level.rules.select_bonus(missile));
    EXPECT_EQ(level.listener.calls("set_cursor").back(), "set_cursor bomb.cur");
    random.add({1000, 2000, 3000, 5000, 4, 9});
    level.rules.click_cell(Vector2l(6, 6));
    EXPECT_TRUE(random.finished());

    EXPECT_EQ(level.at(6, 6).type, ct::empty);
    EXPECT_EQ(level.at(6, 5).type, ct::simple);
    EXPECT_EQ(level.at(6, 7).type, ct::simple);
    EXPECT_EQ(level.at(5, 6).type, ct::simple);
    EXPECT_EQ(level.at(6, 4).colour, 0);
    EXPECT_EQ(level.at(6, 9).type, ct::coin);
    EXPECT_EQ(log_from(level, "play_chain_effect")[0], "play_chain_effect 6,6 0 0.950000");
    EXPECT_EQ(level.listener.calls("play_lock_effect"), std::vector<std::string>{"play_lock_effect 5,6 0.900000"});
    EXPECT_EQ(level.listener.calls("queue_explosion"), std::vector<std::string>{"queue_explosion 9,4 3 0 0.400000"});
    EXPECT_EQ(count_calls(level, "start_explosion_wave"), 18 + 24 + 30 + 36);
    EXPECT_EQ(count_calls(level, "start_explosion_wave 6,9 from 6,6 0.500000 0.000000"), 1);
    for (const char* wave : {"start_explosion_wave 6,10 from 6,6 0.375000 0.050000",
                             "start_explosion_wave 6,11 from 6,6 0.250000 0.100000",
                             "start_explosion_wave 6,12 from 6,6 0.125000 0.150000"}) {
        EXPECT_EQ(count_calls(level, wave), 1) << wave;
    }
    EXPECT_EQ(log_from(level, "play_explosion_effect"),
              (std::vector<std::string>{"play_explosion_effect 6,6 3.000000", "queue_explosion 9,4 3 0 0.400000", "use_bonus 3",
                                        "clear_bonus_mode", "update_bonus_panel", "check_level_complete"}));
    EXPECT_EQ(level.listener.compare_with(level.rules.board()), "");

    // The queued call with count 0 only empties the waves.
    level.rules.explode(Vector2l(9, 4), 3, 0);
    EXPECT_EQ(level.listener.log.back(), "clear_explosion_waves");
}

TEST(Bonuses, BlastAtACornerReachesOnlyTheCellsThatExist) {
    SeededRandomSource random(3);
    Level level(random);
    level.fill(ct::simple, 0);
    level.start();
    level.rules.explode(Vector2l(0, 0), 3, 1);
    EXPECT_EQ(count_calls(level, "vanish_cell"), 8); // 1 + 3 + 4
    for (const std::string& wave : level.listener.calls("start_explosion_wave")) {
        EXPECT_EQ(count_calls(level, "vanish_cell " + wave.substr(21, wave.find(' ', 21) - 21)), 0) << wave;
    }
}

TEST(Bonuses, BigExplosionDrawsItsCellAndCountsItsUseBeforeTheWinCheck) {
    ScriptedRandomSource random;
    Level level(random);
    level.start();
    random.add({7, 2, 2500, 0, 0}); // row 7, column 2; the blast's turn; then the next blast's cell
    ASSERT_TRUE(level.rules.select_bonus(big_explosion));
    EXPECT_TRUE(random.finished());
    EXPECT_EQ(level.listener.calls("play_explosion_effect"), std::vector<std::string>{"play_explosion_effect 2,7 1.500000"});
    const auto tail = log_from(level, "use_bonus");
    EXPECT_EQ(tail, (std::vector<std::string>{"use_bonus 2", "clear_bonus_mode", "update_bonus_panel",
                                              "check_level_complete"}));
    EXPECT_EQ(level.rules.bonuses_used().at("big_explosion"), 1);
}

// Exchange: a first cell, the same cell again (sound only), cells that do not
// fit, then the second cell; the chain rule runs at the first cell before the second.
TEST(Bonuses, ExchangeSelectsThenSwapsAndClearsBothChainsInOrder) {
    SeededRandomSource random(11);
    Level level(random);
    for (int32_t y = 0; y < 5; ++y) {
        level.set(0, y, ct::simple, 0);      // five red
        level.set(10, y + 5, ct::simple, 1); // five green
    }
    level.set(0, 5, ct::simple, 1);
    level.set(10, 10, ct::simple, 0);
    level.set(4, 4, ct::simple, 7);
    level.set(4, 8, ct::stone, 0);
    level.start();
    ASSERT_TRUE(level.rules.select_bonus(change_two));
    EXPECT_EQ(level.listener.calls("set_cursor").back(), "set_cursor start_change.cur");

    for (const Vector2l c : {Vector2l(4, 4), Vector2l(4, 8)}) { // black and stone: ignored, still aimed
        level.rules.click_cell(c);
        EXPECT_EQ(level.rules.selected().x, -1);
    }
    level.rules.click_cell(Vector2l(0, 5));
    EXPECT_EQ(level.listener.calls("set_cursor").back(), "set_cursor change_green.cur");
    EXPECT_EQ(level.rules.selected(), Vector2l(0, 5));
    const size_t checks = level.listener.calls("check_level_complete").size();
    level.rules.click_cell(Vector2l(0, 5));
    EXPECT_EQ(level.listener.sounds.back(), "sfx/sfx_paint.wav");
    EXPECT_EQ(level.rules.selected(), Vector2l(0, 5));
    EXPECT_EQ(level.listener.calls("check_level_complete").size(), checks);
    EXPECT_EQ(level.rules.bonus_mode(), change_two);

    level.rules.click_cell(Vector2l(10, 10));
    EXPECT_EQ(level.listener.events.end()[-2], "cells_chain_red_6");
    EXPECT_EQ(level.listener.events.back(), "cells_chain_green_6");
    EXPECT_EQ(level.count(ct::simple), 1);
    EXPECT_EQ(level.rules.bonuses_used().at("change_two"), 1);
    EXPECT_EQ(level.rules.bonus_mode(), -1);
    EXPECT_EQ(level.listener.compare_with(level.rules.board()), "");
}

// The panel offers colours 0 to 5 of the level but the cell's own; a forced
// colour allows only itself, holds the panel open and is used up by the paint.
TEST(Bonuses, PaintOffersTheLevelsOtherColoursAndHonoursAForcedColour) {
    SeededRandomSource random(2);
    Level level(random);
    level.setup.colour_weights = {1, 1, 0, 1, 1, 1, 1, 1};
    level.set(3, 3, ct::simple, 1);
    level.start();
    ASSERT_TRUE(level.rules.select_bonus(paint));
    EXPECT_EQ(level.listener.events.back(), "on_bonus_select_paint");
    level.rules.set_forced_paint_colour("red");
    level.rules.click_cell(Vector2l(3, 3));
    EXPECT_EQ(level.listener.calls("open_paint_panel"), std::vector<std::string>{"open_paint_panel 3,3 0 3 4 5"});
    EXPECT_EQ(level.rules.paint_cell(), Vector2l(3, 3));
    EXPECT_EQ(level.listener.events.back(), "on_bonus_apply_paint");

    EXPECT_FALSE(level.rules.apply_paint(3)); // forced red
    EXPECT_FALSE(level.rules.apply_paint(2)); // not offered
    EXPECT_FALSE(level.rules.close_paint_panel());
    EXPECT_FALSE(level.rules.click_cell(Vector2l(3, 3))); // the panel covers the board
    ASSERT_TRUE(level.rules.apply_paint(0));
    EXPECT_EQ(level.at(3, 3).colour, 0);
    EXPECT_EQ(level.listener.events.back(), "on_bonus_paint_red");
    EXPECT_EQ(level.rules.forced_paint_colour(), "");
    EXPECT_EQ(level.rules.paint_cell().x, -1);
    EXPECT_EQ(level.rules.bonuses_used().at("paint"), 1);
    EXPECT_EQ(count_calls(level, "close_paint_panel"), 1);

    // Dismissing the panel leaves the bonus unused.
    ASSERT_TRUE(level.rules.select_bonus(paint));
    level.rules.click_cell(Vector2l(3, 3));
    EXPECT_TRUE(level.rules.close_paint_panel());
    EXPECT_EQ(level.rules.bonus_mode(), -1);
    EXPECT_EQ(level.rules.bonuses_used().at("paint"), 1);
}

// A forced colour the cell does not offer would hold a panel open in which
// nothing can be chosen: such a click opens no panel and the bonus stays aimed.
TEST(Bonuses, AForcedColourTheCellDoesNotOfferOpensNoPanel) {
    struct Case {
        const char* forced;
        bool opens;
    };
    const Case cases[] = {{"red", false},   // the cell's own colour
                          {"blue", false},  // weight 0 in this level
                          {"white", false}, // never offered
                          {"purple", false},
                          {"green", true}};
    for (const Case& c : cases) {
        SeededRandomSource random(2);
        Level level(random);
        level.setup.colour_weights = {1, 1, 0, 1, 1, 1, 1, 1};
        level.set(3, 3, ct::simple, 0);
        level.start();
        level.rules.select_bonus(paint);
        level.rules.set_forced_paint_colour(c.forced);
        level.rules.click_cell(Vector2l(3, 3));
        EXPECT_EQ(count_calls(level, "open_paint_panel"), c.opens ? 1 : 0) << c.forced;
        EXPECT_EQ(level.rules.paint_cell().x >= 0, c.opens) << c.forced;
        EXPECT_EQ(level.rules.bonus_mode(), paint) << c.forced;
    }
}

TEST(Bonuses, ChoosingAnotherReplacesTheAimedOneAndAMoveRefusesBonuses) {
    SeededRandomSource random(4);
    Level level(random);
    level.set(3, 3, ct::simple, 0);
    level.start();
    level.rules.click_cell(Vector2l(3, 3));
    ASSERT_TRUE(level.rules.select_bonus(missile));
    EXPECT_EQ(level.rules.selected().x, -1);
    ASSERT_TRUE(level.rules.select_bonus(change_two));
    EXPECT_EQ(level.rules.bonus_mode(), change_two);
    EXPECT_TRUE(level.rules.bonuses_used().empty());
    EXPECT_FALSE(level.rules.select_bonus(7));

    level.rules.clear_bonus_mode();
    level.rules.click_cell(Vector2l(3, 3));
    level.rules.click_cell(Vector2l(8, 8));
    ASSERT_TRUE(level.rules.move_under_way());
    EXPECT_FALSE(level.rules.select_bonus(destroy_stones));
    EXPECT_EQ(level.rules.bonus_mode(), -1);
}

} // namespace
