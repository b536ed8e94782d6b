#pragma once

#include "kx/base_game/BaseTooltipControl.h"

#include <string>

namespace kx {
namespace cells_game {

// A tooltip whose whole content is one UI scene, sized to that scene and
// shown 32 pixels right of and below the cursor.
class SimpleTooltipControl : public base_game::BaseTooltipControl {
    KX_DECLARE_TYPE_ID();

public:
    SimpleTooltipControl(user_interface::UserInterfaceContext* context, const std::string& scene_name);

    int32_t type_id() const override;
};

} // namespace cells_game
} // namespace kx
