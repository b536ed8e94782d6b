#pragma once

#include "platform/soft_raster/Format.h"

#include <cstdint>
#include <vector>

namespace platform {
namespace soft_raster {

// Kinds of alpha runs of a texture row.
enum class RunKind : uint32_t { Transparent = 0, Opaque = 1, Mixed = 2 };

// One level of a texture as the rasteriser samples it: 32-bit 0xAARRGGBB
// texels, and per row the runs of alpha 0, alpha 255 and anything between
// (short runs are folded into mixed ones).
struct SampledLevel {
    uint32_t width = 0;
    uint32_t height = 0;
    const uint32_t* texels = nullptr;  // row y starts at texels + y * stride
    uint32_t stride = 0;               // in texels
    std::vector<uint32_t> decoded;     // storage when the format is not A8R8G8B8
    std::vector<uint32_t> row_runs;    // row y's runs are runs[row_runs[y] .. row_runs[y + 1])
    std::vector<uint32_t> runs;        // kind << 30 | length
    uint64_t version = 0;

    const uint32_t* row(uint32_t y) const { return texels + static_cast<size_t>(y) * stride; }
    static RunKind run_kind(uint32_t run) { return static_cast<RunKind>(run >> 30); }
    static uint32_t run_length(uint32_t run) { return run & 0x3FFFFFFFu; }
};

class SamplingCache {
public:
    std::vector<SampledLevel> levels;
};

} // namespace soft_raster
} // namespace platform
