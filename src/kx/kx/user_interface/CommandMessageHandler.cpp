/*
 * Hands every message to the root control, which is looked up anew on each call.
 */
#include "kx/user_interface/CommandMessageHandler.h"

#include "kx/user_interface/BaseControl.h"
#include "kx/user_interface/UserInterfaceContext.h"

namespace kx {
namespace user_interface {

void CommandMessageHandler::handle(const Message& message) {
    // The local pointer keeps the root alive until the dispatch returns.
    const std::shared_ptr<BaseControl> root = context_->root_control();
    root->dispatch_command_message(message);
}

} // namespace user_interface
} // namespace kx
