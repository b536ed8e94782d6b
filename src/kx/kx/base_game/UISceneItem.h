#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

namespace kx {
namespace base_game {

// A rectangle of a scene file: (x1, y1) the top-left corner, (x2, y2) the
// bottom-right one.
struct UISceneRect {
    int32_t x1 = 0;
    int32_t y1 = 0;
    int32_t x2 = 0;
    int32_t y2 = 0;

    // Corners read from a file may lie further apart than 32 bits span: the
    // side is then the nearest value that fits.
    int32_t width() const { return side(x1, x2); }
    int32_t height() const { return side(y1, y2); }

    static int32_t side(int32_t from, int32_t to) {
        const int64_t span = int64_t(to) - from;
        return int32_t(
            std::clamp<int64_t>(span, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    }

    friend bool operator==(const UISceneRect& a, const UISceneRect& b) {
        return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2;
    }
};

// One picture of a UI scene. Alpha and the hidden byte keep the values read,
// so a scene written back gives the bytes it was read from.
struct UISceneItem {
    std::string name;
    // Empty: no picture.
    std::string texture_name;
    // Empty: no mask.
    std::string mask_name;
    // The control's position and size in scene pixels.
    UISceneRect placement;
    // The part of the texture drawn.
    UISceneRect source;
    // 0 to 255: the control's opacity is alpha / 255.
    uint32_t alpha = 255;
    // 0 visible, any other value hidden.
    uint8_t hidden = 0;

    bool is_hidden() const { return hidden != 0; }
    // Bytes the item takes in a file.
    uint64_t file_size() const { return 49 + uint64_t(name.size()) + texture_name.size() + mask_name.size(); }
};

} // namespace base_game
} // namespace kx
