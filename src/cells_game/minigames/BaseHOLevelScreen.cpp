/*
 * Runs a hidden-object level: the player clicks the objects named in a list, and finds, misses and
 * hints are scored here. build() picks a level element and lays out the room, then choose_items()
 * draws objects at random and register_item() puts each in stage_ and in item_list_. A click and a
 * hint both end in on_scene_click(), which pays, shrinks both collections and lets
 * check_level_complete() end the level once both are empty. Clicks on the room also raise a flag
 * that a find lowers, and on_update() turns a flag still raised into an error sound. finish() pays
 * once, for a completed or a skipped level.
 */
#include "cells_game/minigames/BaseHOLevelScreen.h"

#include "cells_game/player/GameRun.h"
#include "cells_game/screen_kit/NumericTextControl.h"
#include "cells_game/screen_kit/page_places.h"
#include "cells_game/screen_kit/layered_buttons.h"
#include "cells_game/screen_kit/number_label.h"
#include "cells_game/minigames/HOItemsContainer.h"
#include "cells_game/minigames/minigame_support.h"
#include "cells_game/rules/picture_games/MinigameScore.h"

#include "kx/base_game/AnimatedControl.h"
#include "kx/base_game/Animation.h"
#include "kx/base_game/AnimationInstance.h"
#include "kx/base_game/HierarchyAnimationTrack.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/MaskedControl.h"
#include "kx/base_game/UISceneDescription.h"
#include "kx/base_game/sound_effects.h"
#include "kx/system_tools/random.h"
#include "kx/xml_parser/XMLFile.h"
#include "kx/xml_parser/XMLNode.h"
#include "kx/xml_parser/xml_references.h"

#include <algorithm>
#include <cmath>

