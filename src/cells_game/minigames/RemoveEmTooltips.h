#pragma once

#include "kx/base_game/AnimatedControl.h"
#include "kx/base_game/BaseTooltipControl.h"

#include <memory>
#include <vector>

namespace kx {
namespace base_game {
class BaseScreenControl;
class LayeredControls;
} // namespace base_game
namespace user_interface {
class TrueTypeTextControl;
} // namespace user_interface

namespace cells_game {

// How many points a group of the RemoveEm board would bring.
class RemoveEmPointsTooltipControl : public base_game::BaseTooltipControl {
    KX_DECLARE_TYPE_ID();

public:
    explicit RemoveEmPointsTooltipControl(user_interface::UserInterfaceContext* context);
    ~RemoveEmPointsTooltipControl() override;
    int32_t type_id() const override;

    // Does nothing when the scene has no "points" layer.
    void set_points(int32_t points);
    const std::shared_ptr<user_interface::TrueTypeTextControl>& text() const { return text_; }

private:
    std::shared_ptr<base_game::LayeredControls> scene_;
    std::shared_ptr<user_interface::TrueTypeTextControl> text_;
};

// An invisible full-screen control per group: while one of the group's places
// is hovered, its tooltip fades in beside the cursor.
class RemoveEmTooltipHolderControl : public base_game::AnimatedControl {
    KX_DECLARE_TYPE_ID();

public:
    static constexpr float kCursorOffset = 32.0f;

    RemoveEmTooltipHolderControl(user_interface::UserInterfaceContext* context, const std::string& name,
                                 base_game::BaseScreenControl* screen);
    ~RemoveEmTooltipHolderControl() override;
    int32_t type_id() const override;

    void set_tooltip(const std::shared_ptr<base_game::BaseTooltipControl>& tooltip);
    const std::shared_ptr<base_game::BaseTooltipControl>& tooltip_control() const { return tooltip_; }
    bool any_place_hovered() const;
    void show_tooltip();
    void fade_out_tooltip();
    void hide_tooltip();

    void on_update(float dt) override;
    void on_cursor_message(const user_interface::Message& message, int32_t hit_state) override;
    void on_cursor_leave() override;

    std::vector<std::shared_ptr<user_interface::BaseControl>> watched_places;
    float delay = 0.0f;

private:
    std::shared_ptr<base_game::BaseTooltipControl> tooltip_;
    std::shared_ptr<base_game::AnimatedControl> dummy_;
    void place_tooltip();

    base_game::BaseScreenControl* screen_;
    float hover_time_ = 0.0f;
    // The last cursor seen, so a tooltip shown under a resting cursor stands beside it.
    mathematics::Vector4f cursor_{0.0f, 0.0f, 0.0f, 1.0f};
};

} // namespace cells_game
} // namespace kx
