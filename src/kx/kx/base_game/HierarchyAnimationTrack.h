#pragma once

#include "kx/image/Color4.h"
#include "kx/mathematics/KeyTrack.h"
#include "kx/mathematics/Matrix4x4.h"
#include "kx/mathematics/Vector2.h"

#include <memory>
#include <string>
#include <vector>

namespace kx {
namespace user_interface {
class BaseControl;
} // namespace user_interface

namespace base_game {

// Apply flags: which parts of a control a track sets.
enum AnimationApplyFlags : int {
    kApplyTransform = 1,
    kApplyWholePixels = 2,
    kApplyLinearPart = 4,
    kApplySize = 8,
    kApplyDiscreteColours = 16,
    kApplyLinearColours = 32,
    kApplyVisibility = 64,
    kApplyDefault = kApplyTransform | kApplyDiscreteColours | kApplyVisibility,
};

// One node of an animation's track forest: keys for one control, and children
// whose transforms compose with it.
class HierarchyAnimationTrack {
public:
    using TransformKeys = mathematics::KeyTrack<mathematics::Matrix4x4f, mathematics::LinearInterpolator<mathematics::Matrix4x4f>>;
    using LinearColourKeys = mathematics::KeyTrack<image::Color4f, mathematics::LinearInterpolator<image::Color4f>>;
    using DiscreteColourKeys = mathematics::KeyTrack<image::Color4f, mathematics::DiscreteInterpolator<image::Color4f>>;
    using VisibilityKeys = mathematics::KeyTrack<bool, mathematics::DiscreteInterpolator<bool>>;

    struct Child {
        std::shared_ptr<HierarchyAnimationTrack> track;
        float start_offset = 0.0f;
    };

    // The default keys sit at this time, before any key of a file.
    static constexpr float kDefaultKeyTime = -1.0f;

    HierarchyAnimationTrack();
    explicit HierarchyAnimationTrack(const std::string& name);
    HierarchyAnimationTrack(const HierarchyAnimationTrack&) = delete;
    HierarchyAnimationTrack& operator=(const HierarchyAnimationTrack&) = delete;

    // Appends the child and becomes its parent. A child that already has a
    // parent, this track itself or one of its ancestors is refused (false).
    bool add_child(const std::shared_ptr<HierarchyAnimationTrack>& child, float start_offset);
    // A linear colour-multiply key; raises the own length to the key's time.
    void add_colour_key(const image::Color4f& colour, float time);

    // Builders for the other fields (what a file holds, and the linear add keys).
    void set_name(const std::string& name) { name_ = name; }
    void set_pivot(const mathematics::Vector2f& pivot) { pivot_ = pivot; }
    void set_base_size(const mathematics::Vector2f& size) { base_size_ = size; }
    void set_own_length(float length) { own_length_ = length; }
    int add_transform_key(const mathematics::Matrix4x4f& transform, float time);
    int add_colour_multiply_key(const image::Color4f& colour, float time);
    int add_colour_add_key(const image::Color4f& colour, float time);
    int add_linear_colour_add_key(const image::Color4f& colour, float time);
    int add_visibility_key(bool visible, float time);

    // The greater of the own length and every descendant's.
    float length() const;
    // "name-parent's full name"; the name alone at the top.
    std::string full_name() const;
    std::shared_ptr<HierarchyAnimationTrack> find_descendant(const std::string& name) const;
    // The base size at the end of the chain of only, unnamed children.
    mathematics::Vector2f base_size() const;

    // Sets the control's state from the keys at track time t.
    void apply(user_interface::BaseControl& control, float t, int flags, float offset_x, float offset_y) const;

    // The whole transform that flag 1 sets (exposed for checks).
    mathematics::Matrix4x4f world_transform(float t, float anchor_x, float anchor_y) const;

    HierarchyAnimationTrack* parent() const { return parent_; }
    const std::vector<Child>& children() const { return children_; }
    const std::string& name() const { return name_; }
    const mathematics::Vector2f& pivot() const { return pivot_; }
    const mathematics::Vector2f& own_base_size() const { return base_size_; }
    float own_length() const { return own_length_; }
    const TransformKeys& transform_keys() const { return transform_keys_; }
    const LinearColourKeys& linear_colour_multiply_keys() const { return linear_colour_multiply_keys_; }
    const LinearColourKeys& linear_colour_add_keys() const { return linear_colour_add_keys_; }
    const DiscreteColourKeys& colour_multiply_keys() const { return colour_multiply_keys_; }
    const DiscreteColourKeys& colour_add_keys() const { return colour_add_keys_; }
    const VisibilityKeys& visibility_keys() const { return visibility_keys_; }

private:
    mathematics::Matrix4x4f local(float s, float anchor_x, float anchor_y) const;
    // The start offset under which this track is listed by its parent (0 when not).
    float offset_in_parent() const;
    const Child* first_unnamed_child() const;

    HierarchyAnimationTrack* parent_ = nullptr;
    std::vector<Child> children_;
    std::string name_;
    TransformKeys transform_keys_;
    LinearColourKeys linear_colour_multiply_keys_;
    LinearColourKeys linear_colour_add_keys_;
    DiscreteColourKeys colour_multiply_keys_;
    DiscreteColourKeys colour_add_keys_;
    VisibilityKeys visibility_keys_;
    mathematics::Vector2f pivot_;
    mathematics::Vector2f base_size_;
    float own_length_ = 0.0f;
};

} // namespace base_game
} // namespace kx
