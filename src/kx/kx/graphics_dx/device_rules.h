#pragma once

#include "kx/mathematics/Vector2.h"
#include "platform/soft_device/Types.h"

#include <cstdint>
#include <functional>

namespace kx {
namespace graphics_dx {

// Bytes of count elements of element_size; false for none or more than a
// native buffer can hold.
bool native_buffer_length(uint32_t count, uint32_t element_size, uint32_t& length);

// Places the window's client area of width x height in the middle of its
// display's work area, as a windowed restore does.
void centre_window(platform::soft_device::WindowHandle window, int32_t width, int32_t height);

// The smallest listed mode at least as large as requested with the desktop's
// aspect (within 0.0001); the desktop size when none is. mode_at gives the
// modes to consider by number until it answers false; it may skip modes by
// answering true with a mode of height 0.
mathematics::Vector2l closest_display_mode(const platform::soft_device::DisplayMode& desktop,
                                           const mathematics::Vector2l& requested,
                                           const std::function<bool(uint32_t, platform::soft_device::DisplayMode&)>& mode_at);

} // namespace graphics_dx
} // namespace kx
