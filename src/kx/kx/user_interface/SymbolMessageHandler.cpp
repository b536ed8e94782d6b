/*
 * Passes a message on to the context's focus control, and drops it when there is none or it is
 * hidden or disabled.
 */
#include "kx/user_interface/SymbolMessageHandler.h"

#include "kx/user_interface/BaseControl.h"
#include "kx/user_interface/UserInterfaceContext.h"

namespace kx {
namespace user_interface {

void SymbolMessageHandler::handle(const Message& message) {
    BaseControl* focus = context_->focus_control();
    if (focus && focus->is_visible() && focus->is_enabled()) focus->on_symbol_message(message);
}

} // namespace user_interface
} // namespace kx
