#include "kx/base_game/AnimatedControl.h"

namespace kx {
namespace base_game {

KX_DEFINE_TYPE_ID(AnimatedControl);

AnimatedControl::AnimatedControl(user_interface::UserInterfaceContext* context, const std::string& name)
    : BaseButtonControl(name, context) {}

AnimatedControl::AnimatedControl(const AnimatedControl& other)
    : BaseButtonControl(other), animation_instance(other.animation_instance ? other.animation_instance->clone() : nullptr) {}

AnimatedControl::~AnimatedControl() { animation_instance.reset(); }

int32_t AnimatedControl::type_id() const { return s_type_id; }

AnimatedControl::Pointer AnimatedControl::on_clone() const { return std::make_shared<AnimatedControl>(*this); }

void AnimatedControl::on_update(float dt) {
    // Held here while it runs: an end callback may replace the current instance.
    if (const std::shared_ptr<AnimationInstance> held = animation_instance) held->update(dt);
}

} // namespace base_game
} // namespace kx
