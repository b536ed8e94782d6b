/*
 * Sorts incoming UI messages to a cursor, symbol or command handler, steps the frame's
 * controllers, and holds the queue and focus that the control tree relies on. Messages are handled
 * at once on the caller's thread, whereas posted items wait under a mutex until the UI thread
 * hands them to the root control. Handlers, root and cursor manager are built with a raw pointer
 * back to this context.
 */
#include "kx/user_interface/UserInterfaceContext.h"

#include "kx/user_interface/BaseControl.h"
#include "kx/user_interface/BaseController.h"
#include "kx/user_interface/CommandMessageHandler.h"
#include "kx/user_interface/CursorManager.h"
#include "kx/user_interface/CursorMessageHandler.h"
#include "kx/user_interface/PostedItem.h"
#include "kx/user_interface/SymbolMessageHandler.h"

namespace kx {
namespace user_interface {

UserInterfaceContext::UserInterfaceContext(const std::shared_ptr<render_system::RenderContext>& render_context)
    : render_context_(render_context),
      root_control_(std::make_shared<BaseControl>("root", this)),
      cursor_manager_(std::make_shared<CursorManager>(this)) {}

UserInterfaceContext::~UserInterfaceContext() = default;

void UserInterfaceContext::dispatch_message(const Message& message) {
    int32_t index = -1;
    if (is_cursor_kind(message.kind)) {
        index = kCursorHandler;
    } else if (message.kind == kCharacter) {
        index = kSymbolHandler;
    } else if (is_command_kind(message.kind)) {
        index = kCommandHandler;
    }
    if (index < 0) return;
    std::shared_ptr<MessageHandler>& handler = handlers_[static_cast<size_t>(index)];
    // Handlers are built on the first message of their group and reused afterwards, so state they
    // keep carries over between messages.
    if (!handler) handler = create_message_handler(index);
    // Held for the call: a handler lives as long as the context anyway.
    const std::shared_ptr<MessageHandler> running = handler;
    running->handle(message);
}

std::shared_ptr<MessageHandler> UserInterfaceContext::create_message_handler(int32_t index) {
    switch (index) {
    case kCursorHandler:
        return std::make_shared<CursorMessageHandler>(this);
    case kSymbolHandler:
        return std::make_shared<SymbolMessageHandler>(this);
    case kCommandHandler:
        return std::make_shared<CommandMessageHandler>(this);
    default:
        return std::shared_ptr<MessageHandler>();
    }
}

void UserInterfaceContext::update_controllers(float dt) {
    // A controller's update may add controllers; those run from the next frame.
    const std::vector<std::shared_ptr<BaseController>> running = controllers_;
    for (const auto& controller : running) {
        // The flag is tested before the update, so a controller that finishes during its own
        // update stays listed until the next call, which removes it without updating it again.
        if (controller->finished) {
            // Found by pointer, because earlier removals shift positions between the copy and the
            // live list. One entry goes per pass, so a controller added twice is removed by its
            // two passes.
            for (auto it = controllers_.begin(); it != controllers_.end(); ++it) {
                if (*it == controller) {
                    controllers_.erase(it);
                    break;
                }
            }
        } else {
            controller->update(dt);
        }
    }
}

void UserInterfaceContext::add_controller(const std::shared_ptr<BaseController>& controller) {
    if (controller) controllers_.push_back(controller);
}

void UserInterfaceContext::post(const std::shared_ptr<PostedItem>& item) {
    std::lock_guard<std::mutex> lock(posted_mutex_);
    posted_items_.push_back(item);
}

void UserInterfaceContext::deliver_posted_messages() {
    std::vector<std::shared_ptr<PostedItem>> items;
    {
        // The swap leaves an empty queue behind, so an item posted during delivery waits for the
        // next call, and posting from a delivery cannot deadlock on this non-recursive mutex.
        std::lock_guard<std::mutex> lock(posted_mutex_);
        items.swap(posted_items_);
    }
    const std::shared_ptr<BaseControl> root = root_control_;
    for (const auto& item : items) root->dispatch_posted_message(item);
}

void UserInterfaceContext::set_custom_cursors(bool enabled) {
    cursor_manager_->set_custom_cursors(enabled);
}

void UserInterfaceContext::take_focus(BaseControl* control) {
    if (focus_control_ == control) return;
    if (focus_control_) focus_control_->on_focus_lost();
    // Assigned between the two calls: focus_control() still names the old holder during
    // on_focus_lost and already names the new one during on_focus_gained. A null control just
    // drops the focus after the old holder has been told.
    focus_control_ = control;
    if (control) control->on_focus_gained();
}

} // namespace user_interface
} // namespace kx
