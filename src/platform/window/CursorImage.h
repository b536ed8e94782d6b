#pragma once

#include <cstdint>
#include <vector>

namespace platform {
namespace window {

// One cursor picture: straight RGBA bytes, top row first, and the hot spot.
struct CursorImage {
    int32_t width = 0;
    int32_t height = 0;
    int32_t hot_x = 0;
    int32_t hot_y = 0;
    std::vector<uint8_t> rgba;
};

// A cursor's pictures and the order and time (in 1/60 s) it shows them.
// A still cursor has one frame and one step.
struct CursorAnimation {
    struct Step {
        int32_t frame = 0;
        uint32_t jiffies = 0;
    };
    std::vector<CursorImage> frames;
    std::vector<Step> steps;
};

} // namespace window
} // namespace platform
