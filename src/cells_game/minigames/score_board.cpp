/*
 * Builds the frame round a board game that keeps best scores, and carries a finished score into
 * the tables and on to the next screen. build_score_board fills the screen's rows; when a game
 * ends, enter_score adds the score to the hero's saved table and to those rows, and the row it
 * returns tells follow_score_result whether to show the table before acting on the player's
 * answer. The rows belong to the screen and are captured by reference in callbacks, so they must
 * outlive the board and any queued action.
 */
#include "cells_game/minigames/score_board.h"

#include "cells_game/minigames/ball_board.h"

#include "cells_game/screen_kit/BaseGameLevelScreen.h"
#include "cells_game/player/GameRun.h"
#include "cells_game/player/Hero.h"
#include "cells_game/player/Hiscores.h"
#include "cells_game/screen_kit/NumericTextControl.h"
#include "cells_game/screen_kit/layered_buttons.h"
#include "cells_game/screen_kit/menu_support.h"

#include "kx/base_game/AnimatedControl.h"
#include "kx/base_game/Animation.h"
#include "kx/base_game/AnimationInstance.h"
#include "kx/base_game/BaseScreensManager.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/MaskedControl.h"
#include "kx/base_game/UISceneDescription.h"
#include "kx/user_interface/TrueTypeTextControl.h"

#include <algorithm>

