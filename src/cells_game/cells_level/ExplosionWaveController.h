#pragma once

#include "kx/mathematics/Vector2.h"
#include "kx/user_interface/BaseControl.h"

#include <memory>
#include <vector>

namespace kx {
namespace cells_game {

// Pushes a control away from a blast's centre and lets it spring back, each leg
// eased in and out, starting after a delay. It has no end state: after its last
// key it keeps the control there until the owner drops it.
class ExplosionWaveController {
public:
    ExplosionWaveController(std::shared_ptr<user_interface::BaseControl> control, const mathematics::Vector2f& centre,
                            float strength, float delay);

    void add_key(const mathematics::Vector2f& position, float time);
    void update(float dt);
    const std::shared_ptr<user_interface::BaseControl>& control() const { return control_; }

private:
    struct Key {
        mathematics::Vector2f position;
        float time;
    };
    std::shared_ptr<user_interface::BaseControl> control_;
    std::vector<Key> keys_;
    float elapsed_;
    float end_time_ = 0.0f;
};

} // namespace cells_game
} // namespace kx
