/*
 * Builds one masked picture control per scene item and adds copies of them for animation tracks
 * with "$" in their names. The constructor fills controls_ in scene order, the find functions
 * search that list by name, and instantiate_animation_copies walks an animation's tracks,
 * appending clones through add_copy. Names tie the two sides together: a child track's control is
 * called by its own name, a dash and its parent's full name.
 */
#include "kx/base_game/LayeredControls.h"

#include "kx/base_game/Animation.h"
#include "kx/base_game/AnimationInstance.h"
#include "kx/base_game/HierarchyAnimationTrack.h"
#include "kx/graphics/GraphicsDevice.h"
#include "kx/graphics/device_calls.h"
#include "kx/render_system/RenderContext.h"
#include "kx/user_interface/UserInterfaceContext.h"

#include <algorithm>

namespace kx {
namespace base_game {

namespace {

uint8_t device_index_of(user_interface::UserInterfaceContext* context) {
    if (!context || !context->render_context() || !context->render_context()->device()) return 0;
    return context->render_context()->device()->device_index();
}

// Without a "$", find gives npos and the whole name comes back; "I-B$2" gives "I-B".
std::string before_dollar(const std::string& name) { return name.substr(0, name.find('$')); }

} // namespace

LayeredControls::LayeredControls(user_interface::UserInterfaceContext* context, user_interface::BaseControl* parent,
                                 const std::shared_ptr<UISceneDescription>& scene) {
    if (!scene) return;
    scene_width_ = scene->width();
    scene_height_ = scene->height();
    const uint8_t device = device_index_of(context);
    controls_.reserve(scene->items().size());
    for (const UISceneItem& item : scene->items()) {
        std::shared_ptr<graphics::BaseTexture> picture;
        // An item without a texture name still gets its control, with a null picture.
        if (!item.texture_name.empty()) picture = graphics::texture_by_name(item.texture_name, device);
        auto control = std::make_shared<MaskedControl>(
            get_selection_mask(item.mask_name), context,
            mathematics::Vector2f(float(item.source.x1), float(item.source.y1)),
            mathematics::Vector2f(float(item.source.width()), float(item.source.height())), picture, item.name);
        // Alpha is capped first, so 300 becomes 1.0, as 255 does.
        control->set_colour(image::Color4f(1.0f, 1.0f, 1.0f, float(std::min<uint32_t>(item.alpha, 255)) / 255.0f));
        control->set_visible(!item.is_hidden());
        control->set_position(mathematics::Vector2f(float(item.placement.x1), float(item.placement.y1)));
        control->set_size(mathematics::Vector2f(float(item.placement.width()), float(item.placement.height())));
        if (parent) parent->add_child(control);
        controls_.push_back(control);
    }
}

LayeredControls::~LayeredControls() = default;

// With duplicate names the earliest wins, so copies, which are appended, come after the scene's
// own controls.
std::shared_ptr<MaskedControl> LayeredControls::find(const std::string& name) const {
    for (const auto& control : controls_)
        if (control->name() == name) return control;
    return {};
}

std::shared_ptr<MaskedControl> LayeredControls::find_or_suffixed(const std::string& name) const {
    if (auto control = find(name)) return control;
    return find(name + " -x");
}

// The copy joins the source's parent, or stays detached when the source has none. Being in
// controls_, it is found by the next search, which is what stops a second copy.
void LayeredControls::add_copy(const std::shared_ptr<MaskedControl>& source, const std::string& name) {
    auto copy = std::dynamic_pointer_cast<MaskedControl>(source->clone());
    if (!copy) return;
    copy->set_name(name);
    if (user_interface::BaseControl* parent = source->parent()) parent->add_child(copy, source);
    controls_.push_back(copy);
}

void LayeredControls::instantiate_animation_copies(const AnimationInstance& instance) {
    if (!instance.animation) return;
    for (const auto& track : instance.animation->tracks()) {
        if (!track) continue;
        const std::string& name = track->name();
        // A name that already has a control skips the track's children as well.
        if (name.find('$') == std::string::npos || find(name)) continue;
        if (const auto source = find_or_suffixed(before_dollar(name))) add_copy(source, name);
        copy_children(*track, name);
    }
}

// An unnamed child ends the descent on its branch. Below "B$2", child "I" becomes "I-B$2" and is
// cloned from "I-B"; its own child "J" becomes "J-I-B$2". The walk goes on even where no source
// exists.
void LayeredControls::copy_children(const HierarchyAnimationTrack& track, const std::string& parent_name) {
    for (const auto& child : track.children()) {
        if (!child.track || child.track->name().empty()) continue;
        const std::string full_name = child.track->name() + "-" + parent_name;
        if (!find(full_name)) {
            if (const auto source = find(before_dollar(full_name))) add_copy(source, full_name);
        }
        copy_children(*child.track, full_name);
    }
}

// The controls stay in controls_, which keeps them alive and findable after they leave their
// parents. Destroying this object does not detach them by itself.
void LayeredControls::detach_all() {
    for (const auto& control : controls_)
        if (control->parent()) user_interface::BaseControl::detach_from_parent(control.get());
}

} // namespace base_game
} // namespace kx
