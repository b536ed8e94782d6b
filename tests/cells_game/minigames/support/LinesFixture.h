/*
 * Puts a Lines screen into known states for tests: scenes and animations are made in memory, the
 * screen is opened on the screens manager, and boards are written cell by cell and then played
 * through clicks. The base fixture supplies the game, the screens and the stepping of time. The
 * board helpers take a screen that open() has returned and use run() to let a move play out. Cells
 * go from 0 to 11 both ways, and the value 0 empties a cell.
 */
#pragma once

#include "minigame_test_support.h"

#include "cells_game/minigames/LinesLevelScreen.h"
#include "cells_game/minigames/LinesResultDialog.h"
#include "cells_game/player/GameProgress.h"
#include "cells_game/player/Hero.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kx {
namespace test_support {

using LinesCell = cells_game::LinesLevelScreen::Cell;

// The Lines screen's scenes, the result and best-scores dialogs, and a player
// who has seen the tutorial, over the menus' fixture given.
template <class Base>
class LinesFixtureOn : public Base {
protected:
    using Base::game;
    using Base::put_animation;
    using Base::put_scene;
    using Base::run;
    using Base::screens;
    using Base::top_overlay;

    void SetUp() override {
        // The base goes first, because everything below works through its helpers and its game.
        Base::SetUp();
        put_scene("lines_level", {{"frame", 245, 120, 536, 536}, {"gold -p", 40, 150, 180, 44},
                                  {"hiscores_bar -p", 40, 220, 180, 44}, {"chapter -p", 40, 80, 180, 44},
                                  {"main_menu -n", 815, 560, 180, 48}, {"restart -n", 815, 490, 180, 48},
                                  {"hiscores -n", 815, 420, 180, 48}});
        std::vector<Layer> balls;
        for (int i = 0; i < 8; ++i) balls.push_back({"ball" + std::to_string(i), 0, 0, 40, 40});
        put_scene("cells", balls, 40, 40);
        put_scene("lines_cell", {{"cell", 0, 0, 42, 42}, {"glow", 0, 0, 42, 42}}, 42, 42);
        put_scene("result_ilines_removem", {{"scores", 400, 300, 200, 60}, {"play -n", 350, 500, 100, 40},
                                            {"quit -n", 550, 500, 100, 40}});
        put_scene("best_scores", {{"entries -p", 240, 160, 540, 400}, {"close -n", 470, 600, 80, 30}});
        // The three columns fill the row's width exactly: 60 + 300 + 140 = 500. Ten rows of height
        // 40 fit the 400 of the entries panel.
        put_scene("best_scores_row", {{"rank -p", 0, 0, 60, 40}, {"name -p", 60, 0, 300, 40}, {"score -p", 360, 0, 140, 40}},
                  500, 40);
        // The pairs are time and opacity, the named marks are times on the same line. Each mark
        // here falls on a key of the fade, so a mark and its opacity have to be moved together.
        put_animation("dna_cell", fade_animation_bytes(
                                      "control", {{0.0f, 0.0f}, {0.25f, 0.4f}, {0.4f, 1.0f}, {0.6f, 1.0f}},
                                      {{"pathway", 0.25f}, {"did_appear", 0.4f}, {"selected", 0.6f}}));
        put_scene("chains_vanish", {{"ring", 0, 0, 64, 64}}, 64, 64);
        put_animation("chains_vanish", fade_animation_bytes("ring", {{0.0f, 1.0f}, {0.5f, 0.0f}}));
        game->hero()->set_account_id("p1");
        game->progress().profile_marks["lines"] = true;
    }

    std::shared_ptr<cells_game::LinesLevelScreen> open() {
        auto screen = std::make_shared<cells_game::LinesLevelScreen>(game.get());
        screens->switch_screen(screen);
        run(0.6f);
        return screen;
    }

    static void command(cells_game::LinesLevelScreen& screen, const std::string& name,
                        const std::vector<std::pair<std::string, std::string>>& attributes = {}) {
        scenario_command(screen, name, attributes);
    }

    static void clear_board(cells_game::LinesLevelScreen& screen) {
        for (int y = 0; y < 12; ++y) {
            for (int x = 0; x < 12; ++x) screen.set_cell(LinesCell(x, y), 0);
        }
    }

    // Four in a row and a fifth ball moved onto their end: 20 points.
    void score_a_line(cells_game::LinesLevelScreen& screen) {
        // Balls left from an earlier board could block the way or lengthen the line, so the board
        // is emptied first.
        clear_board(screen);
        for (int x = 0; x < 4; ++x) screen.set_cell(LinesCell(x, 0), 1);
        // The fifth ball waits at 4,3, off the row, so that the line is completed by a move and
        // not by set_cell. Column 4 is free between it and 4,0.
        screen.set_cell(LinesCell(4, 3), 1);
        screen.on_cell_click(LinesCell(4, 3));
        screen.on_cell_click(LinesCell(4, 0));
        run(0.3f);
    }

    // No two neighbours alike in any direction, two free cells at the bottom
    // right; a move into one, and the new balls fill the board: the result.
    std::shared_ptr<cells_game::LinesResultDialog> fill_to_the_end(cells_game::LinesLevelScreen& screen) {
        for (int y = 0; y < 12; ++y) {
            // A step right adds 1, down 2, down-right 3 and down-left 1, none of them a multiple
            // of 5, so touching cells differ. Cell 0,0 gets 1, cell 1,0 gets 2 and cell 0,1 gets
            // 3.
            for (int x = 0; x < 12; ++x) screen.set_cell(LinesCell(x, y), (x + 2 * y) % 5 + 1);
        }
        screen.set_cell(LinesCell(10, 11), 0);
        screen.set_cell(LinesCell(11, 11), 0);
        // The move frees 9,11 as it takes 10,11, so two cells are still empty for the new balls.
        // The moved ball is a 2 and meets only one other 2, at 11,10, which makes no line.
        screen.on_cell_click(LinesCell(9, 11));
        screen.on_cell_click(LinesCell(10, 11));
        run(0.2f);
        // Null when the overlay on top is not the result dialog, or when there is none, so callers
        // check it before use.
        return std::dynamic_pointer_cast<cells_game::LinesResultDialog>(top_overlay());
    }

    // Every ball control stands where the board has a ball, and only there.
    static int balls_in_step(const cells_game::LinesLevelScreen& screen) {
        int balls = 0;
        for (int y = 0; y < 12; ++y) {
            for (int x = 0; x < 12; ++x) {
                const bool ball = screen.ball_control(LinesCell(x, y)) != nullptr;
                // A mismatch is reported with its cell and the scan goes on. The sum returned
                // counts controls, not board values, so a caller can compare it with the number of
                // balls it expects.
                EXPECT_EQ(ball, screen.game().board().value(LinesCell(x, y)) >= 1) << x << "," << y;
                if (ball) ++balls;
            }
        }
        return balls;
    }
};

} // namespace test_support
} // namespace kx
