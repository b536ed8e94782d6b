#pragma once

#include "kx/user_interface/MessageHandler.h"

#include <memory>

namespace kx {
namespace user_interface {

class BaseControl;
class UserInterfaceContext;

// Hit-tests cursor messages against the root and starts the cursor walk.
class CursorMessageHandler : public MessageHandler {
public:
    // Keeps the root as it is now.
    explicit CursorMessageHandler(UserInterfaceContext* context);
    void handle(const Message& message) override;

private:
    UserInterfaceContext* context_;
    std::shared_ptr<BaseControl> root_;
};

} // namespace user_interface
} // namespace kx
