/*
 * Shows start-up progress by posing an animation at the loaded fraction instead of letting it
 * play. set_progress leaves the fraction in an atomic, and on_update takes it out and applies it,
 * so controls are touched by the update and not by the loading thread. A second animation plays on
 * the same controls meanwhile.
 */
#include "cells_game/menus/LoadingScreen.h"

#include "cells_game/player/GameRun.h"

#include "kx/base_game/Animation.h"
#include "kx/base_game/AnimationInstance.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/UISceneDescription.h"
#include "kx/resource_manager/ResourceContextManager.h"
#include "kx/resource_manager/ScopedResourceGroup.h"

#include <algorithm>

namespace kx {
namespace cells_game {

namespace {

std::shared_ptr<base_game::AnimationInstance> bound_instance(const std::string& animation,
                                                             const base_game::LayeredControls& layers) {
    auto instance = std::make_shared<base_game::AnimationInstance>(base_game::get_animation(animation));
    for (const auto& control : layers.controls()) instance->bind(control->name(), control);
    instance->apply_at(-1.0f);
    return instance;
}

} // namespace

LoadingScreen::LoadingScreen(GameRun* owner) : CommonScreenControl(owner->interface_context(), "loading screen"), owner_(owner) {
    resource_manager::ScopedResourceGroup group("loading_screen");
    set_size(GameRun::design_size());
    set_position(owner->design_offset());
    base_game::LayeredControls layers(context(), this, base_game::get_ui_scene_description("loading"));

    animation_instance = bound_instance("loading", layers);
    // Kept stopped, as on_update sets its time by hand; played, it would move on without regard to
    // the bytes loaded.
    animation_instance->playing = false;

    auto shadow = bound_instance("loading_shadow", layers);
    shadow->end_time = -1.0f;
    shadow->playing = true;
    running_animations["shadow"] = shadow;

    create_side_panels(*this, *this);
}

LoadingScreen::~LoadingScreen() {
    if (auto resources = resource_manager::resource_context_manager()) resources->unload_group("loading_screen");
}

void LoadingScreen::set_progress(uint32_t loaded_bytes, uint32_t expected_bytes) {
    // With no expected size there is no fraction to compute, and a value already waiting stays as
    // it is.
    if (expected_bytes == 0) return;
    // For example, 300 of 1200 bytes gives 0.25, while 1500 of 1200 gives 1.25, which is cut to 1.
    const double fraction = double(loaded_bytes) / double(expected_bytes);
    pending_.store(float(std::min(fraction, 1.0)));
}

void LoadingScreen::on_update(float dt) {
    CommonScreenControl::on_update(dt);
    // Takes the value and leaves -1 in one step, so a fraction stored by another thread in between
    // is not lost. With -1 the bar keeps its last pose.
    const float progress = pending_.exchange(-1.0f);
    if (progress >= 0.0f && animation_instance) animation_instance->apply_at(progress);
}

} // namespace cells_game
} // namespace kx
