#pragma once

#include "kx/base_game/AnimatedControl.h"

#include <unordered_set>

namespace kx {
namespace cells_game {

// The layer of placement and road markers: thousands of them over the whole
// ground, of which a screenful is seen. Each update hides the markers that lie
// wholly outside the view (with a margin for the scrolling still to come this
// frame) and shows again those it hid once they come near, so neither their
// drawing nor their hit tests cost anything while they are away.
class CityMarkerLayer : public base_game::AnimatedControl {
public:
    // Beyond the view on every side; more than a frame's scroll.
    static constexpr float kMargin = 64.0f;

    // The view is the control whose rectangle is seen, the city screen.
    CityMarkerLayer(user_interface::UserInterfaceContext* context, const std::string& name,
                    user_interface::BaseControl* view);

    void on_update(float dt) override;

private:
    user_interface::BaseControl* view_;
    std::unordered_set<const user_interface::BaseControl*> hidden_;
};

} // namespace cells_game
} // namespace kx
