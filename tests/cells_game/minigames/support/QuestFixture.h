/*
 * Prepares a quest level and lets tests change its board directly. Set-up adds the scenes, the
 * cell animation and round sums of money on top of the base fixture. A test may replace the
 * current level's quest, opens the screen, and then either lays out a board without pairs or makes
 * an item drop out. Work done on the board reaches the screen's controls through the changes that
 * settle() records.
 */
#pragma once

#include "minigame_test_support.h"

#include "cells_game/minigames/QuestLevelScreen.h"
#include "cells_game/player/CoinsManager.h"
#include "cells_game/player/Hero.h"
#include "cells_game/player/LevelsManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace kx {
namespace test_support {

using QuestCell = cells_game::QuestLevelScreen::Cell;

// The quest level's scenes and a hero with money, over the menus' fixture given.
template <class Base>
class QuestFixtureOn : public Base {
protected:
    using Base::game;
    using Base::put_animation;
    using Base::put_scene;
    using Base::run;
    using Base::screens;

    void SetUp() override {
        Base::SetUp();
        put_scene("quest_level", {{"frame", 245, 120, 536, 536}, {"gold", 20, 6, 112, 36}, {"silver", 140, 6, 112, 36},
                                  {"gold_coin", 17, 6, 24, 24}, {"silver_coin", 164, 6, 24, 24},
                                  {"chapter", 262, 72, 500, 40}, {"main_menu -n", 815, 560, 180, 48}});
        put_scene("remove_balls", {{"b1", 1, 1, 38, 38}, {"b2", 1, 1, 38, 38}, {"b3", 1, 1, 38, 38}, {"b4", 1, 1, 38, 38}},
                  40, 40);
        put_scene("removeem_cell", {{"cell", 0, 0, 42, 42}}, 42, 42);
        put_scene("special_items", {{"gold -c", 0, 0, 42, 42}, {"silver -c", 0, 0, 42, 42}, {"wear -c", 0, 0, 42, 42}},
                  42, 42);
        put_scene("result_level_quest", {{"gold", 430, 262, 220, 56, true}, {"silver", 430, 342, 220, 56, true},
                                         {"data_0", 530, 432, 120, 40, true}, {"data_1", 530, 492, 120, 40, true}});
        // Two stretches share one animation: disabled to enabled runs from 0.0 to 0.2, deactivated
        // to activated from 0.2 to 0.35. The marks enabled and deactivated have the same time, so
        // an end time of 0.2 cannot tell them apart.
        put_animation("empty_cell", fade_animation_bytes("cell", {{0.0f, 0.5f}, {0.2f, 1.0f}, {0.35f, 0.8f}},
                                                         {{"disabled", 0.0f}, {"enabled", 0.2f},
                                                          {"deactivated", 0.2f}, {"activated", 0.35f}}));
        game->hero()->gold = 100;
        game->hero()->silver = 200;
        // Read after the base set-up, and 1 when there is no coins manager, so a test can still
        // calculate with it.
        gold_price = cells_game::CoinsManager::instance() ? cells_game::CoinsManager::instance()->gold_price("quest") : 1;
    }

    void set_quest(const cells_game::QuestRecord& quest) {
        game->levels_manager()->quests[game->levels_manager()->current_index] = quest;
    }

    std::shared_ptr<cells_game::QuestLevelScreen> open() {
        auto screen = std::make_shared<cells_game::QuestLevelScreen>(game.get());
        screens->switch_screen(screen);
        run(0.6f);
        return screen;
    }

    // No pair anywhere but the one the test makes.
    static void no_pair_board(cells_game::QuestBoard& board) {
        for (int32_t y = 0; y < 12; ++y) {
            // Steps right, down and along both diagonals change the sum by 1, 2, 3 and 1, never by
            // a multiple of 4. Cells 0,0 and 0,2 are both 1, but they do not touch.
            for (int32_t x = 0; x < 12; ++x) board.set_ball(QuestCell(x, y), (x + 2 * y) % 4 + 1);
        }
        // The groups are worked out once the whole board is laid, so they do not describe the
        // balls that were there before.
        board.find_groups();
    }

    // An item of the name just above an empty bottom cell, then a settle.
    static void collect(cells_game::QuestLevelScreen& screen, const std::string& name) {
        cells_game::QuestBoard& board = screen.board();
        // The item stands at 0,10 and the cell below it, 0,11 on the last row, is emptied, so
        // settling lets it fall to the bottom and be collected.
        board.place_item(name, 0, 10);
        board.clear_cell(QuestCell(0, 11));
        // A fixed seed makes the random part of the settling the same in every run.
        cells_game::SeededRandomSource random(11);
        cells_game::QuestBoard::Changes changes;
        board.settle(random, changes);
        // With any other count the helper returns here, and the screen is not given the changes.
        ASSERT_EQ(changes.collected.size(), 1u);
        screen.apply_changes(changes);
    }

    static float cell_end_time(const cells_game::QuestLevelScreen& screen, const QuestCell& cell) {
        // The cell must have a control with an animation instance, since both are dereferenced
        // unchecked.
        return screen.cell_control(cell)->animation_instance->end_time;
    }

    int32_t gold_price = 1;
};

} // namespace test_support
} // namespace kx
