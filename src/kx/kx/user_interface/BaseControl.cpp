/*
 * Implements the control tree: child lists, cached transforms and colours, hover and press states,
 * and the walks that carry updates and messages. Colours are pushed down to the children at once,
 * while world transforms are only marked dirty and recomputed when asked for. Hooks may change the
 * tree, so the walks that call them go over a copy of the child list, or hold a lone child, which
 * also keeps the children alive until the walk ends. Cursor messages go through the children from
 * last to first, so the end of the list is the front.
 */
#include "kx/user_interface/BaseControl.h"

#include "kx/mathematics/truncate_to_int.h"
#include "kx/user_interface/BaseControlRenderable.h"
#include "kx/user_interface/UserInterfaceContext.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kx {
namespace user_interface {

KX_DEFINE_TYPE_ID(BaseControl);

namespace {

using mathematics::Matrix4x4f;
using mathematics::Vector2f;
using mathematics::Vector4f;

// Takes a point of the parent's space into a child's; w = 1 makes the translation count.
Vector4f to_local(const Matrix4x4f& inverse, float x, float y) {
    return inverse.transform(Vector4f(x, y, 0.0f, 1.0f));
}

} // namespace

BaseControl::BaseControl(const std::string& name, UserInterfaceContext* context) : name_(name), context_(context) {}

BaseControl::BaseControl(const BaseControl& other)
    : z_order(other.z_order),
      anchor_flags(other.anchor_flags),
      clip_children(other.clip_children),
      hit_transparent(other.hit_transparent),
      forced_hit(other.forced_hit),
      hit_margin(other.hit_margin),
      hit_mode(other.hit_mode),
      additive_colour(other.additive_colour),
      name_(other.name_),
      context_(other.context_),
      visible_(other.visible_),
      enabled_(other.enabled_),
      local_transform_(other.local_transform_),
      world_transform_(other.world_transform_),
      inverse_local_transform_(other.inverse_local_transform_),
      // The source's cached world transform includes its parent; the copy has none.
      dirty_flags_(other.dirty_flags_ | kWorldTransformDirty),
      size_(other.size_),
      colour_(other.colour_),
      world_colour_(other.world_colour_),
      world_additive_colour_(other.world_additive_colour_) {
    // Each child is cloned through its virtual on_clone and so keeps its class, and add_child
    // recomputes its world colours from this copy.
    for (const Pointer& child : other.children_) {
        add_child(child->clone());
    }
    // The derived part does not exist yet, so on_renderable_changed reaches only the BaseControl
    // version here. A clone of another renderable type casts to null and leaves the copy without
    // one.
    if (other.renderable_) {
        set_renderable(std::dynamic_pointer_cast<BaseControlRenderable>(other.renderable_->clone()));
    }
}

BaseControl::~BaseControl() {
    if (renderable_) {
        renderable_->on_detached();
        // The renderable may already belong to another control, whose ownership must survive this.
        if (renderable_->owner() == this) renderable_->set_owner(nullptr);
    }
    // The context is used here through a plain pointer, so it must outlive its controls. Clearing
    // the focus keeps it from holding a destroyed control; overrides of on_focus_lost no longer
    // run at this point.
    if (context_ && context_->focus_control() == this) {
        BaseControl::on_focus_lost();
        context_->clear_focus();
    }
    // Children that someone else keeps alive must not point back at us.
    for (const Pointer& child : children_) {
        if (child->parent_ == this) child->parent_ = nullptr;
    }
}

// Takes the point in this control's own space. The near edges are inclusive and the far edges
// exclusive: with width 100, the default anchor and hit_margin 5, x hits from -5 up to but not
// including 105. In mode kChildHit the point must also hit a visible, enabled child, so a child
// reaching outside the rectangle counts only within it.
bool BaseControl::hit_test(const Vector2f& p) {
    const Vector2f o = anchor_offset();
    const float m = static_cast<float>(hit_margin);
    const bool inside =
        o.x <= p.x + m && o.y <= p.y + m && p.x - m < o.x + size_.x && p.y - m < o.y + size_.y;
    if (hit_mode != kChildHit) return inside;
    if (!inside) return false;
    const std::vector<Pointer> children = children_;
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        BaseControl& child = **it;
        if (!child.visible_ || !child.enabled_) continue;
        const Vector4f q = to_local(child.inverse_local_transform_, p.x, p.y);
        if (child.hit_test(Vector2f(q.x, q.y))) return true;
    }
    return false;
}

