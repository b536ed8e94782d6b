// The level screen: the level's start, restart, loss and win; the counters and goals.

#include "cells_game/cells_level/BaseCellsLevelScreen.h"

#include "cells_game/cells_level/cells_level_screen_support.h"
#include "cells_game/cells_level/BonusesControl.h"
#include "cells_game/screen_kit/CellMoveController.h"
#include "cells_game/cells_level/CellsLevelResultDialog.h"
#include "cells_game/cells_level/ExplosionWaveController.h"
#include "cells_game/screen_kit/GoalsListControl.h"
#include "cells_game/cells_level/NoisedControlModifier.h"
#include "cells_game/cells_level/cells_level_setup.h"
#include "cells_game/player/GameRun.h"
#include "cells_game/screen_kit/menu_support.h"
#include "cells_game/player/CellsLevelDescription.h"
#include "cells_game/player/CoinsManager.h"
#include "cells_game/player/GameConfig.h"
#include "cells_game/player/Hero.h"
#include "cells_game/player/game_resources.h"
#include "cells_game/player/progression.h"
#include "cells_game/screen_kit/NumericTextControl.h"
#include "kx/base_game/BaseScreensManager.h"
#include "kx/base_game/ClickDialogScreen.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/graphics/BaseTexture.h"
#include "kx/base_game/MaskedControlRenderable.h"
#include "kx/base_game/MaskedControl.h"
#include "cells_game/screen_kit/layered_buttons.h"
#include "kx/base_game/ProfilesManagerProvider.h"
#include "kx/base_game/sound_effects.h"
#include "kx/user_interface/CursorManager.h"
#include "kx/user_interface/UserInterfaceContext.h"
#include "kx/xml_parser/XMLNode.h"

#include <algorithm>