namespace kx {
namespace cells_game {

namespace {

using user_interface::BaseControl;

image::Color4f board_rgb(float r, float g, float b) { return image::Color4f(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f); }

// Replaces the panel's picture with a number text that fills the layer. The result is null when
// the scene lacks the panel, so score_text and best_text of the finished board can be null too.
std::shared_ptr<NumericTextControl> panel_number(user_interface::UserInterfaceContext* context,
                                                 const base_game::LayeredControls& scene, const std::string& scene_name,
                                                 const std::string& panel, const image::Color4f& colour) {
    const auto layer = required_layer(scene, panel, scene_name);
    if (!layer) return nullptr;
    layer->set_visible(true);
    clear_layer_picture(scene, panel);
    auto text = std::make_shared<NumericTextControl>(context, "text", "Lithos Pro", 22, false);
    text->alignment_flags = BaseControl::kAnchorLeft | BaseControl::kAnchorVerticalCentre;
    text->set_colour(colour);
    text->set_size(layer->size());
    text->set_enabled(false);
    layer->add_child(text);
    return text;
}

} // namespace

ScoreBoard build_score_board(BaseGameLevelScreen& screen, GameRun* game_screen,
                             const std::shared_ptr<BaseControl>& plane, const std::string& scene,
                             const std::string& table, HiscoreRows& rows,
                             std::function<void()> on_leave, std::function<void()> on_restart) {
    ScoreBoard built;
    user_interface::UserInterfaceContext* context = screen.context();
    const BoardScenes scenes = build_board_scenes_on(plane, scene);
    built.background = scenes.background;
    built.board = scenes.board;
    base_game::LayeredControls& board = *built.board;
    setup_button(board, "main_menu", [on_leave] {
        play_button_sound();
        on_leave();
    });
    setup_button(board, "restart", [on_restart] {
        play_button_sound();
        on_restart();
    });
    // The rows are looked at when the button is pressed, not when the board is built, so scores
    // entered in between are included. The screen, the rows and the run are held without
    // ownership, while the table name is copied. Row -1 is passed because no new score is to be
    // pointed out.
    setup_button(board, "hiscores", [&screen, &rows, game_screen, table] {
        play_button_sound();
        if (screen.screens_manager())
            screen.screens_manager()->push_overlay(game_screen->hiscores_screen(table, nullptr, rows, -1));
    });
    hide_button_panel(board, "hiscores", true);
    loop_board_flares(screen, board, "lines_flares");

    built.score_text = panel_number(context, board, scene, "gold -p", board_rgb(6, 6, 132));
    built.best_text = panel_number(context, board, scene, "hiscores_bar -p", board_rgb(1, 1, 93));
    if (const auto chapter = required_layer(board, "chapter -p", scene)) {
        chapter->set_visible(true);
        clear_layer_picture(board, "chapter -p");
        auto name = std::make_shared<user_interface::TrueTypeTextControl>(context, "text", "Lithos Pro", 18, false);
        name->alignment_flags = BaseControl::kAnchorHorizontalCentre | BaseControl::kAnchorVerticalCentre;
        name->set_colour(board_rgb(1, 1, 105));
        name->set_size(chapter->size());
        name->set_enabled(false);
        name->set_text(game_screen->hero() ? game_screen->hero()->name : std::wstring());
        chapter->add_child(name);
    }
    show_button_panel(board, "hiscores", false);
    // The hero's account id names the stored table: id "7" reads "7.local_hiscores". Without a
    // hero the rows stay as the caller passed them.
    if (const auto& hero = game_screen->hero()) {
        add_local_hiscore_rows(rows, table, hero->account_id + ".local_hiscores", hero->account_id);
    }
    return built;
}

ScoreEntry enter_score(GameRun* game_screen, HiscoreRows& rows, const std::string& table, int32_t score) {
    ScoreEntry entry;
    const std::shared_ptr<Hero>& hero = game_screen->hero();
    if (!hero) return entry;
    // Nothing scored is no best score: no row of 0 lit as the player's new one.
    if (score <= 0) return ScoreEntry{kNoHiscoreRow, kNoHiscoreRow};
    // The score is above 0 here, so the conversion to unsigned cannot wrap.
    const uint32_t stored = static_cast<uint32_t>(score);
    // The place in the hero's table and the row on the screen come from two separate lists, so
    // neither may be used as an index into the other. The save has to follow add_score, or the new
    // score would be missing from what is stored.
    entry.table_position = hero->local_hiscores()->add_score(stored, table);
    hero->save_local_hiscores();
    entry.row = insert_hiscore_row(rows, hero->account_id, stored);
    return entry;
}

// Rows count from 0, so the last one that passes is kShownHiscoreRows - 1. kNoHiscoreRow has to
// fail this test, because follow_score_result relies on that to come to an end.
bool best_scores_follow(int32_t row) { return row >= 0 && row < kShownHiscoreRows; }

// Passes through here at most twice. A row that is shown pushes the table, whose closing action
// calls this function again with kNoHiscoreRow; that second pass skips the table and goes to play
// or leave. Any other row goes there on the first pass.
void follow_score_result(BaseGameLevelScreen& screen, GameRun* game_screen, const std::string& table,
                         const HiscoreRows& rows, int32_t row, bool play_again, std::function<void()> play,
                         std::function<void()> leave) {
    // The callbacks and the table name are copied, since the action runs after the caller has
    // returned. The screen and the rows are references and must still exist by then.
    screen.add_delayed_action(
        [&screen, game_screen, table, &rows, row, play_again, play, leave] {
            if (!best_scores_follow(row)) {
                if (play_again) {
                    play();
                } else {
                    leave();
                }
                return;
            }
            if (!screen.screens_manager()) return;
            screen.screens_manager()->push_overlay(game_screen->hiscores_screen(
                table,
                [&screen, game_screen, table, &rows, play_again, play, leave] {
                    follow_score_result(screen, game_screen, table, rows, kNoHiscoreRow, play_again, play, leave);
                },
                rows, row));
        },
        0.0f);
}

// Takes the first entry as the best, so it depends on the table being kept in descending order. A
// missing hero, a missing table and an empty table all give 0.
int32_t best_local_score(const std::shared_ptr<Hero>& hero, const std::string& table) {
    if (!hero) return 0;
    const std::shared_ptr<Hiscores> scores = hero->local_hiscores();
    const auto found = scores->tables.find(table);
    if (found == scores->tables.end() || found->second.empty()) return 0;
    // Scores are stored unsigned, so one above the signed range is capped: 3000000000 comes back
    // as 2147483647 instead of turning negative.
    return static_cast<int32_t>(std::min<uint32_t>(found->second.front(), INT32_MAX));
}

// The cell is enabled even when it has no animation. With one, the time is first put back to
// "disabled", so a cell caught halfway plays the whole change; an animation without that marker
// goes on from its present time.
void enable_board_cell(base_game::AnimatedControl& cell) {
    cell.set_enabled(true);
    if (!cell.animation_instance) return;
    base_game::AnimationInstance& instance = *cell.animation_instance;
    const std::shared_ptr<base_game::Animation>& animation = instance.animation;
    if (animation && animation->has_marker("disabled")) instance.time = animation->marker_time("disabled");
    instance.reverse = false;
    instance.play_to_marker("enabled");
    // Poses the cell now, so that it does not keep its former look until the animation next
    // advances.
    instance.apply_at(-1.0f);
}

} // namespace cells_game
} // namespace kx
