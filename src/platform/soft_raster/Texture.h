#pragma once

#include "platform/soft_raster/Surface.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {
namespace soft_raster {

class SamplingCache;

// A texture: a chain of surfaces, level 0 full size, each next level half
// the previous one (at least 1). Levels are written through their surfaces'
// lock and unlock; a render-target texture's level 0 can be drawn into.
//
// For drawing, the rasteriser keeps derived data per level (decoded 32-bit
// texels for formats other than A8R8G8B8 and X8R8G8B8, alpha-run tables),
// rebuilt when the level's surface version changes.
class Texture {
public:
    // `levels` 0 means the whole chain down to 1 x 1. Render targets must use
    // a render-target format. Null when the format is not supported, a side
    // is 0 or above 16384.
    static std::shared_ptr<Texture> create(uint32_t width, uint32_t height, uint32_t levels, Format format,
                                           bool render_target = false);
    ~Texture();

    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    uint32_t width() const { return m_width; }
    uint32_t height() const { return m_height; }
    Format format() const { return m_format; }
    bool is_render_target() const { return m_render_target; }
    uint32_t level_count() const { return static_cast<uint32_t>(m_levels.size()); }
    // The surface of a level; null for a level that does not exist.
    std::shared_ptr<Surface> level(uint32_t index) const;

    // Rasteriser internal: the derived sampling data, up to date.
    const SamplingCache& sampling() const;

private:
    Texture(uint32_t width, uint32_t height, Format format, bool render_target);

    uint32_t m_width;
    uint32_t m_height;
    Format m_format;
    bool m_render_target;
    std::vector<std::shared_ptr<Surface>> m_levels;
    mutable std::mutex m_cache_mutex;
    mutable std::unique_ptr<SamplingCache> m_cache;
};

} // namespace soft_raster
} // namespace platform
