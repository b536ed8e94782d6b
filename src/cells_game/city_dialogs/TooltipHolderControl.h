#pragma once

#include "kx/base_game/BaseTooltipControl.h"
#include "kx/base_game/BaseTooltipHolderControl.h"

#include <memory>
#include <string>

namespace kx {
namespace base_game {
class AnimationInstance;
class BaseScreenControl;
class LayeredControls;
} // namespace base_game

namespace cells_game {

// The game's tooltip holder: fades its tooltip in with "tooltip_control"
// while hovered and back out, hiding it at the end, when the cursor leaves.
class TooltipHolderControl : public base_game::BaseTooltipHolderControl {
    KX_DECLARE_TYPE_ID();

public:
    TooltipHolderControl(user_interface::UserInterfaceContext* context, const std::string& name,
                         base_game::BaseScreenControl* owner);
    // Hides the tooltip and takes it out of the owner's tooltips layer.
    ~TooltipHolderControl() override;

    int32_t type_id() const override;
    void on_tooltip_shown() override;
    void on_tooltip_hidden() override;
    void on_tooltip_set(const std::shared_ptr<base_game::BaseTooltipControl>& tooltip) override;

    void on_cursor_message(const user_interface::Message& message, int32_t hit_state) override;

    void hide_tooltip();
    std::shared_ptr<base_game::BaseTooltipControl> tooltip_control() const { return tooltip(); }
    const std::shared_ptr<base_game::AnimationInstance>& fade() const { return fade_; }

protected:
    // While hovered, after the tooltip followed the cursor: a holder that
    // keeps its tooltip somewhere of its own moves it here, in its layer.
    virtual void place_tooltip(base_game::BaseTooltipControl& /*tip*/, user_interface::BaseControl& /*layer*/) {}
    // The control's point in the layer's coordinates.
    static mathematics::Vector2f point_in(user_interface::BaseControl& control, user_interface::BaseControl& layer,
                                          const mathematics::Vector2f& point = mathematics::Vector2f(0.0f, 0.0f));
    // The box, in the layer's coordinates, lies clear of the story pages on the owner: they are drawn over it.
    bool clear_of_pages(user_interface::BaseControl& layer, const mathematics::Vector2f& at,
                        const mathematics::Vector2f& box) const;

private:
    std::shared_ptr<base_game::AnimatedControl> animation_dummy_;
    std::shared_ptr<base_game::AnimationInstance> fade_;
};

// The one-line tooltip of the city's buttons on the panel "building_tooltip".
// A text wider than the plate widens it, or, when the plate must stay narrow,
// goes on two lines of even length.
class CityButtonTooltipControl : public base_game::BaseTooltipControl {
    KX_DECLARE_TYPE_ID();

public:
    CityButtonTooltipControl(user_interface::UserInterfaceContext* context, const std::wstring& text,
                             bool keep_narrow = false);
    ~CityButtonTooltipControl() override;
    int32_t type_id() const override;

    std::shared_ptr<base_game::AnimatedControl> panel;
};

// The side of what it explains a tooltip stands on.
enum class TooltipSide { kAbove, kBelow, kLeft, kRight };

// How far a tooltip's point reaches out of its plate.
constexpr float kTooltipTailReach = 9.0f;

// Shows the tooltip's point on the plate's edge that faces what it explains,
// slid along that edge as near to the target (a point in the coordinates of
// the tooltip's parent) as the plate's rounded corners allow; any other point
// or corner mark is hidden. The tooltip must already stand where it goes.
void point_tooltip_at(base_game::BaseTooltipControl& tip, TooltipSide side, const mathematics::Vector2f& target);

// The tip of the tooltip's shown point, in the coordinates of its parent;
// false when it shows none.
bool tooltip_tail_tip(const base_game::BaseTooltipControl& tip, mathematics::Vector2f& at);

// A holder that shows its tooltip above its own box, centred on it and
// pointing at it, or below it when there is no room above.
class PointingTooltipHolder : public TooltipHolderControl {
public:
    PointingTooltipHolder(user_interface::UserInterfaceContext* context, const std::string& name,
                          base_game::BaseScreenControl* owner)
        : TooltipHolderControl(context, name, owner) {}

protected:
    void place_tooltip(base_game::BaseTooltipControl& tip, user_interface::BaseControl& layer) override;
    // The part of the holder the tooltip explains, in the holder's own coordinates.
    virtual void pointed_box(mathematics::Vector2f& top_left, mathematics::Vector2f& bottom_right) const;
};

// A holder named name over the area, holding the tooltip in the owner's
// tooltips layer; clicks pass through to the area.
std::shared_ptr<TooltipHolderControl> attach_tooltip_holder(const std::shared_ptr<user_interface::BaseControl>& area,
                                                            const std::string& name,
                                                            base_game::BaseScreenControl* owner,
                                                            const std::shared_ptr<base_game::BaseTooltipControl>& tooltip);

} // namespace cells_game
} // namespace kx
