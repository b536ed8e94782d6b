#pragma once

#include "kx/graphics_dx/dds_format.h"
#include "platform/soft_device/Texture.h"

#include <cstdint>
#include <istream>
#include <memory>

namespace kx {
namespace graphics_dx {

// The locked level 0 of a native texture, as both Direct3D textures write it.
class TextureLock {
public:
    // Locks the rectangle with native flags. A refused lock leaves nothing to
    // write to, so the writes do nothing.
    void lock(platform::soft_device::Texture* native, uint32_t x, uint32_t y, uint32_t width, uint32_t height,
              uint32_t native_flags);
    void unlock(platform::soft_device::Texture* native);
    // Drops the lock without a native call (the storage went).
    void forget();
    bool is_locked() const { return m_locked; }

    // 32-bit pixels red, green, blue, alpha become the native blue, green,
    // red, alpha; only what lies inside the locked rectangle is written.
    void write_pixels(uint32_t bits_per_pixel, const uint8_t* source, uint32_t source_x, uint32_t source_y,
                      uint32_t source_pitch, uint32_t target_x, uint32_t target_y, uint32_t width, uint32_t rows);
    // Alpha 255 over the locked part of a width x height texture.
    void make_opaque(uint32_t bits_per_pixel, uint32_t width, uint32_t height);

private:
    int32_t m_pitch = 0;
    uint8_t* m_bits = nullptr;
    uint32_t m_width = 0;
    uint32_t m_height = 0;
    bool m_locked = false;
};

// Reads a whole DDS stream into a new native texture of the managed pool made
// by create (width, height, levels, format → texture or null). Null, and the
// image untouched, for a file the formats or the device refuse.
template <typename Create>
std::shared_ptr<platform::soft_device::Texture> load_dds(std::istream& stream, const DdsFormats& formats,
                                                        Create create, DdsImage& image);

// The copy of the file's levels into a native texture made for it.
void copy_dds_levels(const std::vector<uint8_t>& bytes, const DdsImage& image,
                     platform::soft_device::Texture& native);
std::vector<uint8_t> read_whole(std::istream& stream);

template <typename Create>
std::shared_ptr<platform::soft_device::Texture> load_dds(std::istream& stream, const DdsFormats& formats,
                                                        Create create, DdsImage& image) {
    const std::vector<uint8_t> bytes = read_whole(stream);
    DdsImage parsed;
    if (!parse_dds(bytes.data(), bytes.size(), formats, parsed)) return nullptr;
    std::shared_ptr<platform::soft_device::Texture> native =
        create(parsed.width, parsed.height, static_cast<uint32_t>(parsed.levels.size()), parsed.native_format);
    if (!native) return nullptr;
    copy_dds_levels(bytes, parsed, *native);
    image = std::move(parsed);
    return native;
}

} // namespace graphics_dx
} // namespace kx
