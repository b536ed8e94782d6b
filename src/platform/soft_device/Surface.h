#pragma once

#include "platform/soft_device/Api.h"
#include "platform/soft_device/Types.h"

namespace platform {
namespace soft_device {

// A rectangle of pixels: the back buffer or one level of a texture.
class KX_SOFT_DEVICE_API Surface {
public:
    virtual ~Surface();

    virtual uint32_t width() const = 0;
    virtual uint32_t height() const = 0;
    virtual Format format() const = 0;

    // A null rectangle locks the whole surface. A surface is locked once at a time.
    virtual Result lock_rect(LockedRect& locked, const Rect* rect, uint32_t flags) = 0;
    virtual Result unlock_rect() = 0;

    // There is no GDI here: no surface has a drawing context, so dc is null.
    virtual Result get_dc(void*& dc) = 0;
    virtual Result release_dc(void* dc) = 0;
};

} // namespace soft_device
} // namespace platform
