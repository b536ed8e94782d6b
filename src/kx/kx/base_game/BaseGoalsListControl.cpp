/*
 * Keeps an ordered list of goals and tells subclasses about changes through hooks. Adding stores
 * the goal before its hook runs, while removing runs the hook before the goal is erased.
 */
#include "kx/base_game/BaseGoalsListControl.h"

#include <algorithm>

namespace kx {
namespace base_game {

namespace {

// Only the value asked for can be a wildcard: asking for 0 matches a goal of value 7, but asking
// for 7 does not match a goal of value 0.
bool matches(const BaseGoalsListControl::Goal& goal, const std::string& name, int32_t value) {
    return goal.name == name && (value == 0 || goal.value == value);
}

} // namespace

BaseGoalsListControl::BaseGoalsListControl(user_interface::UserInterfaceContext* context)
    : AnimatedControl(context, "goals list") {}

BaseGoalsListControl::~BaseGoalsListControl() = default;

void BaseGoalsListControl::add_goal(const Goal& goal) {
    goals_.push_back(goal);
    on_goal_added(goal);
}

void BaseGoalsListControl::remove_goal(const std::string& name, int32_t value) {
    auto found = std::find_if(goals_.begin(), goals_.end(), [&](const Goal& g) { return matches(g, name, value); });
    if (found == goals_.end()) return;
    // An index stays usable if the hook makes the vector reallocate; the iterator would not.
    const size_t index = static_cast<size_t>(found - goals_.begin());
    on_goal_removed(name, value);
    // The hook may have changed the list.
    if (index < goals_.size()) goals_.erase(goals_.begin() + static_cast<std::ptrdiff_t>(index));
}

bool BaseGoalsListControl::has_goal(const std::string& name, int32_t value) const {
    // With seven goals only indexes 0 to 4 are searched.
    const auto end = goals_.begin() + static_cast<std::ptrdiff_t>(std::min(goals_.size(), kActiveLimit));
    return std::any_of(goals_.begin(), end, [&](const Goal& g) { return matches(g, name, value); });
}

void BaseGoalsListControl::clear_goals() {
    while (!goals_.empty()) {
        // Copied because the hook takes a reference and may change the list.
        const std::string name = goals_.front().name;
        on_goal_removed(name, 0);
        if (!goals_.empty()) goals_.erase(goals_.begin());
    }
}

} // namespace base_game
} // namespace kx
