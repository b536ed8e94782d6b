#pragma once

#include "kx/graphics/RenderTargetSet.h"
#include "kx/system_tools/type_id.h"

namespace kx {
namespace graphics_dx8 {

class GraphicsDevice;

// Holds native surfaces; only target 0 is ever drawn into on this device.
class RenderTargetSet : public graphics::RenderTargetSet {
    KX_DECLARE_TYPE_ID();

public:
    explicit RenderTargetSet(GraphicsDevice* device);

    int32_t type_id() const override { return s_type_id; }

    void set_target(uint8_t index, const std::shared_ptr<graphics::DeviceResource>& resource) override;
};

} // namespace graphics_dx8
} // namespace kx
