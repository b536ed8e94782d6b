/*
 * Runs a level in which objects are dragged back into a picture. build() reads the level into
 * board_, lays out plane, bar and picture, and create_items() wraps the draggable layers in
 * holders that bear the names of the board's items. A drag reports to the board, whose verdict in
 * on_item_dropped() either marks the item found or sends its holder back. A hint moves a holder to
 * its target and then takes the same drop path, so points, count and end of level are handled in
 * one place. on_update() drives the hint's move and its countdown.
 */
#include "cells_game/minigames/BaseDifferencesLevelScreen.h"

#include "cells_game/player/GameRun.h"
#include "cells_game/screen_kit/NumericTextControl.h"
#include "cells_game/screen_kit/layered_buttons.h"
#include "cells_game/screen_kit/number_label.h"
#include "cells_game/screen_kit/page_places.h"
#include "cells_game/minigames/MinigameResultDialog.h"
#include "cells_game/minigames/minigame_support.h"

#include "kx/base_game/AnimatedControl.h"
#include "kx/base_game/Animation.h"
#include "kx/base_game/AnimationInstance.h"
#include "kx/base_game/DraggingControl.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/MaskedControl.h"
#include "kx/base_game/MoveControlModifier.h"
#include "kx/base_game/UISceneDescription.h"
#include "kx/user_interface/Message.h"
#include "kx/xml_parser/XMLFile.h"
#include "kx/xml_parser/XMLNode.h"

#include <algorithm>

