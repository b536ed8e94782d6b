/*
 * Runs a ball-removing game on a square board, where game_ holds the rules and score and this
 * screen holds the matching controls. A click on a group goes to game_.click, whose lists of
 * removed places and moves are then played on the ball controls. update_groups follows each such
 * change: it refreshes the groups and their point tooltips, and ends the game when no pair is
 * left. game_over enters the score and opens the result dialog, whose answer leads to a new game
 * or back to the cabinet. Scenario actions drive the same methods, so a tutorial can set up its
 * own board.
 */
#include "cells_game/minigames/RemoveEmLevelScreen.h"

#include "cells_game/screen_kit/CellMoveController.h"
#include "cells_game/player/GameRun.h"
#include "cells_game/player/Hero.h"
#include "cells_game/player/Hiscores.h"
#include "cells_game/screen_kit/NumericTextControl.h"
#include "cells_game/screen_kit/layered_buttons.h"
#include "cells_game/screen_kit/menu_support.h"
#include "cells_game/minigames/RemoveEmResultDialog.h"
#include "cells_game/minigames/RemoveEmTooltips.h"
#include "cells_game/minigames/ball_board.h"
#include "cells_game/minigames/minigame_support.h"
#include "cells_game/minigames/score_board.h"
#include "cells_game/player/progression.h"

#include "kx/base_game/AnimatedControl.h"
#include "kx/base_game/Animation.h"
#include "kx/base_game/AnimationInstance.h"
#include "kx/base_game/BaseScreensManager.h"
#include "kx/base_game/HierarchyAnimationTrack.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/MaskedControl.h"
#include "kx/base_game/UISceneDescription.h"
#include "kx/base_game/sound_effects.h"
#include "kx/resource_manager/ResourceContextManager.h"
#include "kx/resource_manager/ScopedResourceGroup.h"
#include "kx/system_tools/random.h"
#include "kx/user_interface/TrueTypeTextControl.h"
#include "kx/xml_parser/XMLNode.h"

#include <algorithm>

