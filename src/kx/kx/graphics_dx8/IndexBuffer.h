/*
 * Binds the shared index buffer template to Direct3D 8 and gives it a type id.
 */
#pragma once

#include "kx/graphics_dx/IndexBuffer.h"
#include "kx/graphics_dx8/Dx8.h"
#include "kx/system_tools/type_id.h"

namespace kx {

// Keeps including files from instantiating the members; buffers.cpp does so once.
extern template class graphics_dx::IndexBuffer<graphics_dx8::Dx8>;

namespace graphics_dx8 {

class IndexBuffer : public graphics_dx::IndexBuffer<Dx8> {
    KX_DECLARE_TYPE_ID();

public:
    using graphics_dx::IndexBuffer<Dx8>::IndexBuffer;

    int32_t type_id() const override { return s_type_id; }
};

} // namespace graphics_dx8
} // namespace kx
