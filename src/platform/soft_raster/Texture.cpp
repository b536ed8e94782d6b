/*
 * Builds mip chains of surfaces and derives from them what the rasteriser samples. Texture::create
 * makes the levels; callers then fill them through the surfaces, whose versions advance.
 * Texture::sampling compares those versions with the ones it cached and, for each level that
 * differs, decodes the texels to 32 bits where needed and scans every row into alpha runs.
 */
#include "platform/soft_raster/Texture.h"

#include "platform/soft_raster/SamplingCache.h"

#include <algorithm>

namespace platform {
namespace soft_raster {

namespace {

constexpr uint32_t kMaxTextureSide = 16384;
// Runs shorter than this are folded into their neighbours as mixed: the
// blending code handles any alpha, and long runs are what pays.
constexpr uint32_t kMinRun = 8;

RunKind alpha_kind(uint32_t texel) {
    const uint32_t alpha = texel >> 24;
    return alpha == 0 ? RunKind::Transparent : alpha == 255 ? RunKind::Opaque : RunKind::Mixed;
}

// Splits each row into stretches of one alpha kind, turns short ones into mixed and joins
// neighbours that end up the same kind. A row of 20 opaque, 3 transparent and 5 half-transparent
// texels becomes opaque 20, mixed 8.
void build_runs(SampledLevel& level) {
    level.row_runs.assign(level.height + 1, 0);
    level.runs.clear();
    for (uint32_t y = 0; y < level.height; ++y) {
        const uint32_t first = static_cast<uint32_t>(level.runs.size());
        level.row_runs[y] = first;
        const uint32_t* row = level.row(y);
        uint32_t x = 0;
        while (x < level.width) {
            RunKind kind = alpha_kind(row[x]);
            uint32_t end = x + 1;
            while (end < level.width && alpha_kind(row[end]) == kind) ++end;
            if (end - x < kMinRun) kind = RunKind::Mixed;
            const uint32_t length = end - x;
            // Comparing with first stops a run from being joined to the last one of the row above.
            if (level.runs.size() > first && SampledLevel::run_kind(level.runs.back()) == kind) {
                // Adding to the packed word changes only the length: a row has at most 16384
                // texels, far below the 30 bits available.
                level.runs.back() += length;
            } else {
                level.runs.push_back((static_cast<uint32_t>(kind) << 30) | length);
            }
            x = end;
        }
    }
    // The extra entry closes the last row's range, so row_runs[y + 1] exists for every row.
    level.row_runs[level.height] = static_cast<uint32_t>(level.runs.size());
}

void rebuild(SampledLevel& level, const Surface& surface) {
    level.width = surface.width();
    level.height = surface.height();
    const Format format = surface.format();
    if (format == Format::A8R8G8B8) {
        level.decoded.clear();
        level.decoded.shrink_to_fit();
        // No copy is made here: the texels point into the surface's own storage, which must
        // outlive this level's data.
        level.texels = reinterpret_cast<const uint32_t*>(surface.bits());
        level.stride = surface.pitch() / 4;
    } else {
        level.decoded.assign(static_cast<size_t>(level.width) * level.height, 0);
        level.stride = level.width;
        if (is_block_compressed(format)) {
            const uint32_t block_bytes = format == Format::DXT1 ? 8 : 16;
            uint32_t block[16];
            for (uint32_t by = 0; by < row_count(format, level.height); ++by) {
                const uint8_t* source = surface.row(by);
                for (uint32_t bx = 0; bx < (level.width + 3) / 4; ++bx) {
                    decode_block(format, source + bx * block_bytes, block);
                    for (uint32_t i = 0; i < 16; ++i) {
                        // Texel i of a block is column i & 3, row i >> 2, so i = 6 is column 2,
                        // row 1. Blocks at the right and bottom edges can reach past the level,
                        // and those texels are dropped.
                        const uint32_t x = bx * 4 + (i & 3), y = by * 4 + (i >> 2);
                        if (x < level.width && y < level.height) level.decoded[y * level.width + x] = block[i];
                    }
                }
            }
        } else {
            const uint32_t bytes = bits_per_pixel(format) / 8;
            for (uint32_t y = 0; y < level.height; ++y) {
                const uint8_t* source = surface.row(y);
                uint32_t* target = level.decoded.data() + static_cast<size_t>(y) * level.width;
                for (uint32_t x = 0; x < level.width; ++x) target[x] = decode_texel(format, source + x * bytes);
            }
        }
        level.texels = level.decoded.data();
    }
    build_runs(level);
}

} // namespace

std::shared_ptr<Texture> Texture::create(uint32_t width, uint32_t height, uint32_t levels, Format format,
                                         bool render_target) {
    if (!is_supported(format) || width == 0 || height == 0 || width > kMaxTextureSide || height > kMaxTextureSide) return nullptr;
    if (render_target && !is_render_target_format(format)) return nullptr;
    // Counts the levels until the longer side reaches 1: 256 x 64 gives 9. A larger request is cut
    // to that.
    uint32_t full = 1;
    for (uint32_t side = std::max(width, height); side > 1; side /= 2) ++full;
    if (levels == 0 || levels > full) levels = full;
    std::shared_ptr<Texture> texture(new Texture(width, height, format, render_target));
    uint32_t w = width, h = height;
    for (uint32_t i = 0; i < levels; ++i) {
        // Surface::create cannot return null here, since the format and sides were checked against
        // the same limits and no side drops below 1. Texture::sampling relies on this and
        // dereferences every level.
        texture->m_levels.push_back(Surface::create(w, h, format));
        w = std::max(1u, w / 2);
        h = std::max(1u, h / 2);
    }
    return texture;
}

Texture::Texture(uint32_t width, uint32_t height, Format format, bool render_target)
    : m_width(width), m_height(height), m_format(format), m_render_target(render_target) {}

Texture::~Texture() = default;

std::shared_ptr<Surface> Texture::level(uint32_t index) const {
    return index < m_levels.size() ? m_levels[index] : nullptr;
}

// The mutex keeps two threads from rebuilding the cache at once. Cached versions start at 0 and
// surface versions at 1, so the first call builds every level.
const SamplingCache& Texture::sampling() const {
    std::lock_guard<std::mutex> lock(m_cache_mutex);
    if (!m_cache) {
        m_cache = std::make_unique<SamplingCache>();
        m_cache->levels.resize(m_levels.size());
    }
    for (size_t i = 0; i < m_levels.size(); ++i) {
        // Read before the rebuild, so a change that advances the version meanwhile leaves the
        // cached number behind and the next call rebuilds again.
        const uint64_t version = m_levels[i]->version();
        if (m_cache->levels[i].version != version) {
            rebuild(m_cache->levels[i], *m_levels[i]);
            m_cache->levels[i].version = version;
        }
    }
    return *m_cache;
}

} // namespace soft_raster
} // namespace platform
