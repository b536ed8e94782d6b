/*
 * Gives the engine's 2-D texture its native storage: an empty managed texture, a render target, or
 * the contents of a DDS stream. Creation goes through make_storage and loading through load_dds,
 * and both end in keep_storage, which replaces the old storage, sets the dimensions and books the
 * bytes; release_storage undoes all of that. Pixel access needs lock first, then write_pixels or
 * make_opaque, then unlock, with m_lock carrying the state between those calls. A device context
 * from get_dc depends on a surface held here until release_dc.
 */
#pragma once

#include "kx/graphics/native_state_tables.h"
#include "kx/graphics/texture_format_to_bit_depth.h"
#include "kx/graphics_dx/BaseTexture.h"
#include "kx/graphics_dx/TextureStorage.h"
#include "platform/soft_device/Surface.h"
#include "platform/soft_device/Types.h"

#include <cstdint>
#include <istream>
#include <memory>

namespace kx {
namespace graphics_dx {

// An ordinary 2-D texture. Where Dx::kCountsTextureMemory says so, its level-0
// size counts in the device's texture memory while it has storage.
template <typename Dx>
class Texture : public BaseTexture<Dx> {
public:
    explicit Texture(typename Dx::Device* device) : BaseTexture<Dx>(device) {}
    // Where texture memory is counted, this reaches the device while the texture has storage, so
    // the device has to outlive the texture.
    ~Texture() override { release_storage(); }

    void create_render_target(uint32_t width, uint32_t height, graphics::TextureFormat format) override;
    void create(uint32_t width, uint32_t height, graphics::TextureFormat format) override;
    void write_pixels(const uint8_t* source, uint32_t source_x, uint32_t source_y, uint32_t source_pitch,
                      uint32_t target_x, uint32_t target_y, uint32_t width, uint32_t rows) override;
    void lock(uint32_t x, uint32_t y, uint32_t width, uint32_t height, uint32_t flags) override;
    void unlock() override;
    void on_save_texture(uint32_t, uint32_t, uint32_t, uint32_t) override {}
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
    void keep_storage(std::shared_ptr<platform::soft_device::Texture> native, uint32_t width, uint32_t height,
                      uint32_t bits_per_pixel);

