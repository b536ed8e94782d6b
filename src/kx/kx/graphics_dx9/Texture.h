#pragma once

#include "kx/graphics_dx/Texture.h"
#include "kx/graphics_dx9/Dx9.h"
#include "kx/system_tools/type_id.h"

namespace kx {

extern template class graphics_dx::Texture<graphics_dx9::Dx9>;

namespace graphics_dx9 {

// An ordinary 2-D texture; its level-0 size counts in the device's texture memory.
class Texture : public graphics_dx::Texture<Dx9> {
    KX_DECLARE_TYPE_ID();

public:
    using graphics_dx::Texture<Dx9>::Texture;

    int32_t type_id() const override { return s_type_id; }
};

} // namespace graphics_dx9
} // namespace kx
