#pragma once

#include "cells_game/rules/cells_level/CellsLevelListener.h"
#include "cells_game/rules/cells_level/CellsLevelRules.h"
#include "cells_game/rules/cells_level/RandomSource.h"
#include "cells_game/screen_kit/BaseGameLevelScreen.h"
#include "cells_game/player/LevelsManager.h"

#include "kx/mathematics/Vector2.h"

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kx {
namespace base_game {
class AnimatedControl;
class AnimationInstance;
class LayeredControls;
} // namespace base_game

namespace cells_game {

class GameRun;
class BonusesControl;
class CellMoveController;
class CellsLevelResultDialog;
class CellsLevelDescription;
class ExplosionWaveController;
class GoalsListControl;
class NoisedControlModifier;
class NumericTextControl;

// The screen of one hexagon cell level: the board's controls and views, the
// HUD, the goals list and bonuses panel, and the dialogs of loss and win. The
// rules of play are CellsLevelRules; this screen is their listener and turns
// their calls into pictures, sounds and timed controllers.
class BaseCellsLevelScreen : public BaseGameLevelScreen, public CellsLevelListener {
    KX_DECLARE_TYPE_ID();

public:
    // The game-flow screen that built this one.
    GameRun* game_screen() const { return game_screen_; }

    using ViewPointer = std::shared_ptr<base_game::AnimatedControl>;

    // Built on the loader thread for the current level record.
    BaseCellsLevelScreen(const LevelRecord& record, GameRun* game_screen);
    ~BaseCellsLevelScreen() override;

    int32_t type_id() const override;
    void on_update(float dt) override;
    void on_cursor_message(const user_interface::Message& message, int32_t hit_state) override;
    void on_will_disappear() override;
    bool on_scenario_action(const Element& action) override;
    // A step that names a "bonus" points at that bonus's button where the
    // panel stacks it now, or at nothing when the panel does not hold it; one
    // that names its cell ("cell_x", "cell_y") has its arrow come from the side
    // where it hides no piece.
    bool scenario_pointer_target(const xml_parser::XMLNode& step, std::string& way,
                                 mathematics::Vector2f& target) const override;

    static mathematics::Vector2f cell_position(long column, long row);
    // The top left of the bonuses panel; its buttons stand one under the other, in id order.
    static mathematics::Vector2f bonuses_panel_position() { return mathematics::Vector2f(825.0f, 55.0f); }
    // The top left of the goals list; its plates stand one under the other.
    static mathematics::Vector2f goals_list_position() { return mathematics::Vector2f(30.0f, 110.0f); }
    static int32_t bonus_id_by_name(const std::string& name) { return CellsLevelRules::bonus_id_by_name(name); }

    // Cursor callbacks of the cell controls.
    void on_cell_hover(const Vector2l& cell);
    void on_cell_leave(const Vector2l& cell);
    void on_cell_click(const Vector2l& cell);
    void on_main_menu_clicked();
    void on_bonus_selected(long id);

    // The count keeps off the group and off the cells in keep_clear (a move's path).
    void show_group_preview(const Vector2l& cell, const std::vector<Vector2l>& keep_clear = {});
    void clear_group_preview();

    // Aiming of the bonuses while hovering.
    void show_missile_targets(const Vector2l& cell);
    // Exchanges two cells on the board and on screen; applied twice it restores them.
    void preview_swap(const Vector2l& a, const Vector2l& b);
    void preview_paint(const Vector2l& cell, int32_t colour);

    // The paint panel's items and the panel itself (a click beside the items).
    void on_paint_item_enter(const Vector2l& cell, int32_t colour, base_game::AnimatedControl* item);
    void on_paint_item_leave(base_game::AnimatedControl* item);
    void on_paint_panel_enter();
    void on_paint_item_click(int32_t colour);
    void on_paint_panel_clicked();

    // Level start, loss and win.
    void restart_level();
    void on_restart_clicked();
    void show_result();
    void on_result_closed();
    void leave_to_city();
    void complete_goals_cheat();
    void reset_bonus_timer(const std::string& name);

    // CellsLevelListener.
    void start_level() override;
    void enable_cell_control(const Vector2l& cell) override;
    void disable_cell_control(const Vector2l& cell) override;
    void update_bonus_panel() override;
    void create_simple_cell(const Vector2l& cell, int32_t colour) override;
    void make_frozen_view(const Vector2l& cell) override;
    void create_stone(const Vector2l& cell, int32_t kind) override;
    void create_coin(const Vector2l& cell, bool gold) override;
    void create_field_bonus(const Vector2l& cell, int32_t index) override;
    void make_temple_view(const Vector2l& cell, int32_t kind) override;
    void create_wear_pickup(const Vector2l& cell) override;
    void create_bonus_pickup(const Vector2l& cell, const std::string& item) override;
    void remove_object_view(const Vector2l& cell) override;
    void vanish_cell(const Vector2l& cell) override;
    void replay_object_view(const Vector2l& cell) override;
    void fly_placement(const Vector2l& target, const Vector2l& temple, int32_t type, int32_t colour,
                       const std::vector<Vector2l>& path) override;
    void remove_temple(const Vector2l& cell) override;
    void open_gate_cell(const Vector2l& cell) override;
    void order_flights() override;
    void collect_flight(const Vector2l& cell, const mathematics::Vector2f& hud_point) override;
    void play_chain_effect(const Vector2l& cell, uint32_t index, float speed) override;
    void play_stone_effect(const Vector2l& cell, float speed) override;
    void play_double_stone_effect(const Vector2l& cell, float speed) override;
    void play_lock_effect(const Vector2l& cell, float speed) override;
    void play_money_effect() override;
    void play_sound(const std::string& name, SoundVolume volume) override;
    void fire_event(const std::string& name) override;
    void clear_click_previews() override;
    void clear_move_preview() override;
    void clear_bonus_mode() override;
    void select_cell(const Vector2l& cell, const Vector2l& previous) override;
    void start_move(const std::vector<Vector2l>& path) override;
    void deactivate_cell_controls() override;
    void bonuses_on_move() override;
    void show_restart_message() override;
    void check_level_complete() override;
    void set_cursor(const std::string& name) override;
    void undo_swap_preview() override;
    void use_bonus(int32_t id) override;
    void swap_cell_views(const Vector2l& a, const Vector2l& b) override;
    void clear_explosion_waves() override;
    void start_explosion_wave(const Vector2l& cell, const Vector2l& centre, float strength, float delay) override;
    void play_explosion_effect(const Vector2l& centre, float angle) override;
    void queue_explosion(const Vector2l& centre, uint32_t radius, uint32_t count, float delay) override;
    void queue_strike(const Vector2l& cell, float delay) override;
    void play_lightning_effect(const Vector2l& from, const Vector2l& to, float delay) override;
    void open_paint_panel(const Vector2l& cell, const std::vector<int32_t>& colours) override;
    void close_paint_panel() override;
    void make_cell_nervous(uint32_t id, const Vector2l& cell,
                           const std::vector<mathematics::Vector2f>& offsets) override;
    void calm_nervous_cells() override;
    void stop_nervous_cell(uint32_t id) override;
    void relocate_nervous_cell(uint32_t id, const std::vector<Vector2l>& path) override;
    void set_gold_counter(int32_t collected) override;
    void set_silver_counter(int32_t collected) override;
    void add_bonus(const std::string& name) override;
    void add_goal(const std::string& name, int32_t value) override;
    void set_goal_value(const std::string& name, int32_t value) override;
    void remove_goal(const std::string& name, int32_t value) override;

    // For checks.
    CellsLevelRules& rules() { return rules_; }
    const LevelRecord& record() const { return record_; }
    const std::shared_ptr<GoalsListControl>& goals_list() const { return goals_list_; }
    const std::shared_ptr<BonusesControl>& bonuses_panel() const { return bonuses_panel_; }
    const std::shared_ptr<base_game::LayeredControls>& level_scene() const { return level_scene_; }
    const std::shared_ptr<base_game::LayeredControls>& colour_templates() const { return colour_templates_; }
    const std::map<int32_t, ViewPointer>& cell_controls() const { return cell_controls_; }
    const std::map<int32_t, ViewPointer>& cell_views() const { return cell_views_; }
    const std::map<int32_t, ViewPointer>& object_views() const { return object_views_; }
    const std::vector<std::shared_ptr<user_interface::BaseControl>>& path_ghosts() const { return path_ghosts_; }
    const std::shared_ptr<user_interface::BaseControl>& group_label() const { return group_label_; }
    const std::shared_ptr<CellMoveController>& current_move() const { return current_move_; }
    const std::shared_ptr<NumericTextControl>& gold_counter() const { return gold_counter_; }
    const std::shared_ptr<NumericTextControl>& silver_counter() const { return silver_counter_; }
    const std::string& background_name() const { return background_name_; }
    bool input_disabled() const { return input_disabled_; }
    const std::vector<Vector2l>& enabled_cells() const { return enabled_cells_; }
    size_t nervous_count() const { return nervous_.size(); }
    size_t flight_count() const { return move_controllers_.size(); }
    const std::vector<std::shared_ptr<CellMoveController>>& flights() const { return move_controllers_; }
    size_t effect_count() const { return effect_controls_.size(); }
    const std::vector<std::shared_ptr<user_interface::BaseControl>>& effects() const { return effect_controls_; }
    // The topmost of the board's layers: temples, over coins and pieces.
    const std::shared_ptr<user_interface::BaseControl>& temple_layer() const { return temple_layer_; }
    // The bars over each cell behind a closed gate.
    const std::map<int32_t, ViewPointer>& gate_views() const { return gate_views_; }
    const std::vector<ViewPointer>& group_highlights() const { return group_highlights_; }
    const Vector2l& swap_preview_cell() const { return swap_preview_; }
    const Vector2l& paint_preview_cell() const { return paint_preview_; }
    const std::shared_ptr<base_game::AnimatedControl>& paint_panel() const { return paint_panel_; }

    static constexpr const char* kResourceGroup = "cells_level_screen";

private:
    GameRun* game_screen_;

    struct Nervous {
        uint32_t id = 0;
        std::shared_ptr<NoisedControlModifier> modifier;
        // Worn by the view while it is restless: between trembles it looks like any other cell.
        std::shared_ptr<user_interface::BaseControl> mark;
    };

    void build_scene();
    void load_effects();
    std::shared_ptr<CellsLevelResultDialog> make_result_dialog(std::function<void()> on_closed);
    void build_cell_control(int32_t x, int32_t y);
    void show_hud_names();
    std::shared_ptr<base_game::LayeredControls> build_layer(const std::string& scene, user_interface::BaseControl* parent);
    std::shared_ptr<user_interface::BaseControl> make_layer();
    ViewPointer make_simple_cell_view(int32_t colour, const Vector2l& cell);
    ViewPointer make_scene_view(const Vector2l& cell, const std::string& control_name, const std::string& scene,
                                const std::string& animation, user_interface::BaseControl& layer, bool pickup,
                                bool cut_names);
    // As make_scene_view, without taking the cell's object view's place.
    ViewPointer build_scene_view(const Vector2l& cell, const std::string& control_name, const std::string& scene,
                                 const std::string& animation, user_interface::BaseControl& layer, bool pickup,
                                 bool cut_names);
    void turn_arrow_off_pieces(const xml_parser::XMLNode& step, std::string& way, mathematics::Vector2f& target) const;
    void shut_gate(const Vector2l& cell);
    ViewPointer make_view_of(const Vector2l& cell, int32_t type, int32_t colour);
    void appear(const Vector2l& cell, const ViewPointer& view);
    // An effect over the pieces (a blast, a bolt) plays on the screen itself,
    // above the board's layers; the others play in the effects layer.
    std::shared_ptr<base_game::AnimatedControl> play_effect(const std::string& name, const mathematics::Vector2f& at,
                                                            float speed, float delay, bool over_pieces = false);
    void start_effect(const std::shared_ptr<base_game::AnimatedControl>& effect,
                      const std::shared_ptr<base_game::AnimationInstance>& instance, const mathematics::Vector2f& at,
                      float speed, float delay, bool over_pieces);
    void play_lightning(const Vector2l& from, const Vector2l& to);
    std::shared_ptr<CellMoveController> fly(const ViewPointer& view, const std::vector<mathematics::Vector2f>& points, float duration,
             std::function<void()> on_done);
    // Ends the view's flight or fade: it goes, unless the cell has a newer view.
    void retire_view(const ViewPointer& view);
    void put_back_paint_preview();
    void drop_paint_panel();
    Nervous* find_nervous(uint32_t id);
    static void drop_restless_mark(const Nervous& nervous);
    static int32_t index_of(const Vector2l& cell) { return static_cast<int32_t>(cell.x + cell.y * 13); }
    ViewPointer view_at(const std::map<int32_t, ViewPointer>& views, const Vector2l& cell) const;
    bool cell_enabled_by_scenario(const Vector2l& cell) const;

    LevelRecord record_;
    ThreadRandomSource random_;
    CellsLevelRules rules_;
    std::shared_ptr<CellsLevelDescription> description_;

    std::shared_ptr<GoalsListControl> goals_list_;
    std::shared_ptr<BonusesControl> bonuses_panel_;
    std::shared_ptr<user_interface::BaseControl> board_area_;
    std::shared_ptr<user_interface::BaseControl> cell_layer_;
    std::vector<std::shared_ptr<user_interface::BaseControl>> colour_layers_;
    std::shared_ptr<user_interface::BaseControl> pickup_layer_, stone_layer_, double_stone_layer_, frozen_layer_,
        effects_layer_, coin_layer_, temple_layer_, gate_layer_;
    std::shared_ptr<base_game::LayeredControls> level_scene_;
    std::shared_ptr<base_game::LayeredControls> colour_templates_;
    std::string background_name_;

    Vector2l hovered_{-1, 0};
    std::vector<std::shared_ptr<user_interface::BaseControl>> path_ghosts_;
    std::map<int32_t, ViewPointer> cell_controls_;
    std::map<int32_t, ViewPointer> cell_views_;
    std::map<int32_t, ViewPointer> object_views_;
    std::map<int32_t, ViewPointer> gate_views_;
    std::vector<ViewPointer> group_highlights_;
    std::shared_ptr<user_interface::BaseControl> group_label_;
    std::shared_ptr<CellMoveController> current_move_;
    std::shared_ptr<NumericTextControl> gold_counter_;
    std::shared_ptr<NumericTextControl> silver_counter_;

    std::vector<std::shared_ptr<user_interface::BaseControl>> effect_controls_;
    std::vector<std::shared_ptr<CellMoveController>> move_controllers_;
    // The temple flights of the chain being cleared, timed by order_flights.
    std::vector<std::shared_ptr<CellMoveController>> chain_flights_;
    std::vector<std::shared_ptr<ExplosionWaveController>> explosion_waves_;
    std::vector<Nervous> nervous_;
    Vector2l swap_preview_{-1, 0};
    Vector2l swap_preview_first_{-1, 0};
    Vector2l paint_preview_{-1, 0};
    int32_t paint_preview_colour_ = 0;
    std::shared_ptr<base_game::AnimatedControl> paint_panel_;
    bool input_disabled_ = false;
    std::vector<Vector2l> enabled_cells_;
    // Added by the developer shortcut to what the win pays.
    int32_t extra_gold_ = 0;
    int32_t extra_silver_ = 0;
};

} // namespace cells_game
} // namespace kx