    // Level 0 as get_dc took it, held so that the surface outlives the use of its device context.
    std::shared_ptr<platform::soft_device::Surface> m_dc_surface;
    TextureLock m_lock;
    // What this texture added to the device's texture memory.
    uint32_t m_storage_bytes = 0;
};

// Called twice in a row, this subtracts the bytes only once, because the first call clears
// m_native. keep_storage relies on that when make_storage has already released. The dimensions
// drop to zero too, so a texture without storage reports no pixels.
template <typename Dx>
void Texture<Dx>::release_storage() {
    if (Dx::kCountsTextureMemory && this->m_native) this->dx_device()->remove_texture_memory(m_storage_bytes);
    m_storage_bytes = 0;
    this->m_native.reset();
    m_dc_surface.reset();
    m_lock.forget();
    this->set_dimensions(0, 0, 0);
}

// The old storage must go before m_native and m_storage_bytes are overwritten, or the device would
// subtract the new size instead of the one it had added.
template <typename Dx>
void Texture<Dx>::keep_storage(std::shared_ptr<platform::soft_device::Texture> native, uint32_t width,
                               uint32_t height, uint32_t bits_per_pixel) {
    release_storage();
    this->m_native = std::move(native);
    this->set_dimensions(width, height, static_cast<uint8_t>(bits_per_pixel));
    // The product is formed in 64 bits because it can pass 32 bits before the division: 16384 x
    // 16384 at 32 bits is 8589934592 bits, yet only 1073741824 bytes.
    m_storage_bytes = static_cast<uint32_t>(uint64_t{width} * height * bits_per_pixel / 8);
    if (Dx::kCountsTextureMemory) this->dx_device()->add_texture_memory(m_storage_bytes);
}

template <typename Dx>
void Texture<Dx>::make_storage(uint32_t width, uint32_t height, graphics::TextureFormat format, uint32_t usage,
                               uint32_t pool) {
    namespace sd = platform::soft_device;
    const sd::Format native_format = Dx::texture_format(format);
    const uint8_t bits = graphics::texture_format_to_bit_depth(format);
    // The old storage goes before the native call, so old and new never exist side by side, and a
    // failed call does not bring the old one back.
    release_storage();
    const auto& device = this->dx_device()->native_device();
    std::shared_ptr<sd::Texture> native;
    // Storage that could not be made leaves the texture without any, and
    // uncounted.
    if (!device || sd::failed(device->create_texture(width, height, 1, usage, native_format, pool, native)) ||
        !native) {
        return;
    }
    keep_storage(std::move(native), width, height, bits);
}

// Direct3D takes render targets only in the default pool, whose resources do not survive a device
// reset; create uses the managed pool, which the runtime restores itself.
template <typename Dx>
void Texture<Dx>::create_render_target(uint32_t width, uint32_t height, graphics::TextureFormat format) {
    make_storage(width, height, format, platform::soft_device::usage::kRenderTarget,
                 platform::soft_device::pool::kDefault);
}

template <typename Dx>
void Texture<Dx>::create(uint32_t width, uint32_t height, graphics::TextureFormat format) {
    make_storage(width, height, format, 0, platform::soft_device::pool::kManaged);
}

template <typename Dx>
void Texture<Dx>::lock(uint32_t x, uint32_t y, uint32_t width, uint32_t height, uint32_t flags) {
    m_lock.lock(this->m_native.get(), x, y, width, height, graphics::native_lock_flags(flags));
}

template <typename Dx>
void Texture<Dx>::unlock() {
    m_lock.unlock(this->m_native.get());
}

template <typename Dx>
void Texture<Dx>::write_pixels(const uint8_t* source, uint32_t source_x, uint32_t source_y, uint32_t source_pitch,
                               uint32_t target_x, uint32_t target_y, uint32_t width, uint32_t rows) {
    m_lock.write_pixels(this->bits_per_pixel(), source, source_x, source_y, source_pitch, target_x, target_y, width,
                        rows);
}

// Unlike make_storage, this keeps the old storage until the whole file has been read, checked and
// copied, since keep_storage runs only on success.
template <typename Dx>
void Texture<Dx>::on_load_dds(std::istream& stream) {
    namespace sd = platform::soft_device;
    const auto& device = this->dx_device()->native_device();
    if (!device) return;
    DdsImage image;
    auto native = load_dds(
        stream, Dx::dds_formats(),
        [&](uint32_t width, uint32_t height, uint32_t levels, uint32_t format) {
            std::shared_ptr<sd::Texture> made;
            // A failed call is turned into null here, the one sign of refusal that load_dds looks
            // for.
            if (sd::failed(device->create_texture(width, height, levels, 0, format, sd::pool::kManaged, made))) {
                made.reset();
            }
            return made;
        },
        image);
    if (native) keep_storage(std::move(native), image.width, image.height, image.bits_per_pixel);
}

// Null means there is no storage or no level-0 surface. Otherwise the surface stays in
// m_dc_surface, because release_dc must give the context back to the same surface.
template <typename Dx>
graphics::NativeDeviceContext Texture<Dx>::get_dc() {
    if (!this->m_native) return nullptr;
    m_dc_surface.reset();
    if (platform::soft_device::failed(this->m_native->get_surface_level(0, m_dc_surface)) || !m_dc_surface) {
        return nullptr;
    }
    void* dc = nullptr;
    m_dc_surface->get_dc(dc);
    return dc;
}

template <typename Dx>
void Texture<Dx>::release_dc(graphics::NativeDeviceContext context) {
    if (!m_dc_surface) return;
    // A null context skips the native call, but the surface is still let go below.
    if (context) m_dc_surface->release_dc(context);
    m_dc_surface.reset();
}

template <typename Dx>
void Texture<Dx>::make_opaque() {
    m_lock.make_opaque(this->bits_per_pixel(), this->width(), this->height());
}

} // namespace graphics_dx
} // namespace kx
