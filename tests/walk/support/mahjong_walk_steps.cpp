/*
 * Builds walk steps that clear a mahjong board one click at a time. Each step reads the board
 * afresh when it runs, so nothing is planned ahead and a reshuffle between clicks does no harm. A
 * step acts on whichever screen is on view: it answers the restart message, clicks a tile of a
 * matching pair, or does nothing once the result dialog is up.
 */
#include "mahjong_walk_steps.h"

#include "WindowApplication.h"

#include "cells_game/minigames/BaseMahjongLevelScreen.h"
#include "cells_game/minigames/MinigameResultDialog.h"

#include <cmath>

namespace walk {

using kx::cells_game::BaseMahjongLevelScreen;
using kx::cells_game::MahjongPosition;

namespace {

// Counts the dialog even before is_shown() holds, unlike minigame_result_shown.
bool result_on_view(const Turn& t) {
    return std::dynamic_pointer_cast<kx::cells_game::MinigameResultDialog>(t.screen_on_view()) != nullptr;
}

bool restart_on_view(const Turn& t) {
    auto screen = t.screen_on_view();
    return screen && screen->name() == "msg_restart_level" && screen->is_shown();
}

// The null check on the tile must come first; a negative cell value rules the position out as
// well.
bool live(const BaseMahjongLevelScreen& screen, const MahjongPosition& p) {
    const auto tile = screen.tile(p);
    return tile && tile->is_enabled() && screen.board().cell_value(p) >= 0;
}

// The partner of the selected tile, else the first tile of a free pair.
bool next_tile(const BaseMahjongLevelScreen& screen, MahjongPosition* out) {
    const auto& slots = screen.board().slots();
    for (const auto& a : slots) {
        if (!live(screen, a)) continue;
        // With a tile selected, only that tile may be the first of the pair, so the search yields
        // its partner or fails. With values 3, 5, 3 all live, the first call gives slot 0 and,
        // once that is selected, the next gives slot 2.
        if (screen.selected().x >= 0 && !(a == screen.selected())) continue;
        for (const auto& b : slots) {
            if (a == b || !live(screen, b) || screen.board().cell_value(a) != screen.board().cell_value(b)) continue;
            *out = screen.selected().x >= 0 ? b : a;
            return true;
        }
    }
    return false;
}

// The tile at p must exist, as it is dereferenced unchecked; next_tile only yields such positions.
void click_tile(const Turn& t, const BaseMahjongLevelScreen& screen, const MahjongPosition& p) {
    const auto centre = screen.tile_centre(*screen.tile(p));
    t.click(static_cast<int>(std::lround(centre.x)), static_cast<int>(std::lround(centre.y)));
}

} // namespace

std::shared_ptr<BaseMahjongLevelScreen> mahjong_on_view(const Turn& t) {
    auto screen = std::dynamic_pointer_cast<BaseMahjongLevelScreen>(t.screen_on_view());
    return screen && screen->is_shown() ? screen : nullptr;
}

bool minigame_result_shown(const Turn& t) {
    auto dialog = std::dynamic_pointer_cast<kx::cells_game::MinigameResultDialog>(t.screen_on_view());
    return dialog && dialog->is_shown();
}

std::vector<Step> clear_mahjong_steps(const std::string& what, int clicks, const std::string& reshuffle_shot) {
    std::vector<Step> steps;
    // A pair takes two steps and each restart message one more, so clicks has to allow for both.
    for (int click = 0; click < clicks; ++click) {
        steps.push_back({what + " click " + std::to_string(click),
                         [](const Turn& t) {
                             return (mahjong_on_view(t) || result_on_view(t) || restart_on_view(t)) &&
                                    t.settled() && t.turns_in_step() > 12 /* the pair flies off */;
                         },
                         [reshuffle_shot](const Turn& t) {
                             // The name is captured by value because the step runs after this
                             // function has returned.
                             if (restart_on_view(t)) {
                                 if (!reshuffle_shot.empty()) t.screenshot(reshuffle_shot);
                                 t.click(512, 384);
                                 return;
                             }
                             auto screen = mahjong_on_view(t);
                             // On the result dialog the spare steps end here without a click.
                             if (!screen) return;
                             MahjongPosition p;
                             if (!next_tile(*screen, &p)) {
                                 t.application().fail(L"no free pair on a board dealt to be cleared");
                                 return;
                             }
                             click_tile(t, *screen, p);
                         }});
    }
    return steps;
}

} // namespace walk
