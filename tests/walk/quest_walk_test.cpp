#include "support/city_walk_steps.h"
#include "support/tutorial_walk_steps.h"
#include "support/walk_steps.h"

#include "WindowApplication.h"

#include "cells_game/screen_kit/GoalsListControl.h"
#include "cells_game/rules/cells_level/RandomSource.h"
#include "cells_game/game_flow/GameScreen.h"
#include "cells_game/player/Hero.h"
#include "cells_game/screen_kit/layered_buttons.h"
#include "cells_game/minigames/QuestLevelResultDialog.h"
#include "cells_game/minigames/QuestLevelScreen.h"
#include "cells_game/minigames/minigame_support.h"
#include "kx/base_game/AnimatedControl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>
#include <vector>
#include <filesystem>
#include <memory>

using namespace walk;
using kx::cells_game::QuestBoard;
using kx::cells_game::QuestLevelResultDialog;
using kx::cells_game::QuestLevelScreen;

namespace {

// Clicks the walk may spend on the board before the quest must be won.
constexpr int kClickBudget = 150;
// The tutorial message's "close", its panel at the foot of the screen.

std::shared_ptr<QuestLevelScreen> quest_on_view(const Turn& t) {
    auto screen = std::dynamic_pointer_cast<QuestLevelScreen>(t.screen_on_view());
    return screen && screen->is_shown() ? screen : nullptr;
}

std::shared_ptr<QuestLevelResultDialog> result_on_view(const Turn& t) {
    auto dialog = std::dynamic_pointer_cast<QuestLevelResultDialog>(t.screen_on_view());
    return dialog && dialog->is_shown() ? dialog : nullptr;
}

// How near the board is to the win: collected items first, then how low the
// items stand, then whether the ball under an item can be cleared.
int32_t standing(const QuestBoard& board, size_t collected) {
    int32_t score = static_cast<int32_t>(collected) * 10000;
    for (const auto& item : board.items()) {
        score += item.row * 100;
        const QuestBoard::Cell below(item.column, item.row + item.height);
        const int32_t group = board.group_of(below);
        if (group >= 0 && board.groups()[static_cast<size_t>(group)].size() >= 2) score += 10;
    }
    return score;
}

// The board after a click on a copy, and how near the win it stands then;
// with depth 1 the best next click counts too.
int32_t after_click(const QuestBoard& board, const QuestBoard::Cell& cell, uint32_t seed, size_t collected,
                    int depth) {
    QuestBoard trial = board;
    kx::cells_game::SeededRandomSource random(seed);
    QuestBoard::Changes changes;
    trial.click(cell, random, changes);
    collected += changes.collected.size();
    const int32_t now = standing(trial, collected);
    if (depth == 0) return now;
    int32_t next = now;
    for (const auto& group : trial.groups()) {
        if (group.size() >= 2) next = std::max(next, after_click(trial, group.front(), seed + 1, collected, 0));
    }
    return now + next;
}

// The group whose click, tried on copies of the board two clicks deep, leaves
// it nearest the win; among equals the choice rotates, so a stalled board
// still changes.
QuestBoard::Cell best_click(const QuestBoard& board) {
    static size_t turn = 0;
    ++turn;
    std::vector<std::pair<int32_t, QuestBoard::Cell>> scored;
    for (const auto& group : board.groups()) {
        if (group.size() < 2) continue;
        scored.emplace_back(after_click(board, group.front(), static_cast<uint32_t>(turn), 0, 1), group.front());
    }
    if (scored.empty()) return QuestBoard::Cell(-1, -1);
    int32_t best = std::numeric_limits<int32_t>::min();
    for (const auto& entry : scored) best = std::max(best, entry.first);
    std::vector<QuestBoard::Cell> top;
    for (const auto& entry : scored) {
        if (entry.first == best) top.push_back(entry.second);
    }
    return top[turn % top.size()];
}

} // namespace

// The quest level from the game flow: groups under the
// items are clicked until the goal is collected, then the result closes
// and the way back ends in the city, then the main menu.
TEST_F(WalkTest, QuestLevelIsWonByClicks) {
    Settings settings;
    settings.folder = folder();
    settings.output = folder() + "/screenshots";
    std::filesystem::remove_all(settings.folder);
    std::vector<Step> steps = start_up_steps();
    const std::vector<Step> player = create_player_steps();
    steps.insert(steps.end(), player.begin(), player.end());

    static int32_t gold_before = 0;
    steps.push_back({"quest from the game flow", [](const Turn& t) { return menu_on_view(t) && t.settled(); },
                     [](const Turn& t) {
                         gold_before = t.application().game_screen()->hero()->gold;
                         t.application().game_screen()->go_to_quest_level();
                     }});
    // The first quest's message holds the board until its button closes it.
    steps.push_back(close_tutorial_page<QuestLevelScreen>("quest_tutorial"));
    steps.push_back({"quest tutorial closed", tutorial_closed<QuestLevelScreen>,
                     [](const Turn& t) {
                         auto screen = quest_on_view(t);
                         t.screenshot("quest_start");
                         if (screen->goals_list()->goals().empty()) {
                             t.application().fail(L"the quest level has no goals");
                         }
                         // The first quest's list asks only for what its board already shows.
                         for (const auto& goal : screen->goals_list()->goals()) {
                             const auto& items = screen->board().items();
                             if (std::none_of(items.begin(), items.end(), [&](const auto& item) { return item.name == goal.name; }))
                                 t.application().fail(L"the list asks for a treasure the board does not show: " +
                                                      std::wstring(goal.name.begin(), goal.name.end()));
                         }
                     }});
    for (int i = 0; i < kClickBudget; ++i) {
        steps.push_back({"quest click",
                         [](const Turn& t) {
                             if (result_on_view(t)) return true;
                             auto screen = quest_on_view(t);
                             return screen && screen->running_moves() == 0 && t.settled();
                         },
                         [](const Turn& t) {
                             auto screen = quest_on_view(t);
                             if (!screen) return;
                             const QuestBoard::Cell cell = best_click(screen->board());
                             if (cell.x < 0) {
                                 t.application().fail(L"the quest board ran out of groups");
                                 return;
                             }
                             const auto centre = kx::cells_game::centre_in(*screen->cell_control(cell), screen.get());
                             t.click(static_cast<int>(std::lround(centre.x)), static_cast<int>(std::lround(centre.y)));
                         }});
    }
    steps.push_back({"quest result", [](const Turn& t) { return result_on_view(t) && t.settled(); },
                     [](const Turn& t) {
                         t.screenshot("quest_result");
                         if (t.application().game_screen()->hero()->gold <= gold_before) {
                             t.application().fail(L"the quest paid no gold");
                         }
                         t.click(512, 700);
                     }});
    for (const Step& step : city_to_menu_steps("city after the quest")) steps.push_back(step);
    steps.push_back({"menu after the quest", [](const Turn& t) { return menu_on_view(t) && t.settled(); },
                     [](const Turn& t) {
                         if (!t.application().game_screen()->progress().is_quest_completed) {
                             t.application().fail(L"the quest was not counted as done");
                         }
                         t.click(kQuitX, kQuitY);
                     }});
    expect_clean(run(settings, steps));
}
