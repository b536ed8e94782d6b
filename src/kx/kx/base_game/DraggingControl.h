#pragma once

#include "kx/base_game/AnimatedControl.h"

#include <cstdint>
#include <functional>

namespace kx {
namespace base_game {

// A control the player drags by pressing on one of its children.
class DraggingControl : public AnimatedControl {
public:
    DraggingControl(user_interface::UserInterfaceContext* context, const std::string& name);
    ~DraggingControl() override;

    void on_cursor_message(const user_interface::Message& message, int32_t hit_state) override;

    virtual void on_drag_started() {}
    virtual void on_drag_ended() {}
    virtual void on_dragged() {}

    bool is_dragging() const { return dragging_; }

    std::function<void()> drag_start_callback;
    std::function<void()> drag_end_callback;
    std::function<void()> dragged_callback;
    // Off: cursor messages are ignored, and a drag under way ends at the next one.
    bool drag_enabled = true;

private:
    bool dragging_ = false;
    // The cursor in root coordinates at the previous step, truncated.
    int32_t last_x_ = 0;
    int32_t last_y_ = 0;
};

} // namespace base_game
} // namespace kx
