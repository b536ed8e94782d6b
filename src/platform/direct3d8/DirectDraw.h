#pragma once

#include "platform/direct3d8/Api.h"
#include "platform/soft_device/Types.h"

#include <memory>

namespace platform {
namespace direct3d8 {

namespace vertical_blank {
// Returns when the vertical blank ends.
constexpr uint32_t kBlockEnd = 4;
} // namespace vertical_blank

// What the device uses of the display driver object: waiting for the blank.
class KX_D3D8_API DirectDraw {
public:
    virtual ~DirectDraw();

    // Sleeps to the next refresh boundary of the first display, so at most one
    // refresh period; at once when there is no real display (the dummy and
    // offscreen video drivers). Every wait is counted.
    virtual soft_device::Result wait_for_vertical_blank(uint32_t flags) = 0;
};

// The object for the default display driver; null without a video subsystem.
KX_D3D8_API std::shared_ptr<DirectDraw> create_direct_draw();

} // namespace direct3d8
} // namespace platform
