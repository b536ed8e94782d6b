/*
 * Small helpers that the shop's pages use to load scenes, play sounds and drive animations. Most
 * of the animation helpers set an instance's time, direction and end, and leave the advancing to
 * whoever updates it; an end time of -1 stands for the animation's own end. make_sparkle builds a
 * self-removing effect from these pieces but returns it stopped, so that the caller picks the
 * moment it starts. The mask view and the game data lock are both handles on something held
 * elsewhere, and have to be used within its lifetime.
 */
#include "cells_game/menus/shop_screen_support.h"

#include "cells_game/screen_kit/layered_buttons.h"
#include "kx/base_game/AnimatedControl.h"
#include "kx/base_game/Animation.h"
#include "kx/base_game/AnimationInstance.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/MaskedControl.h"
#include "kx/base_game/ProfilesManagerProvider.h"
#include "kx/base_game/SelectionMask.h"
#include "kx/base_game/UISceneDescription.h"
#include "kx/base_game/random_up_to.h"
#include "kx/base_game/sound_effects.h"

namespace kx {
namespace cells_game {
namespace shop_screen {

const char* const kShopName = "shop screen";
const char* const kShopGroup = "shop_screen";

std::shared_ptr<base_game::UISceneDescription> scene(const std::string& name) {
    return base_game::get_ui_scene_description(name);
}

void play_shop_effect(const std::string& name) { base_game::play_sound(base_game::sfx_volume(), name); }

float marker_or_end(const base_game::AnimationInstance& instance, const std::string& marker) {
    return instance.animation && instance.animation->has_marker(marker) ? instance.animation->marker_time(marker)
                                                                        : -1.0f;
}

// Gives 0 without an animation. Unlike marker_or_end it does not ask first whether the marker
// exists, so it suits markers the animation is known to have.
float marker_time(const base_game::AnimationInstance& instance, const std::string& marker) {
    return instance.animation ? instance.animation->marker_time(marker) : 0.0f;
}

void park_at(base_game::AnimationInstance& instance, const std::string& marker) {
    instance.time = marker_time(instance, marker);
    instance.apply_at(instance.time);
}

void run(base_game::AnimationInstance* instance, bool reverse) {
    if (!instance) return;
    // The time is left alone: an animation turned round halfway runs back from where it stands
    // instead of jumping.
    instance->reverse = reverse;
    // Clears a stop that an earlier play to a marker may have left, which would end this run too
    // soon.
    instance->end_time = -1.0f;
    instance->playing = true;
}

// The view points into the mask's bitmap without owning it, so it must not outlive the layer's
// mask. A missing layer or mask gives a default view, and an empty bitmap a null pointer.
MaskView mask_view(const std::shared_ptr<base_game::MaskedControl>& layer) {
    MaskView view;
    if (!layer || !layer->mask) return view;
    const base_game::SelectionMask& mask = *layer->mask;
    view.width = mask.width();
    view.height = mask.height();
    view.full = mask.full();
    view.bits = mask.bitmap().empty() ? nullptr : mask.bitmap().data();
    view.bytes = mask.bitmap().size();
    return view;
}

std::shared_ptr<base_game::AnimationInstance> make_sparkle(user_interface::UserInterfaceContext* context,
                                                           user_interface::BaseControl& host,
                                                           const mathematics::Vector2f& point, float delay_share,
                                                           float speed_base, float speed_span) {
    auto effect = std::make_shared<base_game::AnimatedControl>(context, "effect");
    // A local builder: the scene's controls live on as children of the effect after it is gone.
    base_game::LayeredControls layers(context, effect.get(), scene("artifact_particle"));
    host.add_child(effect);
    effect->disable();
    fit_control_to_layers(layers, *effect);
    effect->set_position_rounded(point);
    auto instance = std::make_shared<base_game::AnimationInstance>(base_game::get_animation("artifact_particle"));
    layers.instantiate_animation_copies(*instance);
    for (const auto& layer : layers.controls()) instance->bind_by_control_name(layer, layer->name());
    // Scatters the starts and speeds so that sparkles made together do not blink as one. With
    // "default_end" at 2 seconds and a share of 0.5 the delay is between 0 and 1 second; a base of
    // 0.9 and a span of 0.2 give speeds from 0.9 to 1.1.
    instance->start_delay = base_game::random_up_to(1.0f) * marker_time(*instance, "default_end") * delay_share;
    instance->speed = speed_base + speed_span * base_game::random_up_to(1.0f);
    // The effect owns the instance and the instance owns this callback, so a strong pointer here
    // would form a ring and keep the effect alive for good.
    std::weak_ptr<base_game::AnimatedControl> weak = effect;
    instance->end_callback = [weak] {
        if (const auto done = weak.lock()) user_interface::BaseControl::detach_from_parent(done.get());
    };
    instance->apply_at(-1.0f);
    instance->end_time = -1.0f;
    effect->animation_instance = instance;
    return instance;
}

// The lock is held for as long as the caller keeps the returned object, so it has to go into a
// named variable. The mutex is recursive, so a thread that already holds it may take it again.
std::unique_lock<std::recursive_mutex> game_data_lock() {
    return std::unique_lock<std::recursive_mutex>(base_game::ProfilesManagerProvider::save_mutex());
}

} // namespace shop_screen
} // namespace cells_game
} // namespace kx
