#pragma once

#include "kx/base_game/BaseGoalsListControl.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kx {
namespace user_interface {
class TrueTypeTextControl;
} // namespace user_interface

namespace cells_game {

// The goals of a level on screen: one row (frame, icon, counter) per active
// goal in a column, goals beyond the fifth waiting hidden; a completed row
// plays out before it leaves, and the next waiting row shows 1 s later.
// Answers the type id of AnimatedControl.
class GoalsListControl : public base_game::BaseGoalsListControl {
public:
    struct Goal {
        std::string name;
        int32_t value = 0;
        std::shared_ptr<base_game::AnimatedControl> row;
        std::shared_ptr<base_game::AnimatedControl> particles;
        std::shared_ptr<user_interface::TrueTypeTextControl> counter;
    };

    static constexpr float kWaitingDelay = 1.0f;

    explicit GoalsListControl(user_interface::UserInterfaceContext* context);
    ~GoalsListControl() override;

    void on_update(float dt) override;
    void on_goal_added(const base_game::BaseGoalsListControl::Goal& goal) override;
    void on_goal_removed(const std::string& name, int32_t value) override;

    // Of the first row of that name in the column; 0 when there is none.
    int32_t goal_value(const std::string& name) const;
    void set_goal_value(const std::string& name, int32_t value);
    void remove_goal_row(const Goal& row);

    const std::vector<Goal>& rows() const { return column_; }
    const std::vector<Goal>& waiting_rows() const { return waiting_; }

    // Rows added later show the icon of this prefix and the goal's name where
    // "goal_icons" has one: a screen whose goals look unlike the same names elsewhere.
    void set_icon_prefix(const std::string& prefix) { icon_prefix_ = prefix; }

private:
    Goal build_row(const std::string& name, int32_t value);
    static void show_row(Goal& row, bool from_queue);
    Goal* find_row(const std::string& name, int32_t value);

    std::vector<Goal> column_;
    std::vector<Goal> waiting_;
    std::string icon_prefix_;
};

} // namespace cells_game
} // namespace kx
