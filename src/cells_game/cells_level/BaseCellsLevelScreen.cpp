/*
 * Builds the playing screen of a cells level: a background, the level scene, a stack of
 * transparent layers, a square grid of cell controls, and the counters and title above them. The
 * constructor drives everything in a fixed order, because layers copy the board's size, cells need
 * their layer, and the counters must be added after the layers. Mouse events on a cell go to the
 * screen's handlers with that cell's coordinates. Pictures, animations and sounds used later are
 * requested during construction under one resource group, which the destructor unloads.
 */
#include "cells_game/cells_level/BaseCellsLevelScreen.h"

#include "cells_game/cells_level/cells_level_screen_support.h"
#include "cells_game/cells_level/BonusesControl.h"
#include "cells_game/screen_kit/CellMoveController.h"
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
#include "cells_game/player/level_name_key.h"
#include "cells_game/screen_kit/NumericTextControl.h"
#include "cells_game/screen_kit/level_title.h"
#include "kx/base_game/ClickDialogScreen.h"
#include "kx/base_game/Dictionary.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/MaskedControl.h"
#include "kx/base_game/ProfilesManagerProvider.h"
#include "kx/base_game/UISceneDescription.h"
#include "kx/base_game/sound_effects.h"
#include "kx/resource_manager/ResourceContextManager.h"
#include "kx/resource_manager/ScopedResourceGroup.h"
#include "kx/system_tools/random.h"
#include "kx/user_interface/CursorManager.h"
#include "kx/user_interface/UserInterfaceContext.h"
#include "kx/xml_parser/XMLNode.h"

#include <cmath>

