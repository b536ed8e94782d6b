// The wear list of the shop: a button and a page per group, an item per
// wear with its name, price and state, the silver counter and the dialogs a
// click opens.
#include "cells_game/menus/ShopScreen.h"

#include "cells_game/city_dialogs/ShopTooltipHint.h"
#include "cells_game/menus/WearBuyConfirmation.h"
#include "cells_game/menus/shop_screen_support.h"
#include "cells_game/player/GameRun.h"
#include "cells_game/player/Hero.h"
#include "cells_game/player/WearItem.h"
#include "cells_game/screen_kit/YesNoCancelDialog.h"
#include "cells_game/screen_kit/layered_buttons.h"
#include "cells_game/screen_kit/menu_support.h"
#include "cells_game/screen_kit/shown_colour.h"
#include "kx/base_game/AnimatedControl.h"
#include "kx/base_game/Animation.h"
#include "kx/base_game/AnimationInstance.h"
#include "kx/base_game/BaseScreensManager.h"
#include "kx/base_game/Dictionary.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/MaskedControl.h"
#include "kx/user_interface/TrueTypeTextControl.h"

namespace kx {
namespace cells_game {

// The wardrobe's layers are kept because later steps look up buttons, marks and the hero's stand
// in them by name. The frame needs no lookups, so its builder is dropped on return while its
// controls stay in the panel.
void ShopScreen::build_wardrobe_scenes() {
    const bool male = owner_->hero()->is_male;
    wardrobe_layers_ = std::make_shared<base_game::LayeredControls>(context(), shop_panel_.get(),
                                                                    shop_screen::scene(male ? "male_shop" : "female_shop"));
    disable_all_layers(*wardrobe_layers_);
    base_game::LayeredControls frame(context(), shop_panel_.get(), shop_screen::scene("base_shop_frame"));
    disable_all_layers(frame);
}

void ShopScreen::build_silver_counter() {
    const auto silver = shop_layers_->find("silver");
    if (!silver) return;
    // The layer serves as a box for the number: its picture goes, and its place and size are taken
    // over by the label. If the scene lacks it, silver_text_ is not made and refresh_silver_text
    // does nothing.
    silver->set_renderable(nullptr);
    silver_text_ = make_shop_label(context(), 22, 18, shown_colour(132.0f / 255.0f, 6.0f / 255.0f, 6.0f / 255.0f, 1.0f));
    silver_text_->set_size(silver->size());
    silver->add_child(silver_text_);
}

// The pages and their items, the figure dressed, the "body" page shown; the
// hint bubbles stand over all of it.
void ShopScreen::fill_wardrobe() {
    // Made first, because create_item puts each row's hint into it, but added to the panel last,
    // so that the bubbles are drawn over the pages.
    hints_layer_ = std::make_shared<user_interface::BaseControl>("tooltip_hints", context());
    hints_layer_->disable();
    hints_layer_->set_size(size());

    // Everything below works from the sorted groups. A group whose wears are all locked is not in
    // offered_wears_, so it gets neither button nor page.
    sort_wears();
    for (const auto& entry : offered_wears_) setup_group_button(entry.first);
    for (const auto& entry : offered_wears_) create_group_page(entry.first);
    // Needs the rows of each page to exist, since the states are played on them.
    init_item_states();
    refresh_hero_figure();
    // The pages have just been added to the panel after the editor and would cover it.
    if (face_editor_panel_) face_editor_panel_->bring_to_front();
    {
        // show_group clears the wears' "new" flags, which is a change to game data, so it waits
        // for a running save. The block ends the lock before the drawing work that follows.
        const auto lock = shop_screen::game_data_lock();
        show_group("body");
    }
    refresh_silver_text();
    refresh_item_colours();
    show_face();
    shop_panel_->add_child(hints_layer_);
}

// Splits the hero's wears into locked and offered, each by group. Within a group they keep the
// hero's order, which becomes the order of the slots on the page.
void ShopScreen::sort_wears() {
    const Hero& hero = *owner_->hero();
    for (int i = 0; const auto wear = hero.wear_at(i); ++i) {
        (wear->locked ? locked_wears_ : offered_wears_)[wear->group].push_back(wear);
    }
}

// A group has up to three layers, told apart by suffix. For "body", "body -n" is the button set up
// here, "body -d" is put away, and "body -s" is the selected look that show_group turns on. Each
// may be missing from the scene.
void ShopScreen::setup_group_button(const std::string& group) {
    if (const auto button = wardrobe_layers_->find(group + " -n")) {
        button->set_enabled(true);
        button->click_callback = [this, group] { on_group_button(group); };
        const auto hover = attach_control_animation(button, "button");
        // The button keeps these callbacks, so they hold the animation weakly and do nothing once
        // it is gone.
        std::weak_ptr<base_game::AnimationInstance> weak = hover;
        button->cursor_enter_callback = [weak] {
            if (const auto instance = weak.lock()) play_forward(*instance);
        };
        button->cursor_leave_callback = [weak] {
            if (const auto instance = weak.lock()) shop_screen::run(instance.get(), true);
        };
    }
    if (const auto down = wardrobe_layers_->find(group + " -d")) {
        if (down->is_visible()) down->hide();
    }
}

// The pages lie on the same spot, and show_group picks the one to see.
void ShopScreen::create_group_page(const std::string& group) {
    auto page = std::make_shared<user_interface::BaseControl>(group, context());
    page->set_position(mathematics::Vector2f(523.0f, 270.0f));
    page->set_size(mathematics::Vector2f(488.0f, 451.0f));
    shop_panel_->add_child(page);
    // Entered before the rows are made, since create_item finds its page through this map.
    group_pages_[group] = page;

    const auto& offered = offered_wears_[group];
    // Looked up with find, because indexing would add an empty entry for a group without locked
    // wears.
    const auto locked = locked_wears_.find(group);
    const size_t locked_count = locked == locked_wears_.end() ? 0 : locked->second.size();
    for (unsigned slot : item_creation_order(offered.size(), locked_count)) {
        const ItemSlot at = item_slot(slot);
        // Slots count through the offered wears first and then the locked ones: with 5 offered and
        // 2 locked, slot 6 is the locked wear 6 - 5 = 1. The order of creation comes from
        // item_creation_order, while the place on the page follows from the slot number alone.
        if (slot < offered.size()) create_item(offered[slot], at.column, at.row, group);
        else create_locked_item(at.column, at.row, locked->second[slot - offered.size()], group);
    }
}

// Builds one row and its hint. The scene's layers serve as named boxes that are filled with text,
// coins and callbacks, and the row's look is then left to the "shop_item" animation, which
// init_item_states moves to the right state.
void ShopScreen::create_item(const std::shared_ptr<WearItem>& wear, unsigned column, unsigned row,
                             const std::string& group) {
    const Hero& hero = *owner_->hero();
    auto item = std::make_shared<base_game::AnimatedControl>(context(), wear->name);
    // A list, as the same wear may have more than one row; the state and hover methods go through
    // all of them.
    item_controls_[wear->name].push_back(item);
    item->set_position(item_position(column, row));
    auto back = std::make_shared<base_game::LayeredControls>(context(), item.get(), shop_screen::scene("shop_item_back"));
    disable_all_layers(*back);
    fit_control_to_layers(*back, *item);

    auto hint = std::make_shared<base_game::AnimatedControl>(context(), "tooltip_hint");
    hint->disable();
    hint->set_size(hints_layer_->size());
    // The bubble's entry places it from the row it speaks of, wherever the row stands.
    const mathematics::Vector2f page = control_position(*group_pages_[group]);
    const mathematics::Vector2f slot = item_position(column, row);
    // The hint lives in the hints layer and not in the page, so the page's offset has to be added:
    // with the page at (523, 270) and a slot at (10, 20) it stands at (533, 290).
    hint->set_position(mathematics::Vector2f(page.x + slot.x, page.y + slot.y));
    const auto hint_animation = attach_control_animation(hint, "button");
    // Parked at the end, where the hint is out of sight; on_wear_enter plays it backward to show
    // it.
    shop_screen::park_at(*hint_animation, "default_end");
    hints_layer_->add_child(hint);
    // Has to be the hint's first child, as make_way_for_bubble looks for it there.
    hint->add_child(std::make_shared<ShopTooltipHint>(owner_, price_tag(*wear).gold));

    item->click_callback = [this, wear] { on_wear_click(wear); };
    // The hint belongs to the hints layer. The row's callbacks just borrow it, and both handlers
    // accept a null hint.
    std::weak_ptr<base_game::AnimatedControl> weak_hint = hint;
    item->cursor_enter_callback = [this, wear, weak_hint] { on_wear_enter(wear, weak_hint.lock()); };
    item->cursor_leave_callback = [this, wear, weak_hint] { on_wear_leave(wear, weak_hint.lock()); };

    if (const auto name = back->find("item_name")) {
        name->set_renderable(nullptr);
        auto text = make_shop_label(context(), 14, 17, shown_colour(84.0f / 255.0f, 13.0f / 255.0f, 13.0f / 255.0f, 1.0f));
        text->set_size(name->size());
        text->word_wrap = true;
        // The same wear has a name for each sex: "hat" is looked up as "male_hat" or "female_hat".
        text->set_text(base_game::localized_text(base_game::global_dictionary(),
                                                 (hero.is_male ? "male_" : "female_") + wear->name, 1));
        name->add_child(text);
    }
    if (const auto price = back->find("item_price")) {
        price->set_renderable(nullptr);
        const PriceTag tag = price_tag(*wear);
        auto text = make_shop_label(context(), 16, 17, shown_colour(0.0f, 0.0f, 0.0f, 1.0f));
        text->set_size(price->size());
        text->set_text(std::to_wstring(tag.amount));
        price->add_child(text);
        const mathematics::Vector2f origin = control_position(*price);
        // Both coins are moved under the price, but just the one of the wear's currency is made
        // visible.
        for (const auto& coin : {std::make_pair("gold", tag.gold), std::make_pair("silver", !tag.gold)}) {
            const auto icon = back->find(coin.first);
            if (!icon) continue;
            if (coin.second) icon->set_visible(true);
            user_interface::BaseControl::detach_from_parent(icon.get());
            const mathematics::Vector2f at = control_position(*icon);
            // The coin's position was relative to the row and must become relative to the price to
            // stay in place: with the price at (300, 40), a coin at (310, 45) goes to (10, 5). As
            // a child of the price it then shows, hides and moves along with it.
            icon->set_position(mathematics::Vector2f(at.x - origin.x, at.y - origin.y));
            price->add_child(icon);
        }
    }
    // Where the price stood, a bought row says whose it is; its state animation shows it.
    if (const auto owned = back->find("owned_label")) {
        owned->set_renderable(nullptr);
        auto text = make_shop_label(context(), 14, 17, shown_colour(0.0f, 0.0f, 0.0f, 1.0f));
        text->set_size(owned->size());
        text->set_text(base_game::localized_text(base_game::global_dictionary(), "wardrobe_owned", 1));
        owned->add_child(text);
    }
    // The flag has to be read now, since show_group clears it once the list opens.
    if (wear->is_new) {
        base_game::LayeredControls mark(context(), item.get(), shop_screen::scene("shop_item_new"));
        disable_all_layers(mark);
        auto& marks = new_marks_[wear->name];
        // Kept by wear name so that the mark can be hidden once the wear is put on and moved aside
        // for the price bubble.
        marks.insert(marks.end(), mark.controls().begin(), mark.controls().end());
    }
    auto state = std::make_shared<base_game::AnimationInstance>(base_game::get_animation("shop_item"));
    // The animation's tracks find their layers by name, so each layer of the row is bound under
    // its own.
    for (const auto& layer : back->controls()) state->bind(layer->name(), layer);
    state->apply_flags = base_game::kApplyDiscreteColours;
    item->animation_instance = state;
    state->apply_at(0.0f);
    group_pages_[group]->add_child(item);
    // Lists the rows that may be dimmed for lack of silver; a wear bought before the shop opened
    // is left out. The key is the row's bare address, used for lookup and for reaching the row,
    // and the page is what owns it.
    if (!hero.is_wear_bought(wear->name)) item_silver_prices_[item.get()] = wear->silver;
}

// A locked row is just a picture. It has no callbacks and is not entered in item_controls_, so
// state changes and hovers pass it by.
void ShopScreen::create_locked_item(unsigned column, unsigned row, const std::shared_ptr<WearItem>& wear,
                                    const std::string& group) {
    auto item = std::make_shared<base_game::AnimatedControl>(context(), wear->name);
    item->set_position(item_position(column, row));
    base_game::LayeredControls back(context(), item.get(), shop_screen::scene("shop_locked_item_back"));
    disable_all_layers(back);
    fit_control_to_layers(back, *item);
    item->disable();
    group_pages_[group]->add_child(item);
}

const ShopScreen::ItemControls& ShopScreen::item_controls(const std::string& wear) const {
    // An unknown wear gets a reference to this shared empty list. It is static so that the
    // reference stays valid after the return, and nothing is added to the map.
    static const ItemControls none;
    const auto found = item_controls_.find(wear);
    return found == item_controls_.end() ? none : found->second;
}

bool ShopScreen::dims_with_silver(const base_game::AnimatedControl& item) const {
    // The map's keys are non-const pointers. The cast serves the comparison, and the row is not
    // changed.
    return item_silver_prices_.count(const_cast<base_game::AnimatedControl*>(&item)) != 0;
}

// ---- groups

void ShopScreen::on_group_button(const std::string& group) {
    play_button_sound();
    fire_event("show_group_" + group);
    show_group(group);
}

void ShopScreen::hide_groups() {
    for (const auto& page : group_pages_) {
        page.second->hide();
        if (const auto selected = wardrobe_layers_->find(page.first + " -s")) selected->hide();
    }
}

// Everything is hidden before the group is looked up, so an unknown name leaves no page open.
void ShopScreen::show_group(const std::string& group) {
    hide_groups();
    const auto page = group_pages_.find(group);
    if (page == group_pages_.end()) return;
    page->second->set_visible(true);
    if (const auto selected = wardrobe_layers_->find(group + " -s")) selected->set_visible(true);
    const Hero& hero = *owner_->hero();
    // Opening any page clears the flag of each of the hero's wears, not just of this group. The
    // marks already built stay on screen for this visit, as they are controls of their own; the
    // next build of the list makes none.
    for (int i = 0; const auto wear = hero.wear_at(i); ++i) wear->is_new = false;
}

// ---- item states

// The list opens on what the hero has. Played from its start, a worn row would
// pass through the owned look ("Yours") and still show it when the shop has
// faded in.
void ShopScreen::init_item_states() {
    const Hero& hero = *owner_->hero();
    for (int i = 0; const auto wear = hero.wear_at(i); ++i) play_item_state(wear->name, wear_state(hero, *wear));
    for (const auto& rows : item_controls_)
        for (const auto& row : rows.second)
            if (const auto& state = row->animation_instance; state && state->animation)
                state->update(state->animation->length());
}

// Turns a state into a stretch of the row's one animation: "dress" for worn, "undress" for bought
// and "buy" for for_sale. A locked wear has nothing to play.
void ShopScreen::play_item_state(const std::string& wear, WearState state) {
    switch (state) {
    case WearState::worn:
        // What the hero has on is no news: its mark goes, and stays gone when it comes off.
        for (const auto& mark : new_marks_[wear]) mark->hide();
        play_items_forward(wear, "dress");
        break;
    case WearState::bought: play_item_undress(wear); break;
    case WearState::for_sale: play_items_forward(wear, "buy"); break;
    case WearState::locked: break;
    }
}

// Every item of the wear plays forward to the marker (its end without one).
void ShopScreen::play_items_forward(const std::string& wear, const std::string& marker) {
    for (const auto& item : item_controls_[wear]) {
        if (base_game::AnimationInstance* state = item->animation_instance.get()) {
            // The time is not reset, so the row goes on from the look it has now.
            state->reverse = false;
            state->end_time = shop_screen::marker_or_end(*state, marker);
            state->playing = true;
        }
    }
}

void ShopScreen::play_item_undress(const std::string& wear) {
    for (const auto& item : item_controls_[wear]) {
        if (base_game::AnimationInstance* state = item->animation_instance.get()) {
            // The row may stand on either side of "undress", so the direction follows from its
            // time. With the marker at 1.0, a worn row at 2.0 plays backward to it, while a fresh
            // row at 0 plays forward.
            state->reverse = shop_screen::marker_time(*state, "undress") < state->time;
            state->end_time = shop_screen::marker_or_end(*state, "undress");
            state->playing = true;
        }
    }
}

void ShopScreen::refresh_item_colours() {
    const Hero& hero = *owner_->hero();
    for (const auto& entry : item_silver_prices_) {
        // Asked anew each time, from the silver the hero has now and from whether the wear has
        // been bought since the row was made.
        const float alpha = item_alpha(entry.second, hero.silver, hero.is_wear_bought(entry.first->name()));
        entry.first->set_colour(image::Color4f(1.0f, 1.0f, 1.0f, alpha));
        // The words get the reciprocal of the row's alpha: at 0.4 they are given 2.5, and 0.4 *
        // 2.5 is 1. This needs item_alpha to stay above 0.
        keep_words_whole(*entry.first, 1.0f / alpha);
        entry.first->update_world_colours();
    }
}

// A dimmed row fades its plate, coin and mark; its words and the grey plate
// beneath it stay whole, so the row reads greyed and its words still read.
void ShopScreen::keep_words_whole(base_game::AnimatedControl& row, float undo) {
    for (const auto& layer : row.children()) {
        // The plate is a direct child of the row, so it takes the factor itself; the words lie one
        // level deeper, inside their boxes.
        if (layer->name() == "under") layer->set_colour(image::Color4f(1.0f, 1.0f, 1.0f, undo));
        if (layer->name() != "item_name" && layer->name() != "item_price") continue;
        for (const auto& word : layer->children()) {
            // The price box also holds the coins that create_item moved there. They are not text
            // and so keep fading with the row.
            if (!dynamic_cast<user_interface::TrueTypeTextControl*>(word.get())) continue;
            const image::Color4f ink = word->colour();
            // The alpha is replaced, not multiplied, so repeated calls do not add up, and a row
            // that is no longer dimmed gets its plain 1 back. The ink's own colour is kept.
            word->set_colour(image::Color4f(ink.r, ink.g, ink.b, undo));
        }
    }
}

// For use after the hero's silver changes: the counter and the dimming of the rows both depend on
// it.
void ShopScreen::refresh_money() {
    refresh_silver_text();
    refresh_item_colours();
}

void ShopScreen::refresh_silver_text() {
    if (silver_text_) silver_text_->set_text(std::to_wstring(owner_->hero()->silver));
}

// ---- clicks, buying and dressing

void ShopScreen::on_wear_click(const std::shared_ptr<WearItem>& wear) {
    shop_screen::play_shop_effect("sfx/sfx_wear.wav");
    rules_->click(wear);
}

void ShopScreen::open_conflict_question(const std::shared_ptr<WearItem>& wear) {
    auto question =
        std::make_shared<YesNoCancelDialog>(context(), "msg_conflict_item", size(), mathematics::Vector2f(0.0f, 0.0f));
    // The callback holds the wear by a shared pointer, so it is still there when the answer comes,
    // however long the question stays open.
    question->on_result = [this, wear](int result) { on_conflict_answer(wear, result); };
    // Without a screens manager the question is dropped on return: nothing is shown and no answer
    // reaches the rules.
    if (screens_manager()) screens_manager()->push_overlay(question);
}

void ShopScreen::on_conflict_answer(const std::shared_ptr<WearItem>& wear, int result) {
    rules_->on_conflict_answer(wear, result);
}

// Works as open_conflict_question does: the dialog goes on top as an overlay, this method returns
// at once, and the result arrives later through on_buy_answer, which hands it to rules_.
void ShopScreen::open_buy_confirmation(const std::shared_ptr<WearItem>& wear) {
    auto dialog = std::make_shared<WearBuyConfirmation>(owner_, wear);
    dialog->on_result = [this, wear](int result) { on_buy_answer(wear, result); };
    if (screens_manager()) screens_manager()->push_overlay(dialog);
}

void ShopScreen::on_buy_answer(const std::shared_ptr<WearItem>& wear, int result) {
    rules_->on_buy_answer(wear, result);
}

void ShopScreen::take_off_wear(const std::shared_ptr<WearItem>& wear) { rules_->take_off_wear(*wear); }

} // namespace cells_game
} // namespace kx
