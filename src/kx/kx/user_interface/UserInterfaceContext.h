#pragma once

#include "kx/mathematics/Vector2.h"
#include "kx/user_interface/Message.h"

#include <array>
#include <memory>
#include <mutex>
#include <vector>

namespace kx {
namespace render_system {
class RenderContext;
} // namespace render_system

namespace user_interface {

class BaseControl;
class BaseController;
class CursorManager;
class MessageHandler;
class PostedItem;

// The user-interface state of one window; every UI message enters here.
// Everything runs on the UI thread except post(), which any thread may call.
class UserInterfaceContext {
public:
    enum HandlerIndex : int32_t { kCursorHandler = 0, kSymbolHandler = 1, kCommandHandler = 2 };

    explicit UserInterfaceContext(const std::shared_ptr<render_system::RenderContext>& render_context);
    UserInterfaceContext(const UserInterfaceContext&) = delete;
    UserInterfaceContext& operator=(const UserInterfaceContext&) = delete;
    ~UserInterfaceContext();

    // Routes one message at once, on the calling thread.
    void dispatch_message(const Message& message);
    std::shared_ptr<MessageHandler> create_message_handler(int32_t index);

    void update_controllers(float dt);
    void add_controller(const std::shared_ptr<BaseController>& controller);
    const std::vector<std::shared_ptr<BaseController>>& controllers() const { return controllers_; }

    // Queues an item for the next deliver_posted_messages; safe from any thread.
    void post(const std::shared_ptr<PostedItem>& item);
    // Takes the queued items over under the lock and walks them unlocked.
    void deliver_posted_messages();

    void set_custom_cursors(bool enabled);

    // Focus protocol: the previous holder hears on_focus_lost, then the new one
    // on_focus_gained. Taking it again while holding it changes nothing.
    void take_focus(BaseControl* control);
    BaseControl* focus_control() const { return focus_control_; }
    // Forgets the focus without telling anyone (the tree tells the control).
    void clear_focus() { focus_control_ = nullptr; }

    const std::shared_ptr<BaseControl>& root_control() const { return root_control_; }
    const std::shared_ptr<CursorManager>& cursor_manager() const { return cursor_manager_; }
    const std::shared_ptr<render_system::RenderContext>& render_context() const { return render_context_; }

    // Written by the input listener.
    mathematics::Vector2f cursor_position;
    mathematics::Vector2f raw_pointer_position;
    bool shift_held = false;
    bool control_held = false;

private:
    std::array<std::shared_ptr<MessageHandler>, 3> handlers_;
    // Declared before the root so that controls destroyed with it may still read it.
    BaseControl* focus_control_ = nullptr;
    std::shared_ptr<render_system::RenderContext> render_context_;
    std::vector<std::shared_ptr<BaseController>> controllers_;
    std::shared_ptr<BaseControl> root_control_;
    std::shared_ptr<CursorManager> cursor_manager_;
    std::vector<std::shared_ptr<PostedItem>> posted_items_;
    std::mutex posted_mutex_;
};

} // namespace user_interface
} // namespace kx
