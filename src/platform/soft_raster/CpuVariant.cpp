/*
 * Holds the process-wide choice of instruction set, made on first use and replaced only by
 * select_cpu_variant, which refuses a variant the processor cannot run.
 */
#include "platform/soft_raster/CpuVariant.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace soft_raster {

namespace {

CpuVariant detected() {
    const char* baseline = std::getenv("KX_RASTER_BASELINE");
    // Unset, empty and "0" all leave detection on; a value such as "1" or "no" turns it off.
    if (baseline && *baseline && std::strcmp(baseline, "0") != 0) {
        return CpuVariant::Baseline;
    }
    return cpu_supports(CpuVariant::Avx2) ? CpuVariant::Avx2 : CpuVariant::Baseline;
}

std::atomic<CpuVariant>& current() {
    // The language initialises a function static once even when threads race, so all callers share
    // one detection.
    static std::atomic<CpuVariant> variant{detected()};
    return variant;
}

} // namespace

bool cpu_supports(CpuVariant variant) {
    if (variant == CpuVariant::Baseline) {
        return true;
    }
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

CpuVariant cpu_variant() { return current().load(std::memory_order_relaxed); }

bool select_cpu_variant(CpuVariant variant) {
    if (!cpu_supports(variant)) {
        return false;
    }
    current().store(variant, std::memory_order_relaxed);
    return true;
}

} // namespace soft_raster
} // namespace platform
