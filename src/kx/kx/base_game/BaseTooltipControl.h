#pragma once

#include "kx/base_game/AnimatedControl.h"
#include "kx/mathematics/Vector2.h"

namespace kx {
namespace base_game {

// Base of a tooltip; its holder places, shows and hides it. The look is the
// derived class's.
class BaseTooltipControl : public AnimatedControl {
    KX_DECLARE_TYPE_ID();

public:
    BaseTooltipControl(user_interface::UserInterfaceContext* context, const std::string& name);
    ~BaseTooltipControl() override;

    int32_t type_id() const override;

    virtual void show() {}
    virtual void hide() {}
    // With flip set: where a tooltip that leaves its parent on the given sides moves.
    virtual mathematics::Vector2f flip_offset(bool left, bool right, bool top, bool bottom);

    // Written by the holder.
    bool shown = false;
    // Added to the cursor point.
    mathematics::Vector2f offset;
    // Moved by flip_offset instead of being kept inside the parent.
    bool flip = false;
};

} // namespace base_game
} // namespace kx
