#pragma once

#include "kx/render_system/EffectPass.h"
#include "kx/resource_manager/BaseResource.h"

#include <vector>

namespace kx {
namespace render_system {

// An ordered list of passes, drawn in order.
class Effect : public resource_manager::BaseResource {
    KX_DECLARE_TYPE_ID();

public:
    int32_t type_id() const override;

    std::vector<EffectPass> passes;
};

} // namespace render_system
} // namespace kx
