#include "cells_game/city_model/ZOrderingControlsContainer.h"

#include "cells_game/city_model/BaseZOrderedControl.h"

#include <algorithm>
#include <cmath>

namespace kx {
namespace cells_game {

namespace {

using mathematics::Vector2f;

Vector2f normalised(float x, float y) {
    const float length = std::sqrt(x * x + y * y);
    return {x / length, y / length};
}

const Vector2f kU = normalised(44.0f, 17.0f);
const Vector2f kV = normalised(-44.0f, 17.0f);
const Vector2f kN1 = normalised(-17.0f, 44.0f);
const Vector2f kN2 = normalised(17.0f, 44.0f);
constexpr float kTolerance = -0.001f;
constexpr float kShrink = 3.0f;

float dot(const Vector2f& a, const Vector2f& b) { return a.x * b.x + a.y * b.y; }

void shrink(float& low, float& high) {
    if (high - kShrink > low + kShrink) {
        low += kShrink;
        high -= kShrink;
    }
}

// True when q lies behind p, so p may not be drawn before it. Pictures, not
// the shrunk boxes, decide whether the two meet on the screen: a walker just
// past a house's side corner still covers the house's wall with its body.
bool blocks(const DepthSortEntry& p, const DepthSortEntry& q) {
    if (q.drawn_left > p.drawn_right || q.drawn_right < p.drawn_left) return false;
    const Vector2f d = q.bottom - p.bottom;
    if (dot(d, kN1) < kTolerance && dot(d, kN2) < kTolerance) return true;
    // Beyond one of p's upper edges (gap > 0) and maybe past one of its front
    // edges too (ahead > 0): a corner neighbour, behind p only when it lies
    // further back along the one axis than forward along the other; the
    // nearer of p's two front walls is the one it stands against.
    const Vector2f e = q.bottom - p.top, f = q.top - p.bottom;
    const float gap_y = -dot(e, kN1), gap_x = -dot(e, kN2);
    const float ahead_y = dot(f, kN1), ahead_x = dot(f, kN2);
    return (gap_y > -kTolerance && gap_y > ahead_x) || (gap_x > -kTolerance && gap_x > ahead_y);
}

// The entries not yet emitted, in work-list order, linked so that emitting one
// costs nothing: erasing it from the vector moved every later entry each time.
bool is_free(const std::vector<DepthSortEntry>& work, const std::vector<size_t>& next, size_t head, size_t p) {
    const DepthSortEntry& candidate = work[p];
    for (size_t q = head; q < work.size(); q = next[q]) {
        if (q == p) continue;
        // Sorted by top: no later entry can reach up to the candidate.
        if (candidate.bottom.y < work[q].top.y) return true;
        if (blocks(candidate, work[q])) return false;
    }
    return true;
}

// Whether the point lies on an opaque pixel of the item's shown frame; a frame
// without a mask (a person, an effect) covers nothing.
bool depth_picture_covers(const BaseZOrderedControl& item, const Vector2f& point) {
    const auto& frames = item.frames();
    if (frames.empty()) return false;
    const FrameListControl::Frame& frame = frames[std::min(item.shown_frame(), frames.size() - 1)];
    if (!frame.mask) return false;
    const float x = std::floor(point.x - item.anchor.x - item.picture_offset.x - frame.offset.x);
    const float y = std::floor(point.y - item.anchor.y - item.picture_offset.y - frame.offset.y);
    if (x < 0.0f || y < 0.0f || x >= frame.size.x || y >= frame.size.y) return false;
    return frame.mask->pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
}

// Feet a few pixels above a roof's edge still read as standing on it.
constexpr float kFeetMargin = 3.0f;

bool depth_feet_covered(const std::vector<DepthSortEntry>& order, size_t index) {
    const BaseZOrderedControl& person = *order[index].control;
    const Vector2f below_feet = person.anchor + Vector2f(0.0f, kFeetMargin);
    for (size_t later = index + 1; later < order.size(); ++later) {
        const BaseZOrderedControl& item = *order[later].control;
        if (!item.hidden_when_feet_covered && depth_picture_covers(item, below_feet)) return true;
    }
    return false;
}

} // namespace

ZOrderingControlsContainer::ZOrderingControlsContainer(const std::string& name,
                                                       user_interface::UserInterfaceContext* context)
    : AnimatedControl(context, name) {}

ZOrderingControlsContainer::~ZOrderingControlsContainer() = default;

void ZOrderingControlsContainer::add_item(const std::shared_ptr<BaseZOrderedControl>& control) {
    if (!control) return;
    // A second entry of one control would survive its remove_item as a ghost.
    for (const DepthSortEntry& entry : items_)
        if (entry.control == control) return;
    DepthSortEntry entry;
    entry.control = control;
    items_.push_back(std::move(entry));
}

void ZOrderingControlsContainer::remove_item(const std::shared_ptr<BaseZOrderedControl>& control) {
    const auto found = std::find_if(items_.begin(), items_.end(),
                                    [&](const DepthSortEntry& entry) { return entry.control == control; });
    if (found != items_.end()) items_.erase(found);
    if (control) remove_child(control.get());
}

void ZOrderingControlsContainer::on_update(float dt) {
    AnimatedControl::on_update(dt);
    if (sort_on_update) sort_items();
}

void ZOrderingControlsContainer::project_box(DepthSortEntry& entry) {
    const BaseZOrderedControl& item = *entry.control;
    float a0 = item.box_min.x, a1 = item.box_max.x;
    float b0 = item.box_min.y, b1 = item.box_max.y;
    shrink(a0, a1);
    shrink(b0, b1);
    const Vector2f& a = item.anchor;
    entry.top = a + kU * a0 + kV * b0;
    entry.bottom = a + kU * a1 + kV * b1;
    entry.left = a + kU * a0 + kV * b1;
    entry.right = a + kU * a1 + kV * b0;
    entry.drawn_left = entry.left.x;
    entry.drawn_right = entry.right.x;
    const float at = item.anchor.x + item.picture_offset.x;
    for (const FrameListControl::Frame& frame : item.frames()) {
        if (frame.size.x <= 0.0f) continue;
        entry.drawn_left = std::min(entry.drawn_left, at + frame.offset.x);
        entry.drawn_right = std::max(entry.drawn_right, at + frame.offset.x + frame.size.x);
    }
}

void ZOrderingControlsContainer::sort_items() {
    remove_all_children();
    work_.assign(items_.begin(), items_.end());
    items_.clear();
    for (DepthSortEntry& entry : work_) project_box(entry);
    // Stable: equal keys keep their order from frame to frame (no flicker).
    std::stable_sort(work_.begin(), work_.end(),
                     [](const DepthSortEntry& a, const DepthSortEntry& b) { return a.top.y < b.top.y; });

    const size_t end = work_.size();
    next_.resize(end);
    previous_.resize(end);
    for (size_t i = 0; i < end; ++i) {
        next_[i] = i + 1;
        previous_[i] = i == 0 ? end : i - 1;
    }
    size_t head = end == 0 ? end : 0;
    size_t remaining = end;
    size_t candidate = head;
    size_t blocked_in_a_row = 0;
    while (remaining != 0) {
        if (candidate >= end) candidate = head;
        // Every remaining entry blocked (a cycle): the one whose front corner
        // lies furthest up the screen goes, so the emission ends. A walker
        // behind a house goes before it; taking the first by its top corner
        // let the house's back corner win and drew the walker on its roof.
        if (blocked_in_a_row >= remaining || is_free(work_, next_, head, candidate)) {
            if (blocked_in_a_row >= remaining) {
                candidate = head;
                for (size_t q = next_[head]; q < end; q = next_[q])
                    if (work_[q].bottom.y < work_[candidate].bottom.y) candidate = q;
            }
            items_.push_back(std::move(work_[candidate]));
            const size_t before = previous_[candidate];
            const size_t after = next_[candidate];
            if (before < end) next_[before] = after;
            else head = after;
            if (after < end) previous_[after] = before;
            --remaining;
            candidate = head;
            blocked_in_a_row = 0;
        } else {
            candidate = next_[candidate];
            ++blocked_in_a_row;
        }
    }
    work_.clear();
    for (size_t i = 0; i < items_.size(); ++i)
        if (!items_[i].control->hidden_when_feet_covered || !depth_feet_covered(items_, i)) add_child(items_[i].control);
}

} // namespace cells_game
} // namespace kx
