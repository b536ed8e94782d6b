#pragma once

#include "kx/mathematics/Vector2.h"

#include <memory>

namespace kx {
namespace base_game {
class AnimationInstance;
class BaseScreenControl;
class LayeredControls;
} // namespace base_game
namespace user_interface {
class BaseControl;
class UserInterfaceContext;
} // namespace user_interface

namespace cells_game {

class SavedCityLayout;

// The ground of a saved city: the "city_back" layers (disabled), the
// "ripples" copies bound and posed at their start, then the road, shadow and
// depth layers of the layout and its detached "road_0" tile templates.
struct SavedCityGround {
    std::shared_ptr<user_interface::BaseControl> ground;
    std::shared_ptr<base_game::LayeredControls> back;
    std::shared_ptr<base_game::AnimationInstance> ripples;
};

SavedCityGround make_back_ground(user_interface::UserInterfaceContext* context);
// Adds the ground to the screen and runs the ripples there, each restarting after a random pause.
void show_back_ground(base_game::BaseScreenControl& screen, SavedCityGround& made);
// Adds the layout's layers to the ground, in drawing order.
void add_layout_layers(SavedCityGround& ground, SavedCityLayout& layout);

// The position of one axis of the ground in a view: pushed inside the bounds
// that keep the view on the ground; a ground shorter than the view is centred.
float clamp_ground_axis(float position, float view_origin, float view_length, float ground_length);

// The ground position that centres a ground point in the view, clamped and truncated to whole pixels.
mathematics::Vector2f centred_ground_position(const mathematics::Vector2f& point, const mathematics::Vector2f& view_origin,
                                              const mathematics::Vector2f& view_size,
                                              const mathematics::Vector2f& ground_size);

// The fit of the miniature: the scale (at most 2) and the ground's position
// that show the box, grown by the margin on every side, centred in a screen
// of the given size. An empty box shows the opening view of the preview at scale 1.
extern const float kFitMargin;
struct GroundFit {
    float scale = 1.0f;
    mathematics::Vector2f position;
    // The ground point on the screen's top-left corner.
    mathematics::Vector2f shown_min;
};
GroundFit fit_ground(mathematics::Vector2f view_min, mathematics::Vector2f view_max,
                     const mathematics::Vector2f& screen, const mathematics::Vector2f& ground_size);

// The ground point the preview opens on.
extern const mathematics::Vector2f kOpeningGroundPoint;

} // namespace cells_game
} // namespace kx
