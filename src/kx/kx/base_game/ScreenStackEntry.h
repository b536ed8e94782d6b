#pragma once

#include "kx/base_game/AnimatedControl.h"
#include "kx/base_game/BaseScreenControl.h"

#include <memory>
#include <utility>
#include <vector>

namespace kx {
namespace base_game {

// A screen on the stack, the container that holds and fades it, and the
// overlays (container, screen) shown over it, oldest first.
struct ScreenStackEntry {
    using Overlay = std::pair<std::shared_ptr<AnimatedControl>, std::shared_ptr<BaseScreenControl>>;

    std::shared_ptr<BaseScreenControl> screen;
    std::shared_ptr<AnimatedControl> container;
    std::vector<Overlay> overlays;
};

} // namespace base_game
} // namespace kx
