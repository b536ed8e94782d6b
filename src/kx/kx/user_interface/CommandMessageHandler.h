#pragma once

#include "kx/user_interface/MessageHandler.h"

namespace kx {
namespace user_interface {

class UserInterfaceContext;

// Walks command keys through the whole tree from the root.
class CommandMessageHandler : public MessageHandler {
public:
    explicit CommandMessageHandler(UserInterfaceContext* context) : context_(context) {}
    void handle(const Message& message) override;

private:
    UserInterfaceContext* context_;
};

} // namespace user_interface
} // namespace kx
