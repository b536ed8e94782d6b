/*
 * Attaches a fade to a city layer and starts it in either direction by setting fields of the
 * instance the layer holds. Playing and clearing act on the layer's current animation, so they do
 * nothing until one is attached.
 */
#include "cells_game/city_model/city_fades.h"

#include "cells_game/city_model/BaseZOrderedControl.h"
#include "kx/base_game/Animation.h"
#include "kx/base_game/AnimationInstance.h"
#include "kx/base_game/HierarchyAnimationTrack.h"

namespace kx {
namespace cells_game {

std::shared_ptr<base_game::AnimationInstance> attach_city_fade(const std::shared_ptr<BaseZOrderedControl>& layer,
                                                               const char* animation_name) {
    if (!layer) return nullptr;
    auto instance = std::make_shared<base_game::AnimationInstance>(base_game::get_animation(animation_name));
    instance->apply_flags = base_game::kApplyDiscreteColours;
    instance->bind("control", layer);
    // Replaces the instance the layer held, so later play_fade calls steer this one.
    layer->animation_instance = instance;
    return instance;
}

void play_fade(BaseZOrderedControl* layer, bool forward, std::function<void()> end_callback) {
    if (!layer || !layer->animation_instance) return;
    base_game::AnimationInstance& fade = *layer->animation_instance;
    fade.reverse = !forward;
    // Set on every call: a call without a callback drops the one left by an earlier run.
    fade.end_callback = std::move(end_callback);
    // Forward runs to the animation's length, backward to its start.
    fade.end_time = forward && fade.animation ? fade.animation->length() : (forward ? -1.0f : 0.0f);
    fade.start_delay = 0.0f;
    fade.playing = true;
}

void clear_fade_callback(BaseZOrderedControl* layer) {
    if (layer && layer->animation_instance) layer->animation_instance->end_callback = nullptr;
}

} // namespace cells_game
} // namespace kx
