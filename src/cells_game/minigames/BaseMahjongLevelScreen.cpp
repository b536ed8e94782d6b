/*
 * Runs a tile-matching board on screen, with board_ holding the cells and rules and tiles_ holding
 * the control for each occupied cell under the same position. The build step reads a layout, deals
 * it and creates the tiles; a first click then selects a tile and a second one takes the pair or
 * drops the selection. After each taken pair the board is checked, which ends the level, offers a
 * new deal or lets play go on. Controls of a taken pair stay until their animations end, so the
 * screen can lag behind the board. Completion, skip and a failed new deal all end in the same
 * finishing call.
 */
#include "cells_game/minigames/BaseMahjongLevelScreen.h"

#include "cells_game/player/GameRun.h"
#include "cells_game/screen_kit/NumericTextControl.h"
#include "cells_game/screen_kit/layered_buttons.h"
#include "cells_game/screen_kit/page_places.h"
#include "cells_game/minigames/minigame_support.h"

#include "kx/base_game/AnimatedControl.h"
#include "kx/base_game/Animation.h"
#include "kx/base_game/AnimationInstance.h"
#include "kx/base_game/BaseScreensManager.h"
#include "kx/base_game/ClickDialogScreen.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/UISceneDescription.h"
#include "kx/base_game/sound_effects.h"
#include "kx/xml_parser/XMLFile.h"
#include "kx/xml_parser/XMLNode.h"
#include "kx/xml_parser/xml_references.h"

