#include "cells_game/menus/ShopScreen.h"

#include "cells_game/city_dialogs/TooltipHolderControl.h"
#include "cells_game/screen_kit/YesNoCancelDialog.h"
#include "cells_game/city_model/City.h"
#include "cells_game/player/GameRun.h"
#include "cells_game/player/Hero.h"
#include "cells_game/player/LevelsManager.h"
#include "cells_game/player/WearItem.h"
#include "cells_game/screen_kit/layered_buttons.h"
#include "cells_game/screen_kit/shown_colour.h"
#include "cells_game/city_dialogs/ShopTooltipHint.h"
#include "cells_game/menus/WearBuyConfirmation.h"
#include "cells_game/player/hero_face.h"
#include "cells_game/screen_kit/menu_support.h"
#include "cells_game/player/progression.h"
#include "kx/base_game/AnimatedControl.h"
#include "kx/base_game/Animation.h"
#include "kx/base_game/AnimationInstance.h"
#include "kx/base_game/BaseScreensManager.h"
#include "kx/base_game/Dictionary.h"
#include "kx/base_game/HierarchyAnimationTrack.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/MaskedControl.h"
#include "kx/base_game/ProfilesManagerProvider.h"
#include "kx/base_game/SelectionMask.h"
#include "kx/base_game/UISceneDescription.h"
#include "kx/base_game/random_up_to.h"
#include "kx/base_game/sound_effects.h"
#include "kx/resource_manager/ResourceContextManager.h"
#include "kx/resource_manager/ScopedResourceGroup.h"
#include "kx/user_interface/TrueTypeTextControl.h"

#include <algorithm>
#include <mutex>

