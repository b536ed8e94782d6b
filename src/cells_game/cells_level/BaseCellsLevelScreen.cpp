#include "cells_game/cells_level/BaseCellsLevelScreen.h"

#include "cells_game/cells_level/BonusesControl.h"
#include "cells_game/cells_level/CellMoveController.h"
#include "cells_game/cells_level/CellsLevelResultDialog.h"
#include "cells_game/cells_level/ExplosionWaveController.h"
#include "cells_game/cells_level/GoalsListControl.h"
#include "cells_game/cells_level/NoisedControlModifier.h"
#include "cells_game/cells_level/cells_level_setup.h"
#include "cells_game/cells_level/view_animation.h"
#include "cells_game/player/CellsLevelDescription.h"
#include "cells_game/player/CoinsManager.h"
#include "cells_game/player/GameConfig.h"
#include "cells_game/game_flow/GameScreen.h"
#include "cells_game/player/Hero.h"
#include "cells_game/screen_kit/NumericTextControl.h"
#include "cells_game/player/game_resources.h"
#include "cells_game/screen_kit/layered_buttons.h"
#include "cells_game/menus/menu_support.h"

#include "kx/base_game/Animation.h"
#include "kx/base_game/AnimationInstance.h"
#include "kx/base_game/BaseScreensManager.h"
#include "kx/base_game/ClickDialogScreen.h"
#include "cells_game/player/level_name_key.h"
#include "kx/base_game/Dictionary.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/MaskedControl.h"
#include "kx/base_game/ProfilesManagerProvider.h"
#include "kx/base_game/UISceneDescription.h"
#include "kx/base_game/sound_effects.h"
#include "kx/resource_manager/ResourceContextManager.h"
#include "kx/resource_manager/ScopedResourceGroup.h"
#include "kx/system_tools/random.h"
#include "kx/render_system/TrueTypeFont.h"
#include "kx/user_interface/CursorManager.h"
#include "kx/user_interface/TrueTypeTextControl.h"
#include "kx/user_interface/UserInterfaceContext.h"
#include "kx/xml_parser/XMLNode.h"

#include <algorithm>
#include <cmath>

