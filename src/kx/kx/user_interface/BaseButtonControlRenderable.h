#pragma once

#include "kx/user_interface/BaseControlRenderable.h"

namespace kx {
namespace user_interface {

// The renderable of a button: also hears its clicks.
class BaseButtonControlRenderable : public BaseControlRenderable {
    KX_DECLARE_TYPE_ID();

public:
    int32_t type_id() const override;
    virtual void on_clicked() {}
};

} // namespace user_interface
} // namespace kx
