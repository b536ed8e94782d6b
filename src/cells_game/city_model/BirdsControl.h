#pragma once

#include "kx/base_game/AnimatedControl.h"
#include "kx/mathematics/Vector2.h"

#include <memory>
#include <string>
#include <vector>

namespace kx {
namespace cells_game {

class FrameListControl;

// One raven: a flapping frame list that flies at a fixed velocity.
class Bird : public base_game::AnimatedControl {
public:
    Bird(const mathematics::Vector2f& velocity, user_interface::UserInterfaceContext* context,
         const std::string& frame_list);
    void on_update(float dt) override;

    std::vector<std::shared_ptr<FrameListControl>> frames;
    mathematics::Vector2f velocity;
};

// Releases a flock of six ravens every 10 to 15 s that crosses the view from
// the left, and drops each flock once all its birds have left on the right.
class BirdsControl : public base_game::AnimatedControl {
public:
    static constexpr int kFlockSize = 6;
    static constexpr float kCullMargin = 160.0f;

    BirdsControl(const mathematics::Vector2f& size, user_interface::UserInterfaceContext* context);
    void on_update(float dt) override;
    void release_flock();

    std::vector<std::vector<std::shared_ptr<Bird>>> flocks;
    float flock_timer = 0.0f;
    // The screen rows above it hold the counters and the chapter's bar: a bird flying there is not drawn.
    float sky_top = 0.0f;
};

} // namespace cells_game
} // namespace kx