namespace kx {
namespace cells_game {

KX_DEFINE_TYPE_ID(BaseCellsLevelScreen);

namespace {

using base_game::AnimatedControl;
using base_game::AnimationInstance;
using base_game::LayeredControls;
using user_interface::BaseControl;
using mathematics::Vector2f;

constexpr int32_t kSide = CellsContainer::board_size;
constexpr uint8_t kCentred = BaseControl::kAnchorHorizontalCentre | BaseControl::kAnchorVerticalCentre;
constexpr float kMoveTimePerCell = 0.03f;
constexpr float kNervousJumpTimePerCell = 0.05f;
constexpr float kTempleFlightTimePerCell = 0.1f;
constexpr float kTempleFlightStagger = 0.2f;
constexpr float kCollectFlightTime = 0.5f;

const char* const kBonusNames[] = {"paint", "change_two", "big_explosion", "missile_explosion", "destroy_stones",
                                   "destroy_locks"};

const char* const kTempleScenes[] = {"add_red_temple",          "add_green_temple",
                                     "add_blue_temple",         "add_yellow_temple",
                                     "add_orange_temple",       "add_magenta_temple",
                                     "add_white_temple",        "add_black_temple",
                                     "add_black_and_white_temple", "add_chameleon_cells_temple",
                                     "add_all_cells_temple",    "add_simple_stone_temple",
                                     "add_double_stone_temple", "add_silver_coin_temple",
                                     "add_gold_coin_temple",    "add_cells_temple",
                                     "add_cells_temple",        "add_cells_temple",
                                     "add_cells_temple"};

Vector2f position_of(const BaseControl& control) { return control_position(control); }

void play_marker(AnimationInstance& instance, const std::string& marker, bool reverse) {
    play_to_marker(instance, marker, reverse);
}

void play_control(const std::shared_ptr<AnimatedControl>& control, const std::string& marker, bool reverse) {
    if (control && control->animation_instance) play_marker(*control->animation_instance, marker, reverse);
}

// A new instance of the animation drives the control as its track "control", standing at its start.
AnimationInstance& own_animation(const std::shared_ptr<AnimatedControl>& control, const std::string& animation) {
    auto instance = std::make_shared<AnimationInstance>(base_game::get_animation(animation));
    instance->apply_flags = base_game::kApplyDiscreteColours;
    instance->bind("control", control);
    control->animation_instance = instance;
    instance->apply_at(-1.0f);
    return *instance;
}

std::string cut_at_dash(const std::string& name) {
    const size_t cut = name.find(" -");
    return cut == std::string::npos ? name : name.substr(0, cut);
}

} // namespace

BaseCellsLevelScreen::BaseCellsLevelScreen(const LevelRecord& record, GameScreen* game_screen)
    : BaseGameLevelScreen(record.name, game_screen), game_screen_(game_screen), record_(record),
      rules_(*this, random_) {
    resource_manager::ScopedResourceGroup group(kResourceGroup);
    set_position(game_screen->design_offset());
    build_scene();
    load_effects();
    create_side_panels(*this, *this);
}

BaseCellsLevelScreen::~BaseCellsLevelScreen() {
    if (const auto manager = resource_manager::resource_context_manager()) manager->unload_group(kResourceGroup);
}

int32_t BaseCellsLevelScreen::type_id() const { return s_type_id; }

Vector2f BaseCellsLevelScreen::cell_position(long column, long row) {
    const float x = 284.0f + 38.0f * static_cast<float>(column);
    float y = 115.0f + 44.0f * static_cast<float>(row);
    if (column % 2 == 0) y += 22.0f;
    return Vector2f(x, y);
}

std::shared_ptr<BaseControl> BaseCellsLevelScreen::make_layer() {
    auto layer = std::make_shared<BaseControl>("cells container", context());
    layer->set_size(board_area_->size());
    layer->hit_transparent = true;
    board_area_->add_child(layer);
    return layer;
}

std::shared_ptr<LayeredControls> BaseCellsLevelScreen::build_layer(const std::string& scene, BaseControl* parent) {
    return std::make_shared<LayeredControls>(context(), parent, base_game::get_ui_scene_description(scene));
}

void BaseCellsLevelScreen::build_scene() {
    board_area_ = std::make_shared<BaseControl>("background plane", context());
    add_child(board_area_);
    background_name_ = "back_" + std::to_string(system_tools::random_int() % 6);
    disable_unmarked_layers(*build_layer(background_name_, board_area_.get()));

    level_scene_ = build_layer("level", board_area_.get());
    disable_unmarked_layers(*level_scene_);
    fit_control_to_layers(*level_scene_, *board_area_);
    disable_all_layers(*level_scene_);
    setup_button(*level_scene_, "main_menu", [this] { on_main_menu_clicked(); });

    auto flares = std::make_shared<AnimationInstance>(base_game::get_animation("statues_flares"));
    level_scene_->instantiate_animation_copies(*flares);
    for (const auto& layer : level_scene_->controls()) flares->bind(layer->name(), layer);
    flares->end_callback = AnimationInstance::random_restart(flares, 0.0f, 0.0f);
    running_animations["flares"] = flares;
    flares->apply_at(-1.0f);
    flares->end_time = -1.0f;
    flares->playing = true;

    colour_templates_ = build_layer("cells", nullptr);
    for (const auto& item : colour_templates_->controls()) item->hit_transparent = true;

    cell_layer_ = make_layer();
    for (size_t i = 0; i < colour_templates_->controls().size(); ++i) colour_layers_.push_back(make_layer());
    pickup_layer_ = make_layer();
    stone_layer_ = make_layer();
    double_stone_layer_ = make_layer();
    frozen_layer_ = make_layer();
    effects_layer_ = make_layer();
    coin_layer_ = make_layer();
    temple_layer_ = make_layer();

    for (int32_t y = 0; y < kSide; ++y) {
        for (int32_t x = 0; x < kSide; ++x) build_cell_control(x, y);
    }
    restart_level();
    show_hud_names();
    create_scenario_layer();
    start_scenario("level_" + name(), false);
}

void BaseCellsLevelScreen::build_cell_control(int32_t x, int32_t y) {
    auto control = std::make_shared<AnimatedControl>(context(), "empty cell");
    LayeredControls scene(context(), control.get(), base_game::get_ui_scene_description("empty_cell"));
    control->set_size(Vector2f(static_cast<float>(scene.scene_width()), static_cast<float>(scene.scene_height())));
    auto instance = std::make_shared<AnimationInstance>(base_game::get_animation("empty_cell"));
    instance->apply_flags = base_game::kApplyDiscreteColours;
    const Vector2f half(std::round(control->size().x / 2.0f), std::round(control->size().y / 2.0f));
    for (const auto& child : control->children()) {
        child->set_position(position_of(*child) - half);
        child->set_enabled(false);
        instance->bind(child->name(), child);
    }
    control->animation_instance = instance;
    instance->apply_at(-1.0f);
    if (!control->children().empty()) control->children().front()->set_enabled(true);
    cell_layer_->add_child(control);
    control->set_position(cell_position(x, y));
    control->anchor_flags = kCentred;
    control->hit_mode = user_interface::kChildHit;
    const Vector2l cell(x, y);
    control->cursor_enter_callback = [this, cell] { on_cell_hover(cell); };
    control->cursor_leave_callback = [this, cell] { on_cell_leave(cell); };
    control->button_up_callback = [this, cell] { on_cell_click(cell); };
    cell_controls_[index_of(cell)] = control;
}

void BaseCellsLevelScreen::show_hud_names() {
    const Hero& hero = *game_screen()->hero;
    auto counter = [this](const char* item, int32_t value) -> std::shared_ptr<NumericTextControl> {
        const auto host = level_scene_->find(item);
        if (!host) return nullptr;
        host->set_renderable(nullptr);
        auto text = std::make_shared<NumericTextControl>(context(), "text", "Lithos Pro", 22, false);
        text->alignment_flags = kCentred;
        // The game's colours hold blue first: RGB (132, 6, 6).
        text->set_colour(image::Color4f(6.0f / 255.0f, 6.0f / 255.0f, 132.0f / 255.0f, 1.0f));
        text->set_size(host->size());
        text->set_value(value, -1.0f);
        host->add_child(text);
        return text;
    };
    gold_counter_ = counter("gold", hero.gold);
    silver_counter_ = counter("silver", hero.silver);

    const auto host = level_scene_->find("chapter");
    if (!host) return;
    host->set_renderable(nullptr);
    host->set_visible(true);
    const std::shared_ptr<LevelsManager>& levels = game_screen()->levels_manager;
    const int32_t chapter = levels ? levels->current_chapter() : 1;
    const int32_t number = levels ? levels->current_level_number() : 1;
    auto make = [this, &host](const std::wstring& text, const image::Color4f& colour) {
        auto label = std::make_shared<user_interface::TrueTypeTextControl>(context(), "text", "Lithos Pro", 16, false);
        label->alignment_flags = kAnchorLeft | kAnchorVerticalCentre;
        label->set_colour(colour);
        label->set_text(text);
        host->add_child(label);
        return label;
    };
    auto chapter_text = make(base_game::localized_text(base_game::global_dictionary(),
                                                       "chapter_name_" + std::to_string(chapter - 1), 1),
                             image::Color4f(1.0f / 255.0f, 1.0f / 255.0f, 105.0f / 255.0f, 1.0f));
    auto level_text = make(base_game::localized_text(base_game::global_dictionary(),
                                                     level_name_key(chapter, number), 1),
                           image::Color4f(0, 0, 0, 1));
    // Without a font (no graphics device) a letter counts 8 pixels.
    auto width = [](const user_interface::TrueTypeTextControl& label, const std::wstring& text) {
        return label.font ? label.font->text_width(text) : static_cast<float>(text.size()) * 8.0f;
    };
    const float wc = width(*chapter_text, chapter_text->text());
    const float wl = width(*level_text, level_text->text());
    const float ws = width(*chapter_text, L" ");
    const float left = std::round((host->size().x - (wc + ws + wl)) / 2.0f);
    chapter_text->set_size(Vector2f(wc, host->size().y));
    chapter_text->set_position(Vector2f(left, 0.0f));
    level_text->set_size(Vector2f(wl, host->size().y));
    level_text->set_position(Vector2f(std::round(left + wc + ws), 0.0f));
}

void BaseCellsLevelScreen::load_effects() {
    for (const char* scene : {"map_menu_more_money", "cell_stone_destroy", "cell_double_stone_destroy",
                              "cell_lock_destroy", "chains_vanish", "lightning", "explosion", "gold_coin",
                              "silver_coin", "gamefield_bonus", "paint_panel", "paint_panel_items", "wear_icon"}) {
        build_layer(scene, nullptr);
    }
    for (const char* animation : {"map_menu_more_money", "cell_stone_destroy", "cell_double_stone_destroy",
                                  "cell_lock_destroy", "chains_vanish", "lightning", "explosion", "coin",
                                  "gamefield_bonus", "paint_panel", "paint_panel_item", "wear_icon"}) {
        base_game::get_animation(animation);
    }
    { base_game::ClickDialogScreen message(context(), "msg_restart_level", size(), Vector2f()); }
    // Built as show_result builds it, so a chapter's end loads its sign and sparks here, in the group.
    make_result_dialog(nullptr);
    for (const std::string sound :
         {"sfx/sfx_cell_select.wav", "sfx/sfx_cell_move.wav", "sfx/sfx_cell_fast_move.wav", "sfx/sfx_cell_break_0.wav",
          "sfx/sfx_cell_break_1.wav", "sfx/sfx_cell_break_2.wav", "sfx/sfx_cell_break_3.wav",
          "sfx/sfx_cell_break_4.wav", "sfx/sfx_cell_break_5.wav", "sfx/sfx_goal_complete.wav", "sfx/sfx_temple.wav",
          "sfx/sfx_lock_break.wav", "sfx/sfx_double_stone_break.wav", "sfx/sfx_silver_coin_select.wav",
          "sfx/sfx_bonus_select.wav", "sfx/sfx_explosion.wav", "sfx/sfx_lightning.wav", "sfx/sfx_paint.wav"}) {
        base_game::get_sound(sound);
    }
}

// ------------------------------------------------------------------ level start, loss, win

void BaseCellsLevelScreen::restart_level() {
    description_ = get_cells_level_description(name());
    const Hero& hero = *game_screen()->hero;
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

void BaseCellsLevelScreen::start_level() {
    if (goals_list_) BaseControl::detach_from_parent(goals_list_.get());
    goals_list_ = std::make_shared<GoalsListControl>(context());
    goals_list_->set_position(Vector2f(30.0f, 110.0f));
    board_area_->add_child(goals_list_);

    if (bonuses_panel_) BaseControl::detach_from_parent(bonuses_panel_.get());
    bonuses_panel_ = std::make_shared<BonusesControl>(context(), [this](long id) { on_bonus_selected(id); });
    bonuses_panel_->set_position(Vector2f(825.0f, 55.0f));
    bonuses_panel_->set_size(Vector2f(150.0f, 300.0f));
    for (const char* bonus : kBonusNames) reset_bonus_timer(bonus);
    board_area_->add_child(bonuses_panel_);

    clear_move_preview();
    clear_group_preview();
    drop_paint_panel();
    for (auto* views : {&cell_views_, &object_views_}) {
        for (auto& entry : *views) {
            if (entry.second) BaseControl::detach_from_parent(entry.second.get());
        }
        views->clear();
    }
    for (const auto& layer : colour_layers_) layer->remove_all_children();
    for (const auto& layer : {effects_layer_, pickup_layer_, coin_layer_, stone_layer_, double_stone_layer_,
                              frozen_layer_, temple_layer_}) {
        layer->remove_all_children();
    }
    // Flights and trembles of the last attempt carry views that are gone.
    current_move_.reset();
    move_controllers_.clear();
    effect_controls_.clear();
    nervous_.clear();
    swap_preview_ = Vector2l(-1, 0);
    swap_preview_first_ = Vector2l(-1, 0);
    paint_preview_ = Vector2l(-1, 0);
}

void BaseCellsLevelScreen::reset_bonus_timer(const std::string& bonus) {
    const Hero& hero = *game_screen()->hero;
    const int32_t count = std::min(hero.bonus_count(bonus), Hero::kBonusStockCap);
    if (count <= 0) return;
    const std::shared_ptr<GameConfig> config = GameConfig::instance();
    const float length = config ? config->get_float("bonuses/" + bonus + "@time", 10.0f) : 10.0f;
    bonuses_panel_->create_bonus(bonus_id_by_name(bonus), bonus, length, count);
}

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
    for (const auto& entry : layers) {
        if (const auto layer = level_scene_->find(entry.layer)) layer->set_visible(entry.shown);
    }
}

void BaseCellsLevelScreen::enable_cell_control(const Vector2l& cell) {
    const auto found = cell_controls_.find(index_of(cell));
    if (found == cell_controls_.end()) return;
    AnimatedControl& control = *found->second;
    control.set_enabled(true);
    if (!control.animation_instance) return;
    AnimationInstance& instance = *control.animation_instance;
    const auto& animation = instance.animation;
    instance.time = animation ? animation->marker_time("disabled") : 0.0f;
    instance.reverse = false;
    instance.end_time = animation && animation->has_marker("enabled") ? animation->marker_time("enabled") : -1.0f;
    instance.playing = true;
    instance.apply_at(-1.0f);
}

void BaseCellsLevelScreen::disable_cell_control(const Vector2l& cell) {
    const auto found = cell_controls_.find(index_of(cell));
    if (found == cell_controls_.end()) return;
    AnimatedControl& control = *found->second;
    control.set_enabled(false);
    if (!control.animation_instance) return;
    AnimationInstance& instance = *control.animation_instance;
    const auto& animation = instance.animation;
    instance.reverse = true;
    instance.end_time = animation && animation->has_marker("disabled") ? animation->marker_time("disabled") : -1.0f;
    instance.playing = true;
    instance.apply_at(-1.0f);
}

void BaseCellsLevelScreen::show_restart_message() {
    if (!screens_manager()) return;
    auto message = std::make_shared<base_game::ClickDialogScreen>(context(), "msg_restart_level", size(), Vector2f());
    message->close_callback = [this] { on_restart_clicked(); };
    screens_manager()->push_overlay(message);
}

void BaseCellsLevelScreen::on_restart_clicked() {
    add_delayed_action([this] { restart_level(); }, 0.0f);
}

std::shared_ptr<CellsLevelResultDialog> BaseCellsLevelScreen::make_result_dialog(std::function<void()> on_closed) {
    const std::shared_ptr<LevelsManager>& levels = game_screen()->levels_manager;
    const int32_t chapter = levels && levels->current_level_number() == 10 ? levels->current_chapter() : -1;
    const CellsLevelCounters& c = rules_.counters();
    return std::make_shared<CellsLevelResultDialog>(
        std::move(on_closed), context(), size(), chapter, record_.gold + c.collected_gold + extra_gold_,
        record_.silver + c.collected_silver + extra_silver_, c.longest_chain, c.best_combo, c.coins_collected);
}

void BaseCellsLevelScreen::show_result() {
    auto dialog = make_result_dialog([this] { on_result_closed(); });
    if (screens_manager()) screens_manager()->push_overlay(dialog);
    rules_.clear_collected_money();
    extra_gold_ = 0;
    extra_silver_ = 0;
}

void BaseCellsLevelScreen::on_result_closed() {
    add_delayed_action([this] { leave_to_city(); }, 0.0f);
}

void BaseCellsLevelScreen::leave_to_city() { game_screen()->show_city(); }

void BaseCellsLevelScreen::check_level_complete() {
    if (!goals_list_ || !goals_list_->goals().empty() || level_completed) return;
    GameScreen& game = *game_screen();
    Hero& hero = *game.hero;
    const CellsLevelCounters& c = rules_.counters();
    hero.gold += record_.gold + c.collected_gold + extra_gold_;
    hero.silver += record_.silver + c.collected_silver + extra_silver_;
    if (gold_counter_) gold_counter_->set_value(hero.gold, 1.5f);
    if (silver_counter_) silver_counter_->set_value(hero.silver, 1.5f);
    for (const auto& gained : rules_.bonuses_gained()) hero.bonuses[gained.first] += gained.second;
    for (const auto& used : rules_.bonuses_used()) hero.bonuses[used.first] -= used.second;
    if (!rules_.wears_picked_up().empty()) {
        game.new_items["city_shop"] = true;
        for (const std::string& wear : rules_.wears_picked_up()) hero.give_wear(wear);
    }
    if (!record_.collection.empty()) {
        hero.unlock_collection(record_.collection);
        game.new_items["city_shop"] = true;
    }
    level_completed = true;
    game.game_phase = GameScreen::kLevelOut;
    game.levels_since_minigame += 1;
    game.is_quest_completed = false;
    save_profiles();
    game.dispatch_game_phase();
    show_result();
}

void BaseCellsLevelScreen::complete_goals_cheat() {
    const int32_t n = static_cast<int32_t>(goals_list_ ? goals_list_->goals().size() : 0);
    const std::shared_ptr<CoinsManager> coins = CoinsManager::instance();
    extra_silver_ += 2 * (coins ? coins->silver_price("cells") : 1) * n;
    extra_gold_ += (coins ? coins->gold_price("cells") : 1) * n;
    if (goals_list_) goals_list_->clear_goals();
}

void BaseCellsLevelScreen::on_main_menu_clicked() {
    base_game::play_sound(1.0f, "sfx/sfx_button.wav");
    GameScreen& game = *game_screen();
    game.game_phase = GameScreen::kLevelRetry;
    save_profiles();
    game.dispatch_game_phase();
    game.show_city();
}

// ------------------------------------------------------------------ per frame, input, scenario

void BaseCellsLevelScreen::on_update(float dt) {
    for (const Nervous& n : std::vector<Nervous>(nervous_)) n.modifier->update(dt);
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
    }
    return true;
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
    play_control(view_at(cell_controls_, cell), "activated", false);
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
        BaseControl::Pointer ghost = source->clone();
        if (auto animated = std::dynamic_pointer_cast<AnimatedControl>(ghost)) animated->animation_instance.reset();
        ghost->set_position(Vector2f());
        ghost->anchor_flags = kCentred;
        ghost->set_linear_part(0.5f, 0.0f, 0.0f, 0.5f);
        ghost->set_colour(image::Color4f(1, 1, 1, 0.5f));
        ghost->set_enabled(false);
        if (const ViewPointer host = view_at(cell_controls_, path[i])) host->add_child(ghost);
        path_ghosts_.push_back(ghost);
    }
    const CellRecord moved = board.at(selected);
    board.at(cell) = CellRecord{cell_type::simple, moved.colour, 0};
    board.at(selected).type = cell_type::empty;
    show_group_preview(cell);
    board.at(selected) = moved;
    board.at(cell) = CellRecord{cell_type::empty, 0, 0};
}