namespace kx {
namespace cells_game {

using mathematics::Vector2f;

KX_DEFINE_TYPE_ID(RemoveEmLevelScreen);

namespace {

// Names the group both for loading in the constructor and for unloading in the destructor, so the
// two must go on sharing it.
const char* const kRemoveEmGroup = "removeem_level_screen";
constexpr int32_t kRemoveEmSize = RemoveEmCellsUtils::kSize;

} // namespace

// places_ and balls_ get their full size before the body runs, because build_scene and set_cell
// write into them by index and do not append.
RemoveEmLevelScreen::RemoveEmLevelScreen(GameRun* game_screen)
    : BaseGameLevelScreen("remove_em", game_screen), game_screen_(game_screen), places_(kRemoveEmSize * kRemoveEmSize), balls_(kRemoveEmSize * kRemoveEmSize) {
    {
        resource_manager::ScopedResourceGroup group(kRemoveEmGroup);
        set_position(game_screen->design_offset());
        build_scene();
        create_side_panels(*this, *this);
        // Loaded now, on the loader thread, and unloaded with the group.
        RemoveEmResultDialog(nullptr, game_screen, 0, 0);
        base_game::LayeredControls(context(), nullptr, base_game::get_ui_scene_description("chains_vanish"));
        base_game::AnimationInstance(base_game::get_animation("chains_vanish"));
        // The cell select and fast move sounds are the ones on_group_click plays, so the first
        // click finds them loaded.
        for (const char* sound : {"sfx/sfx_quest_cell_select.wav", "sfx/sfx_quest_item.wav",
                                  "sfx/sfx_cell_fast_move.wav"}) {
            base_game::get_sound(sound);
        }
    }
    // Cleared last: while it is set, update_groups puts off game_over, and build_scene reaches
    // update_groups through new_game.
    building_ = false;
}

RemoveEmLevelScreen::~RemoveEmLevelScreen() {
    for (const auto& holder : holders_) holder->hide_tooltip();
    if (const auto manager = resource_manager::resource_context_manager()) manager->unload_group(kRemoveEmGroup);
}

int32_t RemoveEmLevelScreen::type_id() const { return s_type_id; }

// The order matters. The score texts, ball prototypes, containers and place controls must exist
// before new_game, which fills the board and ties the tooltips to the places.
void RemoveEmLevelScreen::build_scene() {
    background_plane_ = std::make_shared<user_interface::BaseControl>("background plane", context());
    add_child(background_plane_);
    ScoreBoard board = build_score_board(*this, game_screen(), background_plane_, "removeem_level", "removeem", best_rows_,
                                         [this] { leave_to_cabinet(); }, [this] { new_game(); });
    background_scene_ = board.background;
    board_scene_ = board.board;
    score_text_ = board.score_text;
    best_text_ = board.best_text;

    ball_prototypes_ = std::make_shared<base_game::LayeredControls>(context(), nullptr,
                                                                    base_game::get_ui_scene_description("remove_balls"));
    for (const auto& prototype : ball_prototypes_->controls()) prototype->hit_transparent = true;
    places_container_ = add_cells_container(*background_plane_);
    // One container for each ball prototype: set_cell puts colour 1 into container 0, colour 2
    // into container 1 and so on, so the two counts must match.
    for (size_t i = 0; i < ball_prototypes_->controls().size(); ++i)
        ball_containers_.push_back(add_cells_container(*background_plane_));

    for (int32_t y = 0; y < kRemoveEmSize; ++y) {
        for (int32_t x = 0; x < kRemoveEmSize; ++x) {
            const Cell place(x, y);
            std::shared_ptr<base_game::LayeredControls> scene;
            auto control = make_board_cell(context(), scene);
            control->set_position(Vector2f(kOriginX + kPlaceSize * static_cast<float>(x),
                                           kOriginY + kPlaceSize * static_cast<float>(y)));
            // The place is captured by value, since the loop variable is gone long before a
            // callback runs.
            control->cursor_enter_callback = [this, place] { on_place_enter(place); };
            control->cursor_leave_callback = [this, place] { on_place_leave(place); };
            control->click_callback = [this, place] { on_group_click(place); };
            places_container_->add_child(control);
            places_[static_cast<size_t>(place_index(place))] = control;
            place_scenes_.push_back(scene);
        }
    }

    new_game();
    create_scenario_layer();
    if (!is_tutorial_seen(game_screen()->progress(), progress_key::kRemoveEmTutorial))
        start_scenario("removeem_tutorial", true);
}

// The profiles are saved before the screen is left, both from the board's own button and after the
// result dialog.
void RemoveEmLevelScreen::leave_to_cabinet() {
    save_profiles();
    game_screen()->go_to_cabinet();
}

// Also turns away Cell(-1, 0), the mark for no hovered place, so callers may pass hovered_ without
// a test of their own.
bool RemoveEmLevelScreen::on_board(const Cell& place) const {
    return place.x >= 0 && place.y >= 0 && place.x < kRemoveEmSize && place.y < kRemoveEmSize;
}

std::shared_ptr<base_game::AnimatedControl> RemoveEmLevelScreen::place_control(const Cell& place) const {
    return on_board(place) ? places_[static_cast<size_t>(place_index(place))] : nullptr;
}

// Null has two meanings here: the place is off the board, or it holds no ball.
std::shared_ptr<user_interface::BaseControl> RemoveEmLevelScreen::ball_control(const Cell& place) const {
    return on_board(place) ? balls_[static_cast<size_t>(place_index(place))] : nullptr;
}

Vector2f RemoveEmLevelScreen::ball_position(const Cell& place, int32_t colour) const {
    return ball_position_on(*ball_prototypes_,
                            Vector2f(kOriginX + kPlaceSize * static_cast<float>(place.x),
                                     kOriginY + kPlaceSize * static_cast<float>(place.y)),
                            kPlaceSize, colour);
}

void RemoveEmLevelScreen::show_score(int32_t value, float seconds) {
    if (score_text_) score_text_->set_value(value, seconds);
}

// Serves the first board, the new game button and a replay from the dialog, so it clears whatever
// an earlier game left before it deals.
void RemoveEmLevelScreen::new_game() {
    over_ = false;
    show_score(0, -1.0f);
    show_best();
    for (auto& ball : balls_) {
        if (ball) user_interface::BaseControl::detach_from_parent(ball.get());
        ball.reset();
    }
    // Balls that are fading out have already lost their slot in balls_ but can still hang in a
    // container, so the containers are emptied too. The loop ends because each detach shortens the
    // list of children.
    for (const auto& container : ball_containers_) {
        while (!container->children().empty())
            user_interface::BaseControl::detach_from_parent(container->children().back().get());
    }
    ThreadRandomSource random;
    game_.new_game(random);
    for (int32_t y = 0; y < kRemoveEmSize; ++y) {
        for (int32_t x = 0; x < kRemoveEmSize; ++x) {
            // The grid is already dealt; writing the same colour back through set_cell is what
            // creates the ball control.
            set_cell(Cell(x, y), game_.grid().value(Cell(x, y)));
            enable_cell(Cell(x, y));
        }
    }
    // Runs once, after the last ball is placed, since groups worked out on a half-filled board
    // could end the game too early.
    update_groups();
}

// Changes the rules and the picture together but leaves the groups as they were. The caller has to
// run update_groups afterwards, as new_game does and as a script does with validate_groups.
void RemoveEmLevelScreen::set_cell(const Cell& place, int32_t colour) {
    // A colour without a ball picture, or a place off the board, is refused.
    const size_t layers = ball_prototypes_->controls().size();
    if (!on_board(place) || colour < 1 || static_cast<size_t>(colour) > layers ||
        colour > RemoveEmGame::kColours) {
        return;
    }
    auto& ball = balls_[static_cast<size_t>(place_index(place))];
    // The old ball is taken off its container first; replacing the pointer alone would leave it on
    // the board under the new one.
    if (ball) user_interface::BaseControl::detach_from_parent(ball.get());
    game_.set_cell(place, colour);
    ball = make_board_ball(*ball_prototypes_, colour);
    ball->set_position(ball_position(place, colour));
    ball_containers_[static_cast<size_t>(colour - 1)]->add_child(ball);
}

void RemoveEmLevelScreen::play_place_marker(const Cell& place, bool forward, const char* marker) {
    const auto control = place_control(place);
    if (!control || !control->animation_instance) return;
    base_game::AnimationInstance& instance = *control->animation_instance;
    // The direction is set before playing starts, because the same instance serves both entering
    // and leaving.
    instance.reverse = !forward;
    instance.play_to_marker(marker);
}

void RemoveEmLevelScreen::enable_cell(const Cell& place) {
    if (const auto control = place_control(place)) enable_board_cell(*control);
}

// Ends the old highlight before the new one starts, so two groups are not lit at once even if the
// leave event comes late or not at all.
void RemoveEmLevelScreen::on_place_enter(const Cell& place) {
    on_place_leave(hovered_);
    hovered_ = place;
    if (!on_board(place)) return;
    const int32_t group = game_.group_of_place()[static_cast<size_t>(place_index(place))];
    if (group < 0) return;
    for (const Cell& member : game_.groups()[static_cast<size_t>(group)]) play_place_marker(member, true, "activated");
}

void RemoveEmLevelScreen::on_place_leave(const Cell& place) {
    // A late leave is ignored: if the pointer goes from A to B and B's enter comes first, hovered_
    // is already B when A's leave arrives, and B's group stays lit.
    if (place.x != hovered_.x || place.y != hovered_.y || hovered_.x < 0) return;
    if (on_board(place)) {
        const int32_t group = game_.group_of_place()[static_cast<size_t>(place_index(place))];
        if (group >= 0) {
            for (const Cell& member : game_.groups()[static_cast<size_t>(group)])
                play_place_marker(member, false, "deactivated");
        }
    }
    hovered_ = Cell(-1, 0);
}

// Plays one turn. The rules change first, then the removed balls fade, then the others move, and
// the groups are worked out last from the settled grid.
void RemoveEmLevelScreen::on_group_click(const Cell& place) {
    // Must come before game_.click, as the highlight is undone through the groups it was lit with.
    on_place_leave(hovered_);
    if (!on_board(place) || over_) return;
    const int32_t group = game_.group_of_place()[static_cast<size_t>(place_index(place))];
    if (group < 0 || game_.groups()[static_cast<size_t>(group)].size() < 2) return;
    fire_event("on_group");
    base_game::play_sound(base_game::sfx_volume(), "sfx/sfx_quest_cell_select.wav");
    base_game::play_sound(base_game::sfx_volume(), "sfx/sfx_cell_fast_move.wav");
    const auto clicked = place_control(place);
    // Enabled again on the last line, so a return added in between would leave this place dead.
    clicked->set_enabled(false);
    std::vector<Cell> removed;
    std::vector<RemoveEmMove> moves;
    // Leaves the grid in its final state, which move_ball relies on when it reads the colour at
    // the target place.
    game_.click(place, &removed, &moves);
    show_score(game_.score(), 1.0f);
    // Slots are emptied before any move is played, because a ball may move into a removed place
    // and would be wiped from its slot if this ran later.
    for (const Cell& cell : removed) {
        auto& ball = balls_[static_cast<size_t>(place_index(cell))];
        if (!ball) continue;
        ball->set_enabled(false);
        fade_board_ball(*ball, nullptr);
        ball.reset();
    }
    // Kept in the order the rules report, since a move overwrites its target slot: with moves 3 to
    // 5 and 1 to 3, running the second first would lose the ball in 3.
    for (const RemoveEmMove& move : moves) move_ball(move);
    update_groups();
    clicked->set_enabled(true);
}

void RemoveEmLevelScreen::move_ball(const RemoveEmMove& move) {
    auto& from = balls_[static_cast<size_t>(place_index(move.from))];
    std::shared_ptr<user_interface::BaseControl> ball = from;
    // The source is cleared before the target is written, so a move onto its own place would still
    // keep the ball.
    from.reset();
    if (!ball) return;
    balls_[static_cast<size_t>(place_index(move.to))] = ball;
    // A ball still on its way from an earlier click loses its old controller, or two of them would
    // pull it at once.
    moves_.erase(std::remove_if(moves_.begin(), moves_.end(),
                                [&](const std::shared_ptr<CellMoveController>& m) { return m->control() == ball; }),
                 moves_.end());
    auto controller = std::make_shared<CellMoveController>(ball, move.seconds, nullptr);
    // Starts from where the ball is shown now, not from its former place, so a ball caught in
    // mid-move does not jump.
    controller->add_point(control_position(*ball));
    controller->add_point(ball_position(move.to, game_.grid().value(move.to)));
    moves_.push_back(controller);
}

// Works as a pool: holders are added when there are more groups than before and are not destroyed
// when there are fewer, just disabled. Holder i and tooltip i belong to group i of the latest
// grouping.
void RemoveEmLevelScreen::update_groups() {
    const bool pair = game_.update_groups();
    const auto& groups = game_.groups();
    while (holders_.size() < groups.size()) {
        auto holder = std::make_shared<RemoveEmTooltipHolderControl>(context(), "tooltip_holder", this);
        auto tooltip = std::make_shared<RemoveEmPointsTooltipControl>(context());
        holder->set_size(size());
        holder->set_tooltip(tooltip);
        // The holder is as large as the screen, so it has to let the mouse through to the places.
        holder->hit_transparent = true;
        background_plane_->add_child(holder);
        holders_.push_back(holder);
        tooltips_.push_back(tooltip);
    }
    for (size_t i = 0; i < holders_.size(); ++i) {
        RemoveEmTooltipHolderControl& holder = *holders_[i];
        // Cleared before the test below, so a holder left without a group does not keep watching
        // the places of an old one.
        holder.watched_places.clear();
        if (i >= groups.size()) {
            holder.set_enabled(false);
            continue;
        }
        const int32_t n = static_cast<int32_t>(groups[i].size());
        holder.set_enabled(n >= 2);
        // A group of n balls shows n * (n - 1) points: 2 for a pair, 20 for five balls. A single
        // ball gives 0, and its holder is disabled.
        tooltips_[i]->set_points(n * (n - 1));
        for (const Cell& cell : groups[i]) holder.watched_places.push_back(place_control(cell));
    }
    if (pair) return;
    // A board built without a pair ends on the UI thread, once the screen shows.
    if (building_) {
        add_delayed_action([this] { game_over(); }, 0.0f);
    } else {
        game_over();
    }
}

void RemoveEmLevelScreen::show_best() {
    if (best_text_) best_text_->set_value(best_local_score(game_screen()->hero(), "removeem"), -1.0f);
}

void RemoveEmLevelScreen::game_over() {
    // Lets one game enter its score once, even if a script validates the groups again. The flag
    // also blocks clicks until new_game clears it.
    if (over_) return;
    over_ = true;
    // The last group's points would stay dimmed under the dialog.
    for (const auto& holder : holders_) {
        holder->fade_out_tooltip();
        holder->hide_tooltip();
    }
    game_.finish();
    // Read after finish, so the value entered and shown is the one the finished game reports.
    const int32_t score = game_.score();
    const int32_t row = enter_score(game_screen(), best_rows_, "removeem", score).row;
    // The side's best reads as the best-scores table that follows does.
    show_best();
    // The row that enter_score returned travels with the callback, so on_result_closed can pass it
    // on with the player's answer.
    auto dialog = std::make_shared<RemoveEmResultDialog>(
        [this, row](bool play_again) { on_result_closed(play_again, row); }, game_screen(), score, row);
    if (screens_manager()) screens_manager()->push_overlay(dialog);
}

void RemoveEmLevelScreen::on_result_closed(bool play_again, int32_t row) {
    follow_score_result(*this, game_screen(), "removeem", best_rows_, row, play_again, [this] { new_game(); },
                        [this] { leave_to_cabinet(); });
}

void RemoveEmLevelScreen::on_update(float dt) {
    update_cell_moves(moves_, dt);
    BaseGameLevelScreen::on_update(dt);
}

// Returns true in every case, including an empty action and a command it does not know. Missing
// attributes fall back to place (0, 0), colour 1 and enabled.
bool RemoveEmLevelScreen::on_scenario_action(const Element& action) {
    if (!action) return true;
    const std::string& command = action->name();
    if (command == "set_cell") {
        set_cell(Cell(action->attribute_int("x", 0), action->attribute_int("y", 0)), action->attribute_int("value", 1));
    } else if (command == "enable_cell") {
        if (const auto control = place_control(Cell(action->attribute_int("x", 0), action->attribute_int("y", 0))))
            control->set_enabled(action->attribute_bool("value", true));
    } else if (command == "enable_cells") {
        const bool enabled = action->attribute_bool("value", true);
        for (const auto& control : places_) control->set_enabled(enabled);
    } else if (command == "validate_groups") {
        // Can end the game at once if the scripted board holds no pair, so a script should send
        // this after its last set_cell.
        update_groups();
    }
    return true;
}

// Marks the tutorial as seen when a scenario ends, not when it starts, so one broken off before
// this call is offered again when the screen is next built.
void RemoveEmLevelScreen::on_scenario_end() {
    BaseGameLevelScreen::on_scenario_end();
    mark_tutorial_seen(game_screen()->progress(), progress_key::kRemoveEmTutorial);
    game_screen()->keep_player_choices();
}

} // namespace cells_game
} // namespace kx
