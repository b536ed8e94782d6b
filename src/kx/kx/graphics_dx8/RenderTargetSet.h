#pragma once

#include "kx/graphics_dx/RenderTargetSet.h"
#include "kx/graphics_dx8/Dx8.h"
#include "kx/system_tools/type_id.h"

namespace kx {

extern template class graphics_dx::RenderTargetSet<graphics_dx8::Dx8>;

namespace graphics_dx8 {

// Holds native surfaces; only target 0 is ever drawn into on this device.
class RenderTargetSet : public graphics_dx::RenderTargetSet<Dx8> {
    KX_DECLARE_TYPE_ID();

public:
    using graphics_dx::RenderTargetSet<Dx8>::RenderTargetSet;

    int32_t type_id() const override { return s_type_id; }
};

} // namespace graphics_dx8
} // namespace kx
