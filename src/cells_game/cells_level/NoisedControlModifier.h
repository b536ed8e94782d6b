#pragma once

#include "kx/mathematics/Vector2.h"
#include "kx/user_interface/BaseControl.h"

#include <functional>
#include <memory>
#include <vector>

namespace kx {
namespace cells_game {

// Makes a control tremble around the place it had at construction: it wanders
// smoothly through the given offsets once a period, its strength fading in and
// out within 0.05 s as it is switched on and off. The offsets are drawn by the
// board rules, so a seed replays the tremble too.
class NoisedControlModifier {
public:
    static constexpr float period = 5.0f;
    static constexpr float fade_speed = 20.0f;
    // Below this the owner drops a switched-off modifier, and the fade counts as done.
    static constexpr float rest_level = 0.0001f;

    NoisedControlModifier(std::shared_ptr<user_interface::BaseControl> control,
                          std::vector<mathematics::Vector2f> offsets, std::function<void()> on_faded_out);

    void update(float dt);
    // Switched on by the owner to start and off to let it fade.
    void set_on(bool on) { on_ = on; }
    bool on() const { return on_; }
    float level() const { return level_; }
    // Off and faded: the owner drops it.
    bool finished() const { return !on_ && level_ <= rest_level; }
    const std::shared_ptr<user_interface::BaseControl>& control() const { return control_; }
    // The control was moved elsewhere by its owner: it trembles around that place now.
    void set_base(const mathematics::Vector2f& base) { base_ = base; }

private:
    std::shared_ptr<user_interface::BaseControl> control_;
    std::vector<mathematics::Vector2f> offsets_;
    bool on_ = false;
    float time_ = 0.0f;
    float level_ = 0.0f;
    mathematics::Vector2f base_;
    std::function<void()> on_faded_out_;
};

} // namespace cells_game
} // namespace kx
