#pragma once

#include "platform/soft_device/Api.h"
#include "platform/soft_device/Surface.h"
#include "platform/soft_device/Types.h"

#include <memory>

namespace platform {
namespace soft_device {

// A 2-D texture with its chain of levels.
class KX_SOFT_DEVICE_API Texture {
public:
    virtual ~Texture();

    virtual uint32_t level_count() const = 0;
    virtual Format format() const = 0;
    virtual Result get_surface_level(uint32_t level, std::shared_ptr<Surface>& surface) = 0;
    virtual Result lock_rect(uint32_t level, LockedRect& locked, const Rect* rect, uint32_t flags) = 0;
    virtual Result unlock_rect(uint32_t level) = 0;
    // A hint to move managed contents into video memory; memory is all one here.
    virtual void preload() {}
};

} // namespace soft_device
} // namespace platform
