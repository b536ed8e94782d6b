/*
 * Gives the device a cube texture object whose creation, locking and pixel writes do nothing. Its
 * native texture is always null, so passing it to the device's set_texture leaves the stage
 * without a texture, and a caller that asks for a device context gets null as well.
 */
#pragma once

#include "kx/graphics_dx/BaseTexture.h"

namespace kx {
namespace graphics_dx {

// A placeholder: it never has storage.
template <typename Dx>
class CubeTexture : public BaseTexture<Dx> {
public:
    explicit CubeTexture(typename Dx::Device* device) : BaseTexture<Dx>(device) {}

    void create_render_target(uint32_t, uint32_t, graphics::TextureFormat) override {}
    void create(uint32_t, uint32_t, graphics::TextureFormat) override {}
    void write_pixels(const uint8_t*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) override {}
    void lock(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) override {}
    void unlock() override {}
    graphics::NativeDeviceContext get_dc() override { return nullptr; }
    void release_dc(graphics::NativeDeviceContext) override {}
    void make_opaque() override {}
    std::shared_ptr<platform::soft_device::Texture> native_texture() const override { return nullptr; }
};

} // namespace graphics_dx
} // namespace kx
