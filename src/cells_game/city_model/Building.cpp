/*
 * Builds and places the picture of one building from its description and its state. The state's
 * level and orientation choose the pictures, rebuild turns them into a diffuse layer and perhaps a
 * shadow layer, and set_screen_position gives both the same ground box for the cell. The layers
 * are then handed to a depth-sorting container and a shadow parent. Later queries read the diffuse
 * layer's transform and frame masks to tell where the picture is really drawn. Without a state no
 * layers exist, and the methods that use them do nothing or fall back.
 */
#include "cells_game/city_model/Building.h"

#include "cells_game/city_model/BuildingDescription.h"
#include "cells_game/city_model/BuildingState.h"
#include "cells_game/city_model/CityItemLayer.h"
#include "cells_game/city_model/RoadConnectionPoint.h"
#include "cells_game/city_model/ZOrderingControlsContainer.h"
#include "cells_game/city_model/city_cell_position.h"
#include "cells_game/city_model/city_fades.h"
#include "kx/base_game/Animation.h"
#include "kx/base_game/AnimationInstance.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/SelectionMask.h"
#include "kx/base_game/UISceneDescription.h"
#include "kx/base_game/random_up_to.h"
#include "kx/xml_parser/XMLNode.h"

#include <algorithm>
#include <cmath>

