#include "kx/graphics_dx8/Texture.h"

#include "kx/Exception.h"
#include "kx/graphics/native_state_tables.h"
#include "kx/graphics/texture_format_to_bit_depth.h"
#include "kx/graphics_dx8/CubeTexture.h"
#include "kx/graphics_dx8/GraphicsDevice.h"

namespace kx {
namespace graphics_dx8 {

namespace d3d = platform::direct3d8;

KX_DEFINE_TYPE_ID(Texture);
KX_DEFINE_TYPE_ID(CubeTexture);

BaseTexture::BaseTexture(GraphicsDevice* device) : graphics::BaseTexture(device), m_dx8_device(device) {}

d3d::Format texture_format_to_dx8(graphics::TextureFormat format) {
    switch (format) {
    case graphics::TextureFormat::Float32:
    case graphics::TextureFormat::Color32:
        return d3d::format::kA8R8G8B8;
    case graphics::TextureFormat::TwoHalfFloats:
        return d3d::format::kG16R16;
    }
    throw make_unreachable("texture_format_to_Dx8", 19, "D3DFORMAT to_dx8(const graphics::TextureFormat format)");
}

// The native texture is released with the texture, as on the Direct3D 9 device.
Texture::~Texture() { release_storage(); }

void Texture::release_storage() {
    m_native.reset();
    m_lock.forget();
    set_dimensions(0, 0, 0);
}

void Texture::make_storage(uint32_t width, uint32_t height, graphics::TextureFormat format, uint32_t usage,
                           uint32_t pool) {
    const d3d::Format native_format = texture_format_to_dx8(format);
    const uint8_t bits = graphics::texture_format_to_bit_depth(format);
    release_storage();
    const auto& device = dx8_device()->native_device();
    std::shared_ptr<d3d::Texture> native;
    if (!device || d3d::failed(device->create_texture(width, height, 1, usage, native_format, pool, native)) ||
        !native) {
        return;
    }
    m_native = std::move(native);
    set_dimensions(width, height, bits);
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

void Texture::unlock() {
    m_lock.unlock(m_native.get());
    if (m_native) m_native->preload();
}

void Texture::write_pixels(const uint8_t* source, uint32_t source_x, uint32_t source_y, uint32_t source_pitch,
                           uint32_t target_x, uint32_t target_y, uint32_t width, uint32_t rows) {
    m_lock.write_pixels(bits_per_pixel(), source, source_x, source_y, source_pitch, target_x, target_y, width, rows);
}

void Texture::on_load_dds(std::istream& stream) {
    const auto& device = dx8_device()->native_device();
    if (!device) return;
    graphics_dx::DdsImage image;
    auto native = graphics_dx::load_dds(
        stream, graphics_dx::kDx8DdsFormats,
        [&](uint32_t width, uint32_t height, uint32_t levels, uint32_t format) {
            std::shared_ptr<d3d::Texture> made;
            if (d3d::failed(device->create_texture(width, height, levels, 0, format, d3d::pool::kManaged, made))) {
                made.reset();
            }
            return made;
        },
        image);
    if (!native) return;
    release_storage();
    m_native = std::move(native);
    set_dimensions(image.width, image.height, static_cast<uint8_t>(image.bits_per_pixel));
}

} // namespace graphics_dx8
} // namespace kx
