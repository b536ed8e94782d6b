#include "kx/graphics_dx9/Texture.h"

#include "kx/graphics/native_state_tables.h"
#include "kx/graphics/texture_format_to_bit_depth.h"
#include "kx/graphics_dx9/CubeTexture.h"
#include "kx/graphics_dx9/GraphicsDevice.h"
#include "kx/graphics_dx/dds_format.h"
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
    m_locked = false;
    m_locked_bits = nullptr;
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
    m_locked = false;
    m_locked_bits = nullptr;
    if (!m_native) return;
    const d3d::Rect rect{static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(x + width),
                         static_cast<int32_t>(y + height)};
    d3d::LockedRect locked;
    // A refused lock leaves nothing to write to, so the writes do nothing.
    if (d3d::failed(m_native->lock_rect(0, locked, &rect, graphics::native_lock_flags(flags))) || !locked.bits) {
        return;
    }
    m_locked_pitch = locked.pitch;
    m_locked_bits = static_cast<uint8_t*>(locked.bits);
    m_locked_width = width;
    m_locked_height = height;
    m_locked = true;
}

void Texture::unlock() {
    if (m_native && m_locked) m_native->unlock_rect(0);
    m_locked = false;
    m_locked_bits = nullptr;
}

void Texture::write_pixels(const uint8_t* source, uint32_t source_x, uint32_t source_y, uint32_t source_pitch,
                           uint32_t target_x, uint32_t target_y, uint32_t width, uint32_t rows) {
    if (!m_locked || !source) return;
    const uint32_t b = bits_per_pixel() / 8;
    if (b != 4) return;
    // Only what lies inside the locked rectangle is written.
    if (target_x >= m_locked_width || target_y >= m_locked_height) return;
    width = std::min(width, m_locked_width - target_x);
    rows = std::min(rows, m_locked_height - target_y);
    uint8_t* target = m_locked_bits + static_cast<size_t>(target_y) * m_locked_pitch + size_t{target_x} * b;
    const uint8_t* from = source + static_cast<size_t>(source_y) * source_pitch + size_t{source_x} * b;
    for (uint32_t row = 0; row < rows; ++row) {
        std::memcpy(target, from, size_t{width} * b);
        // Red, green, blue, alpha become the native blue, green, red, alpha.
        for (uint32_t i = 0; i < width; ++i) std::swap(target[i * b], target[i * b + 2]);
        target += m_locked_pitch;
        from += source_pitch;
    }
}

void Texture::on_save_texture(uint32_t, uint32_t, uint32_t, uint32_t) {}

void Texture::on_load_dds(std::istream& stream) {
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
    graphics_dx::DdsImage image;
    if (!graphics_dx::parse_dds(bytes.data(), bytes.size(), graphics_dx::kDx9DdsFormats, image)) return;
    const auto& device = dx9_device()->native_device();
    if (!device) return;
    std::shared_ptr<d3d::Texture> native;
    if (d3d::failed(device->create_texture(image.width, image.height, static_cast<uint32_t>(image.levels.size()), 0,
                                           image.native_format, d3d::pool::kManaged, native)) ||
        !native) {
        return;
    }
    for (uint32_t i = 0; i < image.levels.size(); ++i) {
        const graphics_dx::DdsLevel& level = image.levels[i];
        d3d::LockedRect locked;
        if (d3d::failed(native->lock_rect(i, locked, nullptr, 0)) || !locked.bits) continue;
        const uint8_t* from = bytes.data() + level.offset;
        uint8_t* to = static_cast<uint8_t*>(locked.bits);
        const size_t row_bytes = std::min<size_t>(level.row_bytes, static_cast<size_t>(std::max(locked.pitch, 0)));
        for (uint32_t row = 0; row < level.row_count; ++row) {
            std::memcpy(to, from, row_bytes);
            from += level.row_bytes;
            to += locked.pitch;
        }
        native->unlock_rect(i);
    }
    keep_storage(std::move(native), image.width, image.height, image.bits_per_pixel);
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

void Texture::make_opaque() {
    if (!m_locked || bits_per_pixel() < 32) return;
    uint8_t* row = m_locked_bits;
    const uint32_t rows = std::min(height(), m_locked_height);
    const uint32_t columns = std::min(width(), m_locked_width);
    for (uint32_t y = 0; y < rows; ++y, row += m_locked_pitch) {
        for (uint32_t x = 0; x < columns; ++x) row[x * 4 + 3] = 0xFF;
    }
}

} // namespace graphics_dx9
} // namespace kx
