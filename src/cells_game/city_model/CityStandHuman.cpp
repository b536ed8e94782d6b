/*
 * Builds and drives people drawn as two layers, a picture and a shadow, read from XML elements.
 * The picture goes into the depth-ordered container while the shadow becomes a child of a separate
 * parent control, and both are placed with the same box and point and faded together. A standing
 * person keeps an active flag that falls only when its picture has faded out, so an owner can tell
 * when to drop it. A scenario character has no such flag and is simply shown, hidden and moved.
 */
#include "cells_game/city_model/CityStandHuman.h"

#include "cells_game/city_model/CityHuman.h"
#include "cells_game/city_model/CityItemLayer.h"
#include "cells_game/city_model/ZOrderingControlsContainer.h"
#include "cells_game/city_model/city_fades.h"
#include "kx/base_game/AnimationInstance.h"
#include "kx/base_game/random_up_to.h"
#include "kx/user_interface/BaseControl.h"
#include "kx/xml_parser/XMLNode.h"

namespace kx {
namespace cells_game {

namespace {

void add_layers(const std::shared_ptr<CityItemLayer>& diffuse, const std::shared_ptr<CityItemLayer>& shadow,
                ZOrderingControlsContainer* container, user_interface::BaseControl* shadow_parent) {
    // Picture and shadow are handled separately, since either layer or either destination may be
    // null.
    if (container && diffuse) container->add_item(diffuse);
    if (shadow_parent && shadow) shadow_parent->add_child(shadow);
}

void remove_layers(const std::shared_ptr<CityItemLayer>& diffuse, const std::shared_ptr<CityItemLayer>& shadow,
                   ZOrderingControlsContainer* container) {
    if (container && diffuse) container->remove_item(diffuse);
    // The shadow is detached from whatever parent it has, so callers need not pass the shadow
    // parent again.
    if (shadow) user_interface::BaseControl::detach_from_parent(shadow.get());
}

void place(CityItemLayer* layer, const mathematics::Vector2f& max, const mathematics::Vector2f& min,
           const mathematics::Vector2f& point) {
    if (layer) layer->set_position(max, min, point);
}

} // namespace

std::shared_ptr<CityItemLayer> make_faded_layer(const xml_parser::XMLNode* element,
                                                user_interface::UserInterfaceContext* context) {
    // Lets callers pass the result of a child lookup straight in, found or not.
    if (!element) return nullptr;
    auto layer = CityItemLayer::from_frame_list(element->attribute_string("resource", ""), context);
    layer->disable();
    layer->picture_offset = {element->attribute_float("x", 0.0f), element->attribute_float("y", 0.0f)};
    layer->place_at_anchor();
    // Brings the new layer to the fade's state at its current time, before any show or hide has
    // played it.
    if (const auto fade = attach_city_fade(layer)) fade->apply_at(fade->time);
    return layer;
}

std::shared_ptr<CityItemLayer> CityStandHuman::placed_layer(user_interface::UserInterfaceContext* context, int orientation,
                                                            const xml_parser::XMLNode& description,
                                                            const mathematics::Vector2f& point, const char* layer) {
    const auto& children = description.children();
    // The orientation is an index into the description's children: with four of them 0 to 3 are
    // accepted, while -1 and 4 give no layer.
    if (orientation < 0 || static_cast<size_t>(orientation) >= children.size()) return nullptr;
    const xml_parser::XMLNode& element = *children[static_cast<size_t>(orientation)];
    auto made = make_faded_layer(element.child(layer).get(), context);
    const mathematics::Vector2f feet(CityHuman::kFeetHalfBox, CityHuman::kFeetHalfBox);
    // The box is a square reaching kFeetHalfBox to each side of the point; place takes the maximum
    // corner first.
    place(made.get(), feet, feet * -1.0f, point);
    return made;
}

CityStandHuman::CityStandHuman(user_interface::UserInterfaceContext* context_, int orientation,
                               const xml_parser::XMLNode& description, const mathematics::Vector2f& point)
    : context(context_) {
    diffuse_layer = placed_layer(context, orientation, description, point, "diffuse_layer");
    shadow_layer = placed_layer(context, orientation, description, point, "shadow_layer");
    // As a walker: one behind a house, feet hidden by its roof's edge, stands on the roof.
    if (diffuse_layer) diffuse_layer->hidden_when_feet_covered = true;
    if (diffuse_layer) {
        // The total must be current before it is scaled. A random starting phase keeps people with
        // the same animation from moving in step: 0.25 of a 2 s loop starts at 0.5 s.
        diffuse_layer->update_total_time();
        diffuse_layer->elapsed = base_game::random_up_to(1.0f) * diffuse_layer->total_time();
    }
}

// The end callback set in hide captures this, and a container may still share the layers after the
// person is gone.
CityStandHuman::~CityStandHuman() {
    clear_fade_callback(diffuse_layer.get());
    clear_fade_callback(shadow_layer.get());
}

void CityStandHuman::add_to_containers(ZOrderingControlsContainer* container, user_interface::BaseControl* shadow_parent) {
    add_layers(diffuse_layer, shadow_layer, container, shadow_parent);
    show();
}

// Leaves the active flag and any running fade as they are.
void CityStandHuman::remove_from_containers(ZOrderingControlsContainer* container) {
    remove_layers(diffuse_layer, shadow_layer, container);
}

void CityStandHuman::show() {
    // A person without a picture is never active, so its owner drops it.
    if (!diffuse_layer) return;
    active = true;
    play_fade(diffuse_layer.get(), true);
    play_fade(shadow_layer.get(), true);
}

void CityStandHuman::hide() {
    // Within this class the flag is set only in show, after its check for a picture, so
    // diffuse_layer is not null beyond this line.
    if (!active) return;
    // Without its fade no end callback would ever come: the person would stay for good.
    if (!diffuse_layer->animation_instance || !diffuse_layer->animation_instance->animation) {
        active = false;
        return;
    }
    // Only the picture's fade carries the end callback, so the person stays active until the
    // picture is gone, whatever the shadow does.
    play_fade(diffuse_layer.get(), false, [this] { active = false; });
    play_fade(shadow_layer.get(), false);
}

ScenarioCharacter::~ScenarioCharacter() {
    clear_fade_callback(diffuse_layer.get());
    clear_fade_callback(shadow_layer.get());
}

void ScenarioCharacter::load(const xml_parser::XMLNode& element) {
    // The box comes from the picture's element and serves the shadow too. Without that element the
    // picture and box stay as they were, whereas the shadow is always replaced, by nothing if its
    // element is absent.
    if (const auto diffuse = element.child("diffuse_layer")) {
        diffuse_layer = make_faded_layer(diffuse.get(), context);
        box_min = {diffuse->attribute_float("min_x", 0.0f), diffuse->attribute_float("min_y", 0.0f)};
        box_max = {diffuse->attribute_float("max_x", 0.0f), diffuse->attribute_float("max_y", 0.0f)};
    }
    shadow_layer = make_faded_layer(element.child("shadow_layer").get(), context);
}

void ScenarioCharacter::add_to_containers(ZOrderingControlsContainer* container,
                                          user_interface::BaseControl* shadow_parent) {
    add_layers(diffuse_layer, shadow_layer, container, shadow_parent);
}

void ScenarioCharacter::remove_from_containers(ZOrderingControlsContainer* container) {
    remove_layers(diffuse_layer, shadow_layer, container);
}

void ScenarioCharacter::set_position(const mathematics::Vector2f& point) {
    place(diffuse_layer.get(), box_max, box_min, point);
    place(shadow_layer.get(), box_max, box_min, point);
}

mathematics::Vector2f ScenarioCharacter::position() const {
    // Undoes the sum made when placing: a point (100, 50) with layer offset (0, 5) is anchored at
    // (100, 55) and comes back as (100, 50). Without a picture the result is the origin, even
    // after a move.
    return diffuse_layer ? diffuse_layer->anchor - diffuse_layer->layer_offset : mathematics::Vector2f();
}

void ScenarioCharacter::show() {
    play_fade(diffuse_layer.get(), true);
    play_fade(shadow_layer.get(), true);
}

// Passes no end callback, so nothing here records when the character has faded out.
void ScenarioCharacter::hide() {
    play_fade(diffuse_layer.get(), false);
    play_fade(shadow_layer.get(), false);
}

} // namespace cells_game
} // namespace kx