int32_t BaseControl::type_id() const {
    return s_type_id;
}

BaseControl::Pointer BaseControl::on_clone() const {
    return Pointer(new BaseControl(*this));
}

BaseControl::Pointer BaseControl::clone() const {
    Pointer copy = on_clone();
    // Told only once on_clone has returned, when the copy is a complete object with its size and
    // children in place.
    if (copy && copy->renderable_) copy->renderable_->on_control_resized();
    return copy;
}

// Visibility and enabled state are not checked, so hidden and disabled controls are updated too. A
// child added during the walk waits for the next update.
void BaseControl::update(float dt) {
    // The walk goes over the list as it was; a lone child is held without copying the list.
    if (children_.size() == 1) {
        const Pointer only = children_.front();
        only->update(dt);
    } else if (!children_.empty()) {
        const std::vector<Pointer> children = children_;
        for (const Pointer& child : children) child->update(dt);
    }
    on_update(dt);
}

int32_t BaseControl::index_of(const BaseControl* child) const {
    for (size_t i = 0; i < children_.size(); ++i) {
        if (children_[i].get() == child) return static_cast<int32_t>(i);
    }
    return -1;
}

// Puts the child before the given sibling, or at the end when that is empty or not in the list. A
// null child is ignored. A child that has a parent is detached from it first, with all the hooks
// of a removal.
void BaseControl::add_child(const Pointer& child_in, const Pointer& before) {
    if (!child_in) return;
    // The argument may be an element of a list that changes below.
    const Pointer child = child_in;
    // A control inside its own subtree would make every walk endless.
    for (const BaseControl* c = this; c; c = c->parent_) {
        if (c == child.get()) return;
    }
    if (child->parent_) detach_from_parent(child.get());

    child->parent_ = this;
    // Looked up only after the detach, which shifts the indices when the child was already in this
    // list.
    const int32_t at = before ? index_of(before.get()) : -1;
    if (at >= 0) {
        children_.insert(children_.begin() + at, child);
    } else {
        children_.push_back(child);
    }
    // One step of insertion sort on the last element keeps ascending z-order.
    for (size_t i = children_.size() - 1; i > 0 && children_[i]->z_order < children_[i - 1]->z_order; --i) {
        std::swap(children_[i], children_[i - 1]);
    }
    // Colours and the dirty mark come before on_attached, so the hook already sees values that
    // belong to the new parent.
    child->update_world_colours();
    child->mark_transform_dirty();
    child->on_attached();
}

void BaseControl::focus_lost_if_held() {
    if (context_ && context_->focus_control() == this) {
        // The hook runs before the focus is cleared, so it still finds this control as the focus
        // holder.
        on_focus_lost();
        context_->clear_focus();
    }
}

// Ignores a pointer that is not in the list. The local reference keeps the child alive through its
// hooks, and parent_ is cleared first so that the world colours fall back to its own. During
// on_detached the child has no parent but is still listed here.
void BaseControl::remove_child(BaseControl* child) {
    const int32_t at = index_of(child);
    if (at < 0) return;
    const Pointer held = children_[static_cast<size_t>(at)];
    held->focus_lost_if_held();
    held->parent_ = nullptr;
    held->update_world_colours();
    held->on_detached();
    // The hooks above may have changed the list.
    const int32_t now = index_of(held.get());
    if (now >= 0) children_.erase(children_.begin() + now);
}

// Takes the front child anew each time, because the hooks run by remove_child may change the list.
void BaseControl::remove_all_children() {
    while (!children_.empty()) remove_child(children_.front().get());
}

// The returned pointer may be the last owner: dropping it then destroys the control. Null and
// parentless controls give an empty pointer.
BaseControl::Pointer BaseControl::detach_from_parent(BaseControl* control) {
    if (!control || !control->parent_) return Pointer();
    BaseControl* parent = control->parent_;
    const int32_t at = parent->index_of(control);
    if (at < 0) return Pointer();
    Pointer held = parent->children_[static_cast<size_t>(at)];
    parent->remove_child(control);
    return held;
}

