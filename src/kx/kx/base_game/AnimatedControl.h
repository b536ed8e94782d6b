#pragma once

#include "kx/base_game/AnimationInstance.h"
#include "kx/user_interface/BaseButtonControl.h"

#include <memory>
#include <string>

namespace kx {
namespace base_game {

// A button-capable control that owns one current animation instance and
// advances it every frame while it is in the tree.
class AnimatedControl : public user_interface::BaseButtonControl {
    KX_DECLARE_TYPE_ID();

public:
    AnimatedControl(user_interface::UserInterfaceContext* context, const std::string& name);
    // The copy gets its own clone of the instance: same settings, bound to nothing.
    AnimatedControl(const AnimatedControl& other);
    ~AnimatedControl() override;

    int32_t type_id() const override;
    Pointer on_clone() const override;
    void on_update(float dt) override;

    // Assigned by the control's owner; replacing it abandons the old instance.
    std::shared_ptr<AnimationInstance> animation_instance;
};

} // namespace base_game
} // namespace kx