void BaseCellsLevelScreen::on_cell_leave(const Vector2l& cell) {
    if (hovered_.x < 0 || cell != hovered_) return;
    clear_move_preview();
    undo_swap_preview();
    put_back_paint_preview();
    play_control(view_at(cell_controls_, cell), "deactivated", true);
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
}

void BaseCellsLevelScreen::show_group_preview(const Vector2l& cell) {
    clear_group_preview();
    rules_.finder().find_group(cell);
    const std::vector<Vector2l> group = rules_.finder().result();
    if (static_cast<int32_t>(group.size()) < CellsLevelRules::min_chain) return;
    for (const Vector2l& member : group) {
        if (const ViewPointer control = view_at(cell_controls_, member)) {
            group_highlights_.push_back(control);
            play_control(control, "", false);
        }
    }
    group_label_ = std::make_shared<BaseControl>("label", context());
    group_label_->set_size(size());
    group_label_->set_enabled(false);
    add_child(group_label_);
    auto text = std::make_shared<user_interface::TrueTypeTextControl>(context(), "label", "Lithos Pro", 25, false);
    text->alignment_flags = kCentred;
    text->set_colour(image::Color4f(1, 1, 1, 0.75f));
    text->set_size(Vector2f(14.0f, 32.0f));
    text->set_position(cell_position(cell.x, cell.y) - Vector2f(7.0f, 16.0f));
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
            play_control(control, "", false);
        }
    }
}

