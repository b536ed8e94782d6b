#pragma once

#include "platform/soft_raster/Format.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {
namespace soft_raster {

// Rectangle in pixels; right and bottom are exclusive.
struct Rect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    int32_t width() const { return right - left; }
    int32_t height() const { return bottom - top; }
    bool empty() const { return right <= left || bottom <= top; }
};

Rect intersect(const Rect& a, const Rect& b);

// Result of Surface::lock: the first byte of the locked rectangle and the
// distance in bytes between its rows (rows of blocks for block formats).
struct LockedRect {
    uint8_t* bits = nullptr;
    uint32_t pitch = 0;
};

// One two-dimensional array of pixels: a back buffer, a render target or one
// level of a texture. Storage is owned by the surface and lives as long as it.
//
// Every change of the contents (a write lock ending, a clear, a draw into it)
// advances version(), which is how textures notice that their cached sampling
// data is stale. A surface may be filled on one thread and drawn from on
// another, but not both at the same time.
class Surface {
public:
    // Null when the format is not supported, a side is 0 or above 16384.
    static std::shared_ptr<Surface> create(uint32_t width, uint32_t height, Format format);

    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    uint32_t width() const { return m_width; }
    uint32_t height() const { return m_height; }
    Format format() const { return m_format; }
    // Bytes between rows (between block rows for block formats).
    uint32_t pitch() const { return m_pitch; }
    size_t byte_size() const { return m_bits.size(); }

    uint8_t* bits() { return m_bits.data(); }
    const uint8_t* bits() const { return m_bits.data(); }
    uint8_t* row(uint32_t y) { return m_bits.data() + static_cast<size_t>(y) * m_pitch; }
    const uint8_t* row(uint32_t y) const { return m_bits.data() + static_cast<size_t>(y) * m_pitch; }

    // Locks a rectangle (the whole surface when `area` is null). Refused
    // (null bits) while already locked, or when the rectangle does not lie
    // inside the surface or, for block formats, is not on block boundaries.
    LockedRect lock(const Rect* area, bool read_only);
    // Ends a lock; a lock that was not read-only marks the contents changed.
    void unlock();
    bool is_locked() const { return m_locked; }

    uint64_t version() const { return m_version.load(std::memory_order_acquire); }
    // Marks the contents changed by a direct write through bits().
    void touch() { m_version.fetch_add(1, std::memory_order_acq_rel); }

private:
    Surface(uint32_t width, uint32_t height, Format format);

    uint32_t m_width;
    uint32_t m_height;
    Format m_format;
    uint32_t m_pitch;
    std::vector<uint8_t> m_bits;
    bool m_locked = false;
    bool m_lock_read_only = false;
    std::atomic<uint64_t> m_version{1};
};

// Copies a rectangle of a 32-bit surface out, bottom row first, each pixel as
// 0xFF000000 | the surface's red, green and blue (0x00RRGGBB). Pixels outside
// the surface are written as 0xFF000000. `out` gets width * height words.
void read_bottom_up_opaque(const Surface& surface, int32_t x, int32_t y, uint32_t width, uint32_t height,
                           std::vector<uint32_t>& out);

} // namespace soft_raster
} // namespace platform
