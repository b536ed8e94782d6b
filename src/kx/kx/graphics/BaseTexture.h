#pragma once

#include "kx/graphics/DeviceResource.h"
#include "kx/graphics/graphics_types.h"

#include <cstdint>
#include <istream>

namespace kx {
namespace graphics {

// A drawing context of a texture level; devices without one hand out null.
using NativeDeviceContext = void*;

// A texture made by a device. It has no storage (width, height and bits per
// pixel 0) until create, create_render_target or on_load_dds gives it some.
class BaseTexture : public DeviceResource {
public:
    explicit BaseTexture(GraphicsDevice* device) : DeviceResource(device) {}

    virtual void create_render_target(uint32_t width, uint32_t height, TextureFormat format) = 0;
    virtual void create(uint32_t width, uint32_t height, TextureFormat format) = 0;
    // Copies 32-bit pixels whose bytes are red, green, blue, alpha into the
    // locked storage; target x and y are relative to the locked rectangle.
    virtual void write_pixels(const uint8_t* source, uint32_t source_x, uint32_t source_y, uint32_t source_pitch,
                              uint32_t target_x, uint32_t target_y, uint32_t width, uint32_t rows) = 0;
    virtual void lock(uint32_t x, uint32_t y, uint32_t width, uint32_t height, uint32_t flags) = 0;
    virtual void unlock() = 0;
    // Not called by the system; the ordinary textures do nothing.
    virtual void on_save_texture(uint32_t a, uint32_t b, uint32_t c, uint32_t d);
    virtual void on_load_dds(std::istream& stream);
    virtual NativeDeviceContext get_dc() = 0;
    virtual void release_dc(NativeDeviceContext context) = 0;
    // Alpha 255 for every pixel of the locked storage.
    virtual void make_opaque() = 0;

    uint32_t width() const { return m_width; }
    uint32_t height() const { return m_height; }
    uint8_t bits_per_pixel() const { return m_bits_per_pixel; }

protected:
    void set_dimensions(uint32_t width, uint32_t height, uint8_t bits_per_pixel) {
        m_width = width;
        m_height = height;
        m_bits_per_pixel = bits_per_pixel;
    }

private:
    uint32_t m_width = 0;
    uint32_t m_height = 0;
    uint8_t m_bits_per_pixel = 0;
};

} // namespace graphics
} // namespace kx
