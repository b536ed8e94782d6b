#pragma once

#include "kx/user_interface/BaseButtonControlRenderable.h"

namespace kx {
namespace user_interface {

// Base of slider renderables; it cannot copy itself.
class BaseSliderControlRenderable : public BaseButtonControlRenderable {
public:
    std::shared_ptr<render_system::BaseRenderable> on_clone() const override;
};

} // namespace user_interface
} // namespace kx