namespace kx {
namespace cells_game {

using mathematics::Vector2f;

namespace {

const char* const kFile = "differences.xml";
const image::Color4f kTextColour(26.0f / 255.0f, 48.0f / 255.0f, 64.0f / 255.0f, 1.0f);

// The control owns the instance from here on, and restart_hint_animation() later rewinds it. A
// null control is let through, so create_items() can pass the result of a failed find() unchecked.
void attach_hint_animation(const std::shared_ptr<base_game::MaskedControl>& control) {
    if (!control) return;
    auto instance = std::make_shared<base_game::AnimationInstance>(base_game::get_animation("differences_hint"));
    instance->bind("control", control);
    instance->apply_flags = base_game::kApplyDiscreteColours;
    control->animation_instance = instance;
}

void restart_hint_animation(const std::shared_ptr<base_game::MaskedControl>& control) {
    base_game::AnimationInstance* instance = control ? control->animation_instance.get() : nullptr;
    if (!instance) return;
    instance->time = 0.0f;
    instance->reverse = false;
    instance->end_time = -1.0f;
    instance->playing = true;
}

Vector2f to_vector(const mathematics::Vector2<float>& point) { return Vector2f(point.x, point.y); }

} // namespace

KX_DEFINE_TYPE_ID(BaseDifferencesLevelScreen);

BaseDifferencesLevelScreen::BaseDifferencesLevelScreen(const std::string& kind, GameRun* game_screen,
                                                       uint32_t level)
    : PictureGameScreen(kind, game_screen), level_(level) {
    open([this] { build(); });
}

int32_t BaseDifferencesLevelScreen::type_id() const { return s_type_id; }

// Sets up the screen even when the level cannot be read: error_ collects the first failure, and
// the buttons, labels and scenario are made either way. With no root, level keeps its default
// values and the code below works with those.
void BaseDifferencesLevelScreen::build() {
    const std::shared_ptr<xml_parser::XMLFile> file = xml_parser::common_xml_file(kFile);
    const auto root = file ? file->root() : nullptr;
    DifferencesBoard::Level level;
    // read_level() hands back an error text, and an empty one means success; the error_.empty()
    // tests below rest on that.
    error_ = root ? board_.read_level(*root, level_, &level) : "the file is missing or unreadable";

    auto plane = std::make_shared<base_game::AnimatedControl>(context(), "background plane");
    plane_ = plane;
    back_ = std::make_shared<base_game::LayeredControls>(context(), this,
                                                         base_game::get_ui_scene_description("common_minigames_back"));
    disable_all_layers(*back_);
    plane_->set_position(Vector2f(63.0f, 3.0f));
    plane_->set_size(Vector2f(900.0f, 700.0f));
    setup_button(*back_, "skip", [this] { on_skip_clicked(); });
    host_in_back_layer(*back_, plane_);
    panel_ = std::make_shared<base_game::LayeredControls>(context(), this,
                                                          base_game::get_ui_scene_description("differences_back"));
    disable_all_layers(*panel_);
    setup_button(*panel_, "hint", [this] { on_hint_clicked(); });
    if (const auto direction = panel_->find("direction " + level.direction)) direction->set_visible(true);
    if (const auto count = panel_->find("items_count")) {
        items_count_text_ = attach_number_label(*count, 32, true, kAnchorLeft | kAnchorVerticalCentre, kTextColour, 0);
        count->set_visible(true);
    }
    if (const auto time = panel_->find("time")) {
        time_text_ = attach_number_label(*time, 16, false, kAnchorHorizontalCentre | kAnchorVerticalCentre,
                                         kTextColour, 0);
        // The cast drops the fraction, so a hint time of 10.9 first shows as 10.
        show_countdown_seconds(*panel_, *time_text_, static_cast<int32_t>(level.hint_time));
    }
    if (error_.empty()) {
        const auto description = base_game::get_ui_scene_description(level.resource);
        if (!description) error_ = "no picture scene \"" + level.resource + "\"";
        if (description) {
            resource_ = std::make_shared<base_game::LayeredControls>(context(), plane_.get(), description);
            fit_control_to_layers(*resource_, *plane_);
            create_items(to_vector(level.offset));
        }
    }
    if (!error_.empty()) {
        // Only "skip" is live: score 0, no items.
        report_unplayable_level(kFile, level_, error_);
        // A scene can be missing after read_level() has already filled the board. The fresh board
        // drops that data before the count is shown below and before a skip pays out its score.
        board_ = DifferencesBoard();
    }
    countdown_ = HintCountdown(level.hint_time);
    show_items_count();
    set_hint_available(false);
    // The tutorial comes last because on_dialog_shown() uses plane_ and panel_ without a null
    // check, and it looks through the holders that create_items() has made.
    create_scenario_layer();
    start_scenario("differences_tutorial", false);
}

// A page hides none of what it talks about: the objects, their outlines,
// the bar with the hint button, nor the pictures searched. It keeps its own
// place when that is clear.
void BaseDifferencesLevelScreen::on_dialog_shown(const xml_parser::XMLNode&,
                                                 const std::shared_ptr<ScenarioDialogControl>& dialog) {
    std::vector<PageShunned> named;
    // Layers and holders are placed relative to the plane, while the page is placed on the screen,
    // so the plane's position is added. With the plane at (63, 3), a layer at (100, 200) counts as
    // (163, 203).
    const Vector2f plane = control_position(*plane_);
    if (resource_)
        for (const char* picture : {"whole", "copy"})
            if (const auto layer = resource_->find(picture)) named.push_back({plane + control_position(*layer), layer->size()});
    for (const auto& entry : holders_) {
        named.push_back({plane + control_position(*entry.second), entry.second->size()});
        // The holder's present place and the item's target are both kept clear, for the player
        // needs to see where the object lies and where it belongs.
        if (const DifferencesItem* item = board_.item(entry.second->name()))
            named.push_back({plane + to_vector(item->target), entry.second->size()});
    }
    // Stands in for the tray's upper edge when the panel has no "panel" layer.
    float tray_top = 606.0f;
    if (const auto tray = panel_->find("panel")) {
        named.push_back({control_position(*tray), tray->size()});
        tray_top = control_position(*tray).y;
    }
    const auto frame = dialog->panel_layers() ? dialog->panel_layers()->find("frame") : nullptr;
    if (!frame) return;
    // Every place above the tray, a step of 40 px apart: the pictures fill the
    // screen, so the page needs whichever corner of them the outlines leave free.
    const Vector2f size = frame->size();
    // Candidate corners for the page. For a page of 300 x 200 and a tray at 606, top runs from 10
    // to 370 and left from 12 to 692, which gives 10 x 18 = 180 places. A page too tall for the
    // space above the tray leaves the list empty.
    std::vector<Vector2f> places;
    for (float top = 10.0f; top + size.y <= tray_top - 4.0f; top += 40.0f)
        for (float left = 12.0f; left + size.x <= 1012.0f; left += 40.0f) places.emplace_back(left, top);
    place_page_clear_of(*dialog, named, places);
}

// The player looks back at the two pictures made alike: the result stands
// above or below them, over the emptied tray.
void BaseDifferencesLevelScreen::place_result(MinigameResultDialog& dialog) {
    if (!resource_) return;
    const Vector2f plane = control_position(*plane_);
    float top = 0.0f, bottom = 0.0f;
    // Keeps the starting zeros out of min and max until a first picture is seen. With the plane at
    // y 3, pictures at y 40 and 45, both 300 high, give the rows 43 to 348. If neither picture
    // exists, the dialog is left where it is.
    bool any = false;
    for (const char* picture : {"whole", "copy"}) {
        const auto layer = resource_->find(picture);
        if (!layer) continue;
        const float y = plane.y + control_position(*layer).y;
        top = any ? std::min(top, y) : y;
        bottom = any ? std::max(bottom, y + layer->size().y) : y + layer->size().y;
        any = true;
    }
    if (any) dialog.keep_clear_of_rows(top, bottom);
}

// Gives the picture's layers to the board, then puts every accepted item in a dragging holder at
// the same place and depth. The item's name without its first character is the name of its target:
// "xcup" belongs to "cup".
void BaseDifferencesLevelScreen::create_items(const Vector2f& offset) {
    std::vector<DifferencesLayer> layers;
    for (const auto& layer : resource_->controls()) {
        const Vector2f at = control_position(*layer);
        layers.push_back({layer->name(), at.x, at.y});
    }
    const std::vector<std::string> items = board_.add_items(layers, {offset.x, offset.y});
    for (const auto& item : resource_->controls()) {
        // substr(1) is reached just for names the board returned, as || stops at the first true
        // side. A second item for a target that already has a holder is treated like scenery.
        if (std::find(items.begin(), items.end(), item->name()) == items.end() || holders_.count(item->name().substr(1))) {
            // Scenery, targets and items without a target take no clicks.
            item->set_enabled(false);
            continue;
        }
        // The holder takes the item's full name, because the board and anchors_ are asked by
        // holder.name() later on.
        auto holder = std::make_shared<base_game::DraggingControl>(context(), item->name());
        holder->set_position(control_position(*item));
        holder->set_size(item->size());
        // The sibling has to be read before the item is detached, since afterwards the item has no
        // place among the plane's children. It is kept so that put_back_in_order() can restore the
        // depth after a drag.
        anchors_[item->name()] = plane_->previous_sibling_of(item.get());
        user_interface::BaseControl::detach_from_parent(item.get());
        // The holder now carries the position; left as it was, the item would be shifted twice.
        item->set_position(Vector2f(0.0f, 0.0f));
        holder->add_child(item);
        plane_->add_child(holder);
        plane_->move_child_after(holder.get(), anchors_[item->name()].get());
        holder->hit_margin = 5;
        item->hit_margin = 5;
        holder->hit_mode = user_interface::kChildHit;
        // The callbacks belong to the holder, so capturing its shared_ptr would make it own itself
        // and it would not be freed. The raw pointer stays valid while the holder runs its own
        // callbacks.
        base_game::DraggingControl* raw = holder.get();
        holder->drag_start_callback = [this, raw] { on_item_drag_started(*raw); };
        holder->drag_end_callback = [this, raw] { on_item_dropped(*raw); };
        const std::string target = item->name().substr(1);
        const auto target_control = resource_->find(target);
        hint_pairs_.push_back({item, target_control});
        attach_hint_animation(item);
        attach_hint_animation(target_control);
        // Keyed by the target's name, unlike anchors_, which is keyed by the item's.
        holders_[target] = holder;
    }
}

BaseDifferencesLevelScreen::Holder BaseDifferencesLevelScreen::holder(const std::string& target) const {
    const auto found = holders_.find(target);
    return found == holders_.end() ? nullptr : found->second;
}

// Brings the board up to date with where the holder stands before the drag begins. The raise to
// the front lasts until put_back_in_order() undoes it on the drop.
void BaseDifferencesLevelScreen::on_item_drag_started(base_game::DraggingControl& holder) {
    board_.move(holder.name(), {control_position(holder).x, control_position(holder).y});
    board_.start_drag(holder.name());
    holder.bring_to_front();
    play_effect_sound("sfx/sfx_puzzle_item.wav");
}

// Serves the player's drop and the end of a hint's move alike. An item already placed is turned
// away at the start, so it cannot be paid or counted twice.
void BaseDifferencesLevelScreen::on_item_dropped(base_game::DraggingControl& holder) {
    const DifferencesItem* item = board_.item(holder.name());
    if (!item || item->placed) return;
    board_.move(holder.name(), {control_position(holder).x, control_position(holder).y});
    if (board_.drop(holder.name())) {
        // Goes before the money effect: mark_found() snaps the holder onto its target, and the
        // coins then start from that final centre.
        mark_found(holder.name().substr(1));
        spawn_money_effect(*this, effect_moves_, board_.item_points(), "gold", centre_in(holder, this));
        play_effect_sound("sfx/sfx_item_select.wav");
    } else {
        // A refused drop puts the holder where the board says the item is after drop().
        holder.set_position(to_vector(item->position));
    }
    put_back_in_order(holder);
}

void BaseDifferencesLevelScreen::put_back_in_order(base_game::DraggingControl& holder) {
    const auto anchor = anchors_.find(holder.name());
    if (anchor != anchors_.end()) plane_->move_child_after(&holder, anchor->second.get());
}

// Settles an item the board has accepted: fixes it in place, hides its outline, refreshes the
// count and ends the level when nothing remains. An unknown target is ignored.
void BaseDifferencesLevelScreen::mark_found(const std::string& target) {
    const Holder held = holder(target);
    if (!held) return;
    // An accepted drop may be slightly off, so the holder is moved to the exact target.
    if (const DifferencesItem* item = board_.item(held->name())) held->set_position(to_vector(item->target));
    held->set_enabled(false);
    // The outline asked for the object; once it is back, the object is all there is to see.
    if (const auto outline = resource_ ? resource_->find(target) : nullptr) outline->set_visible(false);
    show_items_count();
    if (board_.remaining() == 0) {
        set_hint_available(false);
        finish_game(board_.score(), true, 0, minigame_result_name(name(), level_), 1.0f);
    }
    // The pair goes away with its item. Once the list is empty, on_hint_clicked() returns at its
    // first test.
    const auto pair = std::find_if(hint_pairs_.begin(), hint_pairs_.end(),
                                   [&](const auto& entry) { return entry.first && entry.first->name() == held->name(); });
    if (pair != hint_pairs_.end()) hint_pairs_.erase(pair);
}

void BaseDifferencesLevelScreen::on_hint_clicked() {
    if (!hint_available_ || hint_pairs_.empty()) return;
    ThreadRandomSource random;
    const std::string chosen = board_.choose_hint(random);
    const auto pair = std::find_if(hint_pairs_.begin(), hint_pairs_.end(),
                                   [&](const auto& entry) { return entry.first && entry.first->name() == chosen; });
    // The empty name is tested first, because substr(1) on an empty string throws
    // std::out_of_range.
    const Holder held = chosen.empty() ? nullptr : holder(chosen.substr(1));
    // Leaving here costs the player nothing: the hint stays available and the countdown is
    // untouched.
    if (pair == hint_pairs_.end() || !held) return;
    restart_hint_animation(pair->first);
    restart_hint_animation(pair->second);
    // Disabled for the length of the move, so the player cannot grab the object on its way.
    held->set_enabled(false);
    held->bring_to_front();
    base_game::DraggingControl* raw = held.get();
    // The move holds a raw pointer, which is good as long as holders_ keeps the holder; entries
    // are not removed from that map here.
    hint_move_ = std::make_shared<base_game::MoveControlModifier>(
        raw, [this, raw] { on_hint_move_ended(*raw); }, to_vector(board_.item(chosen)->target), 2.0f);
    // The clock is marked as used now and restarted in on_hint_move_ended(), so the wait for the
    // next hint runs from the arrival and not from the click.
    countdown_.use();
    set_hint_available(false);
}

void BaseDifferencesLevelScreen::on_hint_move_ended(base_game::DraggingControl& holder) {
    countdown_.restart();
    if (time_text_) show_countdown_seconds(*panel_, *time_text_, static_cast<int32_t>(countdown_.left()));
    on_item_dropped(holder);
    // on_item_dropped() returns before restoring the depth if the item is already placed. This
    // call covers that case, and after a normal drop it just repeats the same move.
    put_back_in_order(holder);
}

void BaseDifferencesLevelScreen::set_hint_available(bool available) {
    hint_available_ = available;
    show_hint_button(*panel_, available);
}

void BaseDifferencesLevelScreen::show_items_count() {
    if (items_count_text_) items_count_text_->set_value(board_.remaining(), -1.0f);
}

// Passes on the score gathered so far with the level marked as not completed. The hint is switched
// off just when finish_game() accepts the ending.
void BaseDifferencesLevelScreen::on_skip_clicked() {
    if (finish_game(board_.score(), false, 0, std::string(), 0.0f)) set_hint_available(false);
}

void BaseDifferencesLevelScreen::on_update(float dt) {
    BaseGameLevelScreen::on_update(dt);
    update_running_movers(effect_moves_, dt);
    if (hint_move_) {
        // Held here: its end callback runs inside its own update.
        const auto move = hint_move_;
        move->update(dt);
        // The callback may have left a different move in hint_move_; the comparison makes sure
        // that one is not thrown away.
        if (!move->active() && hint_move_ == move) hint_move_.reset();
    }
    // The label is rewritten when the whole second changes, not on every frame, and a negative
    // rest is shown as 0.
    const HintCountdown::Tick tick = countdown_.advance(dt);
    if (tick.seconds_changed && time_text_) show_countdown_seconds(*panel_, *time_text_, std::max(0, tick.seconds));
    // Once the level is over the hint stays off.
    if (tick.became_available && !board_.score().finished() && board_.remaining() > 0) set_hint_available(true);
}

} // namespace cells_game
} // namespace kx
