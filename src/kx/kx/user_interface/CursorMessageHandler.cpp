/*
 * Filters out other message kinds, and everything while the root is hidden or disabled, then tests
 * the point in the root's own space. A miss is still dispatched, as kNotHit, and only a hit sets
 * the current cursor again.
 */
#include "kx/user_interface/CursorMessageHandler.h"

#include "kx/user_interface/BaseControl.h"
#include "kx/user_interface/CursorManager.h"
#include "kx/user_interface/UserInterfaceContext.h"

namespace kx {
namespace user_interface {

CursorMessageHandler::CursorMessageHandler(UserInterfaceContext* context)
    : context_(context), root_(context->root_control()) {}

void CursorMessageHandler::handle(const Message& message) {
    if (!is_cursor_kind(message.kind)) return;
    if (!root_->is_visible() || !root_->is_enabled()) return;
    // With w at 1 the vector is a point, so the root's translation counts too.
    const mathematics::Vector4f p = root_->inverse_local_transform().transform(
        mathematics::Vector4f(static_cast<float>(message.x), static_cast<float>(message.y), 0.0f, 1.0f));
    int32_t state = kNotHit;
    if (root_->hit_test(mathematics::Vector2f(p.x, p.y))) {
        context_->cursor_manager()->apply_current_cursor();
        state = kHit;
    }
    root_->dispatch_cursor_message(message, state);
}

} // namespace user_interface
} // namespace kx
