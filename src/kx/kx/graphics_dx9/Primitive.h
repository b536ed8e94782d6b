/*
 * Gives the shared primitive template a Direct3D 9 class with its own type id; the extern
 * declaration keeps including files from instantiating the template again.
 */
#pragma once

#include "kx/graphics_dx/Primitive.h"
#include "kx/graphics_dx9/Dx9.h"
#include "kx/system_tools/type_id.h"

namespace kx {

extern template class graphics_dx::Primitive<graphics_dx9::Dx9>;

namespace graphics_dx9 {

class Primitive : public graphics_dx::Primitive<Dx9> {
    KX_DECLARE_TYPE_ID();

public:
    using graphics_dx::Primitive<Dx9>::Primitive;

    int32_t type_id() const override { return s_type_id; }
};

} // namespace graphics_dx9
} // namespace kx
