/*
 * Writes pixels into native textures, either through a lock on part of level 0 or by copying the
 * levels of a parsed DDS file. TextureLock keeps the pointer, pitch and size from a successful
 * lock, and its writes use them until unlock or forget clears the lock. For a file, read_whole
 * supplies the bytes, parse_dds finds the levels in them, and copy_dds_levels moves them row by
 * row.
 */
#include "kx/graphics_dx/TextureStorage.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>

namespace kx {
namespace graphics_dx {

namespace sd = platform::soft_device;

void TextureLock::lock(sd::Texture* native, uint32_t x, uint32_t y, uint32_t width, uint32_t height,
                       uint32_t native_flags) {
    // The earlier state is cleared first, so a refused lock cannot leave an old pointer for the
    // writes to use.
    forget();
    if (!native) return;
    const sd::Rect rect{static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(x + width),
                        static_cast<int32_t>(y + height)};
    sd::LockedRect locked;
    if (sd::failed(native->lock_rect(0, locked, &rect, native_flags)) || !locked.bits) return;
    m_pitch = locked.pitch;
    m_bits = static_cast<uint8_t*>(locked.bits);
    m_width = width;
    m_height = height;
    m_locked = true;
}

void TextureLock::unlock(sd::Texture* native) {
    if (native && m_locked) native->unlock_rect(0);
    forget();
}

void TextureLock::forget() {
    m_locked = false;
    m_bits = nullptr;
}

void TextureLock::write_pixels(uint32_t bits_per_pixel, const uint8_t* source, uint32_t source_x, uint32_t source_y,
                               uint32_t source_pitch, uint32_t target_x, uint32_t target_y, uint32_t width,
                               uint32_t rows) {
    if (!m_locked || !source) return;
    const uint32_t b = bits_per_pixel / 8;
    if (b != 4) return;
    // Target positions count from the corner of the locked rectangle, not of the texture. With 64
    // columns locked, target_x 60 and width 10 are cut to 4 pixels; the test here keeps the
    // subtractions below from wrapping.
    if (target_x >= m_width || target_y >= m_height) return;
    width = std::min(width, m_width - target_x);
    rows = std::min(rows, m_height - target_y);
    uint8_t* target = m_bits + static_cast<size_t>(target_y) * m_pitch + size_t{target_x} * b;
    const uint8_t* from = source + static_cast<size_t>(source_y) * source_pitch + size_t{source_x} * b;
    for (uint32_t row = 0; row < rows; ++row) {
        std::memcpy(target, from, size_t{width} * b);
        for (uint32_t i = 0; i < width; ++i) std::swap(target[i * b], target[i * b + 2]);
        target += m_pitch;
        from += source_pitch;
    }
}

void TextureLock::make_opaque(uint32_t bits_per_pixel, uint32_t width, uint32_t height) {
    if (!m_locked || bits_per_pixel < 32) return;
    uint8_t* row = m_bits;
    const uint32_t rows = std::min(height, m_height);
    // The lock may cover less than the texture, so the smaller size bounds the loop.
    const uint32_t columns = std::min(width, m_width);
    for (uint32_t y = 0; y < rows; ++y, row += m_pitch) {
        for (uint32_t x = 0; x < columns; ++x) row[x * 4 + 3] = 0xFF;
    }
}

std::vector<uint8_t> read_whole(std::istream& stream) {
    return std::vector<uint8_t>{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

// Relies on parse_dds having checked that each level lies inside bytes. A level that cannot be
// locked is skipped and the rest are still copied.
void copy_dds_levels(const std::vector<uint8_t>& bytes, const DdsImage& image, sd::Texture& native) {
    for (uint32_t i = 0; i < image.levels.size(); ++i) {
        const DdsLevel& level = image.levels[i];
        sd::LockedRect locked;
        if (sd::failed(native.lock_rect(i, locked, nullptr, 0)) || !locked.bits) continue;
        const uint8_t* from = bytes.data() + level.offset;
        uint8_t* to = static_cast<uint8_t*>(locked.bits);
        // File rows are packed while native rows may be padded: with 300 bytes in the file and a
        // pitch of 304, 300 are copied and each pointer moves by its own step. A negative pitch
        // counts as 0, so nothing is copied.
        const size_t row_bytes = std::min<size_t>(level.row_bytes, static_cast<size_t>(std::max(locked.pitch, 0)));
        for (uint32_t row = 0; row < level.row_count; ++row) {
            std::memcpy(to, from, row_bytes);
            from += level.row_bytes;
            to += locked.pitch;
        }
        native.unlock_rect(i);
    }
}

} // namespace graphics_dx
} // namespace kx
