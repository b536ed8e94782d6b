#pragma once

#include "kx/base_game/AnimatedControl.h"
#include "kx/mathematics/Vector2.h"

#include <memory>
#include <string>
#include <vector>

namespace kx {
namespace base_game {
class LayeredControls;
} // namespace base_game

namespace cells_game {

// Keeps clouds drifting across the view in one direction: they enter at the
// edge they come from and are dropped once they have left.
class CloudsControl : public base_game::AnimatedControl {
public:
    struct Cloud {
        float vx = 0.0f;
        float vy = 0.0f;
        std::shared_ptr<user_interface::BaseControl> control;
    };

    static constexpr int kMaxInitialClouds = 64;

    CloudsControl(const mathematics::Vector2f& size, user_interface::UserInterfaceContext* context,
                  const std::string& scene, const mathematics::Vector2f& direction, float interval_min,
                  float interval_max, float speed_min, float speed_max, float scale);
    ~CloudsControl() override;

    void on_update(float dt) override;
    // A scene without layers spawns nothing.
    void spawn_cloud(bool initial);
    // About as many clouds as cross the view at once; 0 for speeds or intervals that are not positive.
    static int initial_count(const mathematics::Vector2f& size, float interval_min, float interval_max,
                             float speed_min, float speed_max);

    std::shared_ptr<base_game::LayeredControls> prototypes;
    std::vector<Cloud> clouds;
    float spawn_timer = 0.0f;
    mathematics::Vector2f direction;
    float interval_min;
    float interval_max;
    float speed_min;
    float speed_max;
    float scale;
};

} // namespace cells_game
} // namespace kx