void BaseCellsLevelScreen::clear_group_preview() {
    if (group_label_) BaseControl::detach_from_parent(group_label_.get());
    group_label_.reset();
    for (const ViewPointer& control : group_highlights_) play_control(control, "deactivated", true);
    group_highlights_.clear();
}

void BaseCellsLevelScreen::clear_move_preview() {
    for (const auto& ghost : path_ghosts_) BaseControl::detach_from_parent(ghost.get());
    path_ghosts_.clear();
    if (group_label_) BaseControl::detach_from_parent(group_label_.get());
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

void BaseCellsLevelScreen::clear_bonus_mode() { set_cursor("default.cur"); }

void BaseCellsLevelScreen::set_cursor(const std::string& cursor) {
    if (context() && context()->cursor_manager()) context()->cursor_manager()->set_cursor(cursor);
}

void BaseCellsLevelScreen::select_cell(const Vector2l& cell, const Vector2l& previous) {
    if (previous.x >= 0) play_control(view_at(cell_views_, previous), "did_appear", true);
    play_control(view_at(cell_views_, cell), "", false);
}

void BaseCellsLevelScreen::start_move(const std::vector<Vector2l>& path) {
    if (path.empty()) return;
    const Vector2l from = path.front();
    const Vector2l to = path.back();
    const ViewPointer view = view_at(cell_views_, from);
    cell_views_.erase(index_of(from));
    if (!view) return;
    cell_views_[index_of(to)] = view;
    current_move_ = std::make_shared<CellMoveController>(view, static_cast<float>(path.size()) * kMoveTimePerCell,
                                                         [this] {
                                                             current_move_.reset();
                                                             rules_.finish_move();
                                                         });
    for (const Vector2l& step : path) current_move_->add_point(cell_position(step.x, step.y));
    play_control(view, "did_appear", true);
}

void BaseCellsLevelScreen::deactivate_cell_controls() {
    for (const auto& entry : cell_controls_) {
        if (entry.second->is_enabled()) play_control(entry.second, "deactivated", true);
    }
}

void BaseCellsLevelScreen::bonuses_on_move() {
    if (bonuses_panel_) bonuses_panel_->on_move();
}

void BaseCellsLevelScreen::play_sound(const std::string& sound, SoundVolume volume) {
    base_game::play_sound(volume == SoundVolume::full ? 1.0f : base_game::sfx_volume(), sound);
}

void BaseCellsLevelScreen::fire_event(const std::string& event) { BaseScreenWithScenario::fire_event(event); }

// ------------------------------------------------------------------ views

void BaseCellsLevelScreen::appear(const Vector2l& cell, const ViewPointer& view) {
    if (!view->animation_instance) return;
    view->animation_instance->apply_at(-1.0f);
    if (rules_.board().contains(cell) && rules_.board().at(cell).blocked == 0) {
        play_marker(*view->animation_instance, "did_appear", false);
    }
}

BaseCellsLevelScreen::ViewPointer BaseCellsLevelScreen::make_simple_cell_view(int32_t colour, const Vector2l& cell) {
    const auto& templates = colour_templates_->controls();
    if (colour < 0 || static_cast<size_t>(colour) >= templates.size() ||
        static_cast<size_t>(colour) >= colour_layers_.size()) {
        return nullptr;
    }
    const auto& source = templates[static_cast<size_t>(colour)];
    auto view = std::make_shared<AnimatedControl>(context(), source->name());
    view->set_size(source->size());
    view->anchor_flags = kCentred;
    BaseControl::Pointer picture = source->clone();
    picture->set_position(source->size() * -0.5f);
    picture->set_enabled(false);
    view->add_child(picture);
    colour_layers_[static_cast<size_t>(colour)]->add_child(view);
    view->set_position(cell_position(cell.x, cell.y) + position_of(*source));
    auto instance = std::make_shared<AnimationInstance>(base_game::get_animation("simple_cell"));
    instance->apply_flags = base_game::kApplyDiscreteColours;
    instance->bind("control", view);
    view->animation_instance = instance;
    view->set_enabled(false);
    appear(cell, view);
    cell_views_[index_of(cell)] = view;
    return view;
}

void BaseCellsLevelScreen::create_simple_cell(const Vector2l& cell, int32_t colour) {
    if (const ViewPointer old = view_at(cell_views_, cell)) BaseControl::detach_from_parent(old.get());
    cell_views_.erase(index_of(cell));
    make_simple_cell_view(colour, cell);
}

BaseCellsLevelScreen::ViewPointer BaseCellsLevelScreen::make_scene_view(const Vector2l& cell,
                                                                        const std::string& control_name,
                                                                        const std::string& scene,
                                                                        const std::string& animation,
                                                                        BaseControl& layer, bool pickup,
                                                                        bool cut_names) {
    auto view = std::make_shared<AnimatedControl>(context(), control_name);
    LayeredControls items(context(), view.get(), base_game::get_ui_scene_description(scene));
    view->set_size(Vector2f(static_cast<float>(items.scene_width()), static_cast<float>(items.scene_height())));
    if (!pickup) view->set_enabled(false);
    auto instance = std::make_shared<AnimationInstance>(base_game::get_animation(animation));
    instance->apply_flags = base_game::kApplyDiscreteColours;
    if (scene.find("temple") != std::string::npos) {
        instance->apply_flags = base_game::kApplyDefault;
        items.instantiate_animation_copies(*instance);
    }
    const Vector2f half = view->size() * 0.5f;
    for (const auto& item : items.controls()) {
        item->set_position(position_of(*item) - half);
        instance->bind(cut_names ? cut_at_dash(item->name()) : item->name(), item);
        if (pickup) item->set_enabled(false);
    }
    view->animation_instance = instance;
    appear(cell, view);
    view->anchor_flags = kCentred;
    view->set_position(cell_position(cell.x, cell.y));
    if (pickup) view->hit_transparent = true;
    layer.add_child(view);
    object_views_[index_of(cell)] = view;
    return view;
}

void BaseCellsLevelScreen::make_frozen_view(const Vector2l& cell) {
    make_scene_view(cell, "frozen cell", "frozen_cell", "frozen_cell", *frozen_layer_, false, true);
}

void BaseCellsLevelScreen::create_stone(const Vector2l& cell, int32_t kind) {
    if (kind == 1) {
        make_scene_view(cell, "double_stone_cell", "double_stone_cell", "double_stone_cell", *double_stone_layer_,
                        false, true);
    } else {
        make_scene_view(cell, "stone_cell", "stone_cell", "stone_cell", *stone_layer_, false, true);
    }
}

void BaseCellsLevelScreen::create_coin(const Vector2l& cell, bool gold) {
    make_scene_view(cell, "empty cell", gold ? "gold_coin" : "silver_coin", "coin", *coin_layer_, true, false);
}

void BaseCellsLevelScreen::make_temple_view(const Vector2l& cell, int32_t kind) {
    if (kind < 0 || kind > 18) return;
    const ViewPointer view = make_scene_view(cell, "temple cell", kTempleScenes[kind], "temple_usage", *temple_layer_,
                                             false, true);
    if (kind != 10) return;
    const std::shared_ptr<LevelsManager>& levels = game_screen()->levels_manager;
    const int32_t chapter = levels ? levels->current_chapter() : 1;
    const std::string variant = chapter > 4 ? "6" : (chapter > 2 ? "5" : "4");
    std::shared_ptr<BaseControl> base, shown;
    for (const auto& child : view->children()) {
        if (child->name() == "base") base = child;
        if (child->name() == variant) shown = child;
    }
    if (!base || !shown) return;
    view->animation_instance->unbind(variant);
    const Vector2f at = position_of(*shown) - position_of(*base);
    BaseControl::Pointer held = BaseControl::detach_from_parent(shown.get());
    held->set_position(at);
    held->set_visible(true);
    base->add_child(held);
}

void BaseCellsLevelScreen::create_wear_pickup(const Vector2l& cell) {
    make_scene_view(cell, "empty cell", "wear_icon", "wear_icon", *pickup_layer_, true, false);
}

void BaseCellsLevelScreen::create_bonus_pickup(const Vector2l& cell, const std::string& item) {
    LayeredControls scene(context(), nullptr, base_game::get_ui_scene_description("gamefield_bonus"));
    auto view = std::make_shared<AnimatedControl>(context(), "empty cell");
    view->set_size(Vector2f(static_cast<float>(scene.scene_width()), static_cast<float>(scene.scene_height())));
    const Vector2f half = view->size() * 0.5f;
    if (const auto source = scene.find(item)) {
        BaseControl::Pointer picture = source->clone();
        const Vector2f at = position_of(*source) - half;
        picture->set_position(Vector2f(std::round(at.x), std::round(at.y)));
        picture->set_enabled(false);
        view->add_child(picture);
    }
    auto instance = std::make_shared<AnimationInstance>(base_game::get_animation("wear_icon"));
    instance->apply_flags = base_game::kApplyDiscreteColours;
    instance->bind("control", view);
    view->animation_instance = instance;
    appear(cell, view);
    view->anchor_flags = kCentred;
    view->hit_transparent = true;
    view->set_position(cell_position(cell.x, cell.y));
    pickup_layer_->add_child(view);
    object_views_[index_of(cell)] = view;
}

void BaseCellsLevelScreen::create_field_bonus(const Vector2l& cell, int32_t index) {
    LayeredControls scene(context(), nullptr, base_game::get_ui_scene_description("gamefield_bonus"));
    if (index < 0 || static_cast<size_t>(index) >= scene.controls().size()) return;
    auto view = std::make_shared<AnimatedControl>(context(), "empty cell");
    view->set_size(Vector2f(static_cast<float>(scene.scene_width()), static_cast<float>(scene.scene_height())));
    const auto& source = scene.controls()[static_cast<size_t>(index)];
    BaseControl::Pointer picture = source->clone();
    const Vector2f at = position_of(*source) - view->size() * 0.5f;
    picture->set_position(Vector2f(std::round(at.x), std::round(at.y)));
    picture->set_enabled(false);
    view->add_child(picture);
    auto instance = std::make_shared<AnimationInstance>(base_game::get_animation("gamefield_bonus"));
    instance->apply_flags = base_game::kApplyDiscreteColours;
    instance->bind("control", picture);
    view->animation_instance = instance;
    instance->apply_at(-1.0f);
    play_marker(*instance, "appear", false);
    view->anchor_flags = kCentred;
    view->hit_transparent = true;
    view->set_position(cell_position(cell.x, cell.y));
    pickup_layer_->add_child(view);
    object_views_[index_of(cell)] = view;
}

void BaseCellsLevelScreen::remove_object_view(const Vector2l& cell) {
    if (const ViewPointer view = view_at(object_views_, cell)) BaseControl::detach_from_parent(view.get());
    object_views_.erase(index_of(cell));
}

void BaseCellsLevelScreen::retire_view(const ViewPointer& view) {
    if (view) BaseControl::detach_from_parent(view.get());
}

void BaseCellsLevelScreen::vanish_cell(const Vector2l& cell) {
    const ViewPointer view = view_at(cell_views_, cell);
    cell_views_.erase(index_of(cell));
    if (!view) return;
    for (auto it = nervous_.begin(); it != nervous_.end(); ++it) {
        if (it->modifier->control() == view) {
            nervous_.erase(it);
            break;
        }
    }
    if (!view->animation_instance || !view->animation_instance->animation) {
        retire_view(view);
        return;
    }
    AnimationInstance& instance = *view->animation_instance;
    std::weak_ptr<AnimatedControl> weak = view;
    // The fade ends with its own view, whatever the cell holds by then.
    instance.end_callback = [this, weak] { retire_view(weak.lock()); };
    play_marker(instance, "start_appear", true);
}

// A firing temple plays on from its standing pose, not its fade-in.
void BaseCellsLevelScreen::replay_object_view(const Vector2l& cell) {
    const ViewPointer view = view_at(object_views_, cell);
    if (!view || !view->animation_instance) return;
    AnimationInstance& instance = *view->animation_instance;
    instance.time = instance.animation ? instance.animation->marker_time("did_appear") : 0.0f;
    instance.end_time = -1.0f;
    instance.reverse = false;
    instance.playing = true;
}

BaseCellsLevelScreen::ViewPointer BaseCellsLevelScreen::make_view_of(const Vector2l& cell, int32_t type,
                                                                     int32_t colour) {
    switch (type) {
    case cell_type::simple:
    case cell_type::frozen:
        create_simple_cell(cell, colour);
        if (type == cell_type::frozen) make_frozen_view(cell);
        return view_at(cell_views_, cell);
    case cell_type::stone:
        create_stone(cell, colour);
        return view_at(object_views_, cell);
    case cell_type::coin:
        create_coin(cell, colour == 1);
        return view_at(object_views_, cell);
    default:
        return nullptr;
    }
}

std::shared_ptr<CellMoveController> BaseCellsLevelScreen::fly(const ViewPointer& view,
                                                              const std::vector<Vector2f>& points, float duration,
                                                              std::function<void()> on_done) {
    auto move = std::make_shared<CellMoveController>(view, duration, std::move(on_done));
    for (const Vector2f& point : points) move->add_point(point);
    move_controllers_.push_back(move);
    return move;
}

void BaseCellsLevelScreen::fly_placement(const Vector2l& target, const Vector2l& temple, int32_t type, int32_t colour,
                                         const std::vector<Vector2l>& path) {
    const ViewPointer view = make_view_of(target, type, colour);
    if (!view) return;
    const Vector2f offset = position_of(*view) - cell_position(target.x, target.y);
    std::vector<Vector2f> points;
    points.push_back(cell_position(temple.x, temple.y) + offset);
    for (const Vector2l& step : path) points.push_back(cell_position(step.x, step.y) + offset);
    if (path.empty() || path.back() != target) points.push_back(cell_position(target.x, target.y) + offset);
    view->set_position(points.front());
    const float cells = static_cast<float>(std::max<size_t>(path.size(), 1));
    chain_flights_.push_back(fly(view, points, cells * kTempleFlightTimePerCell, nullptr));
}

// The longest flight leaves first, the others one by one after it.
void BaseCellsLevelScreen::order_flights() {
    std::stable_sort(chain_flights_.begin(), chain_flights_.end(),
                     [](const std::shared_ptr<CellMoveController>& a, const std::shared_ptr<CellMoveController>& b) {
                         return a->point_count() > b->point_count();
                     });
    for (size_t i = 0; i < chain_flights_.size(); ++i) {
        const float wait = kTempleFlightStagger * static_cast<float>(i);
        chain_flights_[i]->set_elapsed(-wait);
        if (const auto* view = dynamic_cast<AnimatedControl*>(chain_flights_[i]->control().get())) {
            if (view->animation_instance) view->animation_instance->start_delay = wait;
        }
    }
    chain_flights_.clear();
}

void BaseCellsLevelScreen::remove_temple(const Vector2l& cell) { remove_object_view(cell); }

void BaseCellsLevelScreen::open_gate_cell(const Vector2l& cell) {
    for (const auto* views : {&cell_views_, &object_views_}) {
        const ViewPointer view = view_at(*views, cell);
        if (view && view->animation_instance) play_marker(*view->animation_instance, "did_appear", false);
    }
}

void BaseCellsLevelScreen::collect_flight(const Vector2l& cell, const Vector2f& hud_point) {
    const ViewPointer view = view_at(object_views_, cell);
    object_views_.erase(index_of(cell));
    if (!view) return;
    std::weak_ptr<AnimatedControl> weak = view;
    fly(view, {position_of(*view), hud_point}, kCollectFlightTime, [this, weak] { retire_view(weak.lock()); });
}

// ------------------------------------------------------------------ effects

// The effect control stands at the point; its scene is centred on it, so a
// turn or a squash of the control keeps the picture on the point.
std::shared_ptr<AnimatedControl> BaseCellsLevelScreen::play_effect(const std::string& effect_name, const Vector2f& at,
                                                                   float speed, float delay) {
    auto effect = std::make_shared<AnimatedControl>(context(), effect_name);
    auto holder = std::make_shared<BaseControl>("picture", context());
    holder->set_enabled(false);
    effect->add_child(holder);
    LayeredControls items(context(), holder.get(), base_game::get_ui_scene_description(effect_name));
    auto instance = std::make_shared<AnimationInstance>(base_game::get_animation(effect_name));
    items.instantiate_animation_copies(*instance);
    // The tracks keep the items where the scene has them: the holder centres them.
    holder->set_position(
        Vector2f(-static_cast<float>(items.scene_width()) / 2.0f, -static_cast<float>(items.scene_height()) / 2.0f));
    for (const auto& item : items.controls()) {
        item->set_enabled(false);
        instance->bind_by_control_name(item, item->name());
    }
    start_effect(effect, instance, at, speed, delay);
    return effect;
}

void BaseCellsLevelScreen::start_effect(const std::shared_ptr<AnimatedControl>& effect,
                                        const std::shared_ptr<AnimationInstance>& instance, const Vector2f& at,
                                        float speed, float delay) {
    effect->set_enabled(false);
    effect->set_position(at);
    effect->animation_instance = instance;
    instance->speed = speed;
    instance->start_delay = delay;
    instance->end_time = -1.0f;
    instance->playing = true;
    instance->apply_at(-1.0f);
    std::weak_ptr<AnimatedControl> weak = effect;
    instance->end_callback = [this, weak] {
        const auto held = weak.lock();
        if (!held) return;
        BaseControl::detach_from_parent(held.get());
        effect_controls_.erase(std::remove(effect_controls_.begin(), effect_controls_.end(), held),
                               effect_controls_.end());
    };
    effects_layer_->add_child(effect);
    effect_controls_.push_back(effect);
}

void BaseCellsLevelScreen::play_chain_effect(const Vector2l& cell, uint32_t index, float speed) {
    // One chain's rings follow each other.
    play_effect("chains_vanish", cell_position(cell.x, cell.y), speed, 0.01f * static_cast<float>(index));
}

void BaseCellsLevelScreen::play_stone_effect(const Vector2l& cell, float speed) {
    play_effect("cell_stone_destroy", cell_position(cell.x, cell.y), speed, 0.0f);
}

void BaseCellsLevelScreen::play_double_stone_effect(const Vector2l& cell, float speed) {
    play_effect("cell_double_stone_destroy", cell_position(cell.x, cell.y), speed, 0.0f);
}

void BaseCellsLevelScreen::play_lock_effect(const Vector2l& cell, float speed) {
    play_effect("cell_lock_destroy", cell_position(cell.x, cell.y), speed, 0.0f);
}

void BaseCellsLevelScreen::play_money_effect() {
    play_effect("map_menu_more_money", Vector2f(176.0f, 17.0f), 1.0f, 0.0f);
}

// Turned by the angle and squashed to half along its own axes: no two blasts look alike.
void BaseCellsLevelScreen::play_explosion_effect(const Vector2l& centre, float angle) {
    const auto effect = play_effect("explosion", cell_position(centre.x, centre.y), 1.0f, 0.0f);
    effect->set_linear_part(0.5f * std::cos(angle), -std::sin(angle), std::sin(angle), 0.5f * std::cos(angle));
}

void BaseCellsLevelScreen::play_lightning_effect(const Vector2l& from, const Vector2l& to, float delay) {
    add_delayed_action([this, from, to] { play_lightning(from, to); }, delay);
}

// The bolt's picture is stretched to the distance between the two cells and
// turned onto the line that joins them.
void BaseCellsLevelScreen::play_lightning(const Vector2l& from, const Vector2l& to) {
    const Vector2f a = cell_position(from.x, from.y);
    const Vector2f b = cell_position(to.x, to.y);
    const Vector2f d = b - a;
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    auto effect = std::make_shared<AnimatedControl>(context(), "lightning");
    LayeredControls items(context(), effect.get(), base_game::get_ui_scene_description("lightning"));
    const float width = static_cast<float>(std::max<uint32_t>(items.scene_width(), 1));
    const float height = static_cast<float>(items.scene_height());
    for (const auto& item : items.controls()) {
        item->set_enabled(false);
        item->set_position(Vector2f(-length / 2.0f, -height / 2.0f));
        item->set_linear_part(length / width, 0.0f, 0.0f, 1.0f);
    }
    auto instance = std::make_shared<AnimationInstance>(base_game::get_animation("lightning"));
    instance->apply_flags = base_game::kApplyDiscreteColours;
    if (!items.controls().empty()) instance->bind("control", items.controls().front());
    start_effect(effect, instance, (a + b) * 0.5f, 1.0f, 0.0f);
    const float turn = std::atan2(d.y, d.x);
    effect->set_linear_part(std::cos(turn), -std::sin(turn), std::sin(turn), std::cos(turn));
}

void BaseCellsLevelScreen::clear_explosion_waves() { explosion_waves_.clear(); }

void BaseCellsLevelScreen::start_explosion_wave(const Vector2l& cell, const Vector2l& centre, float strength,
                                                float delay) {
    const Vector2f middle = cell_position(centre.x, centre.y);
    for (const auto* views : {&cell_controls_, &cell_views_, &object_views_}) {
        if (const ViewPointer view = view_at(*views, cell)) {
            explosion_waves_.push_back(std::make_shared<ExplosionWaveController>(view, middle, strength, delay));
        }
    }
}

void BaseCellsLevelScreen::queue_explosion(const Vector2l& centre, uint32_t radius, uint32_t count, float delay) {
    add_delayed_action([this, centre, radius, count] { rules_.explode(centre, radius, count); }, delay);
}

void BaseCellsLevelScreen::queue_strike(const Vector2l& cell, float delay) {
    add_delayed_action([this, cell] { rules_.strike_cell(cell); }, delay);
}

// ------------------------------------------------------------------ bonuses

void BaseCellsLevelScreen::preview_swap(const Vector2l& a, const Vector2l& b) {
    CellsContainer& board = rules_.board();
    if (!board.contains(a) || !board.contains(b)) return;
    board.swap_cells(a, b);
    swap_cell_views(a, b);
}

void BaseCellsLevelScreen::undo_swap_preview() {
    if (swap_preview_.x >= 0 && swap_preview_first_.x >= 0) preview_swap(swap_preview_first_, swap_preview_);
    swap_preview_ = Vector2l(-1, 0);
    swap_preview_first_ = Vector2l(-1, 0);
}

void BaseCellsLevelScreen::use_bonus(int32_t id) {
    if (bonuses_panel_) bonuses_panel_->use_bonus(id);
}

void BaseCellsLevelScreen::add_bonus(const std::string& bonus) {
    if (!bonuses_panel_) return;
    const std::shared_ptr<GameConfig> config = GameConfig::instance();
    const float length = config ? config->get_float("bonuses/" + bonus + "@time", 10.0f) : 10.0f;
    bonuses_panel_->add_bonus(bonus_id_by_name(bonus), bonus, length);
}

void BaseCellsLevelScreen::swap_cell_views(const Vector2l& a, const Vector2l& b) {
    const ViewPointer first = view_at(cell_views_, a);
    const ViewPointer second = view_at(cell_views_, b);
    cell_views_.erase(index_of(a));
    cell_views_.erase(index_of(b));
    auto place = [this](const ViewPointer& view, const Vector2l& cell) {
        if (!view) return;
        const Vector2f at = cell_position(cell.x, cell.y);
        view->set_position(at);
        cell_views_[index_of(cell)] = view;
        // A trembling view (an exchange preview) trembles at its new place.
        for (const Nervous& n : nervous_) {
            if (n.modifier->control() == view) n.modifier->set_base(at);
        }
    };
    place(first, b);
    place(second, a);
}

void BaseCellsLevelScreen::open_paint_panel(const Vector2l& cell, const std::vector<int32_t>& colours) {
    drop_paint_panel();
    paint_panel_ = std::make_shared<AnimatedControl>(context(), "paint panel");
    paint_panel_->set_size(size());
    play_to_marker(own_animation(paint_panel_, "paint_panel"), "", false);

    LayeredControls slots(context(), paint_panel_.get(), base_game::get_ui_scene_description("paint_panel"));
    const Vector2f shift = cell_position(cell.x, cell.y) -
                           Vector2f(static_cast<float>(slots.scene_width()), static_cast<float>(slots.scene_height())) * 0.5f;
    for (const auto& layer : slots.controls()) {
        layer->set_position(position_of(*layer) + shift);
        // The panel itself takes the clicks beside the items.
        layer->hit_transparent = true;
    }
    LayeredControls items(context(), nullptr, base_game::get_ui_scene_description("paint_panel_items"));
    for (size_t k = 0; k < colours.size(); ++k) {
        const auto slot = slots.find(std::to_string(k));
        const auto item = items.find(rules_.colour_name(colours[k]));
        if (!slot || !item) continue;
        auto clone = std::dynamic_pointer_cast<AnimatedControl>(item->clone());
        if (!clone) continue;
        slot->set_renderable(nullptr);
        slot->set_visible(true);
        clone->set_position(Vector2f());
        own_animation(clone, "paint_panel_item");
        const int32_t colour = colours[k];
        AnimatedControl* raw = clone.get();
        clone->cursor_enter_callback = [this, cell, colour, raw] { on_paint_item_enter(cell, colour, raw); };
        clone->cursor_leave_callback = [this, raw] { on_paint_item_leave(raw); };
        clone->click_callback = [this, colour] { on_paint_item_click(colour); };
        slot->add_child(clone);
    }
    paint_panel_->cursor_enter_callback = [this] { on_paint_panel_enter(); };
    paint_panel_->click_callback = [this] { on_paint_panel_clicked(); };
    board_area_->add_child(paint_panel_);
}

void BaseCellsLevelScreen::on_paint_item_enter(const Vector2l& cell, int32_t colour, AnimatedControl* item) {
    if (!rules_.board().contains(cell)) return;
    preview_paint(cell, colour);
    // The group the new colour would join: the board holds the colour while it is measured.
    CellRecord& record = rules_.board().at(cell);
    const int32_t own = record.colour;
    record.colour = colour;
    show_group_preview(cell);
    record.colour = own;
    if (item && item->animation_instance) play_to_marker(*item->animation_instance, "", false);
}

void BaseCellsLevelScreen::on_paint_item_leave(AnimatedControl* item) {
    if (item && item->animation_instance) play_to_marker(*item->animation_instance, "", true);
}

void BaseCellsLevelScreen::on_paint_panel_enter() {
    put_back_paint_preview();
    clear_group_preview();
}

void BaseCellsLevelScreen::preview_paint(const Vector2l& cell, int32_t colour) {
    put_back_paint_preview();
    if (!rules_.board().contains(cell)) return;
    paint_preview_ = cell;
    paint_preview_colour_ = rules_.board().at(cell).colour;
    create_simple_cell(cell, colour);
}

void BaseCellsLevelScreen::on_paint_item_click(int32_t colour) {
    const std::string& forced = rules_.forced_paint_colour();
    if (!forced.empty() && forced != rules_.colour_name(colour)) return;
    put_back_paint_preview();
    clear_group_preview();
    if (rules_.apply_paint(colour)) check_level_complete();
}

void BaseCellsLevelScreen::on_paint_panel_clicked() {
    on_paint_panel_enter();
    rules_.close_paint_panel();
}

void BaseCellsLevelScreen::close_paint_panel() {
    const std::shared_ptr<AnimatedControl> panel = paint_panel_;
    paint_panel_.reset();
    if (!panel) return;
    panel->set_enabled(false);
    if (!panel->animation_instance || !panel->animation_instance->animation) {
        BaseControl::detach_from_parent(panel.get());
        return;
    }
    std::weak_ptr<AnimatedControl> weak = panel;
    panel->animation_instance->end_callback = [this, weak] {
        add_running_delayed_action(
            [weak] {
                if (const auto held = weak.lock()) BaseControl::detach_from_parent(held.get());
            },
            0.0f);
    };
    play_to_marker(*panel->animation_instance, "", true);
}

void BaseCellsLevelScreen::drop_paint_panel() {
    if (paint_panel_) BaseControl::detach_from_parent(paint_panel_.get());
    paint_panel_.reset();
}

// ------------------------------------------------------------------ nervous cells

BaseCellsLevelScreen::Nervous* BaseCellsLevelScreen::find_nervous(uint32_t id) {
    for (Nervous& n : nervous_) {
        if (n.id == id) return &n;
    }
    return nullptr;
}

void BaseCellsLevelScreen::make_cell_nervous(uint32_t id, const Vector2l& cell, const std::vector<Vector2f>& offsets) {
    const ViewPointer view = view_at(cell_views_, cell);
    if (!view || find_nervous(id)) return;
    Nervous n;
    n.id = id;
    n.modifier = std::make_shared<NoisedControlModifier>(view, offsets, [this, id] { rules_.relocate_nervous_cell(id); });
    n.modifier->set_on(true);
    nervous_.push_back(n);
}

void BaseCellsLevelScreen::calm_nervous_cells() {
    for (const Nervous& n : nervous_) n.modifier->set_on(false);
}

void BaseCellsLevelScreen::stop_nervous_cell(uint32_t id) {
    for (auto it = nervous_.begin(); it != nervous_.end(); ++it) {
        if (it->id != id) continue;
        const auto control = it->modifier->control();
        for (const auto& entry : cell_views_) {
            if (entry.second == control) {
                const Vector2l cell = rules_.board().cell_of(entry.first);
                control->set_position(cell_position(cell.x, cell.y));
            }
        }
        nervous_.erase(it);
        return;
    }
}

void BaseCellsLevelScreen::relocate_nervous_cell(uint32_t id, const std::vector<Vector2l>& path) {
    stop_nervous_cell(id);
    if (path.size() < 2) return;
    const ViewPointer view = view_at(cell_views_, path.front());
    cell_views_.erase(index_of(path.front()));
    if (!view) return;
    cell_views_[index_of(path.back())] = view;
    std::vector<Vector2f> points;
    for (const Vector2l& step : path) points.push_back(cell_position(step.x, step.y));
    fly(view, points, static_cast<float>(path.size()) * kNervousJumpTimePerCell, nullptr);
}

// ------------------------------------------------------------------ counters and goals

void BaseCellsLevelScreen::set_gold_counter(int32_t collected) {
    if (gold_counter_) gold_counter_->set_value(game_screen()->hero->gold + collected, 0.5f);
}

void BaseCellsLevelScreen::set_silver_counter(int32_t collected) {
    if (silver_counter_) silver_counter_->set_value(game_screen()->hero->silver + collected, 0.5f);
}

void BaseCellsLevelScreen::add_goal(const std::string& goal, int32_t value) {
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
