#pragma once

#include "kx/mathematics/Vector2.h"
#include "kx/user_interface/BaseControl.h"

#include <functional>

namespace kx {
namespace base_game {

// Reports drags that start with a press on it as scroll steps, in its own
// coordinates.
class ScrollingControl : public user_interface::BaseControl {
public:
    using PointCallback = std::function<void(const mathematics::Vector2f&)>;
    // The cursor position and the movement since the previous step.
    using ScrollCallback = std::function<void(const mathematics::Vector2f&, const mathematics::Vector2f&)>;

    ScrollingControl(user_interface::UserInterfaceContext* context, const std::string& name);

    void on_cursor_message(const user_interface::Message& message, int32_t hit_state) override;

    bool is_scrolling() const { return scrolling_; }

    PointCallback scroll_start_callback;
    PointCallback scroll_end_callback;
    ScrollCallback scroll_callback;

private:
    bool scrolling_ = false;
    mathematics::Vector2f last_position_;
};

} // namespace base_game
} // namespace kx
