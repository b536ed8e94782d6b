#pragma once

#include "kx/graphics_dx8/BaseTexture.h"
#include "kx/system_tools/type_id.h"

namespace kx {
namespace graphics_dx8 {

// A placeholder: it never has storage.
class CubeTexture : public BaseTexture {
    KX_DECLARE_TYPE_ID();

public:
    explicit CubeTexture(GraphicsDevice* device) : BaseTexture(device) {}

    int32_t type_id() const override { return s_type_id; }

    void create_render_target(uint32_t, uint32_t, graphics::TextureFormat) override {}
    void create(uint32_t, uint32_t, graphics::TextureFormat) override {}
    void write_pixels(const uint8_t*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) override {}
    void lock(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) override {}
    void unlock() override {}
    graphics::NativeDeviceContext get_dc() override { return nullptr; }
    void release_dc(graphics::NativeDeviceContext) override {}
    void make_opaque() override {}
    std::shared_ptr<platform::direct3d8::Texture> native_texture() const override { return nullptr; }
};

} // namespace graphics_dx8
} // namespace kx
