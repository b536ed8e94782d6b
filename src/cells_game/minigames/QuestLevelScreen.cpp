/*
 * Runs a quest level on a board of coloured balls, where clicking a group removes it and quest
 * items are collected for money and goals. The rules live in board_: a click fills a Changes
 * record, and apply_changes() turns that record into fades, moves and new controls. The controls
 * are found by cell in balls_ and by id in item_controls_, and moves_ holds the movements that
 * on_update() advances. When the goals list runs empty, complete_level() pays the quest's reward
 * and shows the result, whose closing queues return_to_city().
 */
#include "cells_game/minigames/QuestLevelScreen.h"

#include "cells_game/screen_kit/CellMoveController.h"
#include "cells_game/screen_kit/GoalsListControl.h"
#include "cells_game/player/CoinsManager.h"
#include "cells_game/screen_kit/CommonScreenControl.h"
#include "cells_game/player/GameRun.h"
#include "cells_game/player/Hero.h"
#include "cells_game/screen_kit/KeptCityScreen.h"
#include "cells_game/screen_kit/NumericTextControl.h"
#include "cells_game/screen_kit/layered_buttons.h"
#include "cells_game/screen_kit/level_title.h"
#include "cells_game/screen_kit/menu_support.h"
#include "cells_game/minigames/QuestLevelResultDialog.h"
#include "cells_game/minigames/ball_board.h"

#include "kx/base_game/AnimatedControl.h"
#include "kx/base_game/Animation.h"
#include "kx/base_game/AnimationInstance.h"
#include "kx/base_game/BaseScreensManager.h"
#include "kx/base_game/HierarchyAnimationTrack.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/MaskedControl.h"
#include "kx/base_game/UISceneDescription.h"
#include "cells_game/player/progression.h"
#include "kx/base_game/Dictionary.h"
#include "kx/base_game/sound_effects.h"
#include "kx/resource_manager/ResourceContextManager.h"
#include "kx/resource_manager/ScopedResourceGroup.h"
#include "kx/system_tools/random.h"
#include "kx/xml_parser/XMLNode.h"

#include <algorithm>
#include <cmath>

