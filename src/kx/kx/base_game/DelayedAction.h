#pragma once

#include <functional>

namespace kx {
namespace base_game {

// A call waiting for its time.
struct DelayedAction {
    float remaining = 0.0f;
    std::function<void()> action;
};

} // namespace base_game
} // namespace kx
