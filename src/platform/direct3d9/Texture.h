#pragma once

#include "platform/direct3d9/Api.h"
#include "platform/direct3d9/Surface.h"
#include "platform/direct3d9/Types.h"

#include <memory>

namespace platform {
namespace direct3d9 {

// A 2-D texture with its chain of levels.
class KX_D3D9_API Texture {
public:
    virtual ~Texture();

    virtual uint32_t level_count() const = 0;
    virtual Format format() const = 0;
    virtual Result get_surface_level(uint32_t level, std::shared_ptr<Surface>& surface) = 0;
    virtual Result lock_rect(uint32_t level, LockedRect& locked, const Rect* rect, uint32_t flags) = 0;
    virtual Result unlock_rect(uint32_t level) = 0;
};

} // namespace direct3d9
} // namespace platform
