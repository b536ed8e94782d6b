#pragma once

#include "CellsContainer.h"
#include "CellsLevelListener.h"
#include "CellsLevelSetup.h"
#include "CellsPathFinder.h"
#include "RandomSource.h"
#include "TempleKind.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace kx {
namespace cells_game {

struct CellsLevelCounters {
    int32_t moves = 0;
    int32_t combo = 0;
    int32_t longest_chain = 0;
    int32_t best_combo = 0;
    int32_t collected_gold = 0;
    int32_t collected_silver = 0;
    int32_t coins_collected = 0;
};

// The state of one attempt at a cell level and every rule of play on its board.
// Window-free: what the rules do to the screen goes through the listener, and
// every random choice is one number of the random source, drawn in a fixed
// order, so a seed and a list of clicks replay a game. Time stays outside: the
// screen calls finish_move when the player's move arrives and
// relocate_nervous_cell when a calmed tremble has faded.
class CellsLevelRules {
public:
    static constexpr int32_t min_chain = 6;
    static constexpr size_t active_goal_count = 5;
    static constexpr int32_t max_colours = 8;
    static constexpr int32_t white = 6;
    static constexpr int32_t black = 7;

    struct Goal {
        std::string name;
        int32_t value = 0;
    };

    struct NervousCell {
        uint32_t id = 0;
        Vector2l cell;
        bool on = true; // false once calmed: it jumps when its tremble has faded
    };

    CellsLevelRules(CellsLevelListener& listener, RandomSource& random);

    // Starts (or restarts) the attempt from the setup.
    void start_level(const CellsLevelSetup& setup);

    // A click on a board cell: collects, selects or starts a move. A click while a
    // move is under way, after the loss, or on a disabled cell (no cell, behind a
    // closed gate) does nothing and answers false.
    bool click_cell(const Vector2l& cell);
    // The end of the player's move.
    void finish_move();
    // The jump of a calmed nervous cell whose tremble has faded.
    void relocate_nervous_cell(uint32_t id);

    // Rules, also used by the bonuses.
    bool clear_chain_at(const Vector2l& cell);
    void destroy_cell(const Vector2l& cell, uint32_t ring);
    void destroy_stone(const Vector2l& cell);
    void crack_double_stone(const Vector2l& cell);
    void unfreeze_cell(const Vector2l& cell);
    void vanish_cell(uint32_t index, const Vector2l& cell);
    void remove_temple(const Vector2l& temple);
    void open_gate(int32_t group, const Vector2l& temple);
    uint32_t new_cells_count() const;
    bool spawn_cell();
    void make_cell_nervous(const Vector2l& cell);
    void calm_nervous_cells();
    // Stops the tremble of the cell without a jump, also one already calmed.
    void stop_nervous_cell(const Vector2l& cell);
    void collect_wear_pickup(const Vector2l& cell);
    void collect_bonus_pickup(const Vector2l& cell);
    void collect_coin(const Vector2l& cell);
    bool update_goals(const std::string& name, int32_t amount);
    // After the result is shown the collected money has been paid out.
    void clear_collected_money();

    // Player bonuses. Ids: 0 change_two, 1 paint, 2 big_explosion,
    // 3 missile_explosion, 4 destroy_stones, 5 destroy_locks.
    static constexpr int32_t bonus_count = 6;
    static const std::string& bonus_name(int32_t id);
    // 0 for a name that is no bonus.
    static int32_t bonus_id_by_name(const std::string& name);
    // The panel's click on a bonus: acts at once or aims it. Refused (false)
    // for an unknown id, while a move is under way, after the loss and while
    // the paint panel is open.
    bool select_bonus(int32_t id);
    void finish_bonus();
    void clear_bonus_mode();
    Vector2l random_board_cell();
    void explode(const Vector2l& centre, uint32_t radius, uint32_t count);
    void destroy_cells_of_type(uint32_t count, int32_t type);
    void strike_cell(const Vector2l& cell);
    void swap_bonus_cells(const Vector2l& a, const Vector2l& b);
    // The colours the paint panel offers for the cell, ascending.
    std::vector<int32_t> paint_colours(const Vector2l& cell) const;
    // A colour chosen in the open paint panel; false when it is not offered or
    // the forced colour forbids it.
    bool apply_paint(int32_t colour);
    // A click beside the panel's items: false while a forced colour holds it open.
    bool close_paint_panel();
    void set_forced_paint_colour(const std::string& name) { forced_paint_colour_ = name; }
    const std::string& forced_paint_colour() const { return forced_paint_colour_; }

