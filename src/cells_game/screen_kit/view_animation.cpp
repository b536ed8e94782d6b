/*
 * Starts an animation instance towards a named marker by setting its direction, end time and
 * playing flag.
 */
#include "cells_game/screen_kit/view_animation.h"

#include "kx/base_game/Animation.h"
#include "kx/base_game/AnimationInstance.h"

namespace kx {
namespace cells_game {

void play_to_marker(base_game::AnimationInstance& instance, const std::string& marker, bool reverse) {
    const auto& animation = instance.animation;
    instance.reverse = reverse;
    if (animation && animation->has_marker(marker)) {
        // The marker's time already includes the holds up to it, which suits the instance's own
        // time scale.
        instance.end_time = animation->marker_time(marker);
    } else {
        // Here -1 stands for the animation's natural end.
        instance.end_time = reverse ? 0.0f : -1.0f;
    }
    instance.playing = true;
}

} // namespace cells_game
} // namespace kx
