#pragma once

#include "kx/graphics_dx/Texture.h"
#include "kx/graphics_dx8/Dx8.h"
#include "kx/system_tools/type_id.h"

namespace kx {

extern template class graphics_dx::Texture<graphics_dx8::Dx8>;

namespace graphics_dx8 {

// An ordinary 2-D texture. This device keeps no texture-memory count, and its
// surfaces have no GDI device context.
class Texture : public graphics_dx::Texture<Dx8> {
    KX_DECLARE_TYPE_ID();

public:
    using graphics_dx::Texture<Dx8>::Texture;

    int32_t type_id() const override { return s_type_id; }

    // Unlocks level 0, then asks the native texture to preload itself.
    void unlock() override;
    graphics::NativeDeviceContext get_dc() override { return nullptr; }
    void release_dc(graphics::NativeDeviceContext) override {}
    void make_opaque() override {}
};

} // namespace graphics_dx8
} // namespace kx
