#include "kx/graphics_dx9/Texture.h"

#include "kx/graphics/native_state_tables.h"
#include "kx/graphics/texture_format_to_bit_depth.h"
#include "kx/graphics_dx9/CubeTexture.h"
#include "kx/graphics_dx9/GraphicsDevice.h"
#include "kx/graphics_dx9/texture_format_to_dx9.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

namespace kx {
namespace graphics_dx9 {

namespace d3d = platform::direct3d9;

KX_DEFINE_TYPE_ID(Texture);
KX_DEFINE_TYPE_ID(CubeTexture);

BaseTexture::BaseTexture(GraphicsDevice* device) : graphics::BaseTexture(device), m_dx9_device(device) {}

Texture::Texture(GraphicsDevice* device) : BaseTexture(device) {}

Texture::~Texture() { release_storage(); }

void Texture::release_storage() {
    if (m_native) dx9_device()->remove_texture_memory(m_storage_bytes);
    m_storage_bytes = 0;
    m_native.reset();
    m_dc_surface.reset();
    m_lock.forget();
    set_dimensions(0, 0, 0);
}

void Texture::keep_storage(std::shared_ptr<d3d::Texture> native, uint32_t width, uint32_t height,
                           uint32_t bits_per_pixel) {
    release_storage();
    m_native = std::move(native);
    set_dimensions(width, height, static_cast<uint8_t>(bits_per_pixel));
    m_storage_bytes = static_cast<uint32_t>(uint64_t{width} * height * bits_per_pixel / 8);
    dx9_device()->add_texture_memory(m_storage_bytes);
}

void Texture::make_storage(uint32_t width, uint32_t height, graphics::TextureFormat format, uint32_t usage,
                           uint32_t pool) {
    const d3d::Format native_format = texture_format_to_dx9(format);
    const uint8_t bits = graphics::texture_format_to_bit_depth(format);
    release_storage();
    const auto& device = dx9_device()->native_device();
    std::shared_ptr<d3d::Texture> native;
    // Storage that could not be made leaves the texture without any, and
    // uncounted.
    if (!device || d3d::failed(device->create_texture(width, height, 1, usage, native_format, pool, native)) ||
        !native) {
        return;
    }
    keep_storage(std::move(native), width, height, bits);
}

void Texture::create_render_target(uint32_t width, uint32_t height, graphics::TextureFormat format) {
    make_storage(width, height, format, d3d::usage::kRenderTarget, d3d::pool::kDefault);
}

void Texture::create(uint32_t width, uint32_t height, graphics::TextureFormat format) {
    make_storage(width, height, format, 0, d3d::pool::kManaged);
}

void Texture::lock(uint32_t x, uint32_t y, uint32_t width, uint32_t height, uint32_t flags) {
    m_lock.lock(m_native.get(), x, y, width, height, graphics::native_lock_flags(flags));
}

void Texture::unlock() { m_lock.unlock(m_native.get()); }

void Texture::write_pixels(const uint8_t* source, uint32_t source_x, uint32_t source_y, uint32_t source_pitch,
                           uint32_t target_x, uint32_t target_y, uint32_t width, uint32_t rows) {
    m_lock.write_pixels(bits_per_pixel(), source, source_x, source_y, source_pitch, target_x, target_y, width, rows);
}

void Texture::on_save_texture(uint32_t, uint32_t, uint32_t, uint32_t) {}

void Texture::on_load_dds(std::istream& stream) {
    const auto& device = dx9_device()->native_device();
    if (!device) return;
    graphics_dx::DdsImage image;
    auto native = graphics_dx::load_dds(
        stream, graphics_dx::kDx9DdsFormats,
        [&](uint32_t width, uint32_t height, uint32_t levels, uint32_t format) {
            std::shared_ptr<d3d::Texture> made;
            if (d3d::failed(device->create_texture(width, height, levels, 0, format, d3d::pool::kManaged, made))) {
                made.reset();
            }
            return made;
        },
        image);
    if (native) keep_storage(std::move(native), image.width, image.height, image.bits_per_pixel);
}

graphics::NativeDeviceContext Texture::get_dc() {
    if (!m_native) return nullptr;
    m_dc_surface.reset();
    if (d3d::failed(m_native->get_surface_level(0, m_dc_surface)) || !m_dc_surface) return nullptr;
    void* dc = nullptr;
    m_dc_surface->get_dc(dc);
    return dc;
}

void Texture::release_dc(graphics::NativeDeviceContext context) {
    if (!m_dc_surface) return;
    if (context) m_dc_surface->release_dc(context);
    m_dc_surface.reset();
}

void Texture::make_opaque() { m_lock.make_opaque(bits_per_pixel(), width(), height()); }

} // namespace graphics_dx9
} // namespace kx
