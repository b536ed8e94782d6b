#pragma once

namespace platform {
namespace soft_raster {

// The instruction set the rasteriser's hot loops use. Every variant gives
// the same pixels bit for bit: only the speed depends on the machine.
enum class CpuVariant { Baseline, Avx2 };

// Chosen once, on first use, from the CPU's features; the environment
// variable KX_RASTER_BASELINE (any value but "0") forces the baseline.
CpuVariant cpu_variant();
bool cpu_supports(CpuVariant variant);
// For tests: switches the variant; false, changing nothing, when the CPU
// cannot run it. Not to be called while another thread draws.
bool select_cpu_variant(CpuVariant variant);

} // namespace soft_raster
} // namespace platform
