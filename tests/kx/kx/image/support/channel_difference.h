#pragma once

#include "kx/image/Image.h"

#include <algorithm>
#include <cstdlib>

namespace kx {
namespace test_support {

// The largest difference of one channel byte between two pictures of the
// same size and depth (golden-picture comparisons); -1 when they differ in size.
inline int largest_channel_difference(const image::Image& a, const image::Image& b) {
    if (a.width() != b.width() || a.height() != b.height() || a.pixels().size() != b.pixels().size()) return -1;
    int worst = 0;
    for (size_t i = 0; i < a.pixels().size(); ++i) worst = std::max(worst, std::abs(int(a.pixels()[i]) - int(b.pixels()[i])));
    return worst;
}

} // namespace test_support
} // namespace kx
