#pragma once

#include "kx/base_game/AnimatedControl.h"
#include "kx/base_game/BaseTooltipControl.h"

#include <memory>

namespace kx {
namespace base_game {

class BaseScreenControl;

// A control that shows its tooltip after the cursor has rested on it for the
// tooltip delay, keeps it beside the cursor, and hides it when the cursor leaves.
class BaseTooltipHolderControl : public AnimatedControl {
    KX_DECLARE_TYPE_ID();

public:
    // The tooltip goes into the owning screen's tooltips layer.
    BaseTooltipHolderControl(user_interface::UserInterfaceContext* context, const std::string& name,
                             BaseScreenControl* owning_screen);
    ~BaseTooltipHolderControl() override;

    int32_t type_id() const override;
    void on_update(float dt) override;
    void on_cursor_message(const user_interface::Message& message, int32_t hit_state) override;
    void on_cursor_leave() override;

    virtual void on_tooltip_shown() {}
    virtual void on_tooltip_hidden() {}
    virtual void on_tooltip_set(const std::shared_ptr<BaseTooltipControl>& tooltip) { (void)tooltip; }

    // Adds it to the tooltips layer, where it stays.
    void set_tooltip(const std::shared_ptr<BaseTooltipControl>& tooltip);

    const std::shared_ptr<BaseTooltipControl>& tooltip() const { return tooltip_; }
    BaseScreenControl* owning_screen() const { return owning_screen_; }
    float hover_time() const { return hover_time_; }

    // Seconds of hovering before the tooltip shows.
    float tooltip_delay = 0.0f;

private:
    void place_tooltip(const user_interface::Message& message);

    std::shared_ptr<BaseTooltipControl> tooltip_;
    BaseScreenControl* owning_screen_;
    float hover_time_ = 0.0f;
};

} // namespace base_game
} // namespace kx
