#include "support/walk_steps.h"

#include "WindowApplication.h"

#include "cells_game/game_flow/GameScreen.h"
#include "cells_game/screen_kit/layered_buttons.h"
#include "cells_game/menus/CabinetScreen.h"
#include "cells_game/menus/HiscoresScreen.h"
#include "cells_game/minigames/LinesLevelScreen.h"
#include "cells_game/minigames/LinesResultDialog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>

using namespace walk;
using kx::cells_game::CabinetScreen;
using kx::cells_game::LinesLevelScreen;

namespace {

// The main menu's office button; the cabinet's "lines" and "back"; the board's "main_menu".
constexpr int kOfficeX = 180, kOfficeY = 485;
constexpr int kCabinetButtonX = 140, kCabinetLinesY = 333, kCabinetBackY = 713;
constexpr int kBoardMenuX = 905, kBoardMenuY = 584;
// The result dialog's "quit" and the best-scores table's "close".
// The tutorial message's "close": the narrow page stands left of the board.
constexpr int kTutorialCloseX = 180, kTutorialCloseY = 726;
constexpr int kQuitResultX = 622, kQuitResultY = 505, kBestCloseX = 512, kBestCloseY = 622;

std::shared_ptr<CabinetScreen> cabinet_on_view(const Turn& t) {
    auto cabinet = std::dynamic_pointer_cast<CabinetScreen>(t.screen_on_view());
    return cabinet && cabinet->is_shown() ? cabinet : nullptr;
}

std::shared_ptr<LinesLevelScreen> lines_on_view(const Turn& t) {
    auto screen = std::dynamic_pointer_cast<LinesLevelScreen>(t.screen_on_view());
    return screen && screen->is_shown() ? screen : nullptr;
}

kx::mathematics::Vector2f on_screen(const LinesLevelScreen& screen, const LinesLevelScreen::Cell& cell) {
    return kx::cells_game::control_position(screen) + LinesLevelScreen::cell_position(cell.x, cell.y);
}

template <class T>
std::shared_ptr<T> shown(const Turn& t) {
    auto screen = std::dynamic_pointer_cast<T>(t.screen_on_view());
    return screen && screen->is_shown() ? screen : nullptr;
}

void click_cell(const Turn& t, const LinesLevelScreen& screen, const LinesLevelScreen::Cell& cell) {
    const auto point = on_screen(screen, cell);
    t.click(static_cast<int>(std::lround(point.x)), static_cast<int>(std::lround(point.y)));
}

// The move the walk makes: the first ball (row by row) with an empty cell
// three or more steps away that it can reach.
struct Move {
    LinesLevelScreen::Cell from{-1, 0};
    LinesLevelScreen::Cell to{-1, 0};
};
Move find_move(LinesLevelScreen& screen) {
    auto& game = screen.game();
    for (int32_t i = 0; i < 144; ++i) {
        const LinesLevelScreen::Cell from(i % 12, i / 12);
        if (game.board().value(from) < 1) continue;
        for (int32_t j = 0; j < 144; ++j) {
            const LinesLevelScreen::Cell to(j % 12, j / 12);
            if (game.path_for(from, to).size() >= 4) return {from, to};
        }
    }
    return {};
}

} // namespace

