/*
 * Moves a control by the difference between successive cursor points, from a left press on a child
 * to the release. Messages then go on to the base class, after the position has changed.
 */
#include "kx/base_game/DraggingControl.h"

#include "kx/mathematics/truncate_to_int.h"

namespace kx {
namespace base_game {

DraggingControl::DraggingControl(user_interface::UserInterfaceContext* context, const std::string& name)
    : AnimatedControl(context, name) {}

DraggingControl::~DraggingControl() = default;

void DraggingControl::on_cursor_message(const user_interface::Message& message, int32_t hit_state) {
    if (!drag_enabled) {
        if (dragging_) {
            if (drag_end_callback) drag_end_callback();
            dragging_ = false;
        }
        return;
    }
    // Local coordinates shift as the control moves; root coordinates stay comparable from one
    // message to the next.
    const mathematics::Vector4f r = world_transform().transform(
        mathematics::Vector4f(static_cast<float>(message.x), static_cast<float>(message.y), 0.0f, 1.0f));
    const int32_t ix = mathematics::truncate_to_int(r.x), iy = mathematics::truncate_to_int(r.y);
    if (message.kind == user_interface::kLeftButtonDown && hit_state == user_interface::kChildHit) {
        if (drag_start_callback) drag_start_callback();
        on_drag_started();
        dragging_ = true;
        last_x_ = ix;
        last_y_ = iy;
    }
    if (message.kind == user_interface::kLeftButtonUp && dragging_) {
        // The callback and on_drag_ended both run while is_dragging() is still true; the start
        // pair runs before it becomes true.
        if (drag_end_callback) drag_end_callback();
        on_drag_ended();
        dragging_ = false;
    }
    if (message.kind == user_interface::kCursorMove && dragging_) {
        // Both points go through the same inverse, so the parent's translation cancels and its
        // scale counts: under a parent scaled by 2, a root step of 10 moves the control by 5.
        mathematics::Matrix4x4f to_parent;
        if (parent()) to_parent = parent()->world_transform().inverse();
        const mathematics::Vector4f a =
            to_parent.transform(mathematics::Vector4f(float(ix), float(iy), 0.0f, 1.0f));
        const mathematics::Vector4f b =
            to_parent.transform(mathematics::Vector4f(float(last_x_), float(last_y_), 0.0f, 1.0f));
        const auto& t = local_transform();
        set_position(mathematics::Vector2f(t(3, 0) + a.x - b.x, t(3, 1) + a.y - b.y));
        if (dragged_callback) dragged_callback();
        // Storing the truncated point itself makes the steps add up to last minus first, so
        // truncation errors do not build up.
        last_x_ = ix;
        last_y_ = iy;
        on_dragged();
    }
    AnimatedControl::on_cursor_message(message, hit_state);
}

} // namespace base_game
} // namespace kx
