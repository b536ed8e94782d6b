/*
 * Fixes the constant store of the base class at 224 registers of four floats and reports its own
 * type id.
 */
#pragma once

#include "kx/graphics/BaseShader.h"

namespace kx {
namespace graphics {

class PixelShader : public BaseShader {
    KX_DECLARE_TYPE_ID();

public:
    static constexpr uint32_t kRegisterCount = 224;

    explicit PixelShader(GraphicsDevice* device) : BaseShader(device, kRegisterCount) {}
    int32_t type_id() const override { return s_type_id; }
};

} // namespace graphics
} // namespace kx
