#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

namespace kx {
namespace cells_game {

// The counters of an attempt stop at the int range.
inline int32_t add_saturated(int32_t a, int32_t b) {
    const int64_t sum = static_cast<int64_t>(a) + b;
    return static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

} // namespace cells_game
} // namespace kx
