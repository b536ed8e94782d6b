#pragma once

#include "kx/graphics_dx/VertexBuffer.h"
#include "kx/graphics_dx8/Dx8.h"
#include "kx/system_tools/type_id.h"

namespace kx {

extern template class graphics_dx::VertexBuffer<graphics_dx8::Dx8>;

namespace graphics_dx8 {

// The native buffer carries its fixed-function code; the buffer holds no
// declaration and, applied, sets no vertex shader.
class VertexBuffer : public graphics_dx::VertexBuffer<Dx8> {
    KX_DECLARE_TYPE_ID();

public:
    using graphics_dx::VertexBuffer<Dx8>::VertexBuffer;

    int32_t type_id() const override { return s_type_id; }
};

} // namespace graphics_dx8
} // namespace kx