    CellsContainer& board() { return *board_; }
    const CellsContainer& board() const { return *board_; }
    const std::shared_ptr<CellsContainer>& shared_board() const { return board_; }
    CellsPathFinder& finder() { return *finder_; }
    const Vector2l& selected() const { return selected_; }
    bool move_under_way() const { return moving_; }
    const Vector2l& move_target() const { return move_target_; }
    bool lost() const { return lost_; }
    bool won() const { return started_ && goals_.empty(); }
    const CellsLevelCounters& counters() const { return counters_; }
    const std::vector<Goal>& goals() const { return goals_; }
    const std::vector<NervousCell>& nervous_cells() const { return nervous_; }
    const std::vector<std::string>& wears_picked_up() const { return wears_picked_up_; }
    const std::map<std::string, int32_t>& bonuses_gained() const { return bonuses_gained_; }
    int32_t colour_count() const { return static_cast<int32_t>(colour_names_.size()); }
    const std::string& colour_name(int32_t colour) const;
    int32_t colour_weight(int32_t colour) const;
    int32_t nervous_percent() const { return nervous_percent_; }
    int32_t bonus_mode() const { return bonus_mode_; }
    // The cell whose paint panel is open; x = -1 when none.
    const Vector2l& paint_cell() const { return paint_cell_; }
    const std::map<std::string, int32_t>& bonuses_used() const { return bonuses_used_; }
    bool has_cell_view(const Vector2l& cell) const { return is_simple_or_frozen(board_->at(cell).type); }

private:
    struct Placement {
        Vector2l cell;
        int32_t type = 0;
        int32_t colour = 0;
    };
    struct Temple {
        Vector2l cell;
        int32_t kind = 0;
    };

    // What clearing one chain broke, and the temples beside it.
    struct ChainBreak {
        std::vector<Temple> temples;
        int32_t stones_broken = 0;
        int32_t thawed = 0;
    };

    int32_t draw(int32_t count);
    float random_speed();
    void start_move(const Vector2l& target);
    // The steps of clear_chain_at.
    void count_chain(int32_t colour, int32_t length);
    ChainBreak break_chain(const std::vector<Vector2l>& group, int32_t colour);
    std::vector<Vector2l> pick_coin_cells(const std::vector<Vector2l>& group, int32_t length);
    void pay_for_chain(int32_t colour, int32_t length, std::vector<Vector2l>& coin_cells);
    int32_t fire_temples(const std::vector<Temple>& temples, int32_t colour, int32_t length,
                         std::vector<Vector2l>& free);
    void play_chain_sounds(int32_t temple_throws, const ChainBreak& broken);
    void collect_free_coins();
    void collect_adjacent_temples(const Vector2l& cell, std::vector<Temple>& temples, int32_t kind);
    int32_t fire_temple(int32_t count, std::vector<Placement>& placements, std::vector<Vector2l>& free,
                        const Temple& temple, int32_t type, int32_t colour);
    void fly_placement(const Vector2l& target, const Temple& temple, int32_t type, int32_t colour);
    static bool is_bonus_name(const std::string& name);
    void reveal_pickup(const Vector2l& cell);
    void collect_flight(const Vector2l& cell, float x, float y);
    bool click_in_bonus_mode(const Vector2l& cell, const CellRecord& clicked);
    bool fixed_or_blocked(const Vector2l& cell) const;
    // The finder's last path in the order of travel.
    const std::vector<Vector2l>& travel_path();
    int32_t active_goal(const std::string& name) const;
    bool count_down_goal(const std::string& name, int32_t amount);
    bool refresh_board_goal(const std::string& name, int32_t type);
    void remove_first_goal(const std::string& name, int32_t value);

    CellsLevelListener* listener_;
    RandomSource* random_;
    std::shared_ptr<CellsContainer> board_;
    std::unique_ptr<CellsPathFinder> finder_;

    std::vector<std::string> colour_names_;
    std::vector<int32_t> colour_weights_;
    int32_t initial_cells_ = 30;
    int32_t max_new_cells_ = 4;
    int32_t nervous_percent_ = 0;
    std::map<Vector2l, WearPlacement, CellOrder> wears_;
    std::map<Vector2l, ItemPlacement, CellOrder> items_;
    bool hero_is_male_ = true;
    int32_t gold_price_ = 1;
    int32_t silver_price_ = 1;

    bool started_ = false;
    bool lost_ = false;
    Vector2l selected_{-1, 0};
    bool moving_ = false;
    Vector2l move_target_{-1, 0};
    CellsLevelCounters counters_;
    std::vector<Goal> goals_;
    std::vector<NervousCell> nervous_;
    uint32_t next_nervous_id_ = 1;
    std::vector<std::string> wears_picked_up_;
    std::map<std::string, int32_t> bonuses_gained_;
    int32_t bonus_mode_ = -1;
    Vector2l paint_cell_{-1, 0};
    std::string forced_paint_colour_;
    std::map<std::string, int32_t> bonuses_used_;
    std::vector<RingCell> rings_;
    // Placement cells whose pick-up has come out in this attempt.
    std::set<int32_t> pickups_shown_;

    // Scratch lists kept between turns.
    std::vector<Vector2l> path_;
    std::vector<Vector2l> near_;
    std::vector<Vector2l> free_;
};

} // namespace cells_game
} // namespace kx
