// The level screen: each frame, the player's input on the board, the scenario's actions.

#include "cells_game/cells_level/BaseCellsLevelScreen.h"

#include "cells_game/cells_level/cells_level_screen_support.h"
#include "cells_game/cells_level/BonusesControl.h"
#include "cells_game/screen_kit/CellMoveController.h"
#include "cells_game/cells_level/CellsLevelResultDialog.h"
#include "cells_game/cells_level/ExplosionWaveController.h"
#include "cells_game/screen_kit/GoalsListControl.h"
#include "cells_game/cells_level/NoisedControlModifier.h"
#include "cells_game/player/GameRun.h"
#include "cells_game/screen_kit/menu_support.h"
#include "cells_game/player/CellsLevelDescription.h"
#include "cells_game/screen_kit/NumericTextControl.h"
#include "cells_game/screen_kit/number_label.h"
#include "kx/base_game/ClickDialogScreen.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/UISceneDescription.h"
#include "kx/base_game/sound_effects.h"
#include "kx/user_interface/CursorManager.h"
#include "kx/user_interface/TrueTypeTextControl.h"
#include "kx/user_interface/UserInterfaceContext.h"
#include "kx/xml_parser/XMLNode.h"

#include <algorithm>
#include <cmath>

namespace kx {
namespace cells_game {

namespace level_screen = cells_level_screen;

namespace {

// Centres of neighbouring cells lie 44 px apart, or 38 across and 22 down.
constexpr float kTurnsNeighbourDistance = 45.0f;

float turns_square_distance(const mathematics::Vector2f& a, const mathematics::Vector2f& b) {
    return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
}

mathematics::Vector2f turns_scene_size(const std::string& scene) {
    const auto description = base_game::get_ui_scene_description(scene);
    if (!description) return mathematics::Vector2f(44.0f, 38.0f);
    return mathematics::Vector2f(static_cast<float>(description->width()), static_cast<float>(description->height()));
}

// Whether the count's plate, a flat-topped hexagon as wide as its scene,
// centred at the offset from a cell's centre, comes within the gap of the
// cell's drawn hexagon (corners 24 px out with its outline). The two have
// parallel sides, so only their three side directions can part them.
bool turns_plate_nears_cell(const mathematics::Vector2f& offset, float plate_radius, float gap) {
    const float apart = (plate_radius + 24.0f) * 0.8660254f + gap;
    if (std::fabs(offset.y) >= apart) return false;
    for (const float ny : {0.5f, -0.5f}) {
        if (std::fabs(offset.x * 0.8660254f + offset.y * ny) >= apart) return false;
    }
    return true;
}

// The clear rim a count's plate keeps from the cells around it, so the two
// never read as one clump.
constexpr float kTurnsPlateGap = 4.0f;

// A page's arrow (the pointers scene's 60 x 60 picture) at a board cell: its
// tip on the piece there, past the piece's rim (5 px inside the cell's edge);
// a tip on the rim left the arrow standing in the next cell.
constexpr float kArrowCellHalfHeight = 23.0f, kArrowTipIntoCell = 11.0f, kArrowTipToCentre = 28.0f;
constexpr float kArrowLength = 56.0f, kArrowHeadLength = 28.0f, kArrowHeadHalfWidth = 26.0f,
                kArrowShaftHalfWidth = 12.0f;
// A piece's hexagon, a little inside its cell's.
constexpr float kPieceRadius = 21.0f, kPieceHalfHeight = 18.0f;

} // namespace

void BaseCellsLevelScreen::on_update(float dt) {
    for (const Nervous& n : std::vector<Nervous>(nervous_)) n.modifier->update(dt);
    for (const Nervous& n : nervous_)
        if (n.modifier->finished()) drop_restless_mark(n);
    nervous_.erase(std::remove_if(nervous_.begin(), nervous_.end(),
                                  [](const Nervous& n) { return n.modifier->finished(); }),
                   nervous_.end());
    for (const auto& move : std::vector<std::shared_ptr<CellMoveController>>(move_controllers_)) move->update(dt);
    move_controllers_.erase(std::remove_if(move_controllers_.begin(), move_controllers_.end(),
                                           [](const std::shared_ptr<CellMoveController>& m) { return !m->active(); }),
                            move_controllers_.end());
    for (const auto& wave : std::vector<std::shared_ptr<ExplosionWaveController>>(explosion_waves_)) wave->update(dt);
    // Held while it runs: its end releases the screen's pointer.
    if (const std::shared_ptr<CellMoveController> move = current_move_) move->update(dt);
    BaseGameLevelScreen::on_update(dt);
}

void BaseCellsLevelScreen::on_cursor_message(const user_interface::Message& message, int32_t hit_state) {
    BaseGameLevelScreen::on_cursor_message(message, hit_state);
    if (message.kind == user_interface::kRightButtonUp && developer_cheats()) {
        complete_goals_cheat();
        check_level_complete();
    }
}

void BaseCellsLevelScreen::on_will_disappear() {
    BaseGameLevelScreen::on_will_disappear();
    set_cursor("default.cur");
}

bool BaseCellsLevelScreen::on_scenario_action(const Element& action) {
    if (!action) return true;
    const std::string& command = action->name();
    if (command == "disable_all_cells") {
        input_disabled_ = true;
        enabled_cells_.clear();
    } else if (command == "enable_all_cells") {
        input_disabled_ = false;
        enabled_cells_.clear();
    } else if (command == "enable_cell") {
        enabled_cells_.emplace_back(action->attribute_int("x", 0), action->attribute_int("y", 0));
    } else if (command == "set_paint_color") {
        rules_.set_forced_paint_colour(action->attribute_string("name", ""));
    } else if (command == "reset_bonus_timer") {
        if (bonuses_panel_) bonuses_panel_->reset_timer(action->attribute_string("name", ""));
    } else if (command == "make_cell_nervous") {
        // The page about restless cells shows one trembling where its arrow points.
        const Vector2l cell(action->attribute_int("x", -1), action->attribute_int("y", -1));
        const CellsContainer& board = rules_.board();
        if (board.contains(cell) && board.at(cell).type == cell_type::simple && board.at(cell).blocked == 0 &&
            !board.is_fixed_colour(cell) && view_at(cell_views_, cell))
            rules_.make_cell_nervous(cell);
    }
    return true;
}

bool BaseCellsLevelScreen::scenario_pointer_target(const xml_parser::XMLNode& step, std::string& way,
                                                   mathematics::Vector2f& target) const {
    const std::string bonus = step.attribute_string("bonus", "");
    if (bonus.empty()) {
        if (step.find_attribute("cell_x")) turn_arrow_off_pieces(step, way, target);
        return true;
    }
    if (!bonuses_panel_) return false;
    // The panel's own layout: the buttons of the held kinds in id order, no gap.
    float y = 0.0f;
    for (const auto& entry : bonuses_panel_->bonuses()) {
        const float height = entry.second.button->size().y;
        if (entry.second.name == bonus) {
            if (entry.second.quantity <= 0) return false;
            target.y = bonuses_panel_position().y + y + height / 2.0f;
            return true;
        }
        y = std::trunc(y + height);
    }
    return false;
}

// A page's arrow at a cell: the cells a level starts with fall anywhere, and
// one under the arrow reads as what it points at. The arrow comes from above
// or from below, whichever side hides no piece, the step's own first; where
// both would, it stays as the step has it.
void BaseCellsLevelScreen::turn_arrow_off_pieces(const xml_parser::XMLNode& step, std::string& way,
                                                 mathematics::Vector2f& target) const {
    const Vector2l pointed(step.attribute_int("cell_x", -1), step.attribute_int("cell_y", -1));
    const CellsContainer& board = rules_.board();
    if (!board.contains(pointed) || (way != "arrow_down" && way != "arrow_up")) return;
    const mathematics::Vector2f centre = cell_position(pointed.x, pointed.y);
    const auto placed = [&](const std::string& side) {
        const float down = side == "arrow_down" ? 1.0f : -1.0f;
        return mathematics::Vector2f(centre.x, centre.y - down * (kArrowCellHalfHeight - kArrowTipIntoCell + kArrowTipToCentre));
    };
    // Whether the arrow's picture (a head 52 wide and 28 long from its tip, a
    // shaft 24 wide) lies over a hexagon of another cell that holds a piece.
    const auto hides_piece = [&](const std::string& side, const mathematics::Vector2f& at) {
        const float down = side == "arrow_down" ? 1.0f : -1.0f;
        const float tip = at.y + down * kArrowTipToCentre;
        const auto on_arrow = [&](float x, float y) {
            const float along = (tip - y) * down; // from the tip back to the tail
            if (along < 0.0f || along > kArrowLength) return false;
            return along <= kArrowHeadLength ? std::abs(x - at.x) <= along * kArrowHeadHalfWidth / kArrowHeadLength
                                             : std::abs(x - at.x) <= kArrowShaftHalfWidth;
        };
        for (int32_t y = 0; y < board.height(); ++y)
            for (int32_t x = 0; x < board.width(); ++x) {
                const Vector2l cell(x, y);
                const CellRecord& r = board.at(cell);
                if (cell == pointed || (r.blocked == 0 && (r.type == cell_type::empty || r.type == cell_type::no_cell)))
                    continue;
                const mathematics::Vector2f c = cell_position(x, y);
                for (float dy = -kPieceHalfHeight; dy <= kPieceHalfHeight; dy += 2.0f)
                    for (float dx = -kPieceRadius; dx <= kPieceRadius; dx += 2.0f)
                        if (std::abs(dx) <= kPieceRadius - std::abs(dy) / std::sqrt(3.0f) && on_arrow(c.x + dx, c.y + dy))
                            return true;
            }
        return false;
    };
    const std::string other = way == "arrow_down" ? "arrow_up" : "arrow_down";
    if (!hides_piece(way, target) || hides_piece(other, placed(other))) return;
    way = other;
    target = placed(other);
}

bool BaseCellsLevelScreen::cell_enabled_by_scenario(const Vector2l& cell) const {
    return !input_disabled_ || std::find(enabled_cells_.begin(), enabled_cells_.end(), cell) != enabled_cells_.end();
}

BaseCellsLevelScreen::ViewPointer BaseCellsLevelScreen::view_at(const std::map<int32_t, ViewPointer>& views,
                                                                const Vector2l& cell) const {
    const auto found = views.find(index_of(cell));
    return found == views.end() ? nullptr : found->second;
}

void BaseCellsLevelScreen::on_cell_hover(const Vector2l& cell) {
    if (hovered_.x >= 0) on_cell_leave(hovered_);
    hovered_ = cell;
    level_screen::play_control(view_at(cell_controls_, cell), "activated", false);
    const Vector2l selected = rules_.selected();
    if (rules_.bonus_mode() == 3) {
        show_missile_targets(cell);
        return;
    }
    if (rules_.bonus_mode() == 0 && selected.x >= 0 && selected != cell && !rules_.move_under_way() &&
        rules_.board().at(cell).type == cell_type::simple && !rules_.board().is_fixed_colour(cell)) {
        preview_swap(selected, cell);
        swap_preview_first_ = selected;
        swap_preview_ = cell;
        show_group_preview(cell);
        return;
    }
    if (rules_.bonus_mode() >= 0 || selected.x < 0 || view_at(cell_views_, cell) || !view_at(cell_views_, selected)) {
        return;
    }
    CellsContainer& board = rules_.board();
    if (!board.is_free(cell) || rules_.move_under_way() || !rules_.finder().find_path(selected, cell)) return;
    const ViewPointer source = view_at(cell_views_, selected);
    const std::vector<Vector2l> path = rules_.finder().result();
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        user_interface::BaseControl::Pointer ghost = source->clone();
        if (auto animated = std::dynamic_pointer_cast<base_game::AnimatedControl>(ghost)) animated->animation_instance.reset();
        ghost->set_position(mathematics::Vector2f());
        ghost->anchor_flags = level_screen::kCentred;
        ghost->set_linear_part(0.5f, 0.0f, 0.0f, 0.5f);
        ghost->set_colour(image::Color4f(1, 1, 1, 0.5f));
        ghost->set_enabled(false);
        if (const ViewPointer host = view_at(cell_controls_, path[i])) host->add_child(ghost);
        path_ghosts_.push_back(ghost);
    }
    const CellRecord moved = board.at(selected);
    board.at(cell) = CellRecord{cell_type::simple, moved.colour, 0};
    board.at(selected).type = cell_type::empty;
    std::vector<Vector2l> keep_clear = path;
    keep_clear.push_back(selected);
    show_group_preview(cell, keep_clear);
    board.at(selected) = moved;
    board.at(cell) = CellRecord{cell_type::empty, 0, 0};
}

void BaseCellsLevelScreen::on_cell_leave(const Vector2l& cell) {
    if (hovered_.x < 0 || cell != hovered_) return;
    clear_move_preview();
    undo_swap_preview();
    put_back_paint_preview();
    level_screen::play_control(view_at(cell_controls_, cell), "deactivated", true);
    clear_group_preview();
}

void BaseCellsLevelScreen::on_cell_click(const Vector2l& cell) {
    if (!cell_enabled_by_scenario(cell)) return;
    // The rules must read the board as it is, not as a hover preview shows it.
    clear_click_previews();
    rules_.click_cell(cell);
}

void BaseCellsLevelScreen::on_bonus_selected(long id) {
    clear_move_preview();
    rules_.select_bonus(static_cast<int32_t>(id));
    // The cursor alone is easily missed: the aimed bonus's button stays pressed too.
    if (bonuses_panel_) bonuses_panel_->show_armed(rules_.bonus_mode());
}

void BaseCellsLevelScreen::show_group_preview(const Vector2l& cell, const std::vector<Vector2l>& keep_clear) {
    clear_group_preview();
    rules_.finder().find_group(cell);
    const std::vector<Vector2l> group = rules_.finder().result();
    if (static_cast<int32_t>(group.size()) < CellsLevelRules::min_chain) return;
    for (const Vector2l& member : group) {
        if (const ViewPointer control = view_at(cell_controls_, member)) {
            group_highlights_.push_back(control);
            level_screen::play_control(control, "", false);
        }
    }
    group_label_ = std::make_shared<user_interface::BaseControl>("label", context());
    group_label_->set_size(size());
    group_label_->set_enabled(false);
    add_child(group_label_);
    // The count stands beside the group, on a spot of the board's grid whose
    // plate covers none of the group's cells: on the group it hid a cell the
    // player is counting. A spot clear of every other cell by a rim is taken
    // before one that hides or crowds a cell, the nearest to the group's far
    // end from the hovered cell first.
    // A move's path and origin are empty on the board yet show the move's
    // dots and faded cell: the plate keeps off them as off the group.
    std::vector<Vector2l> kept = group;
    kept.insert(kept.end(), keep_clear.begin(), keep_clear.end());
    const mathematics::Vector2f hovered = cell_position(cell.x, cell.y);
    mathematics::Vector2f far_end = hovered;
    float farthest = -1.0f;
    for (const Vector2l& member : group) {
        const mathematics::Vector2f at = cell_position(member.x, member.y);
        const float distance = turns_square_distance(at, hovered);
        if (distance > farthest) farthest = distance, far_end = at;
    }
    const mathematics::Vector2f plate_half = turns_scene_size("group_count") * 0.5f;
    const float plate_radius = plate_half.x;
    const CellsContainer& board = rules_.board();
    mathematics::Vector2f count_at = far_end;
    float best_distance = 0.0f;
    int32_t best_hidden = -1;
    for (long y = -1; y <= level_screen::kSide; ++y) {
        for (long x = -1; x <= level_screen::kSide; ++x) {
            const Vector2l spot(x, y);
            const mathematics::Vector2f at = cell_position(x, y);
            if (std::find(kept.begin(), kept.end(), spot) != kept.end()) continue;
            if (at.x - plate_half.x < 0.0f || at.y - plate_half.y < 0.0f || at.x + plate_half.x > size().x ||
                at.y + plate_half.y > size().y)
                continue;
            bool beside = false, covers_group = false;
            for (const Vector2l& member : group) {
                const mathematics::Vector2f centre = cell_position(member.x, member.y);
                beside = beside || turns_square_distance(at, centre) <= kTurnsNeighbourDistance * kTurnsNeighbourDistance;
            }
            for (const Vector2l& member : kept)
                covers_group = covers_group ||
                               turns_plate_nears_cell(at - cell_position(member.x, member.y), plate_radius, 0.0f);
            if (!beside || covers_group) continue;
            int32_t hidden = 0;
            for (long ny = y - 2; ny <= y + 2; ++ny) {
                for (long nx = x - 2; nx <= x + 2; ++nx) {
                    const Vector2l other(nx, ny);
                    if (!board.contains(other)) continue;
                    const int32_t type = board.at(other).type;
                    if (type == cell_type::no_cell || type == cell_type::empty) continue;
                    if (turns_plate_nears_cell(at - cell_position(nx, ny), plate_radius, kTurnsPlateGap)) ++hidden;
                }
            }
            const float distance = turns_square_distance(at, far_end);
            if (best_hidden < 0 || hidden < best_hidden || (hidden == best_hidden && distance < best_distance)) {
                best_hidden = hidden, best_distance = distance, count_at = at;
            }
        }
    }
    add_preview_count_plate(*group_label_, count_at, "group_count");
    // The ring of the chain's colour: a count on a plain plate in an empty spot read as a strange piece.
    const std::string ring = "ring_" + rules_.colour_name(board.at(cell).colour);
    for (const auto& child : group_label_->children())
        if (child->name() == ring) child->set_visible(true);
    auto text = std::make_shared<user_interface::TrueTypeTextControl>(context(), "label", "Lithos Pro", 25, false);
    text->alignment_flags = level_screen::kCentred;
    text->set_colour(image::Color4f(1, 1, 1, 0.75f));
    text->set_size(mathematics::Vector2f(14.0f, 32.0f));
    text->set_position(count_at - mathematics::Vector2f(7.0f, 16.0f));
    text->set_text(std::to_wstring(group.size()));
    group_label_->add_child(text);
}

void BaseCellsLevelScreen::show_missile_targets(const Vector2l& cell) {
    clear_group_preview();
    std::vector<RingCell> rings;
    rules_.finder().cells_within(cell, rings, 3);
    const CellsContainer& board = rules_.board();
    for (const RingCell& ring : rings) {
        const Vector2l target(ring.x, ring.y);
        if (board.at(target).type == cell_type::no_cell || board.at(target).blocked != 0) continue;
        if (const ViewPointer control = view_at(cell_controls_, target)) {
            group_highlights_.push_back(control);
            level_screen::play_control(control, "", false);
        }
    }
}

void BaseCellsLevelScreen::clear_group_preview() {
    if (group_label_) user_interface::BaseControl::detach_from_parent(group_label_.get());
    group_label_.reset();
    for (const ViewPointer& control : group_highlights_) level_screen::play_control(control, "deactivated", true);
    group_highlights_.clear();
}

void BaseCellsLevelScreen::clear_move_preview() {
    for (const auto& ghost : path_ghosts_) user_interface::BaseControl::detach_from_parent(ghost.get());
    path_ghosts_.clear();
    if (group_label_) user_interface::BaseControl::detach_from_parent(group_label_.get());
    group_label_.reset();
}

void BaseCellsLevelScreen::clear_click_previews() {
    put_back_paint_preview();
    undo_swap_preview();
    clear_group_preview();
}

void BaseCellsLevelScreen::put_back_paint_preview() {
    if (paint_preview_.x < 0) return;
    create_simple_cell(paint_preview_, paint_preview_colour_);
    paint_preview_ = Vector2l(-1, 0);
}

void BaseCellsLevelScreen::clear_bonus_mode() {
    set_cursor("default.cur");
    if (bonuses_panel_) bonuses_panel_->show_armed(-1);
}

void BaseCellsLevelScreen::set_cursor(const std::string& cursor) {
    if (context() && context()->cursor_manager()) context()->cursor_manager()->set_cursor(cursor);
}

void BaseCellsLevelScreen::select_cell(const Vector2l& cell, const Vector2l& previous) {
    if (previous.x >= 0) level_screen::play_control(view_at(cell_views_, previous), "did_appear", true);
    level_screen::play_control(view_at(cell_views_, cell), "", false);
}

void BaseCellsLevelScreen::start_move(const std::vector<Vector2l>& path) {
    if (path.empty()) return;
    const Vector2l from = path.front();
    const Vector2l to = path.back();
    const ViewPointer view = view_at(cell_views_, from);
    cell_views_.erase(index_of(from));
    if (!view) return;
    cell_views_[index_of(to)] = view;
    current_move_ = std::make_shared<CellMoveController>(view, static_cast<float>(path.size()) * level_screen::kMoveTimePerCell,
                                                         [this] {
                                                             current_move_.reset();
                                                             rules_.finish_move();
                                                         });
    for (const Vector2l& step : path) current_move_->add_point(cell_position(step.x, step.y));
    level_screen::play_control(view, "did_appear", true);
}

void BaseCellsLevelScreen::deactivate_cell_controls() {
    for (const auto& entry : cell_controls_) {
        if (entry.second->is_enabled()) level_screen::play_control(entry.second, "deactivated", true);
    }
}

void BaseCellsLevelScreen::bonuses_on_move() {
    if (bonuses_panel_) bonuses_panel_->on_move();
}

void BaseCellsLevelScreen::play_sound(const std::string& sound, SoundVolume volume) {
    base_game::play_sound(volume == SoundVolume::full ? 1.0f : base_game::sfx_volume(), sound);
}

void BaseCellsLevelScreen::fire_event(const std::string& event) { BaseScreenWithScenario::fire_event(event); }

} // namespace cells_game
} // namespace kx
