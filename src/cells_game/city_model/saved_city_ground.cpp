/*
 * Builds the ground control of a saved city and computes where it lies on the screen.
 * make_back_ground comes first, since the functions that add the layout's layers and show the
 * ground both work on the bundle it returns. The placing functions are plain arithmetic:
 * fit_ground chooses a scale that shows a box, and falls back on centred_ground_position, which
 * clamps each axis with clamp_ground_axis.
 */
#include "cells_game/city_model/saved_city_ground.h"

#include "cells_game/city_model/ZOrderingControlsContainer.h"
#include "cells_game/screen_kit/layered_buttons.h"
#include "cells_game/city_model/SavedCityLayout.h"
#include "kx/base_game/AnimatedControl.h"
#include "kx/base_game/Animation.h"
#include "kx/base_game/AnimationInstance.h"
#include "kx/base_game/BaseScreenControl.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/UISceneDescription.h"
#include "kx/user_interface/BaseControl.h"

#include <algorithm>
#include <cmath>

namespace kx {
namespace cells_game {

using mathematics::Vector2f;

const Vector2f kOpeningGroundPoint(2000.0f, 1000.0f);

SavedCityGround make_back_ground(user_interface::UserInterfaceContext* context) {
    SavedCityGround made;
    made.ground = std::make_shared<user_interface::BaseControl>("ground", context);
    made.back = std::make_shared<base_game::LayeredControls>(context, made.ground.get(),
                                                             base_game::get_ui_scene_description("city_back"));
    disable_all_layers(*made.back);
    made.ground->set_size(
        Vector2f(static_cast<float>(made.back->scene_width()), static_cast<float>(made.back->scene_height())));
    made.ripples = std::make_shared<base_game::AnimationInstance>(base_game::get_animation("ripples"));
    made.back->instantiate_animation_copies(*made.ripples);
    // Tracks are bound by layer name, so the copies have to be made before this loop.
    for (const auto& layer : made.back->controls()) made.ripples->bind(layer->name(), layer);
    made.ripples->apply_at(-1.0f);
    return made;
}

void show_back_ground(base_game::BaseScreenControl& screen, SavedCityGround& made) {
    screen.add_child(made.ground);
    made.ground->set_linear_part(1.0f, 0.0f, 0.0f, 1.0f);
    // The callback is stored in the animation itself; a shared pointer here would keep the
    // animation alive for good.
    made.ripples->end_callback = [instance = std::weak_ptr<base_game::AnimationInstance>(made.ripples)] {
        if (const auto ripples = instance.lock()) base_game::BaseScreenControl::restart_after_random_delay(ripples, 0.0f, 2.0f);
    };
    made.ripples->end_time = -1.0f;
    made.ripples->playing = true;
    screen.running_animations["ripples"] = made.ripples;
}

void add_layout_layers(SavedCityGround& made, SavedCityLayout& layout) {
    auto* context = made.ground->context();
    const Vector2f size = made.ground->size();
    layout.road_layer = std::make_shared<base_game::AnimatedControl>(context, "roads");
    layout.shadow_layer = std::make_shared<base_game::AnimatedControl>(context, "shadow_z_orderer");
    layout.depth_layer = std::make_shared<ZOrderingControlsContainer>("z_orderer", context);
    for (const std::shared_ptr<user_interface::BaseControl>& layer :
         {std::static_pointer_cast<user_interface::BaseControl>(layout.road_layer),
          std::static_pointer_cast<user_interface::BaseControl>(layout.shadow_layer),
          std::static_pointer_cast<user_interface::BaseControl>(layout.depth_layer)}) {
        // Each layer takes the ground's full size, so the ground must have been sized before, as
        // make_back_ground does.
        layer->set_size(size);
        made.ground->add_child(layer);
    }
    layout.road_layer->disable();
    layout.shadow_layer->disable();
    layout.road_tiles = std::make_shared<base_game::LayeredControls>(context, nullptr,
                                                                     base_game::get_ui_scene_description("road_0"));
}

// With a view from 0 to 1000 and a ground 3000 long, positions run from -2000 to 0: 100 becomes 0
// and -2500 becomes -2000. A ground 600 long lies at 200 whatever position is asked.
float clamp_ground_axis(float position, float view_origin, float view_length, float ground_length) {
    if (ground_length < view_length) return view_origin + (view_length - ground_length) / 2.0f;
    const float lowest = view_origin + view_length - ground_length;
    if (position < lowest) return lowest;
    if (position > view_origin) return view_origin;
    return position;
}

Vector2f centred_ground_position(const Vector2f& point, const Vector2f& view_origin, const Vector2f& view_size,
                                 const Vector2f& ground_size) {
    // For a view at the origin, 1000 wide, the point 2000 needs the position 500 - 2000 = -1500.
    const float x = clamp_ground_axis(view_size.x / 2.0f - point.x, view_origin.x, view_size.x, ground_size.x);
    const float y = clamp_ground_axis(view_size.y / 2.0f - point.y, view_origin.y, view_size.y, ground_size.y);
    return Vector2f(std::trunc(x), std::trunc(y));
}

const float kFitMargin = 50.0f;

// Example: the box (500, 400) to (1400, 900) grows to (450, 350) to (1450, 950), 1000 by 600. A
// screen of 800 by 600 gives the scale 0.8 and shows 1000 by 750, so the top moves up by 75 to
// 275. On a ground of 3000 by 2000 the position is (-360, -220).
GroundFit fit_ground(Vector2f view_min, Vector2f view_max, const Vector2f& screen, const Vector2f& ground) {
    GroundFit fit;
    view_max = view_max + Vector2f(kFitMargin, kFitMargin);
    view_min = view_min - Vector2f(kFitMargin, kFitMargin);
    view_max.x = std::min(view_max.x, ground.x);
    view_max.y = std::min(view_max.y, ground.y);
    view_min.x = std::max(view_min.x, 64.0f);
    view_min.y = std::max(view_min.y, 0.0f);
    const float bw = view_max.x - view_min.x;
    const float bh = view_max.y - view_min.y;
    // The negated comparisons also catch NaN, and they keep the divisions below from meeting a
    // zero. The scale keeps its default of 1 here.
    if (!(bw > 0.0f) || !(bh > 0.0f) || !(screen.x > 0.0f) || !(screen.y > 0.0f)) {
        fit.position = centred_ground_position(kOpeningGroundPoint, Vector2f(0.0f, 0.0f), screen, ground);
        fit.shown_min = Vector2f(-fit.position.x, -fit.position.y);
        return fit;
    }
    // Never enlarged: stretched sprites show soft on the desktop.
    fit.scale = std::min(std::min(screen.x / bw, screen.y / bh), 1.0f);
    // The shown part is at least as large as the box on both axes; half the surplus goes on each
    // side.
    const float vw = screen.x / fit.scale;
    const float vh = screen.y / fit.scale;
    view_min.x += (bw - vw) / 2.0f;
    view_min.y += (bh - vh) / 2.0f;
    // The order decides conflicts: the far edge is corrected after the near one and wins, and
    // centring a short ground overrides both.
    view_min.x = std::max(view_min.x, 64.0f);
    view_min.y = std::max(view_min.y, 0.0f);
    if (view_min.x + vw > ground.x) view_min.x = ground.x - vw;
    if (view_min.y + vh > ground.y) view_min.y = ground.y - vh;
    // A ground shorter than the shown part is centred on that axis.
    if (ground.x < vw) view_min.x = (ground.x - vw) / 2.0f;
    if (ground.y < vh) view_min.y = (ground.y - vh) / 2.0f;
    fit.shown_min = view_min;
    // A ground point p appears at p * scale + position, which puts shown_min on the corner.
    fit.position = Vector2f(-view_min.x * fit.scale, -view_min.y * fit.scale);
    return fit;
}

} // namespace cells_game
} // namespace kx
