#pragma once

#include "kx/graphics_dx/TextureStorage.h"
#include "kx/graphics_dx8/BaseTexture.h"
#include "kx/system_tools/type_id.h"

#include <cstdint>

namespace kx {
namespace graphics_dx8 {

// An ordinary 2-D texture. This device keeps no texture-memory count.
class Texture : public BaseTexture {
    KX_DECLARE_TYPE_ID();

public:
    explicit Texture(GraphicsDevice* device) : BaseTexture(device) {}
    ~Texture() override;

    int32_t type_id() const override { return s_type_id; }

    void create_render_target(uint32_t width, uint32_t height, graphics::TextureFormat format) override;
    void create(uint32_t width, uint32_t height, graphics::TextureFormat format) override;
    void write_pixels(const uint8_t* source, uint32_t source_x, uint32_t source_y, uint32_t source_pitch,
                      uint32_t target_x, uint32_t target_y, uint32_t width, uint32_t rows) override;
    void lock(uint32_t x, uint32_t y, uint32_t width, uint32_t height, uint32_t flags) override;
    // Unlocks level 0, then asks the native texture to preload itself.
    void unlock() override;
    void on_save_texture(uint32_t, uint32_t, uint32_t, uint32_t) override {}
    // Reads a DDS file in a format of this device's shorter list; any other
    // file leaves the texture as it was.
    void on_load_dds(std::istream& stream) override;
    graphics::NativeDeviceContext get_dc() override { return nullptr; }
    void release_dc(graphics::NativeDeviceContext) override {}
    void make_opaque() override {}

    bool is_locked() const { return m_lock.is_locked(); }

private:
    void make_storage(uint32_t width, uint32_t height, graphics::TextureFormat format, uint32_t usage, uint32_t pool);
    void release_storage();

    graphics_dx::TextureLock m_lock;
};

// The native format of a TextureFormat on this device.
platform::direct3d8::Format texture_format_to_dx8(graphics::TextureFormat format);

} // namespace graphics_dx8
} // namespace kx