BaseControl::Pointer BaseControl::previous_sibling_of(const BaseControl* child) const {
    const int32_t at = index_of(child);
    if (at <= 0) return Pointer();
    return children_[static_cast<size_t>(at - 1)];
}

// A null anchor moves the child to the start of the list, behind its siblings. z_order is neither
// read nor changed, and no hook is called.
void BaseControl::move_child_after(BaseControl* child, BaseControl* anchor) {
    const int32_t from = index_of(child);
    if (from < 0 || child == anchor) return;
    if (anchor && index_of(anchor) < 0) return;
    const Pointer held = children_[static_cast<size_t>(from)];
    children_.erase(children_.begin() + from);
    // The anchor is looked up after the erase, which may have shifted it: moving A after C in A,
    // B, C leaves B, C, so C is at 1 and A goes in at 2.
    const size_t to = anchor ? static_cast<size_t>(index_of(anchor)) + 1 : 0;
    children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(to), held);
}

// Returns the parent whether or not anything moved, and null for a control without one. Only the
// list position changes, not z_order.
BaseControl* BaseControl::bring_to_front() {
    BaseControl* parent = parent_;
    if (!parent || parent->children_.size() < 2) return parent;
    const int32_t at = parent->index_of(this);
    if (at < 0 || static_cast<size_t>(at) + 1 == parent->children_.size()) return parent;
    const Pointer held = parent->children_[static_cast<size_t>(at)];
    parent->children_.erase(parent->children_.begin() + at);
    parent->children_.push_back(held);
    return parent;
}

// Every change of the local matrix ends here. The inverse is kept up to date because hit tests and
// cursor messages use it without any dirty check, and the hook comes last so that it can read a
// fresh world_transform.
void BaseControl::local_transform_changed() {
    inverse_local_transform_ = local_transform_.inverse();
    mark_transform_dirty();
    on_transform_changed();
}

void BaseControl::set_transform(const Matrix4x4f& transform) {
    local_transform_ = transform;
    local_transform_changed();
}

void BaseControl::set_position(const Vector2f& position) {
    local_transform_(3, 0) = position.x;
    local_transform_(3, 1) = position.y;
    local_transform_changed();
}

void BaseControl::set_position_rounded(const Vector2f& position) {
    // Halves go up, also below zero: 2.5 becomes 3 and -2.5 becomes -2.
    set_position(Vector2f(std::floor(position.x + 0.5f), std::floor(position.y + 0.5f)));
}

// Maps x to a*x + b*y and y to c*x + d*y. Points are row vectors, so b and c sit transposed in the
// matrix. The translation row is kept; a = 0, b = -1, c = 1, d = 0 turns (1, 0) into (0, 1).
void BaseControl::set_linear_part(float a, float b, float c, float d) {
    local_transform_(0, 0) = a;
    local_transform_(0, 1) = c;
    local_transform_(0, 2) = 0.0f;
    local_transform_(0, 3) = 0.0f;
    local_transform_(1, 0) = b;
    local_transform_(1, 1) = d;
    local_transform_(1, 2) = 0.0f;
    local_transform_(1, 3) = 0.0f;
    local_transform_changed();
}

const Matrix4x4f& BaseControl::world_transform() {
    if (dirty_flags_ & kWorldTransformDirty) {
        // The recursion climbs only through dirty ancestors and refreshes them on the way. The
        // local matrix stands on the left because it applies to the row vector first.
        world_transform_ = parent_ ? local_transform_ * parent_->world_transform() : local_transform_;
        dirty_flags_ &= ~kWorldTransformDirty;
    }
    return world_transform_;
}

void BaseControl::mark_transform_dirty() {
    dirty_flags_ |= kWorldTransformDirty;
    // A cached world transform contains every ancestor's matrix, so the whole subtree has to be
    // marked.
    for (const Pointer& child : children_) child->mark_transform_dirty();
}

