#pragma once

#include "kx/graphics/BaseTexture.h"
#include "kx/system_tools/type_id.h"

#include <cstdint>
#include <vector>

namespace kx {
namespace graphics_ogl {

class GraphicsDevice;

// An OpenGL texture of 8-bit RGBA texels. Writes go into the texture's own
// buffer between lock and unlock, which uploads the whole level: textures
// may be filled on several threads at once, each with its own context current.
class Texture : public graphics::BaseTexture {
    KX_DECLARE_TYPE_ID();

public:
    explicit Texture(GraphicsDevice* device);
    // Deletes the texture name, or queues it for the next present when no
    // context of the device is current on this thread.
    ~Texture() override;

    int32_t type_id() const override { return s_type_id; }

    // A size of 0 or above the driver's largest gives no storage.
    void create(uint32_t width, uint32_t height, graphics::TextureFormat format) override;
    void create_render_target(uint32_t, uint32_t, graphics::TextureFormat) override {}
    // The whole level becomes writable; a level uploaded before is read back first.
    void lock(uint32_t x, uint32_t y, uint32_t width, uint32_t height, uint32_t flags) override;
    // Copies red, green, blue, alpha bytes unchanged.
    void write_pixels(const uint8_t* source, uint32_t source_x, uint32_t source_y, uint32_t source_pitch,
                      uint32_t target_x, uint32_t target_y, uint32_t width, uint32_t rows) override;
    // Uploads the level and frees the buffer; on a context other than the
    // drawing one it waits until the upload is complete.
    void unlock() override;
    graphics::NativeDeviceContext get_dc() override { return nullptr; }
    void release_dc(graphics::NativeDeviceContext) override {}
    void make_opaque() override {}

    uint32_t name() const { return m_name; }
    bool is_locked() const { return m_locked; }
    // The error code that followed the last upload.
    uint32_t upload_error() const { return m_upload_error; }

private:
    GraphicsDevice* m_ogl_device;
    uint32_t m_name = 0;
    std::vector<uint8_t> m_texels;
    bool m_locked = false;
    // Whether the uploaded level holds more than zeros.
    bool m_written = false;
    uint32_t m_upload_error = 0;
};

} // namespace graphics_ogl
} // namespace kx