// Lines from the cabinet's button: the tutorial's line; a ball chosen and moved by two clicks,
// the board's "main_menu" back to the cabinet; Lines again, played to its end:
// result, best scores with the new row lit, "quit" to the cabinet, the menu.
TEST_F(WalkTest, LinesBallMovesAndBackToTheCabinet) {
    Settings settings;
    settings.folder = folder();
    settings.output = folder() + "/screenshots";
    std::filesystem::remove_all(settings.folder);
    std::vector<Step> steps = start_up_steps();
    for (const Step& step : create_player_steps()) steps.push_back(step);

    static Move move;
    static int32_t balls_before = 0;
    static int32_t score_before = 0;
    steps.push_back({"office", [](const Turn& t) { return menu_on_view(t) && t.settled(); },
                     [](const Turn& t) { t.click(kOfficeX, kOfficeY); }});
    steps.push_back({"cabinet, lines", [](const Turn& t) { return cabinet_on_view(t) && t.settled(); },
                     [](const Turn& t) { t.click(kCabinetButtonX, kCabinetLinesY); }});
    // The first visit runs the tutorial: a ball picked, moved into a line, the last message closed.
    steps.push_back({"lines tutorial", [](const Turn& t) { return lines_on_view(t) && t.settled(); },
                     [](const Turn& t) {
                         t.screenshot("lines_tutorial");
                         click_cell(t, *lines_on_view(t), {2, 11});
                     }});
    steps.push_back({"tutorial ball picked", [](const Turn& t) { return lines_on_view(t) && t.settled() && t.turns_in_step() > 60 /* the ball jumps, the next page fades in */; },
                     [](const Turn& t) {
                         auto screen = lines_on_view(t);
                         if (!(screen->selected_cell() == LinesLevelScreen::Cell(2, 11))) {
                             t.application().fail(L"the tutorial's ball was not picked");
                         }
                         // The second page's arrow, judged like the first's.
                         t.screenshot("lines_tutorial_move");
                         click_cell(t, *screen, {2, 9});
                     }});
    steps.push_back({"tutorial line",
                     [](const Turn& t) {
                         auto screen = lines_on_view(t);
                         // The line's bursts fade out first: a half-faded one reads as a ring left on the empty cell.
                         return screen && !screen->moving() && screen->running_effects() == 0 && t.settled() &&
                                t.turns_in_step() > 60 /* the page fades in */;
                     },
                     [](const Turn& t) {
                         if (lines_on_view(t)->score() != 20) t.application().fail(L"the tutorial's line did not score 20");
                         t.screenshot("lines_tutorial_line");
                         t.click(kTutorialCloseX, kTutorialCloseY);
                     }});
    steps.push_back({"lines shown",
                     [](const Turn& t) {
                         return lines_on_view(t) && t.application().game_screen()->progress().profile_marks["lines"] &&
                                t.settled();
                     },
                     [](const Turn& t) {
                         auto screen = lines_on_view(t);
                         t.screenshot("lines_start");
                         move = find_move(*screen);
                         if (move.from.x < 0) {
                             t.application().fail(L"a new Lines board where no ball can move");
                             return;
                         }
                         balls_before = 144 - screen->game().board().free_count();
                         score_before = screen->score();
                         click_cell(t, *screen, move.from);
                     }});
    steps.push_back({"ball selected", [](const Turn& t) { return lines_on_view(t) && t.settled() && t.turns_in_step() > 10 /* the ball jumps */; },
                     [](const Turn& t) {
                         auto screen = lines_on_view(t);
                         if (!(screen->selected_cell() == move.from)) t.application().fail(L"the clicked ball was not selected");
                         const auto point = on_screen(*screen, move.to);
                         t.move_to(static_cast<int>(std::lround(point.x)), static_cast<int>(std::lround(point.y)));
                     }});
    steps.push_back({"path previewed", [](const Turn& t) { return lines_on_view(t) && t.settled() && t.turns_in_step() > 10 /* the path drawn */; },
                     [](const Turn& t) {
                         auto screen = lines_on_view(t);
                         if (screen->path_markers().empty()) t.application().fail(L"no path shown under the cursor");
                         t.screenshot("lines_path_preview");
                         click_cell(t, *screen, move.to);
                     }});
    steps.push_back({"ball moved",
                     [](const Turn& t) {
                         auto screen = lines_on_view(t);
                         return screen && !screen->moving() && t.settled() && t.turns_in_step() > 150 /* the new balls grow */;
                     },
                     [](const Turn& t) {
                         auto screen = lines_on_view(t);
                         const auto& board = screen->game().board();
                         const bool moved = board.value(move.from) < 1 && (board.value(move.to) >= 1 || screen->score() > score_before);
                         const bool grew = 144 - board.free_count() > balls_before || screen->score() > score_before;
                         if (!moved || !grew) t.application().fail(L"the ball did not move, or nothing followed the move");
                         t.screenshot("lines_moved");
                         t.click(kBoardMenuX, kBoardMenuY);
                     }});
    steps.push_back({"cabinet after lines, lines again",
                     [](const Turn& t) { return cabinet_on_view(t) && t.settled(); },
                     [](const Turn& t) {
                         t.screenshot("lines_back_in_cabinet");
                         t.click(kCabinetButtonX, kCabinetLinesY);
                     }});
    // The game left for the office is gone; this one first scores a line of
    // five (a ball moved onto the end of four), so its end has a score to show.
    steps.push_back({"lines again, four in a row",
                     [](const Turn& t) { return lines_on_view(t) && t.settled() && t.turns_in_step() > 30 /* the balls grow */; },
                     [](const Turn& t) {
                         auto screen = lines_on_view(t);
                         for (int32_t y = 0; y < 12; ++y) {
                             for (int32_t x = 0; x < 12; ++x) screen->set_cell({x, y}, 0);
                         }
                         for (int32_t x = 0; x < 4; ++x) screen->set_cell({x, 0}, 1);
                         screen->set_cell({4, 3}, 1);
                         click_cell(t, *screen, {4, 3});
                     }});
    steps.push_back({"the fifth ball", [](const Turn& t) { return lines_on_view(t) && t.settled() && t.turns_in_step() > 10 /* the ball jumps */; },
                     [](const Turn& t) { click_cell(t, *lines_on_view(t), {4, 0}); }});
    // The walk's hook lays a board with one free cell (no two neighbours
    // alike); a move leaves one free cell, its new ball fills it and ends the game.
    steps.push_back({"lines nearly full",
                     [](const Turn& t) {
                         auto screen = lines_on_view(t);
                         return screen && !screen->moving() && screen->score() == 20 && t.settled() &&
                                t.turns_in_step() > 90 /* the line vanishes, the score counts up for a second */;
                     },
                     [](const Turn& t) {
                         auto screen = lines_on_view(t);
                         for (int32_t y = 0; y < 12; ++y) {
                             for (int32_t x = 0; x < 12; ++x) screen->set_cell({x, y}, (x + 2 * y) % 5 + 1);
                         }
                         screen->set_cell({11, 11}, 0);
                         click_cell(t, *screen, {10, 11});
                     }});
    steps.push_back({"last move", [](const Turn& t) { return lines_on_view(t) && t.settled() && t.turns_in_step() > 10 /* the ball jumps */; },
                     [](const Turn& t) { click_cell(t, *lines_on_view(t), {11, 11}); }});
    steps.push_back({"lines result",
                     [](const Turn& t) {
                         return shown<kx::cells_game::LinesResultDialog>(t) && t.settled();
                     },
                     [](const Turn& t) {
                         if (shown<kx::cells_game::LinesResultDialog>(t)->score() != 20) {
                             t.application().fail(L"the result does not show the score the board showed");
                         }
                         t.screenshot("lines_result");
                         t.click(kQuitResultX, kQuitResultY);
                     }});
    steps.push_back({"lines best scores",
                     [](const Turn& t) { return shown<kx::cells_game::HiscoresScreen>(t) && t.settled(); },
                     [](const Turn& t) {
                         auto table = shown<kx::cells_game::HiscoresScreen>(t);
                         const auto& sizes = table->entry_font_sizes();
                         if (sizes.empty() || sizes.front() != kx::cells_game::HiscoresScreen::kHighlightFontSize) {
                             t.application().fail(L"the new score's row is not lit");
                         }
                         t.screenshot("lines_best_scores");
                         t.click(kBestCloseX, kBestCloseY);
                     }});
    steps.push_back({"cabinet after the game", [](const Turn& t) { return cabinet_on_view(t) && t.settled(); },
                     [](const Turn& t) { t.click(kCabinetButtonX, kCabinetBackY); }});
    steps.push_back({"menu after lines", [](const Turn& t) { return menu_on_view(t) && t.settled(); },
                     [](const Turn& t) { t.click(kQuitX, kQuitY); }});
    expect_clean(run(settings, steps));
    for (const char* shot : {"lines_tutorial", "lines_tutorial_line", "lines_start", "lines_path_preview", "lines_moved", "lines_back_in_cabinet", "lines_result",
                             "lines_best_scores"}) {
        EXPECT_TRUE(std::filesystem::exists(settings.output + "/" + shot + ".png")) << shot;
    }
}
