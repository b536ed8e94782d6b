/*
 * Hides and shows the layer's children by testing their boxes against the view's rectangle once an
 * update, after the base class has run its own. The set hidden_ records which children were hidden
 * here, so a child made invisible by other code is left alone. Positions are taken from the
 * translation part of the transforms.
 */
#include "cells_game/city_screen/CityMarkerLayer.h"

#include <unordered_set>

namespace kx {
namespace cells_game {

CityMarkerLayer::CityMarkerLayer(user_interface::UserInterfaceContext* context, const std::string& name,
                                 user_interface::BaseControl* view)
    : AnimatedControl(context, name), view_(view) {}

void CityMarkerLayer::on_update(float dt) {
    AnimatedControl::on_update(dt);
    if (!view_) return;
    // The ground only moves: the view's rectangle in the layer's coordinates.
    const mathematics::Matrix4x4f& own = world_transform();
    const mathematics::Matrix4x4f& seen = view_->world_transform();
    const float left = seen(3, 0) - own(3, 0) - kMargin;
    const float top = seen(3, 1) - own(3, 1) - kMargin;
    const float right = left + view_->size().x + 2.0f * kMargin;
    const float bottom = top + view_->size().y + 2.0f * kMargin;
    // Pointers of markers removed since they were hidden go when they outnumber the markers.
    if (hidden_.size() > children().size()) {
        // The set is rebuilt from the live children, so an address of a removed child is compared
        // but not dereferenced.
        std::unordered_set<const user_interface::BaseControl*> kept;
        for (const auto& child : children())
            if (hidden_.count(child.get())) kept.insert(child.get());
        hidden_.swap(kept);
    }
    for (const auto& child : children()) {
        const mathematics::Matrix4x4f& local = child->local_transform();
        const mathematics::Vector2f at = mathematics::Vector2f(local(3, 0), local(3, 1)) + child->anchor_offset();
        const mathematics::Vector2f size = child->size();
        // The comparisons are strict: with left at -64, a marker 30 wide at x = -100 ends at -70
        // and is away, while one ending exactly at -64 stays visible.
        const bool away = at.x + size.x < left || at.x > right || at.y + size.y < top || at.y > bottom;
        if (away && child->is_visible()) {
            child->set_visible(false);
            hidden_.insert(child.get());
        } else if (!away && !child->is_visible() && hidden_.erase(child.get()) != 0) {
            child->set_visible(true);
        }
    }
}

} // namespace cells_game
} // namespace kx