namespace kx {
namespace cells_game {

using mathematics::Vector2f;

KX_DEFINE_TYPE_ID(BaseHOLevelScreen);

namespace {

const char* const kHOFile = "hogs.xml";
const image::Color4f kHOTextColour(26.0f / 255.0f, 48.0f / 255.0f, 64.0f / 255.0f, 1.0f);

// An instance of the animation on the control's track "item" that hides the
// control at its end; not yet playing.
void attach_check_animation(const std::shared_ptr<base_game::MaskedControl>& control, const char* animation) {
    auto instance = std::make_shared<base_game::AnimationInstance>(base_game::get_animation(animation));
    instance->bind("item", control);
    instance->apply_flags = base_game::kApplyDiscreteColours;
    // The control owns the instance and the instance owns this callback. A shared_ptr captured
    // here would close the circle and keep the control alive for good.
    std::weak_ptr<base_game::MaskedControl> weak = control;
    instance->end_callback = [weak] {
        if (const auto held = weak.lock()) held->set_visible(false);
    };
    control->animation_instance = instance;
}

// Disables the control before anything else, so an object that is fading out takes no second
// click, then plays its check animation from the start.
void restart_check(const std::shared_ptr<base_game::MaskedControl>& control) {
    control->set_enabled(false);
    base_game::AnimationInstance* instance = control->animation_instance.get();
    if (!instance) return;
    instance->time = 0.0f;
    instance->reverse = false;
    instance->end_time = -1.0f;
    instance->playing = true;
    // Without the animation the object goes at once.
    if (!instance->animation) instance->fire_end_callback();
}

} // namespace

BaseHOLevelScreen::BaseHOLevelScreen(const std::string& kind, GameRun* game_screen, uint32_t level)
    : PictureGameScreen(kind, game_screen), level_(level) {
    open([this] { build(); });
}

int32_t BaseHOLevelScreen::type_id() const { return s_type_id; }

// Builds the whole screen even when there is no usable level. picture_ and item_list_ are created
// in either case, which lets the later code use them without a null check, and playable_ tells the
// two cases apart.
void BaseHOLevelScreen::build() {
    const std::shared_ptr<xml_parser::XMLFile> file = xml_parser::common_xml_file(kHOFile);
    const auto root = file ? file->root() : nullptr;
    std::shared_ptr<xml_parser::XMLNode> element;
    // Level numbers beyond the list wrap around: with 5 elements, level 7 takes index 2. The empty
    // test before it also prevents a division by zero.
    if (root && !root->children().empty()) element = root->children()[level_ % root->children().size()];

    plane_ = std::make_shared<base_game::AnimatedControl>(context(), "background plane");
    back_ = std::make_shared<base_game::LayeredControls>(context(), this,
                                                         base_game::get_ui_scene_description("common_minigames_back"));
    disable_all_layers(*back_);
    plane_->set_position(Vector2f(63.0f, 3.0f));
    plane_->set_size(Vector2f(900.0f, 700.0f));
    setup_button(*back_, "skip", [this] { on_skip_clicked(); });
    // Shows the border layers numbered 0 to 3 as far as the scene has them, since the layers were
    // disabled just above.
    for (int i = 0; i < 4; ++i) {
        if (const auto border = back_->find("$hog_borders -" + std::to_string(i))) border->set_visible(true);
    }
    host_in_back_layer(*back_, plane_);
    panel_scene_ = std::make_shared<base_game::LayeredControls>(context(), this,
                                                                base_game::get_ui_scene_description("hog_back"));
    disable_all_layers(*panel_scene_);
    setup_button(*panel_scene_, "hint", [this] { on_hint_clicked(); });
    if (const auto count = panel_scene_->find("items_count"))
        items_count_text_ = attach_number_label(*count, 32, true, kAnchorLeft | kAnchorVerticalCentre, kHOTextColour, 0);
    if (const auto time = panel_scene_->find("time"))
        time_text_ = attach_number_label(*time, 16, false, kAnchorHorizontalCentre | kAnchorVerticalCentre,
                                         kHOTextColour, 0);

    const std::string resource = element ? element->attribute_string("resource", "") : std::string();
    picture_ = std::make_shared<base_game::LayeredControls>(context(), plane_.get(),
                                                            base_game::get_ui_scene_description(resource));
    for (const auto& layer : picture_->controls()) {
        // A starting value; choose_items() replaces it with 10 on levels that give no item count.
        layer->hit_margin = -10;
        // Decor and shadows take no click: a shadow lies over its neighbour's foot.
        if (layer->name().find('$') != std::string::npos || layer->name().find('@') != std::string::npos ||
            layer->name().find("-shadow") != std::string::npos)
            layer->set_enabled(false);
    }
    fit_control_to_layers(*picture_, *plane_);

    item_list_ = std::make_shared<HOItemsContainer>(context());
    if (const auto holder = panel_scene_->find("items_container")) {
        // This layer serves as a template: it lends the list its position and size and is then
        // hidden.
        holder->set_visible(false);
        item_list_->set_position(control_position(*holder));
        item_list_->set_size(holder->size());
    }
    item_list_->set_enabled(false);
    add_child(item_list_);

    error_control_ = std::make_shared<base_game::AnimatedControl>(context(), "error");
    error_control_->set_size(plane_->size());
    // A click is not judged here. The flag is just raised, and if on_scene_click() accepts a find
    // before the next update it is lowered again, so a good click makes no error sound.
    error_control_->click_callback = [this] { error_click_ = true; };
    error_control_->hit_transparent = true;
    // Added after picture_ was attached to the plane, which puts it behind the room's layers in
    // the order of children.
    plane_->add_child(error_control_);

    playable_ = element && !picture_->controls().empty();
    if (playable_) {
        // Has to be filled before choose_items(), which passes the exclusions on to the draw.
        for (const auto& child : element->children()) exclusions_.push_back(child->attribute_string("value", ""));
        choose_items(element->attribute_int("items", -1));
        // The list is filled after the draw, when register_item() has handed it the names.
        item_list_->fill();
        hint_time_ = element->attribute_float("hint_time", 10.0f);
        item_scores_ = element->attribute_int("item_scores", 2);
        gold_bonus_ = element->attribute_int("gold", 10);
        silver_bonus_ = element->attribute_int("silver", 10);
        // A level whose picture yields no object, for instance because its layers are excluded,
        // also counts as unplayable.
        playable_ = !stage_.empty();
    }
    if (!playable_) {
        // Only "skip" is live: nothing to find, score 0.
        report_unplayable_level(kHOFile, level_, element ? "the picture holds no object" : "no level element");
        for (const auto& layer : picture_->controls()) layer->set_enabled(false);
    }
    hint_countdown_ = hint_time_;
    score_ = 0;
    // Read after choose_items(), so the label starts with the number of objects really drawn,
    // which need not be the number the level asked for.
    if (items_count_text_) items_count_text_->set_value(item_list_->remaining_count(), -1.0f);
    set_hint_available(false);
    if (time_text_) show_countdown_seconds(*panel_scene_, *time_text_, static_cast<int32_t>(hint_countdown_));
    create_scenario_layer();
    start_scenario("hog_tutorial", false);
}

// Lists the visible candidates in the room, whether they were drawn for this game or not. A found
// object drops out once its check animation has hidden it. Without a picture the result is empty.
std::vector<BaseHOLevelScreen::Item> BaseHOLevelScreen::room_objects() const {
    std::vector<Item> objects;
    if (!picture_) return objects;
    for (const auto& layer : picture_->controls())
        if (layer->is_visible() && is_hidden_object_candidate(layer->name(), exclusions_)) objects.push_back(layer);
    return objects;
}

// A page over the room hides none of the objects still wanted (drawn at
// random), nor the list and Hint it talks about, and as few of the room's
// other objects as it can: it keeps its own place when that is clear, else
// takes the clear place furthest from what its arrow points at, else the one
// that hides the least.
void BaseHOLevelScreen::on_dialog_shown(const xml_parser::XMLNode& step, const std::shared_ptr<ScenarioDialogControl>& dialog) {
    // The weight of things the page should not cover. One wanted object weighs as much as 1000
    // others, so covering a few unneeded objects is preferred to covering one that is still
    // sought.
    constexpr size_t kWanted = 1000;
    std::vector<PageShunned> named;
    for (const Item& item : room_objects()) {
        const bool wanted = std::find(stage_.begin(), stage_.end(), item) != stage_.end();
        named.push_back({control_position(*item) + control_position(*plane_), item->size(), wanted ? kWanted : 1});
    }
    if (const auto panel = panel_scene_ ? panel_scene_->find("panel") : nullptr)
        named.push_back({control_position(*panel), panel->size(), kWanted});
    const auto frame = dialog->panel_layers() ? dialog->panel_layers()->find("frame") : nullptr;
    if (!frame) return;
    constexpr float kMargin = 8.0f;
    const Vector2f size = frame->size(), screen = GameRun::design_size();
    // Corners on a grid of 8 px that leave the same margin at the far edges. On a screen 1024
    // wide, a page of 300 can start at 8 to 712, which makes 89 columns.
    std::vector<Vector2f> places;
    for (float top = kMargin; top + size.y + kMargin <= screen.y; top += kMargin)
        for (float left = kMargin; left + size.x + kMargin <= screen.x; left += kMargin) places.emplace_back(left, top);
    // A step without "px" or "py" is taken to point at the middle of the screen.
    const Vector2f pointed(step.attribute_float("px", screen.x / 2.0f), step.attribute_float("py", screen.y / 2.0f));
    // Squared distance from the page's centre to the pointed spot; it sorts like the true distance
    // and saves the root. A page of 300 x 200 at (8, 8) has its centre at (158, 108), so for a
    // spot at (508, 108) the result is 350 x 350 = 122500.
    const auto distance = [&pointed, &size](const Vector2f& place) {
        const Vector2f d = place + size * 0.5f - pointed;
        return d.x * d.x + d.y * d.y;
    };
    // Furthest places come first. The stable sort keeps equally distant ones in scan order, top to
    // bottom and left to right, so the choice is the same each time.
    std::stable_sort(places.begin(), places.end(),
                     [&distance](const Vector2f& a, const Vector2f& b) { return distance(a) > distance(b); });
    place_page_clear_of(*dialog, named, places);
}

// The page speaks of the list as a whole and of Hint's clock: an arrow over
// one word of the list reads as "find this first" (or, over "clock", as the
// countdown), so the arrow points down at the countdown's clock instead, its
// tip just inside the plate's top.
bool BaseHOLevelScreen::scenario_pointer_target(const xml_parser::XMLNode&, std::string& way, Vector2f& target) const {
    const auto plate = panel_scene_ ? panel_scene_->find("timer") : nullptr;
    // Other arrows, or a panel without the plate, keep the target they came with.
    if (way != "arrow_down" || !plate) return true;
    // The clock stands in the plate's round left end; the arrow's tip lies 28 px under its target.
    constexpr float kClockFromPlateLeft = 22.0f, kTipIntoPlate = 6.0f, kTipBelowTarget = 28.0f;
    // Lifts the target so that the tip lands in the plate: for a plate at (100, 500) the target is
    // (122, 478), and the tip 28 px lower is at 506, which is 6 px inside.
    target = control_position(*plate) + Vector2f(kClockFromPlateLeft, kTipIntoPlate - kTipBelowTarget);
    return true;
}

// Draws the objects to look for. A negative count, the default when the element has no "items",
// widens the hit margin and is passed on to the draw as it is.
void BaseHOLevelScreen::choose_items(int32_t count) {
    std::vector<HiddenObjectLayer> layers;
    for (const auto& layer : picture_->controls()) layers.push_back({layer->name(), layer->is_visible()});
    if (count < 0) {
        for (const auto& layer : picture_->controls()) layer->hit_margin = 10;
    }
    stage_open_ = true;
    ThreadRandomSource random;
    // The returned indices refer to layers, which was filled in the order of controls(), so they
    // fit that list too. The list must not change between the two.
    for (int32_t index : choose_hidden_objects(layers, exclusions_, count, random))
        register_item(picture_->controls()[static_cast<size_t>(index)]);
}

// Looks the shadow up by name, so "cup" leads to "cup -shadow". Many objects may have none, and
// callers test for null.
BaseHOLevelScreen::Item BaseHOLevelScreen::shadow_of(const Item& item) const {
    return picture_->find(item->name() + " -shadow");
}

// Enters an object in both collections: stage_ holds the control itself, and the list knows it by
// its base name. on_scene_click() has to take it out of both, or the level would not end.
void BaseHOLevelScreen::register_item(const Item& item) {
    stage_.push_back(item);
    item_list_->add_item(hidden_object_base_name(item->name()), item);
    attach_check_animation(item, "item_check");
    // The item owns its click callback, so a strong pointer in the capture would make the item own
    // itself.
    std::weak_ptr<base_game::MaskedControl> weak = item;
    item->click_callback = [this, weak] {
        if (const auto held = weak.lock()) on_scene_click(held);
    };
    if (const auto shadow = shadow_of(item)) {
        attach_check_animation(shadow, "shadow_check");
        shadow->set_enabled(false);
    }
}

// The one way an object is found, by the player or by a hint. A finished level or a name no longer
// on the list is ignored, so an object is not paid twice.
void BaseHOLevelScreen::on_scene_click(const Item& item) {
    const std::string name = hidden_object_base_name(item->name());
    if (finished_ || !item_list_->is_wanted(name)) return;
    score_ += item_scores_;
    errors_.found();
    error_click_ = false;
    // The coins start from the object's centre on the screen. An object of 60 x 40 at (200, 100)
    // on a plane at (63, 3) gives (293, 123).
    spawn_money_effect(*this, effect_moves_, item_scores_, "gold",
                       control_position(*item) + control_position(*plane_) +
                           Vector2f(item->size().x / 2.0f, item->size().y / 2.0f));
    base_game::play_sound(base_game::sfx_volume(), "sfx/sfx_item_select.wav");
    item_list_->remove_item(name);
    restart_check(item);
    if (const auto shadow = shadow_of(item)) restart_check(shadow);
    stage_.erase(std::remove(stage_.begin(), stage_.end(), item), stage_.end());
    // Comes last, because it reads the list and stage_, and both must have lost this object by
    // then.
    check_level_complete();
}

void BaseHOLevelScreen::check_level_complete() {
    if (items_count_text_) items_count_text_->set_value(item_list_->remaining_count(), -1.0f);
    // The level ends when the list and stage_ are both empty. stage_open_ is set by the draw and
    // cleared here, so the ending is passed on once for a draw.
    if (item_list_->remaining_count() > 0 || !stage_.empty() || !stage_open_) return;
    stage_open_ = false;
    finish(true);
}

void BaseHOLevelScreen::finish(bool completed) {
    // Paid and shown once, whichever of the last find and skip comes first.
    if (finished_) return;
    finished_ = true;
    level_completed = completed;
    MinigamePayment payment;
    // The bonuses are for a completed level. With the default values, five finds pay 5 x 2 + 10 =
    // 20 gold and 10 silver, while a skip after three finds pays 6 gold and no silver.
    payment.gold = completed ? score_ + gold_bonus_ : score_;
    payment.silver = completed ? silver_bonus_ : 0;
    show_result(payment, 0, completed ? minigame_result_name(name(), level_) : std::string(), completed);
}

void BaseHOLevelScreen::on_skip_clicked() { finish(false); }

// Finds a random object for the player and pays for it like a click. The candidates pass the same
// list test as on_scene_click(). With none left, the button and the clock stay as they are.
void BaseHOLevelScreen::on_hint_clicked() {
    std::vector<Item> candidates;
    for (const Item& item : stage_) {
        if (item_list_->is_wanted(hidden_object_base_name(item->name()))) candidates.push_back(item);
    }
    if (candidates.empty()) return;
    // The cast to an unsigned type comes before the remainder, so even a negative random number
    // gives a valid index. The copy keeps the object at hand while on_scene_click() erases it from
    // stage_.
    const Item chosen = candidates[static_cast<size_t>(system_tools::random_int()) % candidates.size()];
    on_scene_click(chosen);
    set_hint_available(false);
    // Starts the next wait at once; on_update() counts it down from the full hint time.
    hint_countdown_ = hint_time_;
}

void BaseHOLevelScreen::set_hint_available(bool available) {
    hint_available_ = available;
    show_hint_button(*panel_scene_, available);
}

// errors_ decides which sound a miss gets, and its number becomes part of the file name: 2 plays
// "sfx/error_2.wav".
void BaseHOLevelScreen::play_error_sound() {
    last_error_sound_ = errors_.miss();
    base_game::play_sound(base_game::sfx_volume(), "sfx/error_" + std::to_string(last_error_sound_) + ".wav");
}

void BaseHOLevelScreen::on_update(float dt) {
    BaseGameLevelScreen::on_update(dt);
    update_running_movers(effect_moves_, dt);
    // The flag is cleared before the sound, so several clicks between two updates make one error
    // sound.
    if (error_click_) {
        error_click_ = false;
        play_error_sound();
    }
    if (is_shown()) errors_.update(dt);
    // Once the countdown has reached zero or less this block is skipped, so the hint is switched
    // on a single time for each wait.
    if (hint_countdown_ > 0.0f) {
        const int32_t whole = static_cast<int32_t>(hint_countdown_);
        hint_countdown_ -= dt;
        if (hint_countdown_ <= 0.0f) set_hint_available(true);
        const int32_t now = static_cast<int32_t>(std::max(0.0f, hint_countdown_));
        // Compares whole seconds before and after the step: from 3.1 to 2.9 the label changes to
        // 2, from 2.9 to 2.7 it is left alone.
        if (now != whole && time_text_) show_countdown_seconds(*panel_scene_, *time_text_, now);
    }
}

} // namespace cells_game
} // namespace kx