// The left and top flags are not read, since they mean no offset. For a size of 100 by 40,
// horizontal centre gives x = -50, and right with bottom gives (-100, -40). Centre and right
// together add up to -150.
Vector2f BaseControl::anchor_offset() const {
    Vector2f o(0.0f, 0.0f);
    if (anchor_flags & kAnchorHorizontalCentre) o.x = -size_.x / 2.0f;
    if (anchor_flags & kAnchorRight) o.x -= size_.x;
    if (anchor_flags & kAnchorVerticalCentre) o.y = -size_.y / 2.0f;
    if (anchor_flags & kAnchorBottom) o.y -= size_.y;
    return o;
}

void BaseControl::set_size(const Vector2f& size) {
    size_ = size;
    notify_size_changed();
}

// Goes from the renderable to the control, its children and then its parent, one level each way.
// An unchanged size is announced as well, so hooks that set sizes in response to each other need
// their own stopping condition. parent_ is read last, so a control removed by a hook does not
// notify its old parent.
void BaseControl::notify_size_changed() {
    if (const auto renderable = renderable_) renderable->on_control_resized();
    on_size_changed();
    const std::vector<Pointer> children = children_;
    for (const Pointer& child : children) child->on_parent_size_changed();
    if (parent_) parent_->on_child_size_changed();
}

void BaseControl::apply_hidden_or_disabled_state() {
    // Hover goes first, over the whole subtree: BaseButtonControl::on_released clicks only while
    // hovered, so in the other order hiding a pressed button would click it.
    clear_hover();
    clear_pressed();
}

void BaseControl::set_visible(bool visible) {
    if (visible == visible_) return;
    visible_ = visible;
    if (!visible) apply_hidden_or_disabled_state();
    on_visibility_changed(visible);
}

void BaseControl::set_enabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    if (!enabled) apply_hidden_or_disabled_state();
    on_enabled_changed(enabled);
}

// Disables the direct children only. Deeper controls keep their enabled flag but lose hover and
// press, and cursor messages no longer reach them through a disabled child.
void BaseControl::disable_children() {
    const std::vector<Pointer> children = children_;
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        BaseControl& child = **it;
        if (!child.enabled_) continue;
        child.enabled_ = false;
        child.apply_hidden_or_disabled_state();
        child.on_enabled_changed(false);
    }
}

void BaseControl::clear_hover() {
    if (hovered_) {
        // Cleared before the hooks, so a hook that ends up here again does not report the leave
        // twice.
        hovered_ = false;
        if (const auto renderable = renderable_) renderable->on_cursor_leave();
        on_cursor_leave();
    }
    const std::vector<Pointer> children = children_;
    for (const Pointer& child : children) child->clear_hover();
}

void BaseControl::clear_pressed() {
    if (pressed_) {
        pressed_ = false;
        if (const auto renderable = renderable_) renderable->on_released();
        // Reports a release although no button went up; overrides must not take it as proof of a
        // finished click.
        on_released();
    }
    const std::vector<Pointer> children = children_;
    for (const Pointer& child : children) child->clear_pressed();
}

void BaseControl::set_colour(const image::Color4f& colour) {
    colour_ = colour;
    update_world_colours();
}

// Reads the parent's stored world colours without climbing further, so the parent must be current;
// the walk ensures this by going from parent to children. Unlike with size, hover and press, the
// control's own hook runs before the renderable is told.
void BaseControl::update_world_colours() {
    if (parent_) {
        world_colour_ = parent_->world_colour_ * colour_;
        world_additive_colour_ = parent_->world_additive_colour_ + additive_colour;
    } else {
        world_colour_ = colour_;
        world_additive_colour_ = additive_colour;
    }
    on_colour_changed();
    if (const auto renderable = renderable_) renderable->on_control_colour_changed();
    const std::vector<Pointer> children = children_;
    for (const Pointer& child : children) child->update_world_colours();
}

void BaseControl::set_renderable(const std::shared_ptr<BaseControlRenderable>& renderable_in) {
    // The argument may refer to renderable_ itself, as renderable() returns a reference, and the
    // assignment below would then change it.
    const std::shared_ptr<BaseControlRenderable> renderable = renderable_in;
    if (const auto old = renderable_) {
        // The old renderable is detached while its owner is still set. Passing null just removes
        // it; passing the current one detaches and attaches it again.
        old->on_detached();
        if (old->owner() == this) old->set_owner(nullptr);
    }
    renderable_ = renderable;
    if (renderable) {
        renderable->set_owner(this);
        renderable->on_attached();
    }
    on_renderable_changed();
}

