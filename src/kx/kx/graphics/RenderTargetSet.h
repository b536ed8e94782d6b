#pragma once

#include "kx/graphics/DeviceResource.h"

#include <array>
#include <cstdint>
#include <memory>

namespace kx {
namespace graphics {

// Up to four colour targets: native surfaces that the set keeps alive while
// it holds them.
class RenderTargetSet : public DeviceResource {
public:
    static constexpr uint8_t kTargetCount = 4;

    explicit RenderTargetSet(GraphicsDevice* device) : DeviceResource(device) {}

    // Makes this set the device's targets.
    virtual void apply();
    // Target `index` becomes the level-0 surface of an ordinary texture of
    // the device, or empty for anything else (or an empty pointer).
    virtual void set_target(uint8_t index, const std::shared_ptr<DeviceResource>& resource) = 0;

    // Empty for an index of 4 or more.
    std::shared_ptr<void> target(uint8_t index) const {
        return index < kTargetCount ? m_targets[index] : std::shared_ptr<void>();
    }

protected:
    void set_target_surface(uint8_t index, std::shared_ptr<void> surface) {
        if (index < kTargetCount) m_targets[index] = std::move(surface);
    }

private:
    std::array<std::shared_ptr<void>, kTargetCount> m_targets;
};

} // namespace graphics
} // namespace kx
