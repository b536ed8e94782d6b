#pragma once

#include "kx/graphics_dx/TextureStorage.h"
#include "kx/graphics_dx9/BaseTexture.h"
#include "kx/system_tools/type_id.h"
#include "platform/direct3d9/Direct3D9.h"

#include <cstdint>
#include <memory>

namespace kx {
namespace graphics_dx9 {

// An ordinary 2-D texture; its level-0 size counts in the device's texture memory.
class Texture : public BaseTexture {
    KX_DECLARE_TYPE_ID();

public:
    explicit Texture(GraphicsDevice* device);
    ~Texture() override;

    int32_t type_id() const override { return s_type_id; }

    void create_render_target(uint32_t width, uint32_t height, graphics::TextureFormat format) override;
    void create(uint32_t width, uint32_t height, graphics::TextureFormat format) override;
    void write_pixels(const uint8_t* source, uint32_t source_x, uint32_t source_y, uint32_t source_pitch,
                      uint32_t target_x, uint32_t target_y, uint32_t width, uint32_t rows) override;
    void lock(uint32_t x, uint32_t y, uint32_t width, uint32_t height, uint32_t flags) override;
    void unlock() override;
    void on_save_texture(uint32_t a, uint32_t b, uint32_t c, uint32_t d) override;
    // Reads a DDS file. A file that is not a plain 2-D texture in a format the
    // device takes, or that is shorter than its levels need, leaves the
    // texture as it was.
    void on_load_dds(std::istream& stream) override;
    graphics::NativeDeviceContext get_dc() override;
    void release_dc(graphics::NativeDeviceContext context) override;
    void make_opaque() override;

    bool is_locked() const { return m_lock.is_locked(); }

private:
    void make_storage(uint32_t width, uint32_t height, graphics::TextureFormat format, uint32_t usage, uint32_t pool);
    void release_storage();
    void keep_storage(std::shared_ptr<platform::direct3d9::Texture> native, uint32_t width, uint32_t height,
                      uint32_t bits_per_pixel);

    std::shared_ptr<platform::direct3d9::Surface> m_dc_surface;
    graphics_dx::TextureLock m_lock;
    // What this texture added to the device's texture memory.
    uint32_t m_storage_bytes = 0;
};

} // namespace graphics_dx9
} // namespace kx
