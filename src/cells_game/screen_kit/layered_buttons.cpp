/*
 * Wires and drives scene buttons built from several layers, which are looked up by base name plus
 * suffix on every call, so no table of buttons is kept. Setup binds the click, then the hover
 * animation, then gathers the layers under the panel; later calls reach the same layers by name.
 * The state of a running show or hide lives in the panel's own AnimationInstance, and an animated
 * hide finishes in that instance's end callback. The scene-wide helpers walk the flat control list
 * instead.
 */
#include "cells_game/screen_kit/layered_buttons.h"

#include "kx/base_game/Animation.h"
#include "kx/base_game/AnimationInstance.h"
#include "kx/base_game/HierarchyAnimationTrack.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/MaskedControl.h"

namespace kx {
namespace cells_game {

using base_game::AnimatedControl;
using base_game::AnimationInstance;
using base_game::LayeredControls;
using base_game::MaskedControl;
using mathematics::Vector2f;

namespace {

std::shared_ptr<MaskedControl> find_layer(const LayeredControls& layers, const std::string& base_name,
                                          const char* suffix) {
    return layers.find(base_name + suffix);
}

void set_enabled(const LayeredControls& layers, const std::string& name, bool enabled) {
    if (const auto layer = layers.find(name)) layer->set_enabled(enabled);
}

// Stops the playback first, then applies the pose at the marker's time; an instance without an
// animation is put at time 0.
void pose_at_marker(AnimationInstance& instance, const char* marker) {
    instance.playing = false;
    instance.time = instance.animation ? instance.animation->marker_time(marker) : 0.0f;
    instance.apply_at(instance.time);
}

} // namespace

std::shared_ptr<AnimationInstance> attach_control_animation(const std::shared_ptr<AnimatedControl>& control,
                                                            const std::string& animation_name) {
    if (!control) return {};
    auto instance = std::make_shared<AnimationInstance>(base_game::get_animation(animation_name));
    instance->apply_flags = base_game::kApplyDiscreteColours;
    // The control must be bound before apply_at, or the starting pose would have no target to
    // reach.
    instance->bind("control", control);
    instance->apply_at(instance->time);
    control->animation_instance = instance;
    return instance;
}

Vector2f control_position(const user_interface::BaseControl& control) {
    // Row 3 of the transform holds the translation: column 0 is x, column 1 is y.
    return Vector2f(control.local_transform()(3, 0), control.local_transform()(3, 1));
}

// The current time is left alone, so an animation caught halfway through its reverse run turns
// round there and does not jump to its start.
void play_forward(AnimationInstance& instance) {
    instance.end_time = -1.0f;
    instance.reverse = false;
    instance.playing = true;
}

void hide_and_unbind(AnimatedControl& control) {
    control.set_visible(false);
    if (control.animation_instance) control.animation_instance->end_callback = nullptr;
}

std::function<void()> hide_and_unbind_later(const std::shared_ptr<AnimatedControl>& control) {
    // A strong pointer here would close a ring (control, instance, callback, control) that keeps a
    // hidden control alive for good.
    std::weak_ptr<AnimatedControl> weak = control;
    return [weak] {
        if (const auto held = weak.lock()) hide_and_unbind(*held);
    };
}

std::shared_ptr<MaskedControl> bind_button_click(const LayeredControls& layers, const std::string& base_name,
                                                 const std::function<void()>& on_click) {
    const auto button = find_layer(layers, base_name, " -n");
    if (!button) return {};
    button->set_enabled(true);
    button->click_callback = on_click;
    return button;
}

std::shared_ptr<MaskedControl> setup_button(const LayeredControls& layers, const std::string& base_name,
                                            const std::function<void()>& on_click) {
    const auto button = bind_button_click(layers, base_name, on_click);
    if (!button) return {};

    const auto hover = attach_control_animation(button, "button");
    // After setup only the button's animation_instance is sure to keep the hover animation alive.
    // If another animation is attached to the button, the lock can fail and the two cursor
    // callbacks then do nothing.
    std::weak_ptr<AnimationInstance> weak_hover = hover;
    button->cursor_enter_callback = [weak_hover] {
        if (const auto instance = weak_hover.lock()) play_forward(*instance);
    };
    button->cursor_leave_callback = [weak_hover] {
        if (const auto instance = weak_hover.lock()) {
            instance->end_time = -1.0f;
            instance->reverse = true;
            instance->playing = true;
        }
    };

    const auto panel = find_layer(layers, base_name, " -p");
    if (panel) {
        // The panel draws nothing itself from here on; it only carries the other layers.
        panel->set_renderable(nullptr);
        attach_control_animation(panel, "button_panel");
        const Vector2f panel_position = control_position(*panel);
        for (const char* suffix : {" -o", " -n", " -t", " -f"}) {
            const auto layer = find_layer(layers, base_name, suffix);
            if (!layer) continue;
            // Turns a position beside the panel into one inside it, so the layer stays where it
            // was on the screen: panel (100, 50) and layer (130, 60) give (30, 10). A second setup
            // of the same button would subtract again and give (-70, -40), so wire each button
            // once.
            layer->set_position(control_position(*layer) - panel_position);
            // The local pointer keeps the layer alive between leaving its old parent and joining
            // the panel.
            user_interface::BaseControl::detach_from_parent(layer.get());
            panel->add_child(layer);
        }
        show_button_panel(layers, base_name, true);
    }
    return button;
}

void enable_button(const LayeredControls& layers, const std::string& base_name) {
    set_enabled(layers, base_name + " -n", true);
}

// With a panel present this does not change what is_button_enabled returns, since that reads the
// panel's flag; disable_button_panel changes both.
void disable_button(const LayeredControls& layers, const std::string& base_name) {
    set_enabled(layers, base_name + " -n", false);
}

void enable_button_panel(const LayeredControls& layers, const std::string& base_name) {
    set_enabled(layers, base_name + " -p", true);
    enable_button(layers, base_name);
}

void disable_button_panel(const LayeredControls& layers, const std::string& base_name) {
    set_enabled(layers, base_name + " -p", false);
    disable_button(layers, base_name);
}

void show_button_panel(const LayeredControls& layers, const std::string& base_name, bool immediate) {
    const auto panel = find_layer(layers, base_name, " -p");
    if (!panel || !panel->animation_instance) return;
    const std::shared_ptr<AnimationInstance> instance = panel->animation_instance;
    enable_button_panel(layers, base_name);
    panel->set_visible(true);
    // Drops the callback of a hide that is still running; otherwise the forward run would end by
    // hiding the panel just shown.
    instance->end_callback = nullptr;
    if (immediate || !instance->animation) {
        pose_at_marker(*instance, "default_end");
    } else {
        play_forward(*instance);
    }
}

void hide_button_panel(const LayeredControls& layers, const std::string& base_name, bool immediate) {
    const auto panel = find_layer(layers, base_name, " -p");
    if (!panel || !panel->animation_instance) return;
    const std::shared_ptr<AnimationInstance> instance = panel->animation_instance;
    // Input stops at once, before the animation runs, so a panel on its way out takes no clicks.
    disable_button_panel(layers, base_name);
    instance->end_callback = nullptr;
    if (immediate || !instance->animation) {
        pose_at_marker(*instance, "default");
        panel->set_visible(false);
    } else {
        instance->reverse = true;
        instance->end_time = -1.0f;
        instance->playing = true;
        // The panel stays visible until the reverse run ends, so meanwhile is_button_visible still
        // returns true while is_button_enabled returns false.
        instance->end_callback = hide_and_unbind_later(panel);
    }
}

bool is_button_visible(const LayeredControls& layers, const std::string& base_name) {
    if (const auto panel = find_layer(layers, base_name, " -p")) return panel->is_visible();
    if (const auto button = find_layer(layers, base_name, " -n")) return button->is_visible();
    return false;
}

bool is_button_enabled(const LayeredControls& layers, const std::string& base_name) {
    if (const auto panel = find_layer(layers, base_name, " -p")) return panel->is_enabled();
    if (const auto button = find_layer(layers, base_name, " -n")) return button->is_enabled();
    return false;
}

// Layers gathered into the panel move along with it. A button without a panel stays put, even when
// it has a " -n" layer.
void position_layer_control(const LayeredControls& layers, const std::string& base_name, const Vector2f& offset) {
    if (const auto panel = find_layer(layers, base_name, " -p")) panel->set_position(control_position(*panel) + offset);
}

// Each position is relative to the control's parent, so a listed layer inside a listed panel would
// take the offset twice. Shift the scene before setup_button nests the layers.
void offset_all_layers(const LayeredControls& layers, const Vector2f& offset) {
    for (const auto& layer : layers.controls()) layer->set_position(control_position(*layer) + offset);
}

void hide_all_layers(const LayeredControls& layers) {
    for (const auto& layer : layers.controls()) layer->set_visible(false);
}

void disable_all_layers(const LayeredControls& layers) {
    for (const auto& layer : layers.controls()) layer->set_enabled(false);
}

void disable_unmarked_layers(const LayeredControls& layers) {
    for (const auto& layer : layers.controls()) {
        // The mark counts anywhere in the name, not only at its end: "top-nav" would keep its
        // state too.
        if (layer->name().find("-n") == std::string::npos) layer->set_enabled(false);
    }
}

void clear_layer_picture(const LayeredControls& layers, const std::string& layer_name) {
    if (const auto layer = layers.find(layer_name)) layer->set_renderable(nullptr);
}

void fit_control_to_layers(const LayeredControls& layers, user_interface::BaseControl& control) {
    control.set_size(Vector2f(static_cast<float>(layers.scene_width()), static_cast<float>(layers.scene_height())));
}

} // namespace cells_game
} // namespace kx