namespace kx {
namespace cells_game {

using base_game::AnimatedControl;
using base_game::AnimationInstance;
using mathematics::Vector2f;

namespace {

const char* const kMahjongFile = "mahjong.xml";

// Accepts a null tile, so callers can pass the result of tile() directly. The returned pointer is
// borrowed and lasts no longer than the tile that owns the instance.
AnimationInstance* look(const std::shared_ptr<AnimatedControl>& tile) {
    return tile ? tile->animation_instance.get() : nullptr;
}

} // namespace

KX_DEFINE_TYPE_ID(BaseMahjongLevelScreen);

BaseMahjongLevelScreen::BaseMahjongLevelScreen(const std::string& kind, GameRun* game_screen, uint32_t level)
    : PictureGameScreen(kind, game_screen), level_(level) {
    open([this] { build(); });
}

int32_t BaseMahjongLevelScreen::type_id() const { return s_type_id; }

void BaseMahjongLevelScreen::build() {
    const MinigameBackdrop backdrop = build_minigame_backdrop(*this, "mahjong_minigame_back", [this] { on_skip_clicked(); });
    back_ = backdrop.back;
    plane_ = backdrop.plane;
    scores_text_ = backdrop.scores_text;
    symbols_ = std::make_shared<base_game::LayeredControls>(context(), nullptr,
                                                            base_game::get_ui_scene_description("symbols"));
    bricks_ = std::make_shared<base_game::LayeredControls>(context(), nullptr,
                                                           base_game::get_ui_scene_description("bricks"));
    // The names are gathered in the order of symbols_->controls(), the list that create_tiles()
    // indexes with cell->picture, so neither order should change alone.
    for (const auto& symbol : symbols_->controls()) symbol_names_.push_back(symbol->name());

    const std::shared_ptr<xml_parser::XMLFile> file = xml_parser::common_xml_file(kMahjongFile);
    const auto root = file ? file->root() : nullptr;
    // An empty error_ means success from here on, and each later step runs only while it stays
    // empty.
    error_ = root ? board_.read_layout(*root, level_) : "the file is missing or unreadable";
    if (error_.empty()) {
        ThreadRandomSource random;
        if (!board_.deal_level(symbol_names_, random)) {
            // check_deal() supplies the reason. If it finds none, the fixed text keeps error_
            // non-empty, as otherwise the branch below would take the failed deal for a playable
            // level.
            error_ = board_.check_deal(symbol_names_);
            if (error_.empty()) error_ = "no deal succeeded";
            // Nothing of the failed deal is left for board() to show.
            board_ = MahjongBoard();
        }
    }
    if (error_.empty()) {
        score_ = MinigameScore::from_level(*board_.layout());
        pair_points_ = board_.layout()->attribute_int("pair_scores", 10);
        create_tiles();
        // Passing false sets which tiles are lit and enabled, but neither ends the level nor opens
        // a message while the screen is still being built.
        check_stuck(false);
    } else {
        // Only "skip" is live: score 0, no tiles.
        report_unplayable_level(kMahjongFile, level_, error_);
        score_ = MinigameScore();
    }
    if (scores_text_) scores_text_->set_value(score_.score(), -1.0f);
    create_scenario_layer();
    start_scenario("mahjong_tutorial", false);
}

size_t BaseMahjongLevelScreen::tile_index(const MahjongPosition& p) const {
    // Layers come first, then columns, then rows within a column. With lx 10 and ly 8, the
    // position x 3, y 2, z 1 gives (1 * 10 + 3) * 8 + 2 = 106.
    return static_cast<size_t>((p.z * board_.lx() + p.x) * board_.ly() + p.y);
}

std::shared_ptr<AnimatedControl> BaseMahjongLevelScreen::tile(const MahjongPosition& p) const {
    // The board is asked first, so a position it has no cell for never reaches tile_index(). The
    // size test below covers the time when tiles_ is still empty.
    if (!board_.cell(p)) return nullptr;
    const size_t i = tile_index(p);
    return i < tiles_.size() ? tiles_[i] : nullptr;
}

void BaseMahjongLevelScreen::create_tiles() {
    // Every entry starts as null, and cells skipped below stay null. The other methods read that
    // as "no tile here".
    tiles_.assign(static_cast<size_t>(board_.lx() * board_.ly() * board_.lz()), nullptr);
    const Vector2f size(static_cast<float>(bricks_->scene_width()), static_cast<float>(bricks_->scene_height()));
    // Centres a grid with steps of 41 by 61. For a design width of 1000 and lx 10, the left edge
    // is (1000 - 410) / 2 = 295.
    const Vector2f base((GameRun::design_size().x - 41.0f * board_.lx()) / 2.0f,
                        (GameRun::design_size().y - 61.0f * board_.ly()) / 2.0f);
    for (const MahjongPosition& p : board_.slots()) {
        const MahjongCell* cell = board_.cell(p);
        // Cells without a value get no control, so after a new deal only the tiles still in play
        // are created.
        if (!cell || cell->value < 0) continue;
        // Each layer is shifted by 5 against the one below in both axes, which makes the stack
        // visible. An offset layer moves 20 in x, an offset column 30 in y. For x 3 on offset
        // layer 2 this gives 123 - 10 + 20 = 133.
        const float x = 41.0f * p.x - 5.0f * p.z + (board_.layer_offset(static_cast<int32_t>(p.z)) ? 20.0f : 0.0f);
        const float y = 61.0f * p.y - 5.0f * p.z +
                        (board_.column_offset(static_cast<int32_t>(p.x), static_cast<int32_t>(p.z)) ? 30.0f : 0.0f);
        // Bit 2 is tested first and wins: flags 3 gives "-1", flags 1 gives "-2", and flags 5
        // gives "-0" because the second test compares the whole value.
        const char* face = (cell->flags & 2) ? "-1" : (cell->flags == 1 ? "-2" : "-0");
        // Each any-match set may have a face of its own, so seasons and flowers read apart.
        const std::string group = board_.group_name(p);
        const auto group_face = group.empty() ? nullptr : bricks_->find("-" + group);
        const auto& pictures = symbols_->controls();
        const bool has_picture = cell->picture >= 0 && static_cast<size_t>(cell->picture) < pictures.size();
        auto container = make_symbol_tile(*plane_, size, base + Vector2f(x, y), group_face ? group_face.get() : bricks_->find(face).get(),
                                          has_picture ? pictures[static_cast<size_t>(cell->picture)].get() : nullptr,
                                          "mahjong_slot");
        // The callbacks capture a copy of the position, not the control. A captured shared_ptr
        // would make the tile own itself, and the position is looked up afresh on each event.
        container->click_callback = [this, p] { on_tile_click(p); };
        container->cursor_enter_callback = [this, p] { on_tile_enter(p); };
        container->cursor_leave_callback = [this, p] { on_tile_leave(p); };
        tiles_[tile_index(p)] = container;
    }
}

// The page beside the tiles: a layout wider than the narrow page's own side
// sends it to the other side.
void BaseMahjongLevelScreen::on_dialog_shown(const xml_parser::XMLNode&, const std::shared_ptr<ScenarioDialogControl>& dialog) {
    // Tile positions are relative to plane_, so its own position is added. Tiles already removed
    // are null and do not take up room.
    std::vector<PageShunned> named;
    for (const auto& tile : tiles_)
        if (tile) named.push_back({control_position(*tile) + (plane_ ? control_position(*plane_) : Vector2f()), tile->size()});
    // Both sides inside the board's frame, 8 px from it.
    place_page_clear_of(*dialog, named, {Vector2f(781.0f, 100.0f), Vector2f(35.0f, 100.0f)});
}

// Goes over the tiles still on the board first, then decides whether play can go on. It must run
// after every change to the board, because taking a pair can free its neighbours.
void BaseMahjongLevelScreen::check_stuck(bool from_play) {
    for (const MahjongPosition& p : board_.slots()) {
        const auto container = tile(p);
        if (!container || board_.cell_value(p) < 0) continue;
        AnimationInstance* instance = look(container);
        if (board_.is_playable(p)) {
            // Only a tile that was disabled plays "activate", so tiles that were already free do
            // not restart their animation after each pair.
            if (!container->is_enabled()) {
                if (instance) play_towards(*instance, "activate", false);
                container->set_enabled(true);
            }
        } else {
            container->set_enabled(false);
            if (instance) play_towards(*instance, nullptr, true);
        }
    }
    if (!from_play || score_.finished()) return;
    const MahjongBoard::Refresh state = board_.refresh();
    // An empty board has no free pairs either, so this test must come first. Otherwise a cleared
    // level would ask for a new deal.
    if (state.tiles == 0) {
        on_level_completed();
    } else if (state.free_pairs == 0) {
        show_restart_message();
    }
}

void BaseMahjongLevelScreen::on_tile_enter(const MahjongPosition& p) {
    // The selected tile keeps its "select" look whatever the cursor does, and a finished level no
    // longer reacts.
    if (p == selected_ || score_.finished()) return;
    if (AnimationInstance* instance = look(tile(p))) play_towards(*instance, "select", false);
}

void BaseMahjongLevelScreen::on_tile_leave(const MahjongPosition& p) {
    if (p == selected_ || score_.finished()) return;
    if (AnimationInstance* instance = look(tile(p))) play_towards(*instance, "activate", true);
}

Vector2f BaseMahjongLevelScreen::tile_centre(const AnimatedControl& tile) const { return centre_in(tile, this); }

void BaseMahjongLevelScreen::on_tile_click(const MahjongPosition& p) {
    const auto clicked = tile(p);
    if (!clicked || score_.finished() || board_.cell_value(p) < 0) return;
    AnimationInstance* instance = look(clicked);
    // A second click on the same tile cancels the selection. This has to be settled before the
    // comparison below, where a tile would be matched with itself.
    if (selected_.x >= 0 && p == selected_) {
        play_effect_sound("sfx/sfx_cell_fast_move.wav");
        selected_ = MahjongPosition(-1, 0, 0);
        if (instance) play_towards(*instance, "activate", true);
        return;
    }
    // A negative x stands for "nothing selected", so this click only marks the first tile of a
    // pair.
    if (selected_.x < 0) {
        play_effect_sound("sfx/sfx_item_select.wav");
        if (instance) {
            instance->reverse = false;
            instance->play_to_marker("select");
        }
        selected_ = p;
        return;
    }
    const MahjongPosition first = selected_;
    // Cleared before the outcome is known, so a mismatch also drops the selection, and a new deal
    // reached through check_stuck() starts without one.
    selected_ = MahjongPosition(-1, 0, 0);
    // Equal values alone are not enough, as take_pair() can still refuse. It is called only for
    // equal values, and the points depend on its success.
    if (board_.cell_value(first) == board_.cell_value(p) && board_.take_pair(first, p)) {
        play_effect_sound("sfx/sfx_cell_break_0.wav");
        score_.add(pair_points_);
        if (scores_text_) scores_text_->set_value(score_.score(), 0.5f);
        spawn_money_effect(*this, effect_moves_, pair_points_, "gold", tile_centre(*clicked));
        // Only the clicked tile carries the callback; when its animation ends, both tiles of the
        // pair are handled together.
        if (instance) instance->end_callback = [this, first, p] { on_pair_animation_ended(first, p, true); };
        // Both tiles are disabled at once, as their controls stay on screen until the animation
        // ends.
        for (const auto& taken : {tile(first), clicked}) {
            if (taken) taken->set_enabled(false);
        }
        if (instance) play_towards(*instance, "select", false);
        // Runs without waiting for the pair's animation, so the result or the message can appear
        // while the two tiles are still leaving.
        check_stuck(true);
    } else {
        play_effect_sound("sfx/sfx_cell_fast_move.wav");
        if (instance) {
            instance->end_callback = [this, first, p] { on_pair_animation_ended(first, p, false); };
            play_towards(*instance, "select", false);
        }
    }
}

void BaseMahjongLevelScreen::on_pair_animation_ended(const MahjongPosition& first, const MahjongPosition& second,
                                                     bool matched) {
    // The braced list holds copies of both positions. first and second refer to values captured by
    // the end callback that is cleared below, so p must not depend on them.
    for (const MahjongPosition& p : {first, second}) {
        const auto container = tile(p);
        AnimationInstance* instance = look(container);
        if (!instance) continue;
        // Cleared before the next animation starts, so that its end does not call this handler
        // again.
        instance->end_callback = nullptr;
        if (matched) {
            play_towards(*instance, nullptr, false);
            // Each matched tile removes itself when its own animation ends. After a mismatch both
            // go back to "activate" and stay in tiles_.
            instance->end_callback = [this, p] { remove_tile(p); };
        } else {
            play_towards(*instance, "activate", true);
        }
    }
}

void BaseMahjongLevelScreen::remove_tile(const MahjongPosition& p) {
    const size_t i = tile_index(p);
    // A tile already removed is left alone, so a repeated call does nothing.
    if (i >= tiles_.size() || !tiles_[i]) return;
    // Held until the end callback that runs this returns.
    const std::shared_ptr<AnimatedControl> container = tiles_[i];
    tiles_[i].reset();
    drop_tile_later(container);
}

// The delayed action has no work of its own: its captured pointer keeps the control alive until
// the action is released.
void BaseMahjongLevelScreen::drop_tile_later(const std::shared_ptr<AnimatedControl>& container) {
    user_interface::BaseControl::detach_from_parent(container.get());
    // This runs inside the tile's own animation update: the tile must outlive it.
    add_running_delayed_action([container] {}, 0.0f);
}

// Empties tiles_ at once so that create_tiles() can refill it, while the old controls play their
// way out.
void BaseMahjongLevelScreen::remove_tiles() {
    for (auto& container : tiles_) {
        if (!container) continue;
        container->set_enabled(false);
        if (AnimationInstance* instance = look(container)) {
            // The tile owns the animation instance and the instance owns this callback, so a
            // strong pointer here would form a cycle that keeps the tile alive.
            const std::weak_ptr<AnimatedControl> weak = container;
            // Replaces any callback still pending from a pair. That one works by position and
            // would otherwise act on the new tile dealt to the same place.
            instance->end_callback = [this, weak] {
                if (const auto going = weak.lock()) drop_tile_later(going);
            };
            play_towards(*instance, nullptr, true);
        } else {
            user_interface::BaseControl::detach_from_parent(container.get());
        }
        container.reset();
    }
}

void BaseMahjongLevelScreen::reshuffle() {
    if (score_.finished()) return;
    ThreadRandomSource random;
    // The old controls leave before the board changes, as create_tiles() overwrites the entries
    // that refer to them.
    remove_tiles();
    if (!board_.reshuffle(random)) {
        // The last tiles cannot be dealt again: the level ends as "skip" does.
        finish(false);
        return;
    }
    create_tiles();
    // Passing true checks the new deal as well, so one without a free pair brings the message up
    // again.
    check_stuck(true);
}

void BaseMahjongLevelScreen::show_restart_message() {
    base_game::BaseScreensManager* manager = screens_manager();
    // Without a manager no message is shown, and so no new deal follows from it.
    if (!manager) return;
    auto message = std::make_shared<base_game::ClickDialogScreen>(context(), "msg_restart_level", size(), Vector2f());
    // The board is not started again: its tiles are dealt anew, and the message says so.
    if (const auto& layers = message->layered_controls()) {
        if (const auto level_panel = layers->find("panel")) level_panel->set_visible(false);
        if (const auto shuffle_panel = layers->find("shuffle")) shuffle_panel->set_visible(true);
    }
    // The note speaks of the tiles left: they stay in full light, and the
    // rising labels of the last pairs end now rather than lie over them.
    for (const auto& child : message->children())
        if (child->name() == "background") child->set_visible(false);
    end_running_movers(effect_moves_);
    // The new deal starts when the message closes, so the tiles stay as they are while it is read.
    message->close_callback = [this] { reshuffle(); };
    manager->push_overlay(message);
}

void BaseMahjongLevelScreen::on_level_completed() { finish(true); }

void BaseMahjongLevelScreen::on_skip_clicked() { finish(false); }

// Completion, skip and a failed new deal all come through here and differ only in the flag; score_
// goes along in each case.
bool BaseMahjongLevelScreen::finish(bool completed) {
    return finish_game(score_, completed, 0, std::string(), 0.0f);
}

void BaseMahjongLevelScreen::on_update(float dt) {
    BaseGameLevelScreen::on_update(dt);
    // The score is told to run only while the screen is enabled and no scenario is active.
    // scores_text_ is tested last, so the score advances even without a text to show it.
    if (score_.advance(dt, is_enabled() && !scenario()) && scores_text_) {
        scores_text_->set_value(score_.score(), 0.5f);
    }
    // Stands outside the condition, so the rising labels keep moving while a scenario holds the
    // score.
    update_running_movers(effect_moves_, dt);
}

} // namespace cells_game
} // namespace kx
