#pragma once

#include "kx/user_interface/MessageHandler.h"

namespace kx {
namespace user_interface {

class UserInterfaceContext;

// Gives characters to the focus control.
class SymbolMessageHandler : public MessageHandler {
public:
    explicit SymbolMessageHandler(UserInterfaceContext* context) : context_(context) {}
    void handle(const Message& message) override;

private:
    UserInterfaceContext* context_;
};

} // namespace user_interface
} // namespace kx