namespace kx {
namespace cells_game {

KX_DEFINE_TYPE_ID(Building);

namespace {

std::shared_ptr<FrameListControl> particle(user_interface::UserInterfaceContext* context, const std::string& name,
                                           const mathematics::Vector2f& at) {
    auto effect = std::make_shared<FrameListControl>(context, name);
    load_frame_list(*effect, name);
    effect->set_position(at);
    effect->disable();
    return effect;
}

} // namespace

Building::Building(user_interface::UserInterfaceContext* context_, std::shared_ptr<BuildingDescription> description_,
                   std::shared_ptr<BuildingState> state_)
    : context(context_), state(std::move(state_)), description(std::move(description_)) {
    // Has to be set before rebuild, which reads the layers, offsets and effects from this node.
    if (description) description_node = description->node;
    rebuild();
}

Building::~Building() = default;

int32_t Building::type_id() const { return s_type_id; }

std::string Building::picture_name(int32_t orientation, int32_t level, bool parity_only) {
    // With parity_only, orientations 0 and 2 share one picture, as do 1 and 3: orientation 3 at
    // level 0 gives "1_0".
    const int32_t o = parity_only ? orientation % 2 : orientation;
    return std::to_string(o) + "_" + std::to_string(level);
}

// Replaces the layers with new ones and leaves the containers alone. For a building already on
// show, call remove_from_containers before this and add_to_containers after it; otherwise the
// containers keep the old layers, which this object can no longer reach.
void Building::rebuild() {
    diffuse_layer.reset();
    shadow_layer.reset();
    if (!state) return;
    const auto layers = description_node ? description_node->child("layers") : nullptr;
    if (layers) {
        const bool has_shadow = layers->attribute_bool("has_shadow", false);
        const bool parity_only = layers->attribute_bool("ex", false);
        const std::string scene_name = layers->attribute_string("resource", "");
        const mathematics::Vector2f offset(layers->attribute_float("x", 0.0f), layers->attribute_float("y", 0.0f));
        base_game::LayeredControls scene(context, nullptr, base_game::get_ui_scene_description(scene_name));
        const std::string base = picture_name(state->orientation, state->level, parity_only);
        diffuse_layer = std::make_shared<CityItemLayer>(scene_name, context);
        if (has_shadow) shadow_layer = std::make_shared<CityItemLayer>(scene_name, context);
        auto add = [&](const std::string& name) {
            const auto picture = scene.find_or_suffixed(name);
            if (!picture) return false;
            diffuse_layer->add_frame_from_control(*picture);
            // A missing shadow picture leaves that frame out of the shadow.
            if (shadow_layer)
                if (const auto shadow = scene.find_or_suffixed(name + " -sh")) shadow_layer->add_frame_from_control(*shadow);
            return true;
        };
        // A single picture under the plain name wins. Failing that, the loop condition itself adds
        // the numbered frames, such as "0_1 -0" and "0_1 -1", and stops at the first gap or at
        // kMaxFrames.
        if (!add(base))
            for (int32_t n = 0; n < FrameListControl::kMaxFrames && add(base + " -" + std::to_string(n)); ++n) {
            }
        for (const auto& layer : {diffuse_layer, shadow_layer}) {
            if (!layer) continue;
            // Needs all frames in place, hence after the adding above.
            layer->update_total_time();
            layer->show_frame(0);
            layer->picture_offset = offset;
        }
        if (const auto appear = attach_city_fade(diffuse_layer, "city_building")) {
            // The fade starts from its "appear" marker and is applied at once, so the layer has
            // that look before its first update.
            if (appear->animation) appear->time = appear->animation->marker_time("appear");
            appear->apply_at(appear->time);
        }
    }
    if (const auto orientation = description_node
                                     ? description_node->child("orientation_" + std::to_string(state->orientation))
                                     : nullptr)
        resource_offset = {orientation->attribute_float("resource_x", 0.0f),
                           orientation->attribute_float("resource_y", 0.0f)};
    if (diffuse_layer && description_node) {
        if (const auto effect = description_node->child("particles"))
            diffuse_layer->add_child(particle(context, effect->attribute_string("resource", ""),
                                              {effect->attribute_float("x", 0.0f), effect->attribute_float("y", 0.0f)}));
    }
    // These effects belong to one orientation, unlike the single one above; an orientation outside
    // the table adds none.
    if (diffuse_layer && description && state->orientation >= 0 &&
        static_cast<size_t>(state->orientation) < description->particles.size()) {
        for (const BuildingParticle& entry : description->particles[static_cast<size_t>(state->orientation)]) {
            auto effect = particle(context, entry.resource, {entry.x, entry.y});
            effect->update_total_time();
            // A random starting point keeps equal effects on different buildings out of step. It
            // is a share of the total time, which must be computed first.
            effect->elapsed = base_game::random_up_to(1.0f) * effect->total_time();
            diffuse_layer->add_child(effect);
        }
    }
    // The new layers have no place yet, so the state's cell is applied again at the end.
    set_screen_position(city_cell_position(state->x, state->y));
}

void Building::set_level_and_orientation(int32_t level, int32_t orientation) {
    // An unchanged pair returns early and spares building the scene and layers anew.
    if (!state || (state->level == level && state->orientation == orientation)) return;
    state->level = level;
    state->orientation = orientation;
    rebuild();
}

// Moving changes no picture, so the layers are only repositioned and not rebuilt.
void Building::set_cell(int32_t x, int32_t y) {
    if (!state) return;
    state->x = x;
    state->y = y;
    set_screen_position(city_cell_position(x, y));
}

// Computes the box on the ground that depth sorting uses, measured from the middle of the origin
// cell, which is why half a cell is added on each side. For a size of 2 by 3 with origin (0, 1)
// the box runs from (-0.5, -1.5) to (1.5, 1.5) cells, again 2 by 3.
void Building::set_screen_position(const mathematics::Vector2f& point) {
    if (!state || !description) return;
    const int32_t o = description->clamp_orientation(state->orientation);
    const size_t i = static_cast<size_t>(o);
    const mathematics::Vector2l origin = i < description->origins.size() ? description->origins[i] : mathematics::Vector2l();
    const mathematics::Vector2l size =
        i < description->dimensions.size() ? description->dimensions[i] : mathematics::Vector2l(1, 1);
    const float w = static_cast<float>(size.x - origin.x - 1);
    const float h = static_cast<float>(size.y - origin.y - 1);
    const mathematics::Vector2f max((w + 0.5f) * kCityCellLength, (h + 0.5f) * kCityCellLength);
    const mathematics::Vector2f min((-static_cast<float>(origin.x) - 0.5f) * kCityCellLength,
                                    (-static_cast<float>(origin.y) - 0.5f) * kCityCellLength);
    // The layer takes the maximum corner before the minimum; both have the same type, so a swap
    // would compile unnoticed.
    if (diffuse_layer) diffuse_layer->set_position(max, min, point);
    if (shadow_layer) shadow_layer->set_position(max, min, point);
}

void Building::add_to_containers(ZOrderingControlsContainer* container, user_interface::BaseControl* shadow_parent) {
    // Only the diffuse layer joins the depth order; the shadow becomes a plain child of its own
    // parent. Either target may be null and is then skipped.
    if (container && diffuse_layer) container->add_item(diffuse_layer);
    if (shadow_parent && shadow_layer) shadow_parent->add_child(shadow_layer);
}

void Building::remove_from_containers(ZOrderingControlsContainer* container) {
    if (container && diffuse_layer) container->remove_item(diffuse_layer);
    // The shadow is detached from whatever parent it has, so the caller need not pass that parent
    // again.
    if (shadow_layer) user_interface::BaseControl::detach_from_parent(shadow_layer.get());
}

mathematics::Vector2f Building::resource_position() const {
    // Without a picture the bare offset is returned, relative to nothing on the screen.
    if (!diffuse_layer) return resource_offset;
    const auto& m = diffuse_layer->local_transform();
    return mathematics::Vector2f(m(3, 0), m(3, 1)) + resource_offset;
}

std::optional<float> Building::drawn_top(float left, float right) const { return drawn_edge(left, right, true); }

std::optional<float> Building::drawn_foot(float left, float right) const { return drawn_edge(left, right, false); }

// Goes through all frames, not just the one on show, so the answer stays the same while the
// picture animates.
std::optional<float> Building::drawn_edge(float left, float right, bool top) const {
    if (!diffuse_layer) return std::nullopt;
    const auto& m = diffuse_layer->local_transform();
    const mathematics::Vector2f at(m(3, 0), m(3, 1));
    std::optional<float> edge;
    // The first row found is taken as it is; after that the smaller y wins for the top and the
    // larger for the foot, as y grows downwards.
    const auto further = [&edge, top](float y) { edge = !edge ? y : top ? std::min(*edge, y) : std::max(*edge, y); };
    for (const FrameListControl::Frame& frame : diffuse_layer->frames()) {
        const float x0 = at.x + frame.offset.x, y0 = at.y + frame.offset.y;
        const float from = std::max(left, x0), to = std::min(right, x0 + frame.size.x);
        // Skips frames outside the columns. A frame without width or height also ends here, so the
        // divisions below have positive divisors.
        if (from >= to || frame.size.y <= 0.0f) continue;
        const auto& mask = frame.mask;
        // Without a mask of its own the whole picture counts as drawn.
        if (!mask || mask->full() || mask->width() == 0 || mask->height() == 0) {
            further(top ? y0 : y0 + frame.size.y);
            continue;
        }
        const float sx = static_cast<float>(mask->width()) / frame.size.x;
        const float sy = static_cast<float>(mask->height()) / frame.size.y;
        // Rounded outwards to whole mask columns, so partly covered ones count. With a 50 wide
        // mask on a 100 wide frame, the span 11 to 15 becomes 5.5 to 7.5 and tests columns 5, 6
        // and 7.
        const auto c0 = static_cast<uint32_t>(std::max(0.0f, std::floor((from - x0) * sx)));
        const auto c1 = static_cast<uint32_t>(std::min(static_cast<float>(mask->width()), std::ceil((to - x0) * sx)));
        for (uint32_t i = 0; i < mask->height(); ++i) {
            // Scans inwards from the wanted edge, so the first row with a drawn pixel settles this
            // frame.
            const uint32_t row = top ? i : mask->height() - 1 - i;
            bool drawn = false;
            for (uint32_t column = c0; column < c1 && !drawn; ++column) drawn = mask->pixel(column, row);
            if (!drawn) continue;
            // The foot is the lower border of its row, hence row + 1. With a 40 high mask on an 80
            // high frame, row 10 gives 20 below y0 for the top and 22 for the foot.
            further(y0 + static_cast<float>(top ? row : row + 1) / sy);
            break;
        }
    }
    return edge;
}

} // namespace cells_game
} // namespace kx