namespace kx {
namespace cells_game {

namespace level_screen = cells_level_screen;

// Takes a level from its setup through to its result and keeps the screen's views in step with the
// rules held in rules_. A restart builds a setup from the level's description, the colour
// templates, the hero and the coin prices, then hands it to rules_; start_level afterwards deals
// only with views and panels. A win is found by check_level_complete once the goals list is empty:
// it hands over the reward, saves, and then opens the result dialog, whose closing leads to the
// city. Money earned is the sum of record_, the rules' counters and the extra_ fields, so these
// must be read before show_result clears the last two.
void BaseCellsLevelScreen::restart_level() {
    description_ = get_cells_level_description(name());
    const Hero& hero = *game_screen()->hero();
    const std::shared_ptr<CoinsManager> coins = CoinsManager::instance();
    std::vector<std::string> colours;
    for (const auto& item : colour_templates_->controls()) colours.push_back(item->name());
    const CellsLevelSetup setup =
        make_cells_level_setup(description_.get(), record_, colours, hero.is_male, coins ? coins->gold_price("cells") : 1,
                               coins ? coins->silver_price("cells") : 1);
    extra_gold_ = 0;
    extra_silver_ = 0;
    rules_.start_level(setup);
}

// Builds the goals list and the bonus panel anew and drops the views of the previous attempt. It
// leaves rules_ alone, so it can be run on a board that is already set up.
void BaseCellsLevelScreen::start_level() {
    // Replacing the pointer alone would leave the old list hanging under board_area_, drawn
    // beneath the new one.
    if (goals_list_) user_interface::BaseControl::detach_from_parent(goals_list_.get());
    goals_list_ = std::make_shared<GoalsListControl>(context());
    goals_list_->set_position(goals_list_position());
    board_area_->add_child(goals_list_);

    if (bonuses_panel_) user_interface::BaseControl::detach_from_parent(bonuses_panel_.get());
    bonuses_panel_ = std::make_shared<BonusesControl>(context(), [this](long id) { on_bonus_selected(id); });
    bonuses_panel_->set_position(bonuses_panel_position());
    bonuses_panel_->set_size(mathematics::Vector2f(150.0f, 300.0f));
    // Comes after the panel is made, since reset_bonus_timer uses bonuses_panel_ without checking
    // it. Bonuses the hero has none of add nothing.
    for (const char* bonus : level_screen::kBonusNames) reset_bonus_timer(bonus);
    board_area_->add_child(bonuses_panel_);

    clear_move_preview();
    clear_group_preview();
    drop_paint_panel();
    // The maps own views keyed by cell index, but each view also hangs under a parent control, so
    // it is detached before the map forgets it.
    for (auto* views : {&cell_views_, &object_views_, &gate_views_}) {
        for (auto& entry : *views) {
            if (entry.second) user_interface::BaseControl::detach_from_parent(entry.second.get());
        }
        views->clear();
    }
    for (const auto& layer : colour_layers_) layer->remove_all_children();
    for (const auto& layer : {effects_layer_, pickup_layer_, coin_layer_, stone_layer_, double_stone_layer_,
                              frozen_layer_, temple_layer_, gate_layer_}) {
        layer->remove_all_children();
    }
    // Flights and trembles of the last attempt carry views that are gone.
    current_move_.reset();
    move_controllers_.clear();
    effect_controls_.clear();
    nervous_.clear();
    // A negative x means that no preview is shown. If paint_preview_ kept its old cell,
    // put_back_paint_preview would create that cell's old colour on the new board.
    swap_preview_ = Vector2l(-1, 0);
    swap_preview_first_ = Vector2l(-1, 0);
    paint_preview_ = Vector2l(-1, 0);
}

// Gives the panel a button for one bonus, with the hero's stock capped at kBonusStockCap. The
// timer's length is read under a path made from the name, such as "bonuses/paint@time" for
// "paint", and is 10 without a config or an entry.
void BaseCellsLevelScreen::reset_bonus_timer(const std::string& bonus) {
    const Hero& hero = *game_screen()->hero();
    const int32_t count = std::min(hero.bonus_count(bonus), Hero::kBonusStockCap);
    if (count <= 0) return;
    const std::shared_ptr<GameConfig> config = GameConfig::instance();
    const float length = config ? config->get_float("bonuses/" + bonus + "@time", 10.0f) : 10.0f;
    bonuses_panel_->create_bonus(bonus_id_by_name(bonus), bonus, length, count);
}

namespace {

// Shows a paper's picture only down to `height`, closed by the picture's own bottom
// edge hung below it, so that a paper drawn for a full column holds just the rows it has.
void bonus_paper_fit(base_game::MaskedControl& paper, float height) {
    const auto drawn = paper.masked_renderable();
    // A paper of no width would make the scale below a division by zero.
    if (!drawn || !drawn->picture() || paper.size().x <= 0.0f) return;
    constexpr float kEdge = 14.0f;
    // Texture pixels per screen pixel: the width is never cut.
    const float scale = drawn->source_size.x / paper.size().x;
    // The height on screen at which the picture shows down to its last row. Only the source height
    // is changed later, never the source position or width, so this comes out the same on each
    // call and a shortened paper can grow again.
    const float full = (static_cast<float>(drawn->picture()->height()) - drawn->source_position.y) / scale;
    // The upper limit keeps the source inside the picture; the lower one leaves at least as much
    // paper above the edge as the edge itself takes. The lower limit wins if the two conflict.
    height = std::max(2.0f * kEdge, std::min(height, full));
    std::shared_ptr<base_game::MaskedControl> edge;
    for (const auto& child : paper.children())
        if (child->name() == "paper edge") edge = std::dynamic_pointer_cast<base_game::MaskedControl>(child);
    // The first call clones the paper to get a control with the same picture, and later calls find
    // that child by its name. The clone is taken before it is added, so it does not contain
    // itself.
    if (!edge) {
        edge = std::dynamic_pointer_cast<base_game::MaskedControl>(paper.clone());
        if (!edge) return;
        edge->set_name("paper edge");
        edge->hit_transparent = true;
        paper.add_child(edge);
    }
    const auto bottom = edge->masked_renderable();
    // Both early exits for the edge come before any size is changed, so a paper that cannot have
    // an edge stays whole.
    if (!bottom) return;
    const float width = paper.size().x;
    // For a picture 600 high, a source starting at 0, a scale of 2 and a height of 181, full is
    // 300. The paper then shows 334 texture rows over 167 px, and the edge takes rows 572 to 600
    // for the last 14 px.
    drawn->source_size.y = (height - kEdge) * scale;
    paper.set_size(mathematics::Vector2f(width, height - kEdge));
    bottom->source_position.y = drawn->source_position.y + (full - kEdge) * scale;
    bottom->source_size.y = kEdge * scale;
    edge->set_position(mathematics::Vector2f(0.0f, height - kEdge));
    edge->set_size(mathematics::Vector2f(width, kEdge));
    drawn->rebuild();
    bottom->rebuild();
}

} // namespace

// Matches the bonus papers to the number of kinds available. With none, or with no panel, all four
// layers are hidden; one to four kinds use the small papyrus, five or more the big one.
void BaseCellsLevelScreen::update_bonus_panel() {
    if (!level_scene_) return;
    const int32_t kinds = bonuses_panel_ ? bonuses_panel_->available_count() : 0;
    const struct {
        const char* layer;
        bool shown;
    } layers[] = {{"bonus_text", kinds > 0},
                  {"bonus_back", kinds > 0},
                  {"bonus_papyrus", kinds > 0 && kinds < 5},
                  {"bonus_papyrus_big", kinds >= 5}};
    // The papers end a margin below the last row: no empty slot below the bonuses held.
    constexpr float kRow = 56.0f, kMargin = 13.0f;
    for (const auto& entry : layers) {
        const auto layer = level_scene_->find(entry.layer);
        if (!layer) continue;
        // Set for hidden layers too, so that going from four kinds to five takes the small papyrus
        // away as the big one appears.
        layer->set_visible(entry.shown);
        if (!entry.shown || !bonuses_panel_ || std::string(entry.layer) == "bonus_text") continue;
        // The panel and the paper start at different heights, so the gap between them is added to
        // the rows. With a gap of 20 and three kinds the paper is 20 + 168 + 13 = 201 high.
        const float top = bonuses_panel_position().y - control_position(*layer).y;
        bonus_paper_fit(*layer, top + kRow * static_cast<float>(kinds) + kMargin);
    }
}

// Opens a cell by playing its animation forward from the "disabled" marker to "enabled". The time
// is set back to the first marker, so the opening starts there whatever was playing before.
void BaseCellsLevelScreen::enable_cell_control(const Vector2l& cell) {
    const auto found = cell_controls_.find(index_of(cell));
    if (found == cell_controls_.end()) return;
    base_game::AnimatedControl& control = *found->second;
    control.set_enabled(true);
    control.set_visible(true);
    if (!control.animation_instance) return;
    base_game::AnimationInstance& instance = *control.animation_instance;
    const auto& animation = instance.animation;
    instance.time = animation ? animation->marker_time("disabled") : 0.0f;
    instance.reverse = false;
    instance.end_time = animation && animation->has_marker("enabled") ? animation->marker_time("enabled") : -1.0f;
    instance.playing = true;
    instance.apply_at(-1.0f);
}

// Closes a cell by running its animation backwards to "disabled". Unlike the opening it leaves the
// instance's time alone, so the closing starts from the pose the cell is in.
void BaseCellsLevelScreen::disable_cell_control(const Vector2l& cell) {
    const auto found = cell_controls_.find(index_of(cell));
    if (found == cell_controls_.end()) return;
    base_game::AnimatedControl& control = *found->second;
    control.set_enabled(false);
    // A hole has no cell at all: the board's floor shows there, unlike a gated cell's outline under its bars.
    const CellRecord& record = rules_.board().at(cell);
    control.set_visible(record.type != cell_type::no_cell);
    // Stands before the animation check, so a blocked cell gets its gate even when its control has
    // no animation.
    if (record.blocked != 0 && record.type != cell_type::no_cell) shut_gate(cell);
    if (!control.animation_instance) return;
    base_game::AnimationInstance& instance = *control.animation_instance;
    const auto& animation = instance.animation;
    instance.reverse = true;
    instance.end_time = animation && animation->has_marker("disabled") ? animation->marker_time("disabled") : -1.0f;
    instance.playing = true;
    instance.apply_at(-1.0f);
}

// The level restarts only when the message is closed, through its callback.
void BaseCellsLevelScreen::show_restart_message() {
    if (!screens_manager()) return;
    auto message = std::make_shared<base_game::ClickDialogScreen>(context(), "msg_restart_level", size(), mathematics::Vector2f());
    message->close_callback = [this] { on_restart_clicked(); };
    screens_manager()->push_overlay(message);
}

void BaseCellsLevelScreen::on_restart_clicked() {
    // Handed over as a delayed action with no delay, rather than restarting inside the dialog's
    // own closing callback.
    add_delayed_action([this] { restart_level(); }, 0.0f);
}

std::shared_ptr<CellsLevelResultDialog> BaseCellsLevelScreen::make_result_dialog(std::function<void()> on_closed) {
    const std::shared_ptr<LevelsManager>& levels = game_screen()->levels_manager();
    // The chapter is passed only on level number 10; other levels, or a missing levels manager,
    // give -1.
    const int32_t chapter = levels && levels->current_level_number() == 10 ? levels->current_chapter() : -1;
    const CellsLevelCounters& c = rules_.counters();
    return std::make_shared<CellsLevelResultDialog>(
        std::move(on_closed), context(), size(), chapter, record_.gold + c.collected_gold + extra_gold_,
        record_.silver + c.collected_silver + extra_silver_, c.longest_chain, c.best_combo, c.coins_collected);
}

void BaseCellsLevelScreen::show_result() {
    // The dialog takes its totals from the counters, so it is made before they are cleared below.
    auto dialog = make_result_dialog([this] { on_result_closed(); });
    if (screens_manager()) screens_manager()->push_overlay(dialog);
    // The reward has already gone to win_level by now; clearing keeps the same money from being
    // counted again.
    rules_.clear_collected_money();
    extra_gold_ = 0;
    extra_silver_ = 0;
}

void BaseCellsLevelScreen::on_result_closed() {
    add_delayed_action([this] { leave_to_city(); }, 0.0f);
}

void BaseCellsLevelScreen::leave_to_city() { game_screen()->show_city(); }

// Ends the level once no goal is left. level_completed lets the reward through a single time,
// however often this is called.
void BaseCellsLevelScreen::check_level_complete() {
    if (!goals_list_ || !goals_list_->goals().empty() || level_completed) return;
    GameRun& game = *game_screen();
    Hero& hero = *game.hero();
    const CellsLevelCounters& c = rules_.counters();
    const Money reward{record_.gold + c.collected_gold + extra_gold_, record_.silver + c.collected_silver + extra_silver_};
    win_level(hero, game.progress(),
              LevelWin{reward, rules_.bonuses_gained(), rules_.bonuses_used(), rules_.wears_picked_up(), record_.collection});
    // Shows the hero's total as it stands after win_level, with nothing added, unlike
    // set_gold_counter during play.
    if (gold_counter_) gold_counter_->set_value(hero.gold, 1.5f);
    if (silver_counter_) silver_counter_->set_value(hero.silver, 1.5f);
    level_completed = true;
    save_profiles();
    game.dispatch_game_phase();
    show_result();
}

// Credits each remaining goal with one gold price and two silver prices: four goals at prices of 1
// and 3 give 4 gold and 24 silver. It only empties the list; the caller must run
// check_level_complete for the win to follow.
void BaseCellsLevelScreen::complete_goals_cheat() {
    const int32_t n = static_cast<int32_t>(goals_list_ ? goals_list_->goals().size() : 0);
    const std::shared_ptr<CoinsManager> coins = CoinsManager::instance();
    extra_silver_ += 2 * (coins ? coins->silver_price("cells") : 1) * n;
    extra_gold_ += (coins ? coins->gold_price("cells") : 1) * n;
    if (goals_list_) goals_list_->clear_goals();
}

// Leaving by the menu counts as a loss. Only the progress is handed to lose_level, and the money
// collected so far is not passed on.
void BaseCellsLevelScreen::on_main_menu_clicked() {
    base_game::play_sound(1.0f, "sfx/sfx_button.wav");
    GameRun& game = *game_screen();
    lose_level(game.progress());
    save_profiles();
    game.dispatch_game_phase();
    game.show_city();
}

// ------------------------------------------------------------------ counters and goals

void BaseCellsLevelScreen::set_gold_counter(int32_t collected) {
    // Takes the whole amount collected, not the latest gain: a hero with 120 gold and 5 collected
    // shows 125, and repeating the call changes nothing.
    if (gold_counter_) gold_counter_->set_value(game_screen()->hero()->gold + collected, 0.5f);
}

void BaseCellsLevelScreen::set_silver_counter(int32_t collected) {
    if (silver_counter_) silver_counter_->set_value(game_screen()->hero()->silver + collected, 0.5f);
}

void BaseCellsLevelScreen::add_goal(const std::string& goal, int32_t value) {
    // Goals reach the screen through this list, so one sent before start_level has made it is
    // dropped.
    if (goals_list_) goals_list_->add_goal({goal, value});
}

void BaseCellsLevelScreen::set_goal_value(const std::string& goal, int32_t value) {
    if (goals_list_) goals_list_->set_goal_value(goal, value);
}

void BaseCellsLevelScreen::remove_goal(const std::string& goal, int32_t value) {
    if (goals_list_) goals_list_->remove_goal(goal, value);
}

} // namespace cells_game
} // namespace kx
