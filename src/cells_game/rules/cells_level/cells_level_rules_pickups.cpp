// Pick-ups and coins: placed under stones, revealed, collected.
#include "CellsLevelRules.h"

#include "cells_level_rules_support.h"

#include <algorithm>

namespace kx {
namespace cells_game {

// Turns the cell into a pickup whose colour tells the two kinds apart: 0 for a wear, 1 for a bonus
// item. A cell listed in both maps yields the wear only. A cell in neither map stays as it was and
// is not remembered as shown.
void CellsLevelRules::reveal_pickup(const Vector2l& cell) {
    const int32_t index = board_->index_of(cell);
    // Each placement pays once per attempt, even when a temple puts a stone back on it.
    if (pickups_shown_.count(index) != 0) {
        return;
    }
    if (wears_.count(cell) != 0) {
        pickups_shown_.insert(index);
        board_->at(cell).type = cell_type::pickup;
        board_->at(cell).colour = 0;
        listener_->create_wear_pickup(cell);
    } else if (items_.count(cell) != 0) {
        pickups_shown_.insert(index);
        board_->at(cell).type = cell_type::pickup;
        board_->at(cell).colour = 1;
        listener_->create_bonus_pickup(cell, items_.at(cell).name);
    }
}

void CellsLevelRules::collect_flight(const Vector2l& cell, float x, float y) {
    listener_->collect_flight(cell, kx::mathematics::Vector2f(x, y));
}

void CellsLevelRules::collect_wear_pickup(const Vector2l& cell) {
    // The placement is only read here, not erased. What keeps it from paying again is the index
    // that reveal_pickup stored.
    const auto wear = wears_.find(cell);
    if (wear != wears_.end()) {
        const std::string& name = hero_is_male_ ? wear->second.male : wear->second.female;
        // An empty name adds nothing to the list, but the goal, the event and the clearing of the
        // cell below still happen.
        if (!name.empty()) {
            wears_picked_up_.push_back(name);
        }
    }
    update_goals("wear", 1);
    listener_->fire_event("cell_wear");
    listener_->play_sound("sfx/sfx_silver_coin_select.wav", SoundVolume::full);
    collect_flight(cell, 176.0f, 17.0f);
    board_->at(cell).type = cell_type::empty;
    board_->at(cell).colour = 0;
}

void CellsLevelRules::collect_bonus_pickup(const Vector2l& cell) {
    const auto item = items_.find(cell);
    if (item != items_.end()) {
        const std::string& name = item->second.name;
        const bool is_bonus = is_bonus_name(name);
        // A count below 0 gives nothing; a huge one cannot flood the panel.
        const int32_t count = std::clamp(item->second.count, 0, 99);
        if (is_bonus) {
            // With a count of 3 the total rises by 3 and the listener gets three add_bonus calls.
            bonuses_gained_[name] = add_saturated(bonuses_gained_[name], count);
            for (int32_t i = 0; i < count; ++i) {
                listener_->add_bonus(name);
            }
        }
    }
    listener_->fire_event("cell_item");
    listener_->play_sound("sfx/sfx_silver_coin_select.wav", SoundVolume::full);
    collect_flight(cell, 176.0f, 17.0f);
    board_->at(cell).type = cell_type::empty;
    board_->at(cell).colour = 0;
    listener_->update_bonus_panel();
}

// Colour 0 is silver and any other value gold. The colour has to be read before the cell is reset
// at the end, since the reset writes 0. Only gold counts towards a goal here.
void CellsLevelRules::collect_coin(const Vector2l& cell) {
    if (board_->at(cell).colour != 0) {
        counters_.collected_gold = add_saturated(counters_.collected_gold, gold_price_);
        listener_->set_gold_counter(counters_.collected_gold);
        update_goals("gold", 1);
        collect_flight(cell, 29.0f, 17.0f);
        listener_->fire_event("cells_gold_coin");
    } else {
        counters_.collected_silver = add_saturated(counters_.collected_silver, silver_price_);
        listener_->set_silver_counter(counters_.collected_silver);
        collect_flight(cell, 176.0f, 17.0f);
        listener_->fire_event("cells_silver_coin");
    }
    listener_->play_sound("sfx/sfx_silver_coin_select.wav", SoundVolume::full);
    // Counts coins, not their worth: a coin of either kind adds 1 whatever its price.
    counters_.coins_collected = add_saturated(counters_.coins_collected, 1);
    board_->at(cell).type = cell_type::empty;
    board_->at(cell).colour = 0;
    listener_->play_money_effect();
}

// Clears the two sums only. coins_collected keeps its value, and the listener is not told.
void CellsLevelRules::clear_collected_money() {
    counters_.collected_gold = 0;
    counters_.collected_silver = 0;
}

} // namespace cells_game
} // namespace kx
