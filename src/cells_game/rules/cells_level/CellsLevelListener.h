#pragma once

#include "CellsContainer.h"
#include "kx/mathematics/Vector2.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kx {
namespace cells_game {

// How loud a sound of the board plays.
enum class SoundVolume { effects, full };

// Everything the board rules do to the screen: views, effects, sounds, scenario
// events, goal rows, counters, the bonuses panel, the restart message and the
// completion check. Each call comes at the step of the rule that causes it; the
// board already holds the new values when a call about them arrives, except
// where a note says otherwise. Paths are in the order of travel.
class CellsLevelListener {
public:
    virtual ~CellsLevelListener() = default;

    // Level start: a new goals list and bonuses panel, every view and layer emptied.
    virtual void start_level() {}
    virtual void enable_cell_control(const Vector2l&) {}
    virtual void disable_cell_control(const Vector2l&) {}
    virtual void update_bonus_panel() {}

    // Views.
    virtual void create_simple_cell(const Vector2l&, int32_t /*colour*/) {}
    virtual void make_frozen_view(const Vector2l&) {}
    virtual void create_stone(const Vector2l&, int32_t /*kind: 0 simple, 1 double*/) {}
    virtual void create_coin(const Vector2l&, bool /*gold*/) {}
    virtual void create_field_bonus(const Vector2l&, int32_t /*index*/) {}
    virtual void make_temple_view(const Vector2l&, int32_t /*TempleKind*/) {}
    virtual void create_wear_pickup(const Vector2l&) {}
    virtual void create_bonus_pickup(const Vector2l&, const std::string& /*item*/) {}
    virtual void remove_object_view(const Vector2l&) {}
    // The cell view plays out and goes; the board cell is already empty.
    virtual void vanish_cell(const Vector2l&) {}
    virtual void replay_object_view(const Vector2l&) {}
    // A temple's placement flies in from the temple; the board cell is written
    // later in the same chain.
    virtual void fly_placement(const Vector2l& /*target*/, const Vector2l& /*temple*/, int32_t /*type*/,
                               int32_t /*colour*/, const std::vector<Vector2l>& /*path*/) {}
    virtual void remove_temple(const Vector2l&) {}
    // A cell of an opened gate: its views play in (its control is enabled by its own call).
    virtual void open_gate_cell(const Vector2l&) {}
    // Re-times every flight under way: the longest first, each further one 0.2 s later.
    virtual void order_flights() {}
    // A collected coin or pick-up flies from its cell to a point of the HUD and goes.
    virtual void collect_flight(const Vector2l&, const kx::mathematics::Vector2f& /*hud point*/) {}

    // Effects, with the speed the rules drew for them.
    virtual void play_chain_effect(const Vector2l&, uint32_t /*index*/, float /*speed*/) {}
    virtual void play_stone_effect(const Vector2l&, float /*speed*/) {}
    virtual void play_double_stone_effect(const Vector2l&, float /*speed*/) {}
    virtual void play_lock_effect(const Vector2l&, float /*speed*/) {}
    virtual void play_money_effect() {}

    virtual void play_sound(const std::string& /*name*/, SoundVolume) {}
    virtual void fire_event(const std::string&) {}

    // Turns.
    // Before a click acts: the hover previews are put back (the paint and swap
    // previews, the group preview).
    virtual void clear_click_previews() {}
    virtual void clear_move_preview() {}
    virtual void clear_bonus_mode() {}
    // `previous` is the other cell that was selected, or (-1, 0) when none.
    virtual void select_cell(const Vector2l& /*cell*/, const Vector2l& /*previous*/) {}
    // The player's move: the view travels the path; the screen calls
    // CellsLevelRules::finish_move when it arrives.
    virtual void start_move(const std::vector<Vector2l>& /*path*/) {}
    // The move has ended: the enabled cell controls play back.
    virtual void deactivate_cell_controls() {}
    virtual void bonuses_on_move() {}
    virtual void show_restart_message() {}
    virtual void check_level_complete() {}

    // Player bonuses. The cursor is named by its file ("default.cur" comes with clear_bonus_mode).
    virtual void set_cursor(const std::string&) {}
    // A shown exchange preview is put back before the selection is dropped.
    virtual void undo_swap_preview() {}
    // The bonuses panel uses one of the bonus: quantity down by one, recharge restarts.
    virtual void use_bonus(int32_t /*id*/) {}
    // The two cells exchanged their contents: their views change places at once.
    virtual void swap_cell_views(const Vector2l&, const Vector2l&) {}
    virtual void clear_explosion_waves() {}
    // A harmless shock wave on the cell's control and views, running out from the centre.
    virtual void start_explosion_wave(const Vector2l& /*cell*/, const Vector2l& /*centre*/, float /*strength*/,
                                      float /*delay*/) {}
    // The blast picture is turned by the angle (radians).
    virtual void play_explosion_effect(const Vector2l& /*centre*/, float /*angle*/) {}
    // Calls to make later: CellsLevelRules::explode and CellsLevelRules::strike_cell.
    virtual void queue_explosion(const Vector2l& /*centre*/, uint32_t /*radius*/, uint32_t /*count*/,
                                 float /*delay*/) {}
    virtual void queue_strike(const Vector2l&, float /*delay*/) {}
    virtual void play_lightning_effect(const Vector2l& /*from*/, const Vector2l& /*to*/, float /*delay*/) {}
    // The colour panel of the paint bonus, offering these colours in this order;
    // the screen answers with CellsLevelRules::apply_paint or close_paint_panel.
    virtual void open_paint_panel(const Vector2l&, const std::vector<int32_t>& /*colours*/) {}
    virtual void close_paint_panel() {}

    // Nervous cells, by the id the rules gave them. The screen calls
    // CellsLevelRules::relocate_nervous_cell (id) when a calmed tremble has faded.
    virtual void make_cell_nervous(uint32_t /*id*/, const Vector2l&,
                                   const std::vector<kx::mathematics::Vector2f>& /*offsets*/) {}
    virtual void calm_nervous_cells() {}
    // Stops the tremble at once, without a jump.
    virtual void stop_nervous_cell(uint32_t /*id*/) {}
    // The nervous cell's view jumps along the path.
    virtual void relocate_nervous_cell(uint32_t /*id*/, const std::vector<Vector2l>& /*path*/) {}

    // Pick-ups, coins and counters.
    virtual void set_gold_counter(int32_t /*collected gold*/) {}
    virtual void set_silver_counter(int32_t /*collected silver*/) {}
    virtual void add_bonus(const std::string& /*name*/) {}

    // Goal rows; a value of 0 in remove_goal means any value.
    virtual void add_goal(const std::string& /*name*/, int32_t /*value*/) {}
    virtual void set_goal_value(const std::string& /*name*/, int32_t /*value*/) {}
    virtual void remove_goal(const std::string& /*name*/, int32_t /*value*/) {}
};

} // namespace cells_game
} // namespace kx
