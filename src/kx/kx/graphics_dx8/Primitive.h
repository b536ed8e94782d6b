/*
 * Binds the shared primitive template to Direct3D 8 and gives it a type id.
 */
#pragma once

#include "kx/graphics_dx/Primitive.h"
#include "kx/graphics_dx8/Dx8.h"
#include "kx/system_tools/type_id.h"

namespace kx {

// Keeps including files from instantiating the members; Primitive.cpp does so once.
extern template class graphics_dx::Primitive<graphics_dx8::Dx8>;

namespace graphics_dx8 {

class Primitive : public graphics_dx::Primitive<Dx8> {
    KX_DECLARE_TYPE_ID();

public:
    using graphics_dx::Primitive<Dx8>::Primitive;

    int32_t type_id() const override { return s_type_id; }
};

} // namespace graphics_dx8
} // namespace kx
