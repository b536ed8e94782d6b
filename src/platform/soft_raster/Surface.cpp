/*
 * Owns pixel storage and hands out pointers into it. A caller locks a rectangle, writes through
 * the returned pointer and pitch, then unlocks; ending a writable lock advances the version that
 * Texture::sampling compares to find stale data. One lock is granted at a time, and a refused one
 * has null bits.
 */
#include "platform/soft_raster/Surface.h"

#include <algorithm>
#include <cstring>

namespace platform {
namespace soft_raster {

namespace {
constexpr uint32_t kMaxSide = 16384;
}

// Disjoint inputs give a zero-sized rectangle, not a negative one: sides 0..10 and 20..30 give
// left 20 and right 10, and right is then raised to 20.
Rect intersect(const Rect& a, const Rect& b) {
    Rect r;
    r.left = std::max(a.left, b.left);
    r.top = std::max(a.top, b.top);
    r.right = std::min(a.right, b.right);
    r.bottom = std::min(a.bottom, b.bottom);
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    return r;
}

std::shared_ptr<Surface> Surface::create(uint32_t width, uint32_t height, Format format) {
    if (!is_supported(format) || width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) return nullptr;
    return std::shared_ptr<Surface>(new Surface(width, height, format));
}

// Rounds the pitch up to a multiple of 4, so a 10-byte row takes 12 bytes, and starts with every
// byte zero.
Surface::Surface(uint32_t width, uint32_t height, Format format)
    : m_width(width), m_height(height), m_format(format), m_pitch((row_bytes(format, width) + 3) & ~3u) {
    m_bits.assign(static_cast<size_t>(m_pitch) * row_count(format, height), 0);
}

LockedRect Surface::lock(const Rect* area, bool read_only) {
    if (m_locked) return {};
    Rect whole{0, 0, static_cast<int32_t>(m_width), static_cast<int32_t>(m_height)};
    const Rect r = area ? *area : whole;
    if (r.left < 0 || r.top < 0 || r.right > whole.right || r.bottom > whole.bottom || r.empty()) return {};
    uint8_t* bits;
    if (is_block_compressed(m_format)) {
        // The pointer can only address a whole 4 x 4 block. In DXT1, left 8 and top 4 give block
        // row 1 plus 2 * 8 = 16 bytes.
        if ((r.left & 3) || (r.top & 3)) return {};
        const uint32_t block_bytes = m_format == Format::DXT1 ? 8 : 16;
        bits = row(static_cast<uint32_t>(r.top) / 4) + static_cast<size_t>(r.left / 4) * block_bytes;
    } else {
        bits = row(static_cast<uint32_t>(r.top)) + static_cast<size_t>(r.left) * (bits_per_pixel(m_format) / 8);
    }
    m_locked = true;
    m_lock_read_only = read_only;
    return {bits, m_pitch};
}

void Surface::unlock() {
    if (!m_locked) return;
    m_locked = false;
    // A read-only lock keeps the version, so cached sampling data is not rebuilt for nothing.
    if (!m_lock_read_only) touch();
}

void read_bottom_up_opaque(const Surface& surface, int32_t x, int32_t y, uint32_t width, uint32_t height,
                           std::vector<uint32_t>& out) {
    // Filled first, so that pixels skipped below, and surfaces that are not 32-bit, come out as
    // opaque black.
    out.assign(static_cast<size_t>(width) * height, 0xFF000000u);
    if (bits_per_pixel(surface.format()) != 32 || is_block_compressed(surface.format())) return;
    for (uint32_t i = 0; i < height; ++i) {
        // The sum is 64-bit so that a start near the int32 limit cannot wrap.
        const int64_t sy = static_cast<int64_t>(y) + i;
        if (sy < 0 || sy >= surface.height()) continue;
        uint32_t* target = out.data() + static_cast<size_t>(height - 1 - i) * width;
        const uint8_t* source = surface.row(static_cast<uint32_t>(sy));
        for (uint32_t j = 0; j < width; ++j) {
            const int64_t sx = static_cast<int64_t>(x) + j;
            if (sx < 0 || sx >= surface.width()) continue;
            uint32_t word;
            std::memcpy(&word, source + sx * 4, 4);
            target[j] = 0xFF000000u | (word & 0x00FFFFFFu);
        }
    }
}

} // namespace soft_raster
} // namespace platform
