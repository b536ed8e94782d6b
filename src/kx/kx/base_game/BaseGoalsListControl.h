#pragma once

#include "kx/base_game/AnimatedControl.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kx {
namespace base_game {

// The goals of a level; only the first five count as active. In queries a
// value of 0 matches any value.
class BaseGoalsListControl : public AnimatedControl {
public:
    struct Goal {
        std::string name;
        int32_t value = 0;
    };

    static constexpr size_t kActiveLimit = 5;

    explicit BaseGoalsListControl(user_interface::UserInterfaceContext* context);
    ~BaseGoalsListControl() override;

    virtual void on_goal_added(const Goal& goal) { (void)goal; }
    // Told the name and value asked for, not the goal's own value.
    virtual void on_goal_removed(const std::string& name, int32_t value) {
        (void)name;
        (void)value;
    }

    void add_goal(const Goal& goal);
    // The first matching goal, if any.
    void remove_goal(const std::string& name, int32_t value);
    // Among the active goals only.
    bool has_goal(const std::string& name, int32_t value) const;
    void clear_goals();

    const std::vector<Goal>& goals() const { return goals_; }

private:
    std::vector<Goal> goals_;
};

} // namespace base_game
} // namespace kx