namespace kx {
namespace cells_game {

using mathematics::Vector2f;

KX_DEFINE_TYPE_ID(QuestLevelScreen);

namespace {

// The constructor loads into this group and the destructor unloads it, so both must use the one
// name.
const char* const kQuestGroup = "bonus_level_screen";
const char* const kSelectSound = "sfx/sfx_quest_cell_select.wav";
const char* const kItemSound = "sfx/sfx_quest_item.wav";

image::Color4f rgb(float r, float g, float b) { return image::Color4f(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f); }

// Plays the control's animation to the marker, the whole way when it lacks it.
void play_to(base_game::AnimatedControl& control, bool forward, const char* marker) {
    if (!control.animation_instance) return;
    base_game::AnimationInstance& instance = *control.animation_instance;
    // The direction is set before playing starts, because the same instance is run forward to
    // light a cell and in reverse to put it out.
    instance.reverse = !forward;
    instance.play_to_marker(marker);
}

std::shared_ptr<base_game::AnimationInstance> bound_instance(const char* animation,
                                                             const std::shared_ptr<user_interface::BaseControl>& control) {
    // Each control gets an instance of its own, so items that appear at different moments keep
    // separate animation times.
    auto instance = std::make_shared<base_game::AnimationInstance>(base_game::get_animation(animation));
    instance->apply_flags = base_game::kApplyDiscreteColours;
    instance->bind("control", control);
    return instance;
}

} // namespace

// The cell and ball lists get their full size here, because build_cell() and set_ball() write to
// them by index and do not grow them. The game screen is used without a check, so it must not be
// null.
QuestLevelScreen::QuestLevelScreen(GameRun* game_screen)
    : BaseGameLevelScreen("quest", game_screen), game_screen_(game_screen), cell_controls_(QuestBoard::kSize * QuestBoard::kSize),
      balls_(QuestBoard::kSize * QuestBoard::kSize) {
    // Lives to the end of the constructor, so the scene, the side panels, the dialog and the two
    // sounds load into the quest's group.
    resource_manager::ScopedResourceGroup group(kQuestGroup);
    set_position(game_screen->design_offset());
    build_scene();
    create_side_panels(*this, *this);
    // Loaded now, on the loader thread, and unloaded with the group.
    QuestLevelResultDialog(nullptr, context(), size(), 0, 0, 0, 0);
    base_game::get_sound(kSelectSound);
    base_game::get_sound(kItemSound);
}

QuestLevelScreen::~QuestLevelScreen() {
    if (const auto manager = resource_manager::resource_context_manager()) manager->unload_group(kQuestGroup);
}

int32_t QuestLevelScreen::type_id() const { return s_type_id; }

Vector2f QuestLevelScreen::cell_corner(int32_t column, int32_t row) {
    // Gives the cell's corner, not its centre: column 3 of row 0 lies at kOriginX + 3 * kCellStep,
    // kOriginY. The cell is not checked against the board.
    return Vector2f(kOriginX + kCellStep * static_cast<float>(column), kOriginY + kCellStep * static_cast<float>(row));
}

// The order matters. The layers must exist before cells, balls and items are added to them, the
// item templates and goals must be ready before start_level(), and the scenario starts last
// because its actions may reach the cells.
void QuestLevelScreen::build_scene() {
    BoardScenes scenes = build_board_scenes(*this, "quest_level");
    background_plane_ = scenes.plane;
    background_scene_ = scenes.background;
    level_scene_ = scenes.board;
    // Leaving by the menu button skips the result dialog, but goes through the same
    // return_to_city() as a finished level.
    setup_button(*level_scene_, "main_menu", [this] {
        play_button_sound();
        return_to_city();
    });

    loop_board_flares(*this, *level_scene_, "quest_statues_flares");

    ball_templates_ = std::make_shared<base_game::LayeredControls>(context(), nullptr,
                                                                   base_game::get_ui_scene_description("remove_balls"));
    // Set before the first ball is made from these templates. The cursor and click callbacks sit
    // on the cell controls, not on the balls.
    for (const auto& layer : ball_templates_->controls()) layer->hit_transparent = true;
    cells_layer_ = add_cells_container(*background_plane_);
    // One container for each template layer, so set_ball() can file a ball by its colour. They are
    // added after the cells and before the items.
    for (size_t i = 0; i < ball_templates_->controls().size(); ++i)
        ball_layers_.push_back(add_cells_container(*background_plane_));
    item_layer_ = add_cells_container(*background_plane_);

    for (int32_t row = 0; row < QuestBoard::kSize; ++row) {
        for (int32_t column = 0; column < QuestBoard::kSize; ++column) build_cell(Cell(column, row));
    }

    const std::shared_ptr<Hero>& hero = game_screen()->hero();
    // Puts a live number in place of the layer's painted one. It returns null when the scene lacks
    // the layer, so later uses of the two counters test them first.
    auto counter = [&](const char* layer_name, int32_t value) -> std::shared_ptr<NumericTextControl> {
        const auto layer = level_scene_->find(layer_name);
        if (!layer) return nullptr;
        clear_layer_picture(*level_scene_, layer_name);
        auto text = std::make_shared<NumericTextControl>(context(), "text", "Lithos Pro", 22, false);
        text->alignment_flags = kAnchorHorizontalCentre | kAnchorVerticalCentre;
        text->set_colour(rgb(6, 6, 132));
        text->set_size(layer->size());
        text->set_enabled(false);
        text->set_value(value, -1.0f);
        layer->add_child(text);
        return text;
    };
    // Without a hero the counters start at 0, and collect_item() and complete_level() leave them
    // alone.
    gold_counter_ = counter("gold", hero ? hero->gold : 0);
    silver_counter_ = counter("silver", hero ? hero->silver : 0);
    build_chapter_sign();

    item_templates_ = std::make_shared<base_game::LayeredControls>(context(), nullptr,
                                                                   base_game::get_ui_scene_description("special_items"));
    if (game_screen()->levels_manager()) quest_ = game_screen()->levels_manager()->current_quest();
    ThreadRandomSource random;
    // The board and the goals receive the same name and count, because collect_item() finds the
    // goal by the item's name.
    for (const ItemPlacement& item : quest_.items) {
        goals_.emplace_back(item.name, item.count);
        board_.add_quest_item(item.name, item.count, random);
    }
    // The wears share a single goal named "wear": a quest with 2 of them adds one goal with a
    // count of 2, not two goals.
    if (!quest_.wears.empty()) {
        const int32_t count = static_cast<int32_t>(quest_.wears.size());
        goals_.emplace_back("wear", count);
        board_.add_quest_item("wear", count, random);
    }
    // Fills the board and the goals list from what was set up above.
    start_level();
    create_scenario_layer();
    start_scenario("quest_tutorial", false);
}

void QuestLevelScreen::build_cell(const Cell& cell) {
    std::shared_ptr<base_game::LayeredControls> scene;
    auto control = make_board_cell(context(), scene);
    base_game::AnimationInstance& instance = *control->animation_instance;
    // The cell is captured by value, since the reference passed in names a temporary that is gone
    // by the time a callback runs.
    control->cursor_enter_callback = [this, cell] { on_cell_enter(cell); };
    control->cursor_leave_callback = [this, cell] { on_cell_leave(cell); };
    control->click_callback = [this, cell] { on_group_click(cell); };
    control->clip_children = false;
    control->set_position(cell_corner(cell.x, cell.y));
    cells_layer_->add_child(control);
    // Stored by index, so cell_control() can find it from a cell, while the scene below is only
    // appended to keep it alive with the screen.
    cell_controls_[index_of(cell)] = control;
    cell_scenes_.push_back(scene);
    const std::shared_ptr<base_game::Animation>& animation = instance.animation;
    // Starting from the "disabled" marker makes the cell play its way to "enabled" when the screen
    // opens. An animation without that marker plays from the time it already has.
    if (animation && animation->has_marker("disabled")) instance.time = animation->marker_time("disabled");
    play_to(*control, true, "enabled");
}

void QuestLevelScreen::build_chapter_sign() {
    const auto host = level_scene_->find("chapter");
    if (!host) return;
    host->set_visible(true);
    clear_layer_picture(*level_scene_, "chapter");
    const std::shared_ptr<LevelsManager>& levels = game_screen()->levels_manager();
    // The dictionary keys count from 0 and the levels from 1, so chapter 1, level 1 reads
    // "chapter_name_0" and "level_name_0". Without a levels manager both numbers fall back to 1.
    const int32_t chapter = levels ? levels->current_chapter() : 1;
    const int32_t number = levels ? levels->current_level_number() : 1;
    const base_game::Dictionary& dictionary = base_game::global_dictionary();
    // The short key names the quest of the board, not the board itself.
    const LevelTitle title =
        show_level_title(*host, base_game::localized_text(dictionary, "chapter_name_" + std::to_string(chapter - 1), 1),
                         base_game::localized_text(dictionary, "level_name_" + std::to_string(number - 1), 1), L" \u2013 ");
    title.chapter->set_enabled(false);
    title.separator->set_enabled(false);
    title.level->set_enabled(false);
}

std::shared_ptr<base_game::AnimatedControl> QuestLevelScreen::cell_control(const Cell& cell) const {
    // A cell off the board gives null instead of a read outside the list, which is why
    // play_cell_marker() can take a cell unchecked.
    return on_board(cell) ? cell_controls_[index_of(cell)] : nullptr;
}

std::shared_ptr<user_interface::BaseControl> QuestLevelScreen::ball_control(const Cell& cell) const {
    return on_board(cell) ? balls_[index_of(cell)] : nullptr;
}

Vector2f QuestLevelScreen::ball_position(const Cell& cell, int32_t colour) const {
    // The place depends on the colour as well as on the cell, so a ball must be placed with the
    // colour it really has.
    return ball_position_on(*ball_templates_, cell_corner(cell.x, cell.y), kCellStep, colour);
}

// Clears what an earlier start may have left, then shows the board's first position through the
// same apply_changes() that serves the clicks. goals_ keeps the full counts; the goals list gets
// copies that are counted down.
void QuestLevelScreen::start_level() {
    gold_collected_ = silver_collected_ = coins_collected_ = wear_index_ = 0;
    if (goals_list_) user_interface::BaseControl::detach_from_parent(goals_list_.get());
    goals_list_ = std::make_shared<GoalsListControl>(context());
    // The quest's coins are treasures, not the purse's money the same names mean on a board.
    goals_list_->set_icon_prefix("quest_");
    goals_list_->set_position(Vector2f(30.0f, 110.0f));
    background_plane_->add_child(goals_list_);
    for (const auto& goal : goals_) goals_list_->add_goal({goal.first, goal.second});

    for (auto& ball : balls_) {
        if (ball) user_interface::BaseControl::detach_from_parent(ball.get());
        ball.reset();
    }
    // Emptying balls_ is not enough: a ball that is fading out has already left its slot but still
    // hangs in its layer.
    for (const auto& layer : ball_layers_) {
        while (!layer->children().empty()) user_interface::BaseControl::detach_from_parent(layer->children().back().get());
    }
    // The same holds for collected items, which leave item_controls_ before their flight ends.
    while (!item_layer_->children().empty())
        user_interface::BaseControl::detach_from_parent(item_layer_->children().back().get());
    item_controls_.clear();
    // Dropped so that no movement goes on driving a control detached above.
    moves_.clear();
    // A negative x means that no cell is hovered.
    hovered_ = Cell(-1, 0);

    ThreadRandomSource random;
    QuestBoard::Changes changes;
    board_.start(random, changes);
    apply_changes(changes);
}

// The board has already reached its final state when this runs, so board_.value() gives the new
// colours. Removed balls go first to free their slots, moves come next, and new balls follow: put
// in earlier, a new ball could be picked up by a move that starts from its cell. Collecting the
// last goal calls complete_level() from within this method, and the later lists are still applied
// after it.
void QuestLevelScreen::apply_changes(const QuestBoard::Changes& changes) {
    for (const Cell& cell : changes.removed) vanish_ball(cell);
    for (const QuestBoard::BallMove& move : changes.ball_moves) move_ball(move);
    for (const QuestBoard::ItemMove& move : changes.item_moves) move_item(move);
    for (const QuestBoard::Item& item : changes.collected) collect_item(item);
    for (const Cell& cell : changes.new_balls) set_ball(cell, board_.value(cell));
    for (const QuestBoard::Item& item : changes.spawned) spawn_item(item);
    // One sound for the whole batch, however many items were collected.
    if (!changes.collected.empty()) base_game::play_sound(base_game::sfx_volume(), kItemSound);
}

void QuestLevelScreen::set_ball(const Cell& cell, int32_t colour) {
    if (!on_board(cell)) return;
    // No ball comes back for a colour that cannot be made, and the cell then keeps what it had.
    auto ball = make_board_ball(*ball_templates_, colour);
    if (!ball) return;
    auto& slot = balls_[index_of(cell)];
    // A ball still in the slot is taken off the screen first, otherwise it would stay visible with
    // nothing here referring to it.
    if (slot) user_interface::BaseControl::detach_from_parent(slot.get());
    slot = ball;
    ball->set_position(ball_position(cell, colour));
    // Ball colours count from 1, so colour 1 goes into container 0 and colour 3 into container 2.
    ball_layers_[static_cast<size_t>(colour - 1)]->add_child(ball);
}

void QuestLevelScreen::vanish_ball(const Cell& cell) {
    if (!on_board(cell)) return;
    auto& slot = balls_[index_of(cell)];
    // An empty cell has nothing to vanish.
    if (!slot) return;
    const std::shared_ptr<user_interface::BaseControl> ball = slot;
    // The slot is freed before the fade starts, so a new ball can take the cell while the old one
    // is still fading.
    slot.reset();
    ball->set_enabled(false);
    cancel_moves_of(ball);
    // The callback holds the ball weakly, so it does not keep it alive, and does nothing if the
    // ball is gone by then.
    std::weak_ptr<user_interface::BaseControl> weak = ball;
    fade_board_ball(*ball, [weak] {
        if (const auto gone = weak.lock()) user_interface::BaseControl::detach_from_parent(gone.get());
    });
}

void QuestLevelScreen::cancel_moves_of(const std::shared_ptr<user_interface::BaseControl>& control) {
    // Called before add_move() for balls and items alike, so a control has one controller at most
    // and is not pulled towards two places.
    moves_.erase(std::remove_if(moves_.begin(), moves_.end(),
                                [&](const std::shared_ptr<CellMoveController>& m) { return m->control() == control; }),
                 moves_.end());
}

void QuestLevelScreen::add_move(const std::shared_ptr<user_interface::BaseControl>& control, float seconds,
                                const std::vector<Vector2f>& points, std::function<void()> on_done) {
    auto controller = std::make_shared<CellMoveController>(control, seconds, std::move(on_done));
    // The path begins where the control stands now, so one redirected in mid-move goes on from
    // there without a jump.
    controller->add_point(control_position(*control));
    for (const Vector2f& point : points) controller->add_point(point);
    moves_.push_back(controller);
}

void QuestLevelScreen::move_ball(const QuestBoard::BallMove& move) {
    // The slot is emptied before the ball is stored at its new cell, and that cell must already be
    // free: whatever it held would be overwritten without being detached. Both cells must be on
    // the board, as they are not checked here.
    auto& from = balls_[index_of(move.from)];
    const std::shared_ptr<user_interface::BaseControl> ball = from;
    from.reset();
    if (!ball) return;
    balls_[index_of(move.to)] = ball;
    cancel_moves_of(ball);
    // The colour is read at the destination, because the board has already made the move.
    add_move(ball, move.seconds, {ball_position(move.to, board_.value(move.to))}, nullptr);
}

void QuestLevelScreen::move_item(const QuestBoard::ItemMove& move) {
    const auto found = item_controls_.find(move.id);
    if (found == item_controls_.end()) return;
    // The item and its back are two controls that travel together to the same corner.
    for (const auto& control : {found->second.item, found->second.back}) {
        if (!control) continue;
        cancel_moves_of(control);
        add_move(control, move.seconds, {cell_corner(move.column, move.to_row)}, nullptr);
    }
}

void QuestLevelScreen::spawn_item(const QuestBoard::Item& item) {
    // An item is drawn by two controls, the back added first and the picture after it. When the
    // templates lack a picture, the item control is still made, only empty.
    SpecialItem controls;
    controls.back = std::make_shared<base_game::AnimatedControl>(context(), item.name + "-back");
    controls.item = std::make_shared<base_game::AnimatedControl>(context(), item.name);
    if (const auto picture = item_templates_->find(item.name + " -c")) {
        auto copy = picture->clone();
        copy->set_enabled(false);
        controls.item->add_child(copy);
    }
    for (const auto& control : {controls.back, controls.item}) {
        control->set_position(cell_corner(item.column, item.row));
        control->set_size(Vector2f(kCellStep, kCellStep));
        control->set_enabled(false);
        control->animation_instance = bound_instance("special_item", control);
        // Applies the starting state at once, so the control does not show in its plain state
        // before the animation's first update.
        control->animation_instance->apply_at(control->animation_instance->time);
        control->animation_instance->play_to_marker("did_appear");
        item_layer_->add_child(control);
    }
    item_controls_[item.id] = controls;
    // The item takes over the cell, so its ball goes. New balls are set before items are spawned,
    // so one just placed there is removed too.
    vanish_ball(Cell(item.column, item.row));
}

// Pays for one collected item, sends its controls off the board and counts its goal down. Without
// a hero nothing is paid, but the totals for the result dialog still grow.
void QuestLevelScreen::collect_item(const QuestBoard::Item& item) {
    const std::shared_ptr<Hero>& hero = game_screen()->hero();
    const std::shared_ptr<CoinsManager> prices = CoinsManager::instance();
    // Without a coins manager a price of 1 stands in for both metals.
    const int32_t gold_price = prices ? prices->gold_price("quest") : 1;
    const int32_t silver_price = prices ? prices->silver_price("quest") : 1;
    const QuestReward reward =
        quest_item_reward(item.name, quest_, wear_index_, hero ? hero->is_male : true, gold_price, silver_price);
    if (hero) {
        take_find(*hero, game_screen()->progress(), Find{Money{reward.gold, reward.silver}, reward.bonus, reward.wear});
    }
    gold_collected_ += reward.gold;
    silver_collected_ += reward.silver;
    if (reward.coin) ++coins_collected_;
    // The counter takes the hero's new total, not the reward, so the payment above has to come
    // first.
    if (hero && reward.silver != 0 && silver_counter_) silver_counter_->set_value(hero->silver, 1.0f);
    if (hero && reward.gold != 0 && gold_counter_) gold_counter_->set_value(hero->gold, 1.0f);

    const auto found = item_controls_.find(item.id);
    if (found != item_controls_.end()) {
        const SpecialItem controls = found->second;
        // Erased from the map at once, while the local copy keeps the two controls for the flight.
        // Later item moves with this id then find nothing to move.
        item_controls_.erase(found);
        auto fly = [this, &item](const std::shared_ptr<base_game::AnimatedControl>& control, const Vector2f& target) {
            if (!control) return;
            // The drop that move_item() may just have queued is replaced by a path that passes
            // through the same landing cell.
            cancel_moves_of(control);
            std::weak_ptr<base_game::AnimatedControl> weak = control;
            // Down to the bottom row first, where the board collected it.
            const Vector2f landing = cell_corner(item.column, item.row);
            add_move(control, 0.5f, {landing, target}, [weak] {
                if (const auto gone = weak.lock()) user_interface::BaseControl::detach_from_parent(gone.get());
            });
            if (control->animation_instance) play_forward(*control->animation_instance);
        };
        const Vector2f bottom = controls.back ? control_position(*controls.back) : Vector2f();
        fly(controls.item, landing_of(reward));
        // The back goes straight down instead of following the item: from y = 400 it ends at y =
        // 900, with x unchanged.
        fly(controls.back, Vector2f(bottom.x, bottom.y + 500.0f));
    }

    // An item without a goal in the list is paid for above but counts towards nothing.
    if (goals_list_ && goals_list_->has_goal(item.name, 0)) {
        // One item takes one off: a goal at 3 goes to 2, and a goal at 1 is removed. When the last
        // goal goes, the level is complete.
        const int32_t left = goals_list_->goal_value(item.name) - 1;
        if (left > 0) {
            goals_list_->set_goal_value(item.name, left);
        } else {
            goals_list_->remove_goal(item.name, 0);
            goals_list_->set_goal_value(item.name, 0);
        }
        if (goals_list_->goals().empty()) complete_level();
    }
}

// The item comes to rest centred on the coin of the purse it pays into.
Vector2f QuestLevelScreen::landing_of(const QuestReward& reward) const {
    // A reward without a purse, or a purse whose coin the scene lacks, falls back to the reward's
    // own fly target.
    const auto coin = reward.purse.empty() ? nullptr : level_scene_->find(reward.purse + "_coin");
    if (!coin) return reward.fly_target;
    const Vector2f half(kCellStep / 2.0f, kCellStep / 2.0f);
    // Moves are given as corners, so half a cell is taken off the coin's centre. With a step of
    // 60, a coin 40 wide at x = 100 has its centre at 120, and the item's corner goes to 90.
    return control_position(*coin) + coin->size() * 0.5f - half;
}

void QuestLevelScreen::play_cell_marker(const Cell& cell, bool forward, const char* marker) {
    if (const auto control = cell_control(cell)) play_to(*control, forward, marker);
}

void QuestLevelScreen::on_cell_enter(const Cell& cell) {
    // Puts out the group lit before, even if no leave message came for it.
    on_cell_leave(hovered_);
    // Under the result no group lights: the board is over.
    if (completed_) return;
    hovered_ = cell;
    const int32_t group = board_.group_of(cell);
    if (group < 0) return;
    const auto& members = board_.groups()[static_cast<size_t>(group)];
    // A group too small to be removed does not light, yet its cell stays recorded as hovered.
    if (static_cast<int32_t>(members.size()) < QuestBoard::kMinimumGroup) return;
    for (const Cell& member : members) play_cell_marker(member, true, "activated");
}

void QuestLevelScreen::on_cell_leave(const Cell& cell) {
    // A leave for a cell other than the hovered one is ignored. It may arrive after the next cell
    // was entered, and must not put out the new group.
    if (cell.x != hovered_.x || cell.y != hovered_.y || hovered_.x < 0) return;
    const int32_t group = board_.group_of(cell);
    if (group >= 0) {
        for (const Cell& member : board_.groups()[static_cast<size_t>(group)])
            play_cell_marker(member, false, "deactivated");
    }
    hovered_ = Cell(-1, 0);
}

void QuestLevelScreen::on_group_click(const Cell& cell) {
    // The light must go out before the click changes the board: afterwards group_of() would name
    // other cells, and the old group would stay lit.
    on_cell_leave(hovered_);
    const int32_t group = board_.group_of(cell);
    if (group < 0 || static_cast<int32_t>(board_.groups()[static_cast<size_t>(group)].size()) < QuestBoard::kMinimumGroup)
        return;
    base_game::play_sound(base_game::sfx_volume(), kSelectSound);
    ThreadRandomSource random;
    QuestBoard::Changes changes;
    board_.click(cell, random, changes);
    apply_changes(changes);
    // The cursor is still over this cell, so the group now there lights up without a new enter
    // message.
    on_cell_enter(cell);
}

void QuestLevelScreen::complete_level() {
    if (completed_) return;
    // Set before the light goes out, so on_cell_enter() lights no group from here on, including
    // the call that ends on_group_click().
    completed_ = true;
    on_cell_leave(hovered_);
    if (const std::shared_ptr<Hero>& hero = game_screen()->hero()) {
        // Only the quest's own reward is paid here, since collect_item() has already paid for each
        // find. The dialog shows the sum: with 3 gold collected and a quest reward of 10 it reads
        // 13, and 10 are added now.
        earn(*hero, Money{quest_.gold, quest_.silver});
        // The purse counts up under the result, so it agrees with the reward shown.
        if (gold_counter_) gold_counter_->set_value(hero->gold, 1.0f);
        if (silver_counter_) silver_counter_->set_value(hero->silver, 1.0f);
    }
    auto dialog = std::make_shared<QuestLevelResultDialog>([this] { on_result_closed(); }, context(), size(),
                                                           gold_collected_ + quest_.gold,
                                                           quest_.silver + silver_collected_, board_.longest_group(),
                                                           coins_collected_);
    if (screens_manager()) screens_manager()->push_overlay(dialog);
}

void QuestLevelScreen::on_result_closed() {
    // Queued for when the screen is on view again: the city waits for the dialog's fade-out.
    add_delayed_action([this] { return_to_city(); }, 0.0f);
}

void QuestLevelScreen::return_to_city() {
    // Both the menu button and the closed result lead here; the flag keeps the quest from being
    // completed twice.
    if (left_) return;
    left_ = true;
    GameRun* game = game_screen();
    // The progress is updated before the profiles are saved, so the save includes it, and the kept
    // city's buttons are refreshed before the city is shown.
    complete_quest(game->progress());
    save_profiles();
    if (const auto city = game->kept_city()) city->refresh_buttons();
    game->show_city();
}

void QuestLevelScreen::on_update(float dt) {
    // The moves advance before the base class does its own update.
    update_cell_moves(moves_, dt);
    BaseGameLevelScreen::on_update(dt);
}

bool QuestLevelScreen::on_scenario_action(const Element& action) {
    if (action && action->name() == "enable_cells") {
        // An action without a value enables the cells.
        const bool enabled = action->attribute_bool("value", true);
        // The lit group is put out first, so it does not stay lit on cells that no longer react.
        if (!enabled) on_cell_leave(hovered_);
        for (const auto& control : cell_controls_) control->set_enabled(enabled);
    }
    // Other actions are left alone, and the answer is true for them as well.
    return true;
}

} // namespace cells_game
} // namespace kx
