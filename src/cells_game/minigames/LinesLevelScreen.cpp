/*
 * Runs the Lines board on screen: it turns hovering and clicks into calls to LinesGame and draws
 * the results. Clicking a ball selects it, hovering over an empty cell then previews the path and
 * the lines it would make, and clicking that cell starts a CellMoveController. When the ball
 * arrives, on_move_done lets the rules finish the turn and draws cleared or new balls. Controls in
 * cells_ and balls_ are found by index_of, so each change on the board must be followed in balls_.
 * The board plane is disabled while a ball travels, and restart brings all of this back to a fresh
 * game.
 */
#include "cells_game/minigames/LinesLevelScreen.h"

#include "cells_game/screen_kit/CellMoveController.h"
#include "cells_game/player/GameRun.h"
#include "cells_game/player/Hero.h"
#include "cells_game/player/Hiscores.h"
#include "cells_game/screen_kit/NumericTextControl.h"
#include "cells_game/screen_kit/layered_buttons.h"
#include "cells_game/screen_kit/number_label.h"
#include "cells_game/screen_kit/menu_support.h"
#include "cells_game/minigames/LinesResultDialog.h"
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
#include "kx/base_game/random_up_to.h"
#include "kx/base_game/sound_effects.h"
#include "kx/resource_manager/ResourceContextManager.h"
#include "kx/resource_manager/ScopedResourceGroup.h"
#include "kx/system_tools/random.h"
#include "kx/user_interface/TrueTypeTextControl.h"
#include "kx/xml_parser/XMLFile.h"
#include "kx/xml_parser/XMLNode.h"

#include <algorithm>