namespace kx {
namespace cells_game {

using base_game::AnimatedControl;
using base_game::AnimationInstance;
using base_game::LayeredControls;
using base_game::MaskedControl;
using mathematics::Vector2f;

namespace {

const char* const kShopName = "shop screen";
const char* const kShopGroup = "shop_screen";

std::shared_ptr<base_game::UISceneDescription> scene(const std::string& name) {
    return base_game::get_ui_scene_description(name);
}

void play_shop_effect(const std::string& name) { base_game::play_sound(base_game::sfx_volume(), name); }

float marker_or_end(const AnimationInstance& instance, const std::string& marker) {
    return instance.animation && instance.animation->has_marker(marker) ? instance.animation->marker_time(marker)
                                                                        : -1.0f;
}

float marker_time(const AnimationInstance& instance, const std::string& marker) {
    return instance.animation ? instance.animation->marker_time(marker) : 0.0f;
}

// Sets the instance's time to the marker and applies it there.
void park_at(AnimationInstance& instance, const std::string& marker) {
    instance.time = marker_time(instance, marker);
    instance.apply_at(instance.time);
}

void run(AnimationInstance* instance, bool reverse) {
    if (!instance) return;
    instance->reverse = reverse;
    instance->end_time = -1.0f;
    instance->playing = true;
}

MaskView mask_view(const std::shared_ptr<MaskedControl>& layer) {
    MaskView view;
    if (!layer || !layer->mask) return view;
    const base_game::SelectionMask& mask = *layer->mask;
    view.width = mask.width();
    view.height = mask.height();
    view.full = mask.full();
    view.bits = mask.bitmap().empty() ? nullptr : mask.bitmap().data();
    view.bytes = mask.bitmap().size();
    return view;
}

// The writes a loader-thread construction makes to game data wait for any
// profile save, so a save never sees half-changed lists.
std::unique_lock<std::recursive_mutex> game_data_lock() {
    return std::unique_lock<std::recursive_mutex>(base_game::ProfilesManagerProvider::save_mutex());
}

} // namespace

void play_backward_to_start(AnimationInstance& instance) { run(&instance, true); }

KX_DEFINE_TYPE_ID(TrophyTooltipControl);

TrophyTooltipControl::TrophyTooltipControl(user_interface::UserInterfaceContext* context, const std::string& name,
                                           const std::wstring& text)
    : BaseTooltipControl(context, name) {
    shown = false;
    offset = Vector2f(32.0f, 32.0f);
    flip = false;
    LayeredControls layers(context, this, scene(name));
    fit_control_to_layers(layers, *this);
    auto label = make_shop_label(context, 16, 18, shown_colour(78.0f / 255.0f, 44.0f / 255.0f, 3.0f / 255.0f, 1.0f));
    label->set_name("tooltip text");
    label->set_position(Vector2f(0.0f, -2.0f));
    label->set_size(size());
    label->set_text(text);
    add_child(label);
}

TrophyTooltipControl::~TrophyTooltipControl() = default;

int32_t TrophyTooltipControl::type_id() const { return s_type_id; }

ShopScreen::ShopScreen(GameRun* game, bool trophies_tab) : BaseScreenWithScenario(kShopName, game), owner(game) {
    resource_manager::ScopedResourceGroup group(kShopGroup);
    set_size(GameRun::design_size());
    set_position(owner->design_offset());
    Hero& hero = *owner->hero();
    ShopRulesListener& listener = *this;
    rules_ = std::make_unique<ShopRules>(hero, listener);

    const FaceCounts counts = face_counts(hero.is_male);
    mouth_count = static_cast<int>(counts.mouth);
    nose_count = static_cast<int>(counts.nose);
    eyes_count = static_cast<int>(counts.eyes);
    kept_mouth = hero.mouth_index;
    kept_nose = hero.nose_index;
    kept_eyes = hero.eyes_index;

    shop_panel = std::make_shared<AnimatedControl>(context(), "shop_background");
    shop_panel->set_size(size());
    attach_control_animation(shop_panel, "button");
    add_child(shop_panel);

    const bool palace = hero.city && hero.city->has_building("palace");
    LayeredControls shop_back(context(), shop_panel.get(), scene(palace ? "shop_back_adv" : "shop_back"));
    if (!palace) start_endless_animation(shop_back, "dust_dress_basic");

    shop_layers = std::make_shared<LayeredControls>(context(), shop_panel.get(), scene("base_shop"));
    disable_all_layers(*shop_layers);
    face_editor_panel = required_layer(*shop_layers, "dummy_custom", kShopName);
    if (face_editor_panel) {
        face_editor_panel->set_renderable(nullptr);
        face_editor_panel->set_visible(true);
        for (const auto& layer : shop_layers->controls()) {
            if (layer->name().compare(0, 6, "custom") != 0) continue;
            user_interface::BaseControl::detach_from_parent(layer.get());
            face_editor_panel->add_child(layer);
        }
        attach_control_animation(face_editor_panel, "personalize_panel");
        face_editor_panel->disable();
    }
    build_editor_face();

    wardrobe_layers = std::make_shared<LayeredControls>(context(), shop_panel.get(),
                                                        scene(hero.is_male ? "male_shop" : "female_shop"));
    disable_all_layers(*wardrobe_layers);
    {
        LayeredControls frame(context(), shop_panel.get(), scene("base_shop_frame"));
        disable_all_layers(frame);
    }
    if (const auto silver = shop_layers->find("silver")) {
        silver->set_renderable(nullptr);
        silver_text = make_shop_label(context(), 22, 18, shown_colour(132.0f / 255.0f, 6.0f / 255.0f, 6.0f / 255.0f, 1.0f));
        silver_text->set_size(silver->size());
        silver->add_child(silver_text);
    }
    build_figure();
    register_scenario_layers("shop", shop_layers);

    const struct {
        const char* name;
        void (ShopScreen::*handler)();
    } buttons[] = {{"back", &ShopScreen::on_back},
                   {"trophies", &ShopScreen::on_trophies_tab},
                   {"edit_face", &ShopScreen::on_edit_face},
                   {"custom_done", &ShopScreen::on_face_done},
                   {"custom_random", &ShopScreen::on_face_random},
                   {"custom_reset", &ShopScreen::on_face_reset},
                   {"custom_eyes_left", &ShopScreen::on_eyes_left},
                   {"custom_eyes_right", &ShopScreen::on_eyes_right},
                   {"custom_nose_left", &ShopScreen::on_nose_left},
                   {"custom_nose_right", &ShopScreen::on_nose_right},
                   {"custom_mouth_left", &ShopScreen::on_mouth_left},
                   {"custom_mouth_right", &ShopScreen::on_mouth_right}};
    for (const auto& button : buttons) {
        const auto handler = button.handler;
        setup_button(*shop_layers, button.name, [this, handler] { (this->*handler)(); });
    }

    tooltip_layer = std::make_shared<user_interface::BaseControl>("tooltip_hints", context());
    tooltip_layer->disable();
    tooltip_layer->set_size(size());

    sort_wears();
    create_group_buttons();
    create_group_pages();
    init_item_states();
    refresh_hero_figure();
    if (face_editor_panel) face_editor_panel->bring_to_front();
    {
        const auto lock = game_data_lock();
        show_group("body");
    }
    refresh_silver_text();
    refresh_item_colours();
    show_face();
    shop_panel->add_child(tooltip_layer);

    trophies_panel = std::make_shared<AnimatedControl>(context(), "trophies_background");
    trophies_panel->set_size(size());
    add_child(trophies_panel);
    attach_control_animation(trophies_panel, "button");
    LayeredControls trophies(context(), trophies_panel.get(), scene(palace ? "trophies_adv" : "trophies"));
    start_endless_animation(trophies, palace ? "dust_trophy_adv" : "dust_trophy_basic");
    disable_all_layers(trophies);
    auto trophies_base = std::make_shared<LayeredControls>(context(), trophies_panel.get(), scene("trophies_base"));
    register_scenario_layers("trophies", trophies_base);
    disable_all_layers(*trophies_base);
    setup_button(*trophies_base, "dress", [this] { on_dress_tab(); });
    setup_button(*trophies_base, "back", [this] { on_back(); });
    set_up_trophies(trophies);
    create_scenario_layer();

    AnimationInstance* shop_page = shop_panel->animation_instance.get();
    AnimationInstance* trophies_page = trophies_panel->animation_instance.get();
    if (trophies_tab) {
        shop_panel->disable();
        trophies_panel->set_enabled(true);
        park_at(*shop_page, "default_end");
        trophies_page->apply_at(trophies_page->time);
        {
            const auto lock = game_data_lock();
            reveal_new_artefacts();
        }
        if (owner->levels_manager() && owner->levels_manager()->current_chapter() >= 2) start_scenario("trophies_0", false);
    } else {
        shop_panel->set_enabled(true);
        trophies_panel->disable();
        park_at(*trophies_page, "default_end");
        shop_page->apply_at(shop_page->time);
        start_scenario("market_0", false);
    }
    create_side_panels(*this, *this);
    {
        LayeredControls particle(context(), nullptr, scene("artifact_particle"));
        AnimationInstance preload(base_game::get_animation("artifact_particle"));
    }
}

ShopScreen::~ShopScreen() {
    if (const auto manager = resource_manager::resource_context_manager()) manager->unload_group(kShopGroup);
}

void ShopScreen::on_will_appear() { refresh_hero_figure(); }

void ShopScreen::on_back() {
    fire_event("on_close");
    owner->return_to_city();
}

void ShopScreen::start_endless_animation(LayeredControls& layers, const std::string& name) {
    auto instance = std::make_shared<AnimationInstance>(base_game::get_animation(name));
    layers.instantiate_animation_copies(*instance);
    for (const auto& layer : layers.controls()) instance->bind(layer->name(), layer);
    instance->apply_at(0.0f);
    instance->end_callback = AnimationInstance::random_restart(instance, 0.0f, 0.0f);
    instance->end_time = -1.0f;
    instance->playing = true;
    running_animations[name] = instance;
}

// ---- wardrobe

void ShopScreen::sort_wears() {
    const Hero& hero = *owner->hero();
    for (int i = 0; const auto wear = hero.wear_at(i); ++i) {
        (wear->locked ? locked_wears : offered_wears)[wear->group].push_back(wear);
    }
}

void ShopScreen::create_group_buttons() {
    for (const auto& entry : offered_wears) setup_group_button(entry.first);
}

void ShopScreen::setup_group_button(const std::string& group) {
    if (const auto button = wardrobe_layers->find(group + " -n")) {
        button->set_enabled(true);
        button->click_callback = [this, group] { on_group_button(group); };
        const auto hover = attach_control_animation(button, "button");
        std::weak_ptr<AnimationInstance> weak = hover;
        button->cursor_enter_callback = [weak] {
            if (const auto instance = weak.lock()) play_forward(*instance);
        };
        button->cursor_leave_callback = [weak] {
            if (const auto instance = weak.lock()) play_backward_to_start(*instance);
        };
    }
    if (const auto down = wardrobe_layers->find(group + " -d")) {
        if (down->is_visible()) down->hide();
    }
}

void ShopScreen::create_group_pages() {
    for (const auto& entry : offered_wears) create_group_page(entry.first);
}

void ShopScreen::create_group_page(const std::string& group) {
    auto page = std::make_shared<user_interface::BaseControl>(group, context());
    page->set_position(Vector2f(523.0f, 270.0f));
    page->set_size(Vector2f(488.0f, 451.0f));
    shop_panel->add_child(page);
    group_pages[group] = page;
    fill_group_page(group);
}

void ShopScreen::fill_group_page(const std::string& group) {
    const auto& offered = offered_wears[group];
    const auto locked = locked_wears.find(group);
    const size_t locked_count = locked == locked_wears.end() ? 0 : locked->second.size();
    for (unsigned slot : item_creation_order(offered.size(), locked_count)) {
        const ItemSlot at = item_slot(slot);
        if (slot < offered.size()) create_item(offered[slot], at.column, at.row, group);
        else create_locked_item(at.column, at.row, locked->second[slot - offered.size()], group);
    }
}

void ShopScreen::create_item(const std::shared_ptr<WearItem>& wear, unsigned column, unsigned row,
                             const std::string& group) {
    const Hero& hero = *owner->hero();
    auto item = std::make_shared<AnimatedControl>(context(), wear->name);
    item_controls[wear->name].push_back(item);
    item->set_position(item_position(column, row));
    auto back = std::make_shared<LayeredControls>(context(), item.get(), scene("shop_item_back"));
    disable_all_layers(*back);
    fit_control_to_layers(*back, *item);

    auto hint = std::make_shared<AnimatedControl>(context(), "tooltip_hint");
    hint->disable();
    hint->set_size(tooltip_layer->size());
    const auto hint_animation = attach_control_animation(hint, "button");
    park_at(*hint_animation, "default_end");
    tooltip_layer->add_child(hint);
    hint->add_child(std::make_shared<ShopTooltipHint>(owner, price_tag(*wear).gold));

    item->click_callback = [this, wear] { on_wear_click(wear); };
    std::weak_ptr<AnimatedControl> weak_hint = hint;
    item->cursor_enter_callback = [this, wear, weak_hint] { on_wear_enter(wear, weak_hint.lock()); };
    item->cursor_leave_callback = [this, wear, weak_hint] { on_wear_leave(wear, weak_hint.lock()); };

    if (const auto name = back->find("item_name")) {
        name->set_renderable(nullptr);
        auto text = make_shop_label(context(), 14, 17, shown_colour(84.0f / 255.0f, 13.0f / 255.0f, 13.0f / 255.0f, 1.0f));
        text->set_size(name->size());
        text->word_wrap = true;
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
        const Vector2f origin = control_position(*price);
        for (const auto& coin : {std::make_pair("gold", tag.gold), std::make_pair("silver", !tag.gold)}) {
            const auto icon = back->find(coin.first);
            if (!icon) continue;
            if (coin.second) icon->set_visible(true);
            user_interface::BaseControl::detach_from_parent(icon.get());
            const Vector2f at = control_position(*icon);
            icon->set_position(Vector2f(at.x - origin.x, at.y - origin.y));
            price->add_child(icon);
        }
    }
    if (wear->is_new) {
        LayeredControls mark(context(), item.get(), scene("shop_item_new"));
        disable_all_layers(mark);
    }
    auto state = std::make_shared<AnimationInstance>(base_game::get_animation("shop_item"));
    for (const auto& layer : back->controls()) state->bind(layer->name(), layer);
    state->apply_flags = base_game::kApplyDiscreteColours;
    item->animation_instance = state;
    state->apply_at(0.0f);
    group_pages[group]->add_child(item);
    if (!hero.is_wear_bought(wear->name)) item_silver_prices[item.get()] = wear->silver;
}

void ShopScreen::create_locked_item(unsigned column, unsigned row, const std::shared_ptr<WearItem>& wear,
                                    const std::string& group) {
    auto item = std::make_shared<AnimatedControl>(context(), wear->name);
    item->set_position(item_position(column, row));
    LayeredControls back(context(), item.get(), scene("shop_locked_item_back"));
    disable_all_layers(back);
    fit_control_to_layers(back, *item);
    item->disable();
    group_pages[group]->add_child(item);
}

void ShopScreen::hide_groups() {
    for (const auto& page : group_pages) {
        page.second->hide();
        if (const auto selected = wardrobe_layers->find(page.first + " -s")) selected->hide();
    }
}

void ShopScreen::show_group(const std::string& group) {
    hide_groups();
    const auto page = group_pages.find(group);
    if (page == group_pages.end()) return;
    page->second->set_visible(true);
    if (const auto selected = wardrobe_layers->find(group + " -s")) selected->set_visible(true);
    const Hero& hero = *owner->hero();
    for (int i = 0; const auto wear = hero.wear_at(i); ++i) wear->is_new = false;
}

void ShopScreen::init_item_states() {
    const Hero& hero = *owner->hero();
    for (int i = 0; const auto wear = hero.wear_at(i); ++i) play_item_state(wear->name, wear_state(hero, *wear));
}

void ShopScreen::play_item_state(const std::string& wear, WearState state) {
    switch (state) {
    case WearState::worn: play_item_dress(wear); break;
    case WearState::bought: play_item_undress(wear); break;
    case WearState::for_sale: play_item_buy(wear); break;
    case WearState::locked: break;
    }
}

// Every item of the wear plays forward to the marker (its end without one).
void ShopScreen::play_items_forward(const std::string& wear, const std::string& marker) {
    for (const auto& item : item_controls[wear]) {
        if (AnimationInstance* state = item->animation_instance.get()) {
            state->reverse = false;
            state->end_time = marker_or_end(*state, marker);
            state->playing = true;
        }
    }
}

void ShopScreen::play_item_buy(const std::string& wear) { play_items_forward(wear, "buy"); }

void ShopScreen::play_item_dress(const std::string& wear) { play_items_forward(wear, "dress"); }

void ShopScreen::play_item_undress(const std::string& wear) {
    for (const auto& item : item_controls[wear]) {
        if (AnimationInstance* state = item->animation_instance.get()) {
            state->reverse = marker_time(*state, "undress") < state->time;
            state->end_time = marker_or_end(*state, "undress");
            state->playing = true;
        }
    }
}

void ShopScreen::refresh_item_colours() {
    const Hero& hero = *owner->hero();
    for (const auto& entry : item_silver_prices) {
        const float alpha = item_alpha(entry.second, hero.silver, hero.is_wear_bought(entry.first->name()));
        entry.first->set_colour(image::Color4f(1.0f, 1.0f, 1.0f, alpha));
        entry.first->update_world_colours();
    }
}

void ShopScreen::put_on_wear(const std::shared_ptr<WearItem>& wear) { rules_->put_on_wear(*wear); }

void ShopScreen::take_off_wear(const std::shared_ptr<WearItem>& wear) { rules_->take_off_wear(*wear); }

// ---- figure and faces

void ShopScreen::build_editor_face() {
    const bool male = owner->hero()->is_male;
    if (!shop_layers) return;
    if (const auto body = required_layer(*shop_layers, male ? "custom_male" : "custom_female", kShopName))
        body->set_visible(true);
    const std::string host = male ? "custom_male_face" : "custom_female_face";
    if (!required_layer(*shop_layers, host, kShopName)) return;
    editor_face_layers = build_face_scene(*shop_layers, host, face_scene_name(male));
}

void ShopScreen::build_figure() {
    const bool male = owner->hero()->is_male;
    const auto stand = required_layer(*wardrobe_layers, "hero -c", kShopName);
    if (!stand) return;
    stand->set_renderable(nullptr);
    stand->set_visible(true);
    figure_layers = std::make_shared<LayeredControls>(context(), stand.get(), scene(male ? "tarvo" : "tarvina"));
    if (required_layer(*figure_layers, "face", kShopName))
        figure_face_layers = build_face_scene(*figure_layers, "face", face_scene_name(male));
    disable_all_layers(*figure_layers);
}

void ShopScreen::show_face() {
    const Hero& hero = *owner->hero();
    LayeredControls* faces[] = {figure_face_layers.get(), editor_face_layers.get()};
    for (LayeredControls* face : faces) {
        if (face) hide_all_layers(*face);
    }
    const std::string parts[] = {"noses_" + std::to_string(hero.nose_index), "lips_" + std::to_string(hero.mouth_index),
                                 "eyes_" + std::to_string(hero.eyes_index)};
    for (const std::string& part : parts) {
        for (LayeredControls* face : faces) {
            if (!face) continue;
            if (const auto layer = face->find(part)) layer->set_visible(true);
        }
    }
}

void ShopScreen::refresh_hero_figure() {
    const Hero& hero = *owner->hero();
    for (int i = 0; const auto wear = hero.wear_at(i); ++i) set_figure_layer(hero.is_wear_dressed(wear->name), wear->name);
}

void ShopScreen::set_figure_layer(bool visible, const std::string& wear) {
    if (!figure_layers) return;
    const auto layer = figure_layers->find(wear);
    if (layer && layer->is_visible() != visible) layer->set_visible(visible);
}

void ShopScreen::preview_wear(const std::shared_ptr<WearItem>& wear) {
    set_figure_layer(true, wear->name);
    for (const WearItem* other : wear->conflicts) {
        if (other) set_figure_layer(false, other->name);
    }
}

// ---- wear handlers

void ShopScreen::on_wear_click(const std::shared_ptr<WearItem>& wear) {
    play_shop_effect("sfx/sfx_wear.wav");
    rules_->click(wear);
}

void ShopScreen::on_wear_enter(const std::shared_ptr<WearItem>& wear, const std::shared_ptr<AnimatedControl>& hint) {
    hovered_wear = wear;
    refresh_hero_figure();
    preview_wear(wear);
    if (figure_layers) add_hover_sparkles(figure_layers->find(wear->name));
    const Hero& hero = *owner->hero();
    if (hint && !is_affordable(hero, *wear) && !hero.is_wear_bought(wear->name))
        run(hint->animation_instance.get(), true);
}

void ShopScreen::on_wear_leave(const std::shared_ptr<WearItem>& wear, const std::shared_ptr<AnimatedControl>& hint) {
    if (hint) run(hint->animation_instance.get(), false);
    if (!is_enabled() || hovered_wear != wear) return;
    if (figure_layers) hurry_sparkles(figure_layers->find(wear->name));
    refresh_hero_figure();
}

bool ShopScreen::ask_conflict(const std::shared_ptr<WearItem>& wear) {
    if (!has_worn_conflict(*owner->hero(), *wear)) return false;
    open_conflict_question(wear);
    return true;
}

void ShopScreen::open_conflict_question(const std::shared_ptr<WearItem>& wear) {
    auto question = std::make_shared<YesNoCancelDialog>(context(), "msg_conflict_item", size(), Vector2f(0.0f, 0.0f));
    question->on_result = [this, wear](int result) { on_conflict_answer(wear, result); };
    if (screens_manager()) screens_manager()->push_overlay(question);
}

void ShopScreen::on_conflict_answer(const std::shared_ptr<WearItem>& wear, int result) {
    rules_->on_conflict_answer(wear, result);
}

void ShopScreen::open_buy_confirmation(const std::shared_ptr<WearItem>& wear) {
    auto dialog = std::make_shared<WearBuyConfirmation>(owner, wear);
    dialog->on_result = [this, wear](int result) { on_buy_answer(wear, result); };
    if (screens_manager()) screens_manager()->push_overlay(dialog);
}

void ShopScreen::on_buy_answer(const std::shared_ptr<WearItem>& wear, int result) { rules_->on_buy_answer(wear, result); }

void ShopScreen::refresh_money() {
    refresh_silver_text();
    refresh_item_colours();
}

void ShopScreen::refresh_silver_text() {
    if (silver_text) silver_text->set_text(std::to_wstring(owner->hero()->silver));
}

namespace {

// One sparkle of "artifact_particle" at the point; it leaves its parent when
// its animation ends.
std::shared_ptr<AnimationInstance> make_sparkle(user_interface::UserInterfaceContext* context,
                                                user_interface::BaseControl& host, const Vector2f& point,
                                                float delay_share, float speed_base, float speed_span) {
    auto effect = std::make_shared<AnimatedControl>(context, "effect");
    LayeredControls layers(context, effect.get(), scene("artifact_particle"));
    host.add_child(effect);
    effect->disable();
    fit_control_to_layers(layers, *effect);
    effect->set_position_rounded(point);
    auto instance = std::make_shared<AnimationInstance>(base_game::get_animation("artifact_particle"));
    layers.instantiate_animation_copies(*instance);
    for (const auto& layer : layers.controls()) instance->bind_by_control_name(layer, layer->name());
    instance->start_delay = base_game::random_up_to(1.0f) * marker_time(*instance, "default_end") * delay_share;
    instance->speed = speed_base + speed_span * base_game::random_up_to(1.0f);
    std::weak_ptr<AnimatedControl> weak = effect;
    instance->end_callback = [weak] {
        if (const auto done = weak.lock()) user_interface::BaseControl::detach_from_parent(done.get());
    };
    instance->apply_at(-1.0f);
    instance->end_time = -1.0f;
    effect->animation_instance = instance;
    return instance;
}

} // namespace

void ShopScreen::add_hover_sparkles(const std::shared_ptr<MaskedControl>& layer) {
    if (!layer) return;
    const MaskView mask = mask_view(layer);
    const uint32_t attempts = layer->mask ? hover_sparkle_attempts(mask.width, mask.height) : 0;
    Vector2f point;
    for (uint32_t attempt = 0; attempt < attempts; ++attempt) {
        if (!draw_sparkle_point(mask, point)) continue;
        make_sparkle(context(), *layer, point, 0.5f, 1.7f, 0.5f)->playing = true;
    }
}

void ShopScreen::hurry_sparkles(const std::shared_ptr<MaskedControl>& layer) {
    if (!layer) return;
    for (const auto& child : layer->children()) {
        const auto effect = std::dynamic_pointer_cast<AnimatedControl>(child);
        if (effect && effect->animation_instance) effect->animation_instance->speed = 3.0f;
    }
}

// ---- tabs, groups and trophies

void ShopScreen::show_page(const std::shared_ptr<AnimatedControl>& page, const std::shared_ptr<AnimatedControl>& other) {
    if (!page->is_enabled()) page->set_enabled(true);
    run(page->animation_instance.get(), true);
    if (other->is_enabled()) other->disable();
    run(other->animation_instance.get(), false);
}

void ShopScreen::on_trophies_tab() {
    play_button_sound();
    mark_seen(owner->progress(), progress_key::kTrophiesMark);
    show_page(trophies_panel, shop_panel);
    reveal_new_artefacts();
}

void ShopScreen::on_dress_tab() {
    play_button_sound();
    mark_seen(owner->progress(), progress_key::kShopMark);
    show_page(shop_panel, trophies_panel);
}

void ShopScreen::on_group_button(const std::string& group) {
    play_button_sound();
    fire_event("show_group_" + group);
    show_group(group);
}

void ShopScreen::set_up_trophies(LayeredControls& trophies) {
    const int32_t chapter = owner->levels_manager() ? owner->levels_manager()->current_chapter() : 0;
    for (int32_t n = 1; n < chapter; ++n) {
        const std::string number = std::to_string(n);
        const auto trophy = required_layer(trophies, number, kShopName);
        if (!trophy) continue;
        trophy->set_visible(true);
        auto tooltip = std::make_shared<TrophyTooltipControl>(
            context(), "trophy_tooltip",
            base_game::localized_text(base_game::global_dictionary(), "artifact_" + number, 1));
        attach_tooltip_holder(trophy, "building_tooltip", this, tooltip);
        trophy->set_enabled(true);
        const auto hover = attach_control_animation(trophy, "city_building");
        park_at(*hover, "appear");
        const int index = static_cast<int>(n - 1);
        trophy->click_callback = [this, index] { on_trophy_click(index); };
        std::weak_ptr<AnimationInstance> weak = hover;
        trophy->cursor_enter_callback = [weak] {
            if (const auto instance = weak.lock()) play_forward(*instance);
        };
        std::weak_ptr<MaskedControl> weak_trophy = trophy;
        trophy->cursor_leave_callback = [this, weak_trophy] { on_trophy_leave(weak_trophy.lock()); };
        const std::string artefact = "artifact_" + number;
        if (!is_artefact_seen(owner->progress(), artefact)) {
            mark_new_artefact(trophy);
            new_artefacts.push_back(artefact);
        }
    }
}

void ShopScreen::mark_new_artefact(const std::shared_ptr<MaskedControl>& trophy) {
    user_interface::BaseControl* parent = trophy->parent();
    auto holder = std::make_shared<AnimatedControl>(context(), "holder");
    if (parent) parent->add_child(holder, trophy);
    user_interface::BaseControl::detach_from_parent(trophy.get());
    holder->add_child(trophy);
    auto appear = std::make_shared<AnimationInstance>(base_game::get_animation("button"));
    appear->apply_flags = base_game::kApplyDiscreteColours;
    appear->bind("control", holder);
    appear->time = marker_time(*appear, "default_end");
    appear->reverse = true;
    appear->apply_at(-1.0f);
    appear_animations.push_back(appear);
    holder->animation_instance = appear;
    holder->set_position(control_position(*trophy));
    trophy->set_position(Vector2f(0.0f, 0.0f));
    holder->set_size(trophy->size());

    const MaskView mask = mask_view(trophy);
    const uint32_t attempts = trophy->mask ? trophy_sparkle_attempts(mask.width, mask.height) : 0;
    Vector2f point;
    for (uint32_t attempt = 0; attempt < attempts; ++attempt) {
        if (!draw_sparkle_point(mask, point)) continue;
        appear_animations.push_back(make_sparkle(context(), *trophy, point, 1.0f, 0.9f, 0.2f));
    }
}

void ShopScreen::reveal_new_artefacts() {
    if (!new_artefacts.empty()) add_running_delayed_action([] { play_shop_effect("sfx/sfx_new_artefact.wav"); }, 0.5f);
    for (const std::string& name : new_artefacts) mark_artefact_seen(owner->progress(), name);
    new_artefacts.clear();
    for (const auto& instance : appear_animations) {
        instance->end_time = -1.0f;
        instance->playing = true;
    }
    appear_animations.clear();
}

void ShopScreen::on_trophy_click(int index) {
    fire_event("on_select_trophy");
    owner->show_artefact_description(static_cast<uint32_t>(index), true);
}

void ShopScreen::on_trophy_leave(const std::shared_ptr<MaskedControl>& trophy) {
    if (!trophy || !trophy->animation_instance) return;
    AnimationInstance& instance = *trophy->animation_instance;
    instance.reverse = true;
    instance.end_time = marker_or_end(instance, "appear");
    instance.playing = true;
}

// ---- face editor

void ShopScreen::on_edit_face() {
    play_button_sound();
    fire_event("on_edit_face");
    if (!face_editor_panel) return;
    if (!face_editor_panel->is_enabled()) face_editor_panel->set_enabled(true);
    run(face_editor_panel->animation_instance.get(), false);
}

void ShopScreen::on_face_done() {
    play_button_sound();
    fire_event("on_cancel_edit_face");
    if (!face_editor_panel) return;
    if (face_editor_panel->is_enabled()) face_editor_panel->disable();
    run(face_editor_panel->animation_instance.get(), true);
}

void ShopScreen::on_face_reset() {
    play_button_sound();
    Hero& hero = *owner->hero();
    hero.mouth_index = kept_mouth;
    hero.nose_index = kept_nose;
    hero.eyes_index = kept_eyes;
    show_face();
}

void ShopScreen::on_face_random() {
    play_button_sound();
    Hero& hero = *owner->hero();
    const struct {
        int32_t* index;
        int count;
    } parts[] = {{&hero.mouth_index, mouth_count}, {&hero.nose_index, nose_count}, {&hero.eyes_index, eyes_count}};
    for (const auto& part : parts) {
        if (part.count > 0) *part.index = static_cast<int32_t>(face_index_random(static_cast<uint32_t>(part.count)));
    }
    show_face();
}

void ShopScreen::step_face(int32_t& index, int count, bool left) {
    play_shop_effect("sfx/sfx_wear.wav");
    const uint32_t value = static_cast<uint32_t>(index);
    const uint32_t total = count > 0 ? static_cast<uint32_t>(count) : 0;
    index = static_cast<int32_t>(left ? face_index_left(value, total) : face_index_right(value, total));
    show_face();
}

void ShopScreen::on_nose_left() { step_face(owner->hero()->nose_index, nose_count, true); }
void ShopScreen::on_nose_right() { step_face(owner->hero()->nose_index, nose_count, false); }
void ShopScreen::on_eyes_left() { step_face(owner->hero()->eyes_index, eyes_count, true); }
void ShopScreen::on_eyes_right() { step_face(owner->hero()->eyes_index, eyes_count, false); }
void ShopScreen::on_mouth_left() { step_face(owner->hero()->mouth_index, mouth_count, true); }
void ShopScreen::on_mouth_right() { step_face(owner->hero()->mouth_index, mouth_count, false); }

} // namespace cells_game
} // namespace kx
