/*
 * Stores the defaults of a tooltip and gives it no movement of its own: unless flip_offset is
 * overridden, a flipping tooltip stays where the holder computed it.
 */
#include "kx/base_game/BaseTooltipControl.h"

namespace kx {
namespace base_game {

KX_DEFINE_TYPE_ID(BaseTooltipControl);

BaseTooltipControl::BaseTooltipControl(user_interface::UserInterfaceContext* context, const std::string& name)
    : AnimatedControl(context, name) {}

BaseTooltipControl::~BaseTooltipControl() = default;

int32_t BaseTooltipControl::type_id() const { return s_type_id; }

mathematics::Vector2f BaseTooltipControl::flip_offset(bool, bool, bool, bool) { return mathematics::Vector2f(0, 0); }

} // namespace base_game
} // namespace kx
