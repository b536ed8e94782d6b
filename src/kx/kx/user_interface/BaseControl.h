#pragma once

#include "kx/image/Color4.h"
#include "kx/mathematics/Matrix4x4.h"
#include "kx/mathematics/Vector2.h"
#include "kx/system_tools/type_id.h"
#include "kx/user_interface/Message.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kx {
namespace user_interface {

class BaseControlRenderable;
class PostedItem;
class UserInterfaceContext;

// Node of the control tree. Children are owned and kept in ascending z-order;
// the parent link never owns. Every state change calls its "on_" hook, and a
// renderable is told before the control itself.
class BaseControl {
    KX_DECLARE_TYPE_ID();

public:
    using Pointer = std::shared_ptr<BaseControl>;

    // Where the control's rectangle lies around its origin.
    enum AnchorFlags : uint8_t {
        kAnchorLeft = 0x01,
        kAnchorHorizontalCentre = 0x02,
        kAnchorRight = 0x04,
        kAnchorTop = 0x08,
        kAnchorVerticalCentre = 0x10,
        kAnchorBottom = 0x20,
    };

    BaseControl(const std::string& name, UserInterfaceContext* context);
    BaseControl& operator=(const BaseControl&) = delete;
    virtual ~BaseControl();

    // The virtual operations, in the order derived classes know them.
    virtual bool hit_test(const mathematics::Vector2f& local_point);
    virtual int32_t type_id() const;
    virtual Pointer on_clone() const;
    virtual void on_update(float dt) { (void)dt; }
    virtual void on_cursor_message(const Message& message, int32_t hit_state) {
        (void)message;
        (void)hit_state;
    }
    virtual void on_command_message(const Message& message) { (void)message; }
    virtual void on_symbol_message(const Message& message) { (void)message; }
    virtual void on_posted_message(const std::shared_ptr<PostedItem>& item) { (void)item; }
    virtual void on_renderable_changed() {}
    virtual void on_transform_changed() {}
    virtual void on_size_changed() {}
    virtual void on_attached() {}
    virtual void on_detached() {}
    virtual void on_focus_gained() {}
    virtual void on_focus_lost() {}
    virtual void on_parent_size_changed() {}
    virtual void on_child_size_changed() {}
    virtual void on_colour_changed() {}
    virtual void on_pressed() {}
    virtual void on_released() {}
    virtual void on_cursor_enter() {}
    virtual void on_cursor_leave() {}
    virtual void on_visibility_changed(bool visible) { (void)visible; }
    virtual void on_enabled_changed(bool enabled) { (void)enabled; }

    // Every copy of a control goes through here.
    Pointer clone() const;
    // Per-frame walk: children (over a copy of the list) before the control.
    void update(float dt);

    // Child list.
    void add_child(const Pointer& child, const Pointer& before = Pointer());
    void remove_child(BaseControl* child);
    void remove_all_children();
    static Pointer detach_from_parent(BaseControl* control);
    Pointer previous_sibling_of(const BaseControl* child) const;
    void move_child_after(BaseControl* child, BaseControl* anchor);
    BaseControl* bring_to_front();

    // Transforms (row vectors times matrix; the translation is the fourth row).
    void set_transform(const mathematics::Matrix4x4f& transform);
    void set_position(const mathematics::Vector2f& position);
    void set_position_rounded(const mathematics::Vector2f& position);
    void set_linear_part(float a, float b, float c, float d);
    const mathematics::Matrix4x4f& world_transform();
    void mark_transform_dirty();
    mathematics::Vector2f anchor_offset() const;

    // Size.
    void set_size(const mathematics::Vector2f& size);
    // Stores the size without telling anyone; the caller then calls notify_size_changed.
    void store_size(const mathematics::Vector2f& size) { size_ = size; }
    void notify_size_changed();

    // States.
    void set_visible(bool visible);
    void hide() { set_visible(false); }
    void set_enabled(bool enabled);
    void disable() { set_enabled(false); }
    void disable_children();
    void clear_hover();
    void clear_pressed();

    // Colours.
    void set_colour(const image::Color4f& colour);
    void update_world_colours();

    void set_renderable(const std::shared_ptr<BaseControlRenderable>& renderable);

    // Message walks.
    bool dispatch_cursor_message(const Message& message, int32_t hit_state);
    void dispatch_command_message(const Message& message);
    void dispatch_posted_message(const std::shared_ptr<PostedItem>& item);

    const std::string& name() const { return name_; }
    // Copies made for animations take the name of their track.
    void set_name(const std::string& name) { name_ = name; }
    UserInterfaceContext* context() const { return context_; }
    const std::vector<Pointer>& children() const { return children_; }
    BaseControl* parent() const { return parent_; }
    bool is_visible() const { return visible_; }
    bool is_enabled() const { return enabled_; }
    bool is_hovered() const { return hovered_; }
    bool is_pressed() const { return pressed_; }
    const mathematics::Matrix4x4f& local_transform() const { return local_transform_; }
    const mathematics::Matrix4x4f& inverse_local_transform() const { return inverse_local_transform_; }
    bool is_transform_dirty() const { return (dirty_flags_ & kWorldTransformDirty) != 0; }
    const mathematics::Vector2f& size() const { return size_; }
    const image::Color4f& colour() const { return colour_; }
    const image::Color4f& world_colour() const { return world_colour_; }
    const image::Color4f& world_additive_colour() const { return world_additive_colour_; }
    const std::shared_ptr<BaseControlRenderable>& renderable() const { return renderable_; }

    // Written by callers directly (z_order before the control is added; after
    // additive_colour, update_world_colours).
    int32_t z_order = 0;
    uint8_t anchor_flags = kAnchorLeft | kAnchorTop;
    bool clip_children = false;
    bool hit_transparent = false;
    bool forced_hit = false;
    int32_t hit_margin = 0;
    // The hit state in which the control becomes hovered and pressed (0 or 2).
    int32_t hit_mode = kHit;
    image::Color4f additive_colour{0.0f, 0.0f, 0.0f, 0.0f};

protected:
    // Copies the control's own state and clones its children and renderable;
    // the copy is detached, neither hovered nor pressed.
    BaseControl(const BaseControl& other);

private:
    static constexpr uint32_t kWorldTransformDirty = 0x1;

    void local_transform_changed();
    void focus_lost_if_held();
    void apply_hidden_or_disabled_state();
    int32_t index_of(const BaseControl* child) const;

    std::string name_;
    UserInterfaceContext* context_;
    std::vector<Pointer> children_;
    BaseControl* parent_ = nullptr;
    bool visible_ = true;
    bool enabled_ = true;
    bool hovered_ = false;
    bool pressed_ = false;
    mathematics::Matrix4x4f local_transform_;
    mathematics::Matrix4x4f world_transform_;
    mathematics::Matrix4x4f inverse_local_transform_;
    uint32_t dirty_flags_ = 0;
    mathematics::Vector2f size_;
    std::shared_ptr<BaseControlRenderable> renderable_;
    image::Color4f colour_{1.0f, 1.0f, 1.0f, 1.0f};
    image::Color4f world_colour_{1.0f, 1.0f, 1.0f, 1.0f};
    image::Color4f world_additive_colour_{0.0f, 0.0f, 0.0f, 0.0f};
};

} // namespace user_interface
} // namespace kx
