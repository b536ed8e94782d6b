#pragma once

#include "kx/user_interface/Message.h"

namespace kx {
namespace user_interface {

// Routes one class of UI messages into the control tree.
class MessageHandler {
public:
    virtual ~MessageHandler() = default;
    virtual void handle(const Message& message) = 0;
};

} // namespace user_interface
} // namespace kx
