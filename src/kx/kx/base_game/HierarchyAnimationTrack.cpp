/*
 * Holds keyed transforms, colours and visibility for one control and composes them along a tree of
 * tracks. add_child links the tree, the add functions fill the keys, and apply samples them at a
 * time and writes the chosen parts into a control. The matrix comes from world_transform, which
 * joins the track's own keys with those of its unnamed descendants and its parents, shifting the
 * time by each start offset on the way. Children are owned through shared pointers, whereas
 * parent_ is a plain pointer, so a parent has to stay alive while its children are evaluated.
 */
#include "kx/base_game/HierarchyAnimationTrack.h"

#include "kx/user_interface/BaseControl.h"

#include <algorithm>
#include <cmath>

namespace kx {
namespace base_game {

using image::Color4f;
using mathematics::Matrix4x4f;
using mathematics::Vector2f;
using user_interface::BaseControl;

// Each colour and visibility track starts with a neutral key: multiply by one, add zero, hidden. A
// track that gets no visibility key of its own therefore hides its control when apply is called
// with kApplyVisibility. The transform keys get no such default.
HierarchyAnimationTrack::HierarchyAnimationTrack() {
    linear_colour_multiply_keys_.add_key(Color4f(1.0f, 1.0f, 1.0f, 1.0f), kDefaultKeyTime);
    linear_colour_add_keys_.add_key(Color4f(0.0f, 0.0f, 0.0f, 0.0f), kDefaultKeyTime);
    colour_multiply_keys_.add_key(Color4f(1.0f, 1.0f, 1.0f, 1.0f), kDefaultKeyTime);
    colour_add_keys_.add_key(Color4f(0.0f, 0.0f, 0.0f, 0.0f), kDefaultKeyTime);
    visibility_keys_.add_key(false, kDefaultKeyTime);
}

HierarchyAnimationTrack::HierarchyAnimationTrack(const std::string& name) : HierarchyAnimationTrack() {
    name_ = name;
}

bool HierarchyAnimationTrack::add_child(const std::shared_ptr<HierarchyAnimationTrack>& child, float start_offset) {
    if (!child || child->parent_) return false;
    // A child without a parent is the root of its own tree, so a loop can arise only if that root
    // is this track or one above it. A loop would make length() and find_descendant() recurse
    // without end.
    for (const HierarchyAnimationTrack* t = this; t; t = t->parent_) {
        if (t == child.get()) return false;
    }
    children_.push_back(Child{child, start_offset});
    child->parent_ = this;
    return true;
}

// Feeds the linear multiply keys, not the discrete ones that add_colour_multiply_key fills. It is
// the one key function that also moves the length: with an own length of 2, a key at 2.5 raises it
// to 2.5.
void HierarchyAnimationTrack::add_colour_key(const Color4f& colour, float time) {
    linear_colour_multiply_keys_.add_key(colour, time);
    if (time > own_length_) own_length_ = time;
}

int HierarchyAnimationTrack::add_transform_key(const Matrix4x4f& transform, float time) {
    return transform_keys_.add_key(transform, time);
}

int HierarchyAnimationTrack::add_colour_multiply_key(const Color4f& colour, float time) {
    return colour_multiply_keys_.add_key(colour, time);
}

int HierarchyAnimationTrack::add_colour_add_key(const Color4f& colour, float time) {
    return colour_add_keys_.add_key(colour, time);
}

int HierarchyAnimationTrack::add_linear_colour_add_key(const Color4f& colour, float time) {
    return linear_colour_add_keys_.add_key(colour, time);
}

int HierarchyAnimationTrack::add_visibility_key(bool visible, float time) {
    return visibility_keys_.add_key(visible, time);
}

// Start offsets are not counted: a child of length 3 that starts at 2 contributes 3, not 5.
float HierarchyAnimationTrack::length() const {
    float result = own_length_;
    for (const Child& child : children_) result = std::max(result, child.track->length());
    return result;
}

// The innermost name comes first: track "I" under "B" gives "I-B".
std::string HierarchyAnimationTrack::full_name() const {
    std::string result = name_;
    for (const HierarchyAnimationTrack* p = parent_; p; p = p->parent_) {
        result += '-';
        result += p->name_;
    }
    return result;
}

// Depth first, in child order, and the name must be the full one up to the top. Direct children of
// an unnamed track are not compared, but the search still goes on below them.
std::shared_ptr<HierarchyAnimationTrack> HierarchyAnimationTrack::find_descendant(const std::string& name) const {
    for (const Child& child : children_) {
        if (!name_.empty() && child.track->full_name() == name) return child.track;
        if (auto found = child.track->find_descendant(name)) return found;
    }
    return {};
}

Vector2f HierarchyAnimationTrack::base_size() const {
    const HierarchyAnimationTrack* t = this;
    while (t->children_.size() == 1 && t->children_[0].track->name_.empty()) t = t->children_[0].track.get();
    return t->base_size_;
}

float HierarchyAnimationTrack::offset_in_parent() const {
    if (!parent_) return 0.0f;
    for (const Child& child : parent_->children_) {
        if (child.track.get() == this) return child.start_offset;
    }
    return 0.0f;
}

const HierarchyAnimationTrack::Child* HierarchyAnimationTrack::first_unnamed_child() const {
    for (const Child& child : children_) {
        if (child.track->name_.empty()) return &child;
    }
    return nullptr;
}

// The anchors scale the pivot: 1 adds it, -1 subtracts it, 0 leaves it out. With a pivot of (10,
// 0), an anchor of -1 and keys that double x, the last row's x changes by -10 * 2 = -20.
Matrix4x4f HierarchyAnimationTrack::local(float s, float anchor_x, float anchor_y) const {
    // The pivot translation comes first: (row vector) * T(pivot) * keys.
    Matrix4x4f m = transform_keys_.value(s);
    const float px = pivot_.x * anchor_x;
    const float py = pivot_.y * anchor_y;
    if (px != 0.0f || py != 0.0f) {
        // T(p) * M only adds p's combination of M's first two rows to its last row.
        for (int c = 0; c < 4; ++c) m.m[12 + c] += px * m.m[c] + py * m.m[4 + c];
    }
    return m;
}

// Vectors are rows, so the leftmost matrix acts first: the deepest unnamed child, then up to this
// track, then its parents to the top. Named children take no part.
Matrix4x4f HierarchyAnimationTrack::world_transform(float t, float anchor_x, float anchor_y) const {
    // Unnamed chain: Local(c_n) ... Local(c_1), each child one offset further back.
    Matrix4x4f unnamed;
    bool has_unnamed = false;
    {
        float s = t;
        for (const Child* c = first_unnamed_child(); c; c = c->track->first_unnamed_child()) {
            // The offset comes off before sampling. With t = 5 and offsets 1 and 2 down the chain,
            // the children are sampled at 4 and 2.
            s -= c->start_offset;
            const Matrix4x4f l = c->track->local(s, anchor_x, anchor_y);
            unnamed = has_unnamed ? l * unnamed : l;
            has_unnamed = true;
        }
    }
    Matrix4x4f w = local(t, anchor_x, anchor_y);
    if (has_unnamed) w = unnamed * w;
    // Parent chain: Local(q_1) Local(q_2) ..., each parent one offset later.
    float s = t;
    for (const HierarchyAnimationTrack* k = this; k->parent_; k = k->parent_) {
        // Going up, the offset is added instead: a track that starts at 2 in its parent and is
        // sampled at 5 needs the parent's keys at 7.
        s += k->offset_in_parent();
        w = w * k->parent_->local(s, anchor_x, anchor_y);
    }
    return w;
}

// kApplyWholePixels has an effect only together with kApplyTransform. Right and bottom anchors win
// over centred ones when both bits are set.
void HierarchyAnimationTrack::apply(BaseControl& control, float t, int flags, float offset_x, float offset_y) const {
    if (flags & (kApplyTransform | kApplyLinearPart | kApplySize)) {
        const uint8_t anchors = control.anchor_flags;
        float fx = 1.0f;
        if (anchors & BaseControl::kAnchorRight) fx = -1.0f;
        else if (anchors & BaseControl::kAnchorHorizontalCentre) fx = 0.0f;
        float fy = 1.0f;
        if (anchors & BaseControl::kAnchorBottom) fy = -1.0f;
        else if (anchors & BaseControl::kAnchorVerticalCentre) fy = 0.0f;
        const Matrix4x4f w = world_transform(t, fx, fy);

        if (flags & kApplySize) {
            const Vector2f base = base_size();
            // Each size is scaled by the length of a matrix column, so a pure rotation, whose
            // columns have length 1, leaves it alone. A base width of 100 with w(0, 0) = 2 and
            // w(1, 0) = 0 gives 200.
            control.set_size(Vector2f(base.x * std::sqrt(w(0, 0) * w(0, 0) + w(1, 0) * w(1, 0)),
                                      base.y * std::sqrt(w(0, 1) * w(0, 1) + w(1, 1) * w(1, 1))));
        }
        if (flags & kApplyTransform) {
            control.set_transform(w);
            Vector2f p(w(3, 0), w(3, 1));
            // Truncation goes towards zero, 3.7 to 3 and -3.7 to -3. The offsets are added
            // afterwards, so their fractions remain.
            if (flags & kApplyWholePixels) p = Vector2f(std::trunc(p.x), std::trunc(p.y));
            control.set_position(Vector2f(p.x + offset_x, p.y + offset_y));
        }
        if (flags & kApplyLinearPart) control.set_linear_part(w(0, 0), w(0, 1), w(1, 0), w(1, 1));
    }
    if (flags & (kApplyDiscreteColours | kApplyLinearColours)) {
        // With both colour flags set, the discrete keys win.
        const bool discrete = (flags & kApplyDiscreteColours) != 0;
        // The additive colour first, so that one walk of the subtree sets both.
        control.additive_colour = discrete ? colour_add_keys_.value(t) : linear_colour_add_keys_.value(t);
        control.set_colour(discrete ? colour_multiply_keys_.value(t) : linear_colour_multiply_keys_.value(t));
    }
    if (flags & kApplyVisibility) {
        const bool visible = visibility_keys_.value(t);
        if (visible != control.is_visible()) control.set_visible(visible);
    }
}

} // namespace base_game
} // namespace kx

