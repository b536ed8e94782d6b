#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace kx {
namespace mathematics {

// Truncation towards zero that stays defined for points sent to infinity by a
// degenerate transform (and for NaN, which gives 0).
inline int32_t truncate_to_int(float value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483520.0f) return std::numeric_limits<int32_t>::max();
    if (value <= -2147483520.0f) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

} // namespace mathematics
} // namespace kx
