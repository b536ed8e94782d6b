#pragma once

#include "kx/mathematics/Vector2.h"
#include "kx/user_interface/BaseControl.h"

#include <functional>

namespace kx {
namespace cells_game {

// An invisible control over the city view that turns the cursor's nearness to
// an edge into a scroll velocity for its owner.
class CityScrollControl : public user_interface::BaseControl {
public:
    using VelocityCallback = std::function<void(const mathematics::Vector2f&)>;

    static constexpr float kMargin = 64.0f;

    // An empty callback makes a control that reports nothing.
    CityScrollControl(user_interface::UserInterfaceContext* context, VelocityCallback callback, float speed);
    ~CityScrollControl() override;

    void on_cursor_message(const user_interface::Message& message, int32_t hit_state) override;
    // The cursor left the view (for example over a side panel): scrolling stops.
    void on_cursor_leave() override;

private:
    void report(const mathematics::Vector2f& velocity) const;

    float speed_;
    VelocityCallback callback_;
};

} // namespace cells_game
} // namespace kx
