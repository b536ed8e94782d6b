#pragma once

#include "kx/graphics_dx/RenderTargetSet.h"
#include "kx/graphics_dx9/Dx9.h"
#include "kx/system_tools/type_id.h"

namespace kx {

extern template class graphics_dx::RenderTargetSet<graphics_dx9::Dx9>;

namespace graphics_dx9 {

// Holds native surfaces; a replaced surface is let go.
class RenderTargetSet : public graphics_dx::RenderTargetSet<Dx9> {
    KX_DECLARE_TYPE_ID();

public:
    using graphics_dx::RenderTargetSet<Dx9>::RenderTargetSet;

    int32_t type_id() const override { return s_type_id; }
};

} // namespace graphics_dx9
} // namespace kx