// Offers the message to every visible, enabled child, front to back, then handles it here; returns
// whether a child took the hit. Children that are not hit get it too, with kNotHit, so that they
// can end their hover or press.
bool BaseControl::dispatch_cursor_message(const Message& message, int32_t hit_state) {
    const float px = static_cast<float>(message.x);
    const float py = static_cast<float>(message.y);
    bool child_hit = false;

    const std::vector<Pointer> children = children_;
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        BaseControl& child = **it;
        if (!child.enabled_ || !child.visible_) continue;
        const Vector4f q = to_local(child.inverse_local_transform_, px, py);
        const bool hit = child.hit_test(Vector2f(q.x, q.y));

        int32_t child_state = hit_state;
        if (hit_state == kHit) {
            // Only the first child hit receives kHit, and those behind it kNotHit. forced_hit
            // overrides this, but only while this control is itself in state kHit.
            child_state = (hit && !child_hit) ? kHit : kNotHit;
            if (child.forced_hit) child_state = kHit;
        }
        // A hit_transparent child receives the hit without claiming it, so a sibling behind it or
        // this control can be hit as well. A label over a button needs this, or the button would
        // see kChildHit and not hover in its default mode.
        if (hit && !child.hit_transparent) child_hit = true;

        Message child_message;
        child_message.kind = message.kind;
        // The hit test used the exact point, while the child gets whole coordinates, so nested
        // levels round again.
        child_message.x = mathematics::truncate_to_int(q.x + 0.5f);
        child_message.y = mathematics::truncate_to_int(q.y + 0.5f);
        if (message.kind == kCursorWithExtras) {
            child_message.extra1 = message.extra1;
            child_message.extra2 = message.extra2;
        }
        // A hit claimed deeper down counts here even when the child itself is hit_transparent.
        if (child.dispatch_cursor_message(child_message, child_state) && child_state == kHit) child_hit = true;
    }

    const int32_t own_state = (hit_state == kHit && child_hit) ? kChildHit : hit_state;
    if (!child_hit || hit_mode == kChildHit) {
        // A button down also starts the hover, so a press without an earlier move can still end in
        // a click.
        if (!hovered_ && own_state == hit_mode && (message.kind == kLeftButtonDown || message.kind == kCursorMove)) {
            hovered_ = true;
            if (const auto renderable = renderable_) renderable->on_cursor_enter();
            on_cursor_enter();
        }
        if (!pressed_ && own_state == hit_mode && message.kind == kLeftButtonDown) {
            pressed_ = true;
            if (const auto renderable = renderable_) renderable->on_pressed();
            on_pressed();
        }
    }
    // Runs after enter and press but before leave and release, so the handler still finds the
    // control pressed on a button up.
    on_cursor_message(message, own_state);
    if (hovered_ && own_state != hit_mode && message.kind == kCursorMove) {
        hovered_ = false;
        if (const auto renderable = renderable_) renderable->on_cursor_leave();
        on_cursor_leave();
    }
    // The position is not checked: a press also ends when the button goes up elsewhere, and
    // on_released decides what that means.
    if (pressed_ && message.kind == kLeftButtonUp) {
        pressed_ = false;
        if (const auto renderable = renderable_) renderable->on_released();
        on_released();
    }
    return child_hit;
}

// The flags are tested again before each child, because a child's handler may hide or disable this
// control; the remaining children are then skipped. The control's own handler runs in any case,
// even when it was hidden from the start.
void BaseControl::dispatch_command_message(const Message& message) {
    const std::vector<Pointer> children = children_;
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (!visible_ || !enabled_) break;
        (*it)->dispatch_command_message(message);
    }
    on_command_message(message);
}

// Walks like dispatch_command_message, handing the same shared item to each control it reaches, so
// a change made by one handler is seen by the next.
void BaseControl::dispatch_posted_message(const std::shared_ptr<PostedItem>& item) {
    const std::vector<Pointer> children = children_;
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (!visible_ || !enabled_) break;
        (*it)->dispatch_posted_message(item);
    }
    on_posted_message(item);
}

} // namespace user_interface
} // namespace kx
