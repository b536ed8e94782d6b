/*
 * Works out the numbers a Direct3D device needs around its native calls: buffer byte lengths, a
 * centred window position and a fullscreen size. The functions share no state and do not call one
 * another.
 */
#include "kx/graphics_dx/device_rules.h"

#include "platform/soft_device/WindowPlacement.h"

#include <cmath>

namespace kx {
namespace graphics_dx {

namespace sd = platform::soft_device;

bool native_buffer_length(uint32_t count, uint32_t element_size, uint32_t& length) {
    // The product is taken in 64 bits because 65536 elements of 65536 bytes would wrap to 0 in 32.
    const uint64_t bytes = uint64_t{count} * element_size;
    if (bytes == 0 || bytes > 0xFFFFFFFFu) return false;
    length = static_cast<uint32_t>(bytes);
    return true;
}

void centre_window(sd::WindowHandle window, int32_t width, int32_t height) {
    const sd::Rect work = sd::work_area_of(window);
    // In a work area 1920 wide, a width of 800 gives an offset of 560; a width of 2000 gives -40,
    // so an oversized window overhangs both sides equally.
    const int32_t x = work.left + ((work.right - work.left) - width) / 2;
    const int32_t y = work.top + ((work.bottom - work.top) - height) / 2;
    sd::place_window(window, x, y, width, height);
}

mathematics::Vector2l closest_display_mode(const sd::DisplayMode& desktop, const mathematics::Vector2l& requested,
                                           const std::function<bool(uint32_t, sd::DisplayMode&)>& mode_at) {
    mathematics::Vector2l result(static_cast<int32_t>(desktop.width), static_cast<int32_t>(desktop.height));
    uint64_t best_area = uint64_t{desktop.width} * desktop.height;
    const float desktop_aspect = static_cast<float>(desktop.width) / static_cast<float>(desktop.height);
    sd::DisplayMode mode;
    for (uint32_t number = 0; mode_at(number, mode); ++number) {
        const uint32_t w = mode.width;
        const uint32_t h = mode.height;
        if (static_cast<int64_t>(w) < requested.x || static_cast<int64_t>(h) < requested.y || h == 0) continue;
        const float aspect = static_cast<float>(w) / static_cast<float>(h);
        // For a 1920 x 1080 desktop, 1280 x 720 passes but 1366 x 768 is about 0.0009 off and is
        // skipped.
        if (std::fabs(desktop_aspect - aspect) >= 0.0001f) continue;
        // The search starts from the desktop's area, so a larger mode never wins, and of equal
        // areas the first stays.
        if (uint64_t{w} * h < best_area) {
            best_area = uint64_t{w} * h;
            result = mathematics::Vector2l(static_cast<int32_t>(w), static_cast<int32_t>(h));
        }
    }
    return result;
}

} // namespace graphics_dx
} // namespace kx
