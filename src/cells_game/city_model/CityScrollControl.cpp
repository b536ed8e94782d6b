/*
 * Turns cursor moves into a scroll velocity for the owner's callback: full speed along an axis
 * while the cursor is within kMargin of an edge, otherwise zero.
 */
#include "cells_game/city_model/CityScrollControl.h"

#include "kx/user_interface/Message.h"

namespace kx {
namespace cells_game {

CityScrollControl::CityScrollControl(user_interface::UserInterfaceContext* context, VelocityCallback callback,
                                     float speed)
    : BaseControl("city_scroll_control", context), speed_(speed), callback_(std::move(callback)) {}

CityScrollControl::~CityScrollControl() { callback_ = nullptr; }

void CityScrollControl::on_cursor_message(const user_interface::Message& message, int32_t hit_state) {
    if (message.kind != user_interface::kCursorMove || !is_hovered()) return;
    mathematics::Vector2f velocity;
    // Over a child the velocity stays zero but is still reported, which ends a scroll begun at the
    // edge.
    if (hit_state != user_interface::kChildHit) {
        const float x = static_cast<float>(message.x);
        const float y = static_cast<float>(message.y);
        // Left and top give positive values, right and bottom negative: at speed 300 the top left
        // corner reports (300, 300), the bottom right (-300, -300).
        if (x < kMargin) velocity.x = speed_;
        if (x > size().x - kMargin) velocity.x = -speed_;
        if (y < kMargin) velocity.y = speed_;
        if (y > size().y - kMargin) velocity.y = -speed_;
    }
    report(velocity);
}

void CityScrollControl::on_cursor_leave() { report(mathematics::Vector2f()); }

void CityScrollControl::report(const mathematics::Vector2f& velocity) const {
    if (callback_) callback_(velocity);
}

} // namespace cells_game
} // namespace kx
