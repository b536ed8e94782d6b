/*
 * Binds the shared cube texture template to Direct3D 8, inheriting its constructors.
 */
#pragma once

#include "kx/graphics_dx/CubeTexture.h"
#include "kx/graphics_dx8/Dx8.h"
#include "kx/system_tools/type_id.h"

namespace kx {
namespace graphics_dx8 {

class CubeTexture : public graphics_dx::CubeTexture<Dx8> {
    KX_DECLARE_TYPE_ID();

public:
    using graphics_dx::CubeTexture<Dx8>::CubeTexture;

    // Virtual, so a call through a base pointer answers this class's id.
    int32_t type_id() const override { return s_type_id; }
};

} // namespace graphics_dx8
} // namespace kx
