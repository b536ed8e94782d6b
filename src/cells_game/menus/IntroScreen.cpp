/*
 * Builds the intro from its scene, binds the layers to one slowed animation and reports its end
 * through on_finished. The constructor prepares the instance, and on_did_appear sets it playing.
 * The animation's end, the skip button, a right-button release with developer cheats on, and an
 * unplayable intro lead to finish(), where finished_ keeps the callback to a single call.
 */
#include "cells_game/menus/IntroScreen.h"

#include "cells_game/player/GameRun.h"
#include "cells_game/player/Hero.h"
#include "cells_game/screen_kit/layered_buttons.h"
#include "cells_game/screen_kit/menu_support.h"

#include "kx/base_game/Animation.h"
#include "kx/base_game/AnimationInstance.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/MaskedControl.h"
#include "kx/base_game/UISceneDescription.h"
#include "kx/resource_manager/ResourceContextManager.h"
#include "kx/resource_manager/ScopedResourceGroup.h"
#include "kx/user_interface/Message.h"

namespace kx {
namespace cells_game {

namespace {
const char* const kIntroName = "intro screen";
const char* const kIntroGroup = "intro_screen";
const char* const kAnimation = "intro";
} // namespace

IntroScreen::IntroScreen(GameRun* owner) : CommonScreenControl(owner->interface_context(), kIntroName), owner_(owner) {
    resource_manager::ScopedResourceGroup group(kIntroGroup);
    set_size(GameRun::design_size());
    set_position(owner_->design_offset());
    std::shared_ptr<base_game::UISceneDescription> scene = base_game::get_ui_scene_description("intro");
    layers_ = std::make_shared<base_game::LayeredControls>(context(), this, scene);
    disable_all_layers(*layers_);
    std::shared_ptr<base_game::Animation> animation = base_game::get_animation(kAnimation);
    if (!scene || !animation) {
        report_menu_event(std::string(kIntroName) + (animation ? " lacks the scene" : " lacks the animation") + " \"intro\"");
        playable_ = false;
    }
    auto instance = std::make_shared<base_game::AnimationInstance>(animation);
    layers_->instantiate_animation_copies(*instance);
    // The lambda holds a bare this; the instance is kept in this screen's own running_animations.
    instance->end_callback = [this] { finish(); };
    for (const auto& layer : layers_->controls()) instance->bind_by_control_name(layer, layer->name());
    instance->apply_at(-1.0f);
    instance->speed = kSpeed;
    running_animations[kAnimation] = instance;

    // The hosted scenes go inside layers already bound above, so "king" and "text12" stay the
    // animated controls for either hero and just their content differs.
    if (!owner_->hero()->is_male) {
        host_scene("king", "woman_for_intro");
        host_scene("text12", "queen_text");
    }
    base_game::LayeredControls skip(context(), this, base_game::get_ui_scene_description("skip_button"));
    disable_all_layers(skip);
    setup_button(skip, "skip", [this] { finish(); });
    create_side_panels(*this, *this);
}

IntroScreen::~IntroScreen() {
    if (const auto manager = resource_manager::resource_context_manager()) manager->unload_group(kIntroGroup);
    on_finished = nullptr;
}

void IntroScreen::host_scene(const std::string& layer_name, const std::string& scene) {
    std::shared_ptr<base_game::MaskedControl> layer = required_layer(*layers_, layer_name, kIntroName);
    if (!layer) return;
    // Drops the layer's own picture first, or it would still be drawn along with the scene hosted
    // in it.
    layer->set_renderable(nullptr);
    base_game::LayeredControls hosted(context(), layer.get(), base_game::get_ui_scene_description(scene));
}

void IntroScreen::on_cursor_message(const user_interface::Message& message, int32_t hit_state) {
    CommonScreenControl::on_cursor_message(message, hit_state);
    if (message.kind == user_interface::kRightButtonUp && developer_cheats()) finish();
}

void IntroScreen::on_did_appear() {
    // The constructor cannot report a missing scene or animation, since on_finished is assigned
    // from outside after it; the screen ends here instead.
    if (!playable_) {
        finish();
        return;
    }
    if (std::shared_ptr<base_game::AnimationInstance> instance = running_animation(kAnimation)) {
        instance->end_time = -1.0f;
        instance->playing = true;
    }
}

void IntroScreen::finish() {
    if (std::shared_ptr<base_game::AnimationInstance> instance = running_animation(kAnimation)) {
        instance->playing = false;
    }
    // Set before the callback runs, so a second finish() made from inside it returns here.
    if (finished_) return;
    finished_ = true;
    // Calls a local copy: the callback may lead to this screen's destruction, which clears
    // on_finished while the function is still running.
    if (const std::function<void()> callback = on_finished) callback();
}

} // namespace cells_game
} // namespace kx