namespace kx {
namespace cells_game {

using mathematics::Vector2f;
using user_interface::BaseControl;

KX_DEFINE_TYPE_ID(LinesLevelScreen);

namespace {

// The constructor loads under this name and the destructor unloads by it, so both must use the
// same constant.
const char* const kLinesGroup = "lines_level_screen";
constexpr int32_t kSize = LinesGame::kSize;
constexpr uint8_t kLinesCentred = BaseControl::kAnchorHorizontalCentre | BaseControl::kAnchorVerticalCentre;

// Plays the control's instance from where it stands to the marker (to its start or end without it).
void play_control_towards(BaseControl* control, bool forward, const char* marker) {
    // The cast gives null for a null control or one of another type, so callers may pass either
    // and nothing plays.
    auto* animated = dynamic_cast<base_game::AnimatedControl*>(control);
    if (animated != nullptr && animated->animation_instance) play_towards(*animated->animation_instance, marker, !forward);
}

} // namespace

// game_ starts as an empty stand-by, since the number of colours is known only after build_scene
// has loaded the ball pictures. cells_ and balls_ get their full size here because they are filled
// by index, not by appending.
LinesLevelScreen::LinesLevelScreen(GameRun* game_screen)
    : BaseGameLevelScreen("lines", game_screen), game_screen_(game_screen), game_({}, 0), cells_(kSize * kSize), balls_(kSize * kSize) {
    resource_manager::ScopedResourceGroup group(kLinesGroup);
    set_position(game_screen->design_offset());
    build_scene();
    create_side_panels(*this, *this);
    // Loaded now, on the loader thread, and unloaded with the group.
    LinesResultDialog(nullptr, game_screen, 0, 0, 0);
    base_game::LayeredControls(context(), nullptr, base_game::get_ui_scene_description("chains_vanish"));
    base_game::AnimationInstance(base_game::get_animation("chains_vanish"));
    for (const char* sound : {"sfx/sfx_cell_select.wav", "sfx/sfx_cell_move.wav", "sfx/sfx_cell_fast_move.wav"}) {
        base_game::get_sound(sound);
    }
    // Loads the sounds numbered 0 to 5; on_move_done builds the same names from the outcome's
    // break_sound.
    for (int i = 0; i <= 5; ++i) base_game::get_sound("sfx/sfx_cell_break_" + std::to_string(i) + ".wav");
}

LinesLevelScreen::~LinesLevelScreen() {
    if (const auto manager = resource_manager::resource_context_manager()) manager->unload_group(kLinesGroup);
}

int32_t LinesLevelScreen::type_id() const { return s_type_id; }

// Gives the middle of a cell: column 3, row 2 lies at 282 + 3 * 42 = 408 across and 157 + 2 * 42 =
// 241 down. Coordinates must not be negative, because the unsigned cast would turn them into huge
// numbers.
Vector2f LinesLevelScreen::cell_position(int32_t x, int32_t y) {
    return Vector2f(kOriginX + kCellStep * static_cast<float>(static_cast<uint32_t>(x)),
                    kOriginY + kCellStep * static_cast<float>(static_cast<uint32_t>(y)));
}

// The order matters here. The plane must exist before the board and the containers are hung on it,
// the ball pictures before the rules that need their number, and the cells and containers before
// restart puts balls on them.
void LinesLevelScreen::build_scene() {
    const std::shared_ptr<xml_parser::XMLFile> description = xml_parser::common_xml_file("lines.xml");
    background_plane_ = std::make_shared<BaseControl>("background plane", context());
    add_child(background_plane_);
    ScoreBoard board = build_score_board(*this, game_screen(), background_plane_, "lines_level", "lines", best_rows_,
                                         [this] { leave_to_cabinet(); }, [this] { restart(); });
    background_scene_ = board.background;
    board_scene_ = board.board;
    score_text_ = board.score_text;
    best_text_ = board.best_text;

    ball_prototypes_ =
        std::make_shared<base_game::LayeredControls>(context(), nullptr, base_game::get_ui_scene_description("cells"));
    for (const auto& prototype : ball_prototypes_->controls()) prototype->hit_transparent = true;
    // The number of ball pictures is passed to the rules, so that a colour c in the game always
    // has picture c - 1 to show.
    game_ = LinesGame(read_lines_steps(description ? description->root().get() : nullptr),
                      static_cast<int32_t>(ball_prototypes_->controls().size()));
    auto make_container = [this] {
        auto container = std::make_shared<BaseControl>("cells container", context());
        container->set_size(background_plane_->size());
        // The containers cover the whole plane, so they let the cursor through to the cells.
        container->hit_transparent = true;
        background_plane_->add_child(container);
        return container;
    };
    cells_container_ = make_container();
    // One container for each ball picture, in the same order, so put_ball can use one index for
    // both.
    for (size_t i = 0; i < ball_prototypes_->controls().size(); ++i) ball_containers_.push_back(make_container());
    effects_container_ = make_container();
    for (int32_t y = 0; y < kSize; ++y) {
        for (int32_t x = 0; x < kSize; ++x) build_cell(x, y);
    }

    // The board is filled before the tutorial may start, so that the scenario's own set_cell
    // actions work on a ready board.
    restart();
    create_scenario_layer();
    if (!is_tutorial_seen(game_screen()->progress(), progress_key::kLinesTutorial))
        start_scenario("lines_tutorial", true);
}

void LinesLevelScreen::build_cell(int32_t x, int32_t y) {
    const Cell cell(x, y);
    auto control = std::make_shared<base_game::AnimatedControl>(context(), "empty cell");
    base_game::LayeredControls scene(context(), control.get(), base_game::get_ui_scene_description("lines_cell"));
    fit_control_to_layers(scene, *control);
    auto instance = std::make_shared<base_game::AnimationInstance>(base_game::get_animation("empty_cell"));
    instance->apply_flags = base_game::kApplyDiscreteColours;
    const Vector2f half(control->size().x / 2.0f, control->size().y / 2.0f);
    for (const auto& layer : scene.controls()) {
        // Shifting each layer by half the control's size puts the control's origin in the middle
        // of the cell, which is the point cell_position gives.
        layer->set_position(control_position(*layer) - half);
        layer->set_enabled(false);
        instance->bind_by_control_name(layer, layer->name());
    }
    control->animation_instance = instance;
    instance->apply_at(-1.0f);
    // The first picture takes the cursor for the cell.
    if (!scene.controls().empty()) scene.controls().front()->set_enabled(true);
    // The cell is hit through its children, and only the first picture is enabled, so that picture
    // alone decides where the cell reacts.
    control->hit_mode = user_interface::kChildHit;
    control->clip_children = false;
    // The callbacks hold the coordinates by value and look up the ball when called, so they stay
    // right as balls come and go.
    control->cursor_enter_callback = [this, cell] { on_cell_enter(cell); };
    control->cursor_leave_callback = [this, cell] { on_cell_leave(cell); };
    control->button_up_callback = [this, cell] { on_cell_click(cell); };
    cells_container_->add_child(control);
    control->set_position(cell_position(x, y));
    control->anchor_flags = kLinesCentred;
    cells_[index_of(cell)] = control;
}

void LinesLevelScreen::leave_to_cabinet() {
    save_profiles();
    game_screen()->go_to_cabinet();
}

std::shared_ptr<base_game::AnimatedControl> LinesLevelScreen::cell_control(const Cell& cell) const {
    // Cells off the board give null, so the "no cell" value (-1, 0) can be passed here without a
    // check.
    return game_.board().contains(cell) ? cells_[index_of(cell)] : nullptr;
}

std::shared_ptr<BaseControl> LinesLevelScreen::ball_control(const Cell& cell) const {
    return game_.board().contains(cell) ? balls_[index_of(cell)] : nullptr;
}

std::wstring LinesLevelScreen::preview_text() const {
    if (!preview_label_ || preview_label_->children().empty()) return std::wstring();
    const auto* text = dynamic_cast<const user_interface::TrueTypeTextControl*>(preview_label_->children().front().get());
    return text != nullptr ? text->text() : std::wstring();
}

void LinesLevelScreen::play(const std::string& sound) {
    last_sound_ = sound;
    base_game::play_sound(base_game::sfx_volume(), sound);
}

void LinesLevelScreen::show_best() {
    if (best_text_) best_text_->set_value(best_local_score(game_screen()->hero(), "lines"), -1.0f);
}

void LinesLevelScreen::restart() {
    over_ = false;
    // Unlike a bare restart, nothing of the last game's selection or previews survives.
    on_cell_leave(hovered_);
    clear_path_preview();
    clear_line_preview();
    selected_ = Cell(-1, 0);
    move_.reset();
    // A restart during a move drops the controller, so on_move_done will not come to enable the
    // plane again; it has to be done here.
    background_plane_->set_enabled(true);
    if (score_text_) score_text_->set_value(0, -1.0f);
    show_best();
    for (auto& ball : balls_) {
        if (ball) BaseControl::detach_from_parent(ball.get());
        ball.reset();
    }
    std::vector<std::shared_ptr<BaseControl>> containers = ball_containers_;
    containers.push_back(effects_container_);
    // Detaching from the back until nothing is left also removes vanish effects that are still
    // playing. Their end callbacks hold only weak pointers.
    for (const auto& container : containers) {
        while (!container->children().empty()) BaseControl::detach_from_parent(container->children().back().get());
    }
    effects_.clear();
    // A scenario may have switched cells off through enable_cell or enable_cells, so each one is
    // made ready again.
    for (int32_t y = 0; y < kSize; ++y) {
        for (int32_t x = 0; x < kSize; ++x) enable_cell(Cell(x, y));
    }
    ThreadRandomSource random;
    for (const LinesSpawn& spawn : game_.restart(random)) put_ball(spawn.cell, spawn.colour);
}

bool LinesLevelScreen::spawn_ball() {
    ThreadRandomSource random;
    LinesSpawn spawn;
    const bool goes_on = game_.spawn_ball(random, &spawn);
    // Drawing depends on the colour and not on the returned flag, so a ball placed along with a
    // false result still appears.
    if (spawn.colour > 0) put_ball(spawn.cell, spawn.colour);
    return goes_on;
}

void LinesLevelScreen::set_cell(const Cell& cell, int32_t value) {
    // Off the board or beyond the ball pictures: refused by the rules, nothing drawn.
    if (!game_.set_cell(cell, value)) return;
    // The rules receive a negative value as it is, but for the picture it counts as 0, which
    // leaves the cell without a ball.
    put_ball(cell, std::max(0, value));
}

// Replaces whatever ball the cell shows. A value of 0, or one beyond the pictures, only removes
// the old ball; value 3 uses picture 2 and container 2. The cell must lie on the board, since the
// index is not checked.
void LinesLevelScreen::put_ball(const Cell& cell, int32_t value) {
    auto& ball = balls_[index_of(cell)];
    if (ball) BaseControl::detach_from_parent(ball.get());
    ball.reset();
    const auto& prototypes = ball_prototypes_->controls();
    if (value < 1 || static_cast<size_t>(value) > prototypes.size()) return;
    const auto& prototype = prototypes[static_cast<size_t>(value - 1)];
    // The picture sits centred in a holder, so that the ball swells about its middle.
    auto animated = std::make_shared<base_game::AnimatedControl>(context(), prototype->name());
    animated->set_size(prototype->size());
    animated->anchor_flags = kLinesCentred;
    BaseControl::Pointer picture = prototype->clone();
    picture->set_position(prototype->size() * -0.5f);
    picture->set_enabled(false);
    animated->add_child(picture);
    ball = animated;
    // The prototype's own place in its scene is added as an offset. on_cell_click measures the
    // same offset again so that a moving ball keeps it.
    ball->set_position(cell_position(cell.x, cell.y) + control_position(*prototype));
    // Balls stay disabled so that the cell beneath receives the cursor and the clicks.
    ball->set_enabled(false);
    ball_containers_[static_cast<size_t>(value - 1)]->add_child(ball);
    auto instance = std::make_shared<base_game::AnimationInstance>(base_game::get_animation("dna_cell"));
    instance->bind("control", ball);
    instance->apply_flags = base_game::kApplyDiscreteColours | base_game::kApplyLinearPart;
    animated->animation_instance = instance;
    instance->apply_at(-1.0f);
    // The ball stops at this marker, its resting pose; play_ball_back returns a deselected ball to
    // it.
    instance->play_to_marker("did_appear");
}

void LinesLevelScreen::enable_cell(const Cell& cell) {
    if (const auto control = cell_control(cell)) enable_board_cell(*control);
}

void LinesLevelScreen::play_cell(const Cell& cell, bool forward, const char* marker) {
    if (const auto control = cell_control(cell)) play_control_towards(control.get(), forward, marker);
}

void LinesLevelScreen::play_ball_back(const std::shared_ptr<BaseControl>& ball) {
    if (ball) play_control_towards(ball.get(), false, "did_appear");
}

void LinesLevelScreen::on_cell_enter(const Cell& cell) {
    // Leaves the former cell first, so its preview is gone even when no leave event came for it.
    on_cell_leave(hovered_);
    hovered_ = cell;
    if (!game_.board().contains(cell)) return;
    play_cell(cell, true, "activated");
    const auto selected_ball = ball_control(selected_);
    // A path is shown only when a ball is selected and the hovered cell has none, both on screen
    // and in the rules.
    if (balls_[index_of(cell)] || !selected_ball || game_.board().value(cell) >= 1) return;
    const std::vector<Cell> path = game_.path_for(selected_, cell);
    if (path.empty()) return;
    const std::shared_ptr<base_game::Animation> animation = base_game::get_animation("dna_cell");
    // The path runs from the target back towards the selected ball, as the reversed walk in
    // on_cell_click shows. Its last entry, at the ball's end, gets no marker: a path of 4 cells
    // gets 3.
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        auto marker = selected_ball->clone();
        marker->set_position(Vector2f(0.0f, 0.0f));
        marker->anchor_flags = kLinesCentred;
        marker->set_enabled(false);
        if (auto animated = std::dynamic_pointer_cast<base_game::AnimatedControl>(marker)) {
            auto instance = std::make_shared<base_game::AnimationInstance>(animation);
            instance->bind("control", marker);
            instance->apply_flags = base_game::kApplyDiscreteColours | base_game::kApplyLinearPart;
            // The marker is held at the "pathway" moment of the ball's animation and is not played
            // from there. Without that marker the instance keeps its starting time.
            if (animation && animation->has_marker("pathway")) instance->time = animation->marker_time("pathway");
            instance->apply_at(-1.0f);
            animated->animation_instance = instance;
        }
        // The marker becomes a child of the cell's control, so position (0, 0) is already the
        // middle of the cell.
        cells_[index_of(path[i])]->add_child(marker);
        path_markers_.push_back(marker);
    }
    show_line_preview(cell);
}

void LinesLevelScreen::show_line_preview(const Cell& cell) {
    clear_line_preview();
    const std::vector<Cell> lines = game_.preview_lines(selected_, cell);
    if (lines.empty()) return;
    for (const Cell& member : lines) {
        const auto control = cells_[index_of(member)];
        highlighted_.push_back(control);
        if (control->animation_instance) {
            // The cell may still be running back from an earlier preview, so the direction is
            // reset before it plays forward.
            control->animation_instance->reverse = false;
            play_forward(*control->animation_instance);
        }
    }
    preview_label_ = std::make_shared<BaseControl>("label", context());
    // The label is as large as the screen, so the count can be placed in the same coordinates as
    // the cells. It is disabled to leave the cursor to the board.
    preview_label_->set_size(size());
    preview_label_->set_enabled(false);
    add_child(preview_label_);
    const Vector2f count_at = preview_count_centre(cell_position(cell.x, cell.y));
    add_preview_count_plate(*preview_label_, count_at);
    auto text = std::make_shared<user_interface::TrueTypeTextControl>(context(), "label", "Lithos Pro", 25, false);
    text->alignment_flags = kLinesCentred;
    text->set_colour(image::Color4f(1.0f, 1.0f, 1.0f, 0.75f));
    text->set_size(Vector2f(14.0f, 32.0f));
    // Moving the 14 by 32 box back by half its size centres the number on count_at.
    text->set_position(count_at - Vector2f(7.0f, 16.0f));
    text->set_enabled(false);
    text->set_text(std::to_wstring(lines.size()));
    preview_label_->add_child(text);
}

void LinesLevelScreen::drop_preview_label() {
    if (preview_label_) BaseControl::detach_from_parent(preview_label_.get());
    preview_label_.reset();
}

void LinesLevelScreen::clear_line_preview() {
    drop_preview_label();
    for (const auto& control : highlighted_) play_control_towards(control.get(), false, "deactivated");
    highlighted_.clear();
}

// Takes away the path markers and the count but leaves the highlighted cells as they are; those
// are turned off by clear_line_preview.
void LinesLevelScreen::clear_path_preview() {
    for (const auto& marker : path_markers_) {
        // The instance is bound to the very marker that owns it, so it is dropped first to undo
        // that tie.
        if (auto animated = std::dynamic_pointer_cast<base_game::AnimatedControl>(marker))
            animated->animation_instance.reset();
        BaseControl::detach_from_parent(marker.get());
    }
    path_markers_.clear();
    drop_preview_label();
}

void LinesLevelScreen::on_cell_leave(const Cell& cell) {
    // Ignores a late leave event: if the cursor has already entered (4, 2), a leave for (3, 2)
    // changes nothing. It also ends the call when no cell is hovered.
    if (cell.x != hovered_.x || cell.y != hovered_.y || hovered_.x < 0) return;
    clear_path_preview();
    play_cell(cell, false, "deactivated");
    clear_line_preview();
    // This must come last, because callers pass hovered_ itself by reference and cell would change
    // with it.
    hovered_ = Cell(-1, 0);
}

void LinesLevelScreen::on_cell_click(const Cell& cell) {
    // The event, such as on_cell_3_5, goes out before the checks below, so it is fired even for
    // clicks that the game then ignores.
    fire_event("on_cell_" + std::to_string(cell.x) + "_" + std::to_string(cell.y));
    clear_path_preview();
    if (!game_.board().contains(cell) || over_ || move_) return;
    const std::shared_ptr<BaseControl> clicked_ball = balls_[index_of(cell)];
    const std::shared_ptr<BaseControl> selected_ball = ball_control(selected_);
    if (clicked_ball) {
        play("sfx/sfx_cell_select.wav");
        // Clicking the selected ball again does not send it back to rest; only a different ball
        // does that to the former choice.
        if (selected_ball && selected_ball != clicked_ball) play_ball_back(selected_ball);
        selected_ = cell;
        // The chosen ball plays on past its appearing pose, so the player sees the choice.
        play_control_towards(clicked_ball.get(), true, "selected");
        return;
    }
    if (!selected_ball || game_.board().value(cell) >= 1) return;
    const Cell from = selected_;
    const std::vector<Cell> path = game_.move_ball(from, cell);
    // With no path the ball stays selected, so the player can try another cell.
    if (path.empty()) return;
    play(LinesGame::is_fast_move(path.size()) ? "sfx/sfx_cell_fast_move.wav" : "sfx/sfx_cell_move.wav");
    // Keeps the board from reacting while the ball travels; on_move_done or restart enables it
    // again.
    background_plane_->set_enabled(false);
    on_cell_leave(hovered_);
    move_ = std::make_shared<CellMoveController>(selected_ball, LinesGame::move_seconds(path.size()),
                                                 [this, cell] { on_move_done(cell); });
    const Vector2f offset = control_position(*selected_ball) - cell_position(from.x, from.y);
    // The path is walked backwards because it starts at the target. The offset keeps the ball as
    // far from each cell's middle as it was at the start.
    for (auto it = path.rbegin(); it != path.rend(); ++it) move_->add_point(cell_position(it->x, it->y) + offset);
    play_ball_back(selected_ball);
    // The ball is booked under its new cell before it gets there, so that on_move_done can find
    // it, and remove it if it completes a line.
    balls_[index_of(cell)] = selected_ball;
    balls_[index_of(from)].reset();
    selected_ = Cell(-1, 0);
}

void LinesLevelScreen::on_move_done(const Cell& cell) {
    for (const auto& control : cells_) {
        if (control->is_enabled()) play_control_towards(control.get(), false, "deactivated");
    }
    background_plane_->set_enabled(true);
    // This runs from inside the controller's own update, and the copy held in on_update keeps the
    // controller alive past this reset.
    move_.reset();
    ThreadRandomSource random;
    const LinesMoveOutcome outcome = game_.finish_move(cell, random);
    if (score_text_) score_text_->set_value(game_.score(), 1.0f);
    // A move that clears balls brings no new ones and cannot end the game, hence the early return
    // below.
    if (!outcome.removed.empty()) {
        fire_event("on_chain");
        play("sfx/sfx_cell_break_" + std::to_string(outcome.break_sound) + ".wav");
        for (size_t i = 0; i < outcome.removed.size(); ++i) {
            put_ball(outcome.removed[i], 0);
            // Each burst starts 0.01 later than the one before, so the fifth has a delay of 0.04
            // and the clearing runs along the list.
            spawn_vanish_effect(outcome.removed[i], 0.01f * static_cast<float>(i));
        }
        return;
    }
    for (const LinesSpawn& spawn : outcome.spawned) put_ball(spawn.cell, spawn.colour);
    if (outcome.game_over) game_over();
}

void LinesLevelScreen::spawn_vanish_effect(const Cell& cell, float delay) {
    auto effect = std::make_shared<base_game::AnimatedControl>(context(), "chain effect");
    base_game::LayeredControls items(context(), effect.get(), base_game::get_ui_scene_description("chains_vanish"));
    auto instance = std::make_shared<base_game::AnimationInstance>(base_game::get_animation("chains_vanish"));
    // The copies must be made before the loop below binds the pictures to this instance.
    items.instantiate_animation_copies(*instance);
    for (const auto& item : items.controls()) {
        item->set_enabled(false);
        instance->bind_by_control_name(item, item->name());
    }
    // Our burst pictures start at the scene's corner: centring the scene puts it on the cell.
    const Vector2f half(static_cast<float>(items.scene_width()) / 2.0f, static_cast<float>(items.scene_height()) / 2.0f);
    effect->set_enabled(false);
    effect->set_position(cell_position(cell.x, cell.y) - half);
    effect->animation_instance = instance;
    // The effect owns the instance, which owns the callback, so a strong pointer in the callback
    // would keep the effect alive for good.
    std::weak_ptr<base_game::AnimatedControl> weak = effect;
    instance->end_callback = [this, weak] {
        // Holding the effect here keeps it alive until the callback ends, though the next steps
        // take it from both its parent and effects_.
        const auto held = weak.lock();
        if (!held) return;
        BaseControl::detach_from_parent(held.get());
        effects_.erase(std::remove(effects_.begin(), effects_.end(), held), effects_.end());
    };
    effects_container_->add_child(effect);
    effects_.push_back(effect);
    instance->apply_at(-1.0f);
    instance->start_delay = delay;
    // Gives each burst its own pace: a draw of 0.2 makes the speed 0.8.
    instance->speed = 1.0f - base_game::random_up_to(0.5f);
    play_forward(*instance);
}

void LinesLevelScreen::game_over() {
    // The score may be entered only once per game; restart clears the flag.
    if (over_) return;
    over_ = true;
    const int32_t score = game_.score();
    const ScoreEntry entry = enter_score(game_screen(), best_rows_, "lines", score);
    // The side's best reads as the best-scores table that follows does.
    show_best();
    const int32_t row = entry.row;
    auto dialog = std::make_shared<LinesResultDialog>([this, row](bool play_again) { on_result_closed(play_again, row); },
                                                      game_screen(), score, row, entry.table_position);
    if (screens_manager()) screens_manager()->push_overlay(dialog);
}

// over_ is still set at this point, so the board ignores clicks until restart runs.
void LinesLevelScreen::on_result_closed(bool play_again, int32_t row) {
    follow_score_result(*this, game_screen(), "lines", best_rows_, row, play_again, [this] { restart(); },
                        [this] { leave_to_cabinet(); });
}

void LinesLevelScreen::on_update(float dt) {
    if (move_) {
        // The move may end here and drop the screen's pointer to it.
        const std::shared_ptr<CellMoveController> move = move_;
        move->update(dt);
    }
    BaseGameLevelScreen::on_update(dt);
}

// Carries out one scenario action and always returns true, also for commands it does not know.
// Missing attributes fall back to defaults: a bare set_cell puts colour 1 on cell (0, 0).
bool LinesLevelScreen::on_scenario_action(const Element& action) {
    if (!action) return true;
    const std::string& command = action->name();
    const Cell cell(action->attribute_int("x", 0), action->attribute_int("y", 0));
    if (command == "set_cell") {
        set_cell(cell, action->attribute_int("value", 1));
    } else if (command == "enable_cell") {
        // Cells off the board give null here and the action does nothing.
        if (const auto control = cell_control(cell)) control->set_enabled(action->attribute_bool("value", true));
    } else if (command == "enable_cells") {
        const bool enabled = action->attribute_bool("value", true);
        for (const auto& control : cells_) control->set_enabled(enabled);
    }
    return true;
}

void LinesLevelScreen::on_scenario_end() {
    BaseGameLevelScreen::on_scenario_end();
    // build_scene checks this mark, so the tutorial does not start again the next time the screen
    // is built.
    mark_tutorial_seen(game_screen()->progress(), progress_key::kLinesTutorial);
    game_screen()->keep_player_choices();
}

} // namespace cells_game
} // namespace kx
