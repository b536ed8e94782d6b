/*
 * Turns the press, release and move messages of a control into drag callbacks. A press starts a
 * drag, moves report their steps, and a release ends it.
 */
#include "kx/base_game/ScrollingControl.h"

namespace kx {
namespace base_game {

ScrollingControl::ScrollingControl(user_interface::UserInterfaceContext* context, const std::string& name)
    : BaseControl(name, context) {}

void ScrollingControl::on_cursor_message(const user_interface::Message& message, int32_t) {
    const mathematics::Vector2f p(static_cast<float>(message.x), static_cast<float>(message.y));
    switch (message.kind) {
    case user_interface::kLeftButtonDown:
        if (scrolling_ || !is_pressed()) return;
        last_position_ = p;
        // Set before the callback, so is_scrolling() is already true inside it.
        scrolling_ = true;
        if (scroll_start_callback) scroll_start_callback(p);
        return;
    case user_interface::kLeftButtonUp:
        if (!scrolling_) return;
        scrolling_ = false;
        if (scroll_end_callback) scroll_end_callback(p);
        return;
    case user_interface::kCursorMove:
        if (!scrolling_ || !scroll_callback) return;
        {
            // A press at (10, 10) and a move to (13, 9) give d = (3, -1); the next step counts
            // from (13, 9).
            const mathematics::Vector2f d(p.x - last_position_.x, p.y - last_position_.y);
            last_position_ = p;
            scroll_callback(p, d);
        }
        return;
    default:
        return;
    }
}

} // namespace base_game
} // namespace kx
