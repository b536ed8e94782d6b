#include "cells_game/minigames/BasePuzzleLevelScreen.h"

#include "cells_game/player/GameRun.h"
#include "cells_game/screen_kit/ScenarioDialogControl.h"
#include "cells_game/screen_kit/layered_buttons.h"
#include "cells_game/minigames/MinigameResultDialog.h"
#include "cells_game/minigames/minigame_support.h"

#include "kx/base_game/AnimatedControl.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/MaskedControl.h"
#include "kx/base_game/UISceneDescription.h"
#include "kx/user_interface/Message.h"
#include "kx/xml_parser/XMLFile.h"
#include "kx/xml_parser/XMLNode.h"

#include <algorithm>

namespace kx {
namespace cells_game {

using mathematics::Vector2f;

namespace {

const char* const kPuzzleFile = "puzzles.xml";
// Board showing between two scattered groups.
const float kPuzzleScatterGap = 12.0f;
// Each piece's art is cut with its outline; the finished picture shows this layer instead.
const char* const kPuzzleWholeLayer = "whole";

} // namespace

PhotoPiecesLayer::PhotoPiecesLayer(user_interface::UserInterfaceContext* context, const std::string& name)
    : DraggingControl(context, name) {}

void PhotoPiecesLayer::add_piece(const std::shared_ptr<PhotoPiece>& piece) {
    pieces.push_back(piece);
    if (!piece->control) return;
    add_child(piece->control);
    const Vector2f at = control_position(*piece->control);
    const Vector2f size = piece->control->size();
    min_x = std::min(min_x, at.x);
    min_y = std::min(min_y, at.y);
    max_x = std::max(max_x, at.x + size.x);
    max_y = std::max(max_y, at.y + size.y);
}

KX_DEFINE_TYPE_ID(BasePuzzleLevelScreen);

BasePuzzleLevelScreen::BasePuzzleLevelScreen(const std::string& kind, GameRun* game_screen, uint32_t level)
    : PictureGameScreen(kind, game_screen), level_(level) {
    open([this] { build(); });
}

int32_t BasePuzzleLevelScreen::type_id() const { return s_type_id; }

void BasePuzzleLevelScreen::build() {
    const MinigameBackdrop backdrop = build_minigame_backdrop(*this, "puzzle_minigame_back", [this] { on_skip(); });
    back_ = backdrop.back;
    plane_ = backdrop.plane;
    const std::shared_ptr<xml_parser::XMLFile> file = xml_parser::common_xml_file(kPuzzleFile);
    const auto root = file ? file->root() : nullptr;
    std::vector<std::string> pictures;
    error_ = root ? board_.read_level(*root, level_, &pictures) : "the file is missing or unreadable";
    for (size_t i = 0; error_.empty() && i < pictures.size(); ++i) error_ = add_picture(pictures[i]);
    if (error_.empty()) {
        scatter_groups();
    } else {
        // Only "skip" is live: score 0, no pieces.
        report_unplayable_level(kPuzzleFile, level_, error_);
        for (const auto& entry : groups_) plane_->remove_child(entry.second.get());
        for (const auto& picture : pictures_) picture->detach_all();
        groups_.clear();
        wholes_.clear();
        pictures_.clear();
        board_ = PuzzleBoard();
    }
    create_scenario_layer();
    start_scenario("puzzles_tutorial", false);
}

// The pieces a page talks about stay in view: the page takes a side of the
// board and every group keeps its place relative to the others in what the
// page leaves open.
void BasePuzzleLevelScreen::on_dialog_shown(const xml_parser::XMLNode&, const std::shared_ptr<ScenarioDialogControl>& dialog) {
    const auto frame = dialog->panel_layers() ? dialog->panel_layers()->find("frame") : nullptr;
    if (!frame || !frame->parent() || !plane_) return;
    // The page and the groups in the plane's space (neither is scaled).
    const Vector2f top_left = control_position(*frame->parent()) + control_position(*frame) - control_position(*plane_);
    const Vector2f bottom_right = top_left + frame->size();
    const float gap = 6.0f;
    const PuzzleArea board = open_area();
    if (bottom_right.x <= board.left || board.right <= top_left.x || bottom_right.y <= board.top ||
        board.bottom <= top_left.y)
        return;
    const PuzzleArea sides[] = {{board.left, board.top, top_left.x - gap, board.bottom},
                                {bottom_right.x + gap, board.top, board.right, board.bottom},
                                {board.left, board.top, board.right, top_left.y - gap},
                                {board.left, bottom_right.y + gap, board.right, board.bottom}};
    const PuzzleArea* open = &sides[0];
    for (const PuzzleArea& side : sides)
        if ((side.right - side.left) * (side.bottom - side.top) > (open->right - open->left) * (open->bottom - open->top))
            open = &side;
    // Each group's box moves from its share of the board's travel to the same share of the open side's.
    const auto squeeze = [](float low, float size, float from_low, float from_high, float to_low, float to_high) {
        const float travel = from_high - from_low - size, room = std::max(0.0f, to_high - to_low - size);
        return to_low + (travel > 0.0f ? (low - from_low) / travel * room : 0.0f);
    };
    for (const auto& entry : groups_) {
        PhotoPiecesLayer& group = *entry.second;
        const Vector2f at = control_position(group);
        const float w = group.max_x - group.min_x, h = group.max_y - group.min_y;
        const float x = squeeze(at.x + group.min_x, w, board.left, board.right, open->left, open->right);
        const float y = squeeze(at.y + group.min_y, h, board.top, board.bottom, open->top, open->bottom);
        group.set_position(Vector2f(x - group.min_x, y - group.min_y));
        if (group.model) {
            group.model->x = x - group.min_x;
            group.model->y = y - group.min_y;
        }
    }
    // Squeezed closer, groups may lie on each other again.
    lay_groups_apart(*open);
}

bool BasePuzzleLevelScreen::result_fits_in_board(const std::vector<Vector2f>& pictures, float plate_height) {
    const PuzzleArea board = open_area();
    float width = 0.0f, height = 0.0f;
    for (const Vector2f& size : pictures) {
        width += (width > 0.0f ? kResultGap : 0.0f) + size.x;
        height = std::max(height, size.y);
    }
    return width <= board.right - board.left && height + kResultGap + plate_height <= board.bottom - board.top;
}

void BasePuzzleLevelScreen::place_result(MinigameResultDialog& dialog) {
    // Pieces of a game given up lie all over: nothing whole to keep in view.
    if (!board_.solved()) return;
    std::vector<PhotoPiecesLayer*> finished;
    for (const auto& entry : groups_)
        if (entry.second->is_visible() && !entry.second->pieces.empty()) finished.push_back(entry.second.get());
    if (finished.empty()) return;
    const auto span = [&](float& top, float& bottom) {
        for (size_t i = 0; i < finished.size(); ++i) {
            const PhotoPiecesLayer& group = *finished[i];
            const float origin = centre_in(group, this).y - group.size().y / 2.0f;
            top = i ? std::min(top, origin + group.min_y) : origin + group.min_y;
            bottom = i ? std::max(bottom, origin + group.max_y) : origin + group.max_y;
        }
    };
    const auto move_by = [](PhotoPiecesLayer& group, const Vector2f& step) {
        const Vector2f at = control_position(group) + step;
        group.set_position(at);
        if (group.model) {
            group.model->x = at.x;
            group.model->y = at.y;
        }
    };
    float top = 0.0f, bottom = 0.0f;
    span(top, bottom);
    // Picture and plate both inside the board, one over the other: a plate
    // across the board's rim reads as neither on it nor beside it.
    const PuzzleArea board = open_area();
    const auto fits_in_board = [&] { return bottom - top + kResultGap + dialog.plate_height() <= board.bottom - board.top; };
    std::vector<Vector2f> sizes;
    for (const PhotoPiecesLayer* group : finished) sizes.emplace_back(group->max_x - group->min_x, group->max_y - group->min_y);
    if (!fits_in_board() && finished.size() > 1 && result_fits_in_board(sizes, dialog.plate_height())) {
        // Pictures finished one over the other leave the plate no room: they
        // stand side by side, in their order from left to right, centred.
        std::sort(finished.begin(), finished.end(), [this](const PhotoPiecesLayer* a, const PhotoPiecesLayer* b) {
            return centre_in(*a, this).x < centre_in(*b, this).x;
        });
        float width = 0.0f;
        for (const Vector2f& size : sizes) width += size.x;
        width += kResultGap * static_cast<float>(sizes.size() - 1);
        float left = (board.left + board.right - width) / 2.0f;
        for (PhotoPiecesLayer* group : finished) {
            const Vector2f corner = centre_in(*group, this) - group->size() * 0.5f + Vector2f(group->min_x, group->min_y);
            move_by(*group, Vector2f(left, top) - corner);
            left += group->max_x - group->min_x + kResultGap;
        }
        span(top, bottom);
    }
    const float plate_height = dialog.plate_height();
    float rise = 0.0f;
    if (fits_in_board()) {
        rise = std::max(0.0f, bottom + kResultGap + plate_height - board.bottom);
    } else {
        // The finished picture rises as far as it must for the plate to fit
        // under it on the screen, so the whole picture stays in view.
        const float lowest_bottom = GameRun::design_size().y - 2.0f * kResultGap - plate_height;
        rise = std::min(std::max(0.0f, bottom - lowest_bottom), std::max(0.0f, top - kResultGap));
    }
    if (rise > 0.0f)
        for (PhotoPiecesLayer* group : finished) move_by(*group, Vector2f(0.0f, -rise));
    dialog.keep_clear_of_rows(top - rise, bottom - rise);
    for (const auto& whole : wholes_)
        if (whole.second->is_visible()) dialog.show_undimmed(*whole.second, centre_in(*whole.second, this));
}

void BasePuzzleLevelScreen::lay_groups_apart(const PuzzleArea& area) {
    board_.lay_apart(area.left, area.top, area.right, area.bottom, kPuzzleScatterGap);
    for (const auto& entry : groups_) {
        if (entry.second->model) entry.second->set_position(Vector2f(entry.second->model->x, entry.second->model->y));
    }
}

std::string BasePuzzleLevelScreen::add_picture(const std::string& scene) {
    const auto description = base_game::get_ui_scene_description(scene);
    if (!description) return "no picture scene \"" + scene + "\"";
    auto picture = std::make_shared<base_game::LayeredControls>(context(), plane_.get(), description);
    pictures_.push_back(picture);
    const float w = static_cast<float>(picture->scene_width());
    const float h = static_cast<float>(picture->scene_height());
    std::vector<PuzzleLayer> layers;
    std::vector<std::shared_ptr<base_game::MaskedControl>> piece_controls;
    for (const auto& layer : picture->controls()) {
        const Vector2f at = control_position(*layer);
        layers.push_back({layer->name(), at.x, at.y, layer->size().x, layer->size().y});
        if (!layer->name().empty() && layer->name()[0] == '-') piece_controls.push_back(layer);
    }
    for (const auto& layer : picture->controls()) {
        if (layer->name() != kPuzzleWholeLayer) continue;
        user_interface::BaseControl::detach_from_parent(layer.get());
        layer->set_position(control_position(*layer) - Vector2f(w / 2.0f, h / 2.0f));
        layer->set_visible(false);
        layer->hit_transparent = true;
        wholes_[scene] = layer;
    }
    const auto models = board_.add_picture(scene, w, h, layers);
    for (size_t i = 0; i < models.size() && i < piece_controls.size(); ++i) {
        const auto& control = piece_controls[i];
        const auto& model = models[i];
        auto piece = std::make_shared<PhotoPiece>();
        piece->control = control;
        piece->key = model->pieces.front()->key;
        piece->neighbour_keys = model->pieces.front()->neighbour_keys;
        control->set_position(control_position(*control) - Vector2f(w / 2.0f, h / 2.0f));
        user_interface::BaseControl::detach_from_parent(control.get());
        auto group = std::make_shared<PhotoPiecesLayer>(context(), control->name());
        group->hit_mode = user_interface::kChildHit;
        group->anchor_flags = kAnchorHorizontalCentre | kAnchorVerticalCentre;
        group->set_size(Vector2f(w, h));
        group->set_position(Vector2f(w / 2.0f, h / 2.0f));
        group->model = model;
        plane_->add_child(group);
        group->add_piece(piece);
        PhotoPiecesLayer* raw = group.get();
        group->drag_start_callback = [this, raw] { on_group_drag_started(*raw); };
        group->drag_end_callback = [this, raw] { on_piece_dropped(*raw); };
        group->dragged_callback = [this, raw] { on_group_dragged(*raw); };
        groups_[model.get()] = group;
    }
    return {};
}

// The scatter spreads the groups over the whole plane, the title and Skip
// included, and heaps some on others: each group then moves onto the board,
// where no control lies, and off the groups before it, so every piece shows.
void BasePuzzleLevelScreen::scatter_groups() {
    ThreadRandomSource random;
    board_.scatter(plane_->size().x, plane_->size().y, random);
    lay_groups_apart(open_area());
}

// Inside the board drawn on the backdrop, clear of its rim.
BasePuzzleLevelScreen::PuzzleArea BasePuzzleLevelScreen::open_area() {
    return {30.0f, 86.0f, 994.0f, 674.0f};
}

std::vector<std::shared_ptr<PhotoPiecesLayer>> BasePuzzleLevelScreen::groups(const std::string& picture) const {
    std::vector<std::shared_ptr<PhotoPiecesLayer>> list;
    const auto found = board_.pictures().find(picture);
    if (found == board_.pictures().end()) return list;
    for (const auto& model : found->second) {
        const auto group = groups_.find(model.get());
        if (group != groups_.end()) list.push_back(group->second);
    }
    return list;
}

Vector2f BasePuzzleLevelScreen::group_centre(const PhotoPiecesLayer& group) {
    return control_position(group) + Vector2f((group.min_x + group.max_x) / 2.0f, (group.min_y + group.max_y) / 2.0f);
}

bool BasePuzzleLevelScreen::group_fits(const PhotoPiecesLayer& a, const PhotoPiecesLayer& b) {
    return a.model && b.model && PuzzleBoard::group_fits(*a.model, *b.model);
}

void BasePuzzleLevelScreen::on_group_drag_started(PhotoPiecesLayer& group) {
    const user_interface::BaseControl* parent = group.parent();
    if (!parent || parent->children().back().get() == &group) return;
    play_effect_sound("sfx/sfx_puzzle_item.wav");
    group.bring_to_front();
}

void BasePuzzleLevelScreen::on_group_dragged(PhotoPiecesLayer& group) { keep_on_plane(group); }

// The whole group stays on the playfield, not only its centre: a group half
// past the plane's edge hangs off the screen, and so would the finished picture.
void BasePuzzleLevelScreen::keep_on_plane(PhotoPiecesLayer& group) {
    // The plane is not scaled, so its own space serves for the screen's.
    const Vector2f at = control_position(group);
    const Vector2f move = PuzzleBoard::keep_inside(at + Vector2f(group.min_x, group.min_y),
                                                   at + Vector2f(group.max_x, group.max_y), 0.0f, 0.0f,
                                                   plane_->size().x, plane_->size().y);
    if (move.x != 0.0f || move.y != 0.0f) group.set_position(at + move);
}

void BasePuzzleLevelScreen::on_piece_dropped(PhotoPiecesLayer& group) {
    if (!group.model || !groups_.count(group.model.get())) return;
    const Vector2f at = control_position(group);
    group.model->x = at.x;
    group.model->y = at.y;
    const std::vector<PuzzleJoin> joins = board_.drop(group.model);
    // The plane's top-left corner in the screen's space.
    const Vector2f plane_origin = centre_in(*plane_, this) - plane_->size() * 0.5f;
    for (const PuzzleJoin& join : joins) {
        const auto found = groups_.find(join.joined.get());
        if (found == groups_.end()) continue;
        const std::shared_ptr<PhotoPiecesLayer> other = found->second;
        spawn_money_effect(*this, effect_moves_, board_.item_points(), "gold",
                           plane_origin + Vector2f(join.effect.x, join.effect.y));
        play_effect_sound("sfx/sfx_item_select.wav");
        for (const auto& piece : other->pieces) {
            if (piece->control) user_interface::BaseControl::detach_from_parent(piece->control.get());
            group.add_piece(piece);
        }
        other->pieces.clear();
        plane_->remove_child(other.get());
        groups_.erase(found);
    }
    if (joins.empty()) return;
    show_whole_pictures();
    // The joined pieces lie within 20 px of their places, which may be past the edge.
    keep_on_plane(group);
    group.model->x = control_position(group).x;
    group.model->y = control_position(group).y;
    play_effect_sound("sfx/sfx_puzzle_item.wav");
    if (board_.solved()) finish_game(board_.score(), true, 0, minigame_result_name(name(), level_), 0.2f);
}

void BasePuzzleLevelScreen::show_whole_pictures() {
    for (const auto& picture : board_.pictures()) {
        const auto whole = wholes_.find(picture.first);
        if (whole == wholes_.end() || whole->second->is_visible() || picture.second.size() != 1) continue;
        const auto group = groups_.find(picture.second.front().get());
        if (group == groups_.end()) continue;
        whole->second->set_visible(true);
        group->second->add_child(whole->second);
    }
}

void BasePuzzleLevelScreen::on_skip() { finish_game(board_.score(), false, 0, std::string(), 0.0f); }

void BasePuzzleLevelScreen::on_update(float dt) {
    BaseGameLevelScreen::on_update(dt);
    update_running_movers(effect_moves_, dt);
}

} // namespace cells_game
} // namespace kx