namespace kx {
namespace cells_game {

KX_DEFINE_TYPE_ID(BaseCellsLevelScreen);

namespace level_screen = cells_level_screen;

// The scoped group comes first and lasts to the end of the body, so it covers the loading done by
// build_scene, load_effects and create_side_panels. rules_ receives a reference to this screen
// before the scene exists, so board_area_ and the layers can't be used from its constructor.
BaseCellsLevelScreen::BaseCellsLevelScreen(const LevelRecord& record, GameRun* game_screen)
    : BaseGameLevelScreen(record.name, game_screen), game_screen_(game_screen), record_(record),
      rules_(*this, random_) {
    resource_manager::ScopedResourceGroup group(kResourceGroup);
    set_position(game_screen->design_offset());
    build_scene();
    load_effects();
    create_side_panels(*this, *this);
}

BaseCellsLevelScreen::~BaseCellsLevelScreen() {
    // The name must be the one the constructor opened its group with. The manager may already be
    // gone, hence the null test.
    if (const auto manager = resource_manager::resource_context_manager()) manager->unload_group(kResourceGroup);
}

int32_t BaseCellsLevelScreen::type_id() const { return s_type_id; }

// Columns are 38 apart and rows 44, with even columns pushed down by half a row (22) to make a
// honeycomb. Cell (0, 0) lands at (284, 137), its neighbour (1, 0) at (322, 115), and (3, 2) at
// (398, 203).
mathematics::Vector2f BaseCellsLevelScreen::cell_position(long column, long row) {
    const float x = 284.0f + 38.0f * static_cast<float>(column);
    float y = 115.0f + 44.0f * static_cast<float>(row);
    if (column % 2 == 0) y += 22.0f;
    return mathematics::Vector2f(x, y);
}

// The size is copied once, so board_area_ must have its final size before the first call. Since
// the layers cover the whole board, they are hit transparent; otherwise an upper one would keep
// the mouse from the cells below.
std::shared_ptr<user_interface::BaseControl> BaseCellsLevelScreen::make_layer() {
    auto layer = std::make_shared<user_interface::BaseControl>("cells container", context());
    layer->set_size(board_area_->size());
    layer->hit_transparent = true;
    board_area_->add_child(layer);
    return layer;
}

// A null parent gives a scene attached to nothing, which serves for the colour templates and for
// loading a scene ahead of use.
std::shared_ptr<base_game::LayeredControls> BaseCellsLevelScreen::build_layer(const std::string& scene, user_interface::BaseControl* parent) {
    return std::make_shared<base_game::LayeredControls>(context(), parent, base_game::get_ui_scene_description(scene));
}

void BaseCellsLevelScreen::build_scene() {
    board_area_ = std::make_shared<user_interface::BaseControl>("background plane", context());
    add_child(board_area_);
    background_name_ = "back_" + std::to_string(system_tools::random_int() % 6);
    disable_unmarked_layers(*build_layer(background_name_, board_area_.get()));

    level_scene_ = build_layer("level", board_area_.get());
    disable_unmarked_layers(*level_scene_);
    // This sizes the board from the level scene, so it has to come before the make_layer calls
    // that copy that size.
    fit_control_to_layers(*level_scene_, *board_area_);
    disable_all_layers(*level_scene_);
    setup_button(*level_scene_, "main_menu", [this] { on_main_menu_clicked(); });

    auto flares = std::make_shared<base_game::AnimationInstance>(base_game::get_animation("statues_flares"));
    level_scene_->instantiate_animation_copies(*flares);
    // The loop binds only the controls the scene has at this moment, so the animation copies must
    // be made before it.
    for (const auto& layer : level_scene_->controls()) flares->bind(layer->name(), layer);
    flares->end_callback = base_game::AnimationInstance::random_restart(flares, 0.0f, 0.0f);
    running_animations["flares"] = flares;
    flares->apply_at(-1.0f);
    flares->end_time = -1.0f;
    flares->playing = true;

    colour_templates_ = build_layer("cells", nullptr);
    for (const auto& item : colour_templates_->controls()) item->hit_transparent = true;

    // The order of these calls is the stacking order, from the cells at the bottom to the gates on
    // top, with one colour layer for each control in the "cells" scene. A new kind of layer
    // belongs at the place that matches its depth.
    cell_layer_ = make_layer();
    for (size_t i = 0; i < colour_templates_->controls().size(); ++i) colour_layers_.push_back(make_layer());
    pickup_layer_ = make_layer();
    stone_layer_ = make_layer();
    double_stone_layer_ = make_layer();
    frozen_layer_ = make_layer();
    effects_layer_ = make_layer();
    coin_layer_ = make_layer();
    temple_layer_ = make_layer();
    // Over whatever a closed gate holds back.
    gate_layer_ = make_layer();

    for (int32_t y = 0; y < level_screen::kSide; ++y) {
        for (int32_t x = 0; x < level_screen::kSide; ++x) build_cell_control(x, y);
    }
    // The cell controls are all in place by now, and show_hud_names must follow the last
    // make_layer for its counters to end up above the layers.
    restart_level();
    show_hud_names();
    create_scenario_layer();
    start_scenario("level_" + name(), false);
}

void BaseCellsLevelScreen::build_cell_control(int32_t x, int32_t y) {
    auto control = std::make_shared<base_game::AnimatedControl>(context(), "empty cell");
    // This scene object is local; the controls it creates stay alive as children of the cell
    // control.
    base_game::LayeredControls scene(context(), control.get(), base_game::get_ui_scene_description("empty_cell"));
    control->set_size(mathematics::Vector2f(static_cast<float>(scene.scene_width()), static_cast<float>(scene.scene_height())));
    auto instance = std::make_shared<base_game::AnimationInstance>(base_game::get_animation("empty_cell"));
    instance->apply_flags = base_game::kApplyDiscreteColours;
    // Half the size is rounded to whole pixels, so a width of 45 gives 23. Subtracting it from
    // each child's position puts the middle of the scene at the control's origin, and the picture
    // is centred on the point from cell_position.
    const mathematics::Vector2f half(std::round(control->size().x / 2.0f), std::round(control->size().y / 2.0f));
    for (const auto& child : control->children()) {
        child->set_position(level_screen::position_of(*child) - half);
        child->set_enabled(false);
        instance->bind(child->name(), child);
    }
    control->animation_instance = instance;
    instance->apply_at(-1.0f);
    // All children were disabled in the loop, so just the first is switched on. The test matters
    // because front() on an empty container is undefined.
    if (!control->children().empty()) control->children().front()->set_enabled(true);
    cell_layer_->add_child(control);
    control->set_position(cell_position(x, y));
    control->anchor_flags = level_screen::kCentred;
    control->hit_mode = user_interface::kChildHit;
    // The callbacks copy the cell, as x and y end with this call, but hold the screen by plain
    // pointer, so they must not run after it is destroyed.
    const Vector2l cell(x, y);
    control->cursor_enter_callback = [this, cell] { on_cell_hover(cell); };
    control->cursor_leave_callback = [this, cell] { on_cell_leave(cell); };
    control->button_up_callback = [this, cell] { on_cell_click(cell); };
    cell_controls_[index_of(cell)] = control;
}

void BaseCellsLevelScreen::show_hud_names() {
    const Hero& hero = *game_screen()->hero();
    // Turns a scene item into a counter: the item loses its picture but keeps its place and size,
    // and the number becomes its child. The result is null when the scene has no such item, so
    // gold_counter_ and silver_counter_ can be null.
    auto counter = [this](const char* item, int32_t value) -> std::shared_ptr<NumericTextControl> {
        const auto host = level_scene_->find(item);
        if (!host) return nullptr;
        host->set_renderable(nullptr);
        auto text = std::make_shared<NumericTextControl>(context(), "text", "Lithos Pro", 22, false);
        text->alignment_flags = level_screen::kCentred;
        // The game's colours hold blue first: RGB (132, 6, 6).
        text->set_colour(image::Color4f(6.0f / 255.0f, 6.0f / 255.0f, 132.0f / 255.0f, 1.0f));
        text->set_size(host->size());
        text->set_value(value, -1.0f);
        host->add_child(text);
        // Over the board's layers: a coin flying home to its icon never hides the number.
        const std::shared_ptr<user_interface::BaseControl> keep = host;
        // The level scene was built under board_area_, so detaching and adding again moves the
        // item behind the layers in the child list, which draws it later. The extra shared pointer
        // keeps it alive while it has no parent.
        user_interface::BaseControl::detach_from_parent(keep.get());
        board_area_->add_child(keep);
        return text;
    };
    gold_counter_ = counter("gold", hero.gold);
    silver_counter_ = counter("silver", hero.silver);

    const auto host = level_scene_->find("chapter");
    if (!host) return;
    host->set_renderable(nullptr);
    // build_scene disabled all layers of the level scene, so the title's item has to be shown
    // again.
    host->set_visible(true);
    const std::shared_ptr<LevelsManager>& levels = game_screen()->levels_manager();
    const int32_t chapter = levels ? levels->current_chapter() : 1;
    const int32_t number = levels ? levels->current_level_number() : 1;
    const base_game::Dictionary& dictionary = base_game::global_dictionary();
    // Chapter name keys count from 0 while chapters count from 1: chapter 3 reads
    // "chapter_name_2". level_name_key takes both numbers unshifted. Without a levels manager the
    // title is that of chapter 1, level 1.
    show_level_title(*host, base_game::localized_text(dictionary, "chapter_name_" + std::to_string(chapter - 1), 1),
                     base_game::localized_text(dictionary, level_name_key(chapter, number), 1), L" \u2013 ");
}

// The results are dropped on purpose: each scene, dialog and sound is requested only so that its
// resources load now, inside the constructor's group, and not in the middle of play. An effect
// added to the level should have its scene, animation and sound listed here.
void BaseCellsLevelScreen::load_effects() {
    for (const char* scene : {"map_menu_more_money", "cell_stone_destroy", "cell_double_stone_destroy",
                              "cell_lock_destroy", "chains_vanish", "lightning", "explosion", "gold_coin",
                              "silver_coin", "gamefield_bonus", "paint_panel", "paint_panel_items", "wear_icon",
                              "restless_mark"}) {
        build_layer(scene, nullptr);
    }
    // The names don't pair one to one with the scenes above: "coin" stands beside both the
    // gold_coin and silver_coin scenes, "paint_panel_item" has no final s, and "restless_mark" is
    // listed as a scene only.
    for (const char* animation : {"map_menu_more_money", "cell_stone_destroy", "cell_double_stone_destroy",
                                  "cell_lock_destroy", "chains_vanish", "lightning", "explosion", "coin",
                                  "gamefield_bonus", "paint_panel", "paint_panel_item", "wear_icon"}) {
        base_game::get_animation(animation);
    }
    { base_game::ClickDialogScreen message(context(), "msg_restart_level", size(), mathematics::Vector2f()); }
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

} // namespace cells_game
} // namespace kx
