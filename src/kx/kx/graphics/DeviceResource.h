#pragma once

#include "kx/resource_manager/BaseResource.h"

namespace kx {
namespace graphics {

class GraphicsDevice;

// A resource that a graphics device made; it knows its device for life.
class DeviceResource : public resource_manager::BaseResource {
public:
    explicit DeviceResource(GraphicsDevice* device) : m_device(device) {}

    int32_t type_id() const override = 0;
    // A resource with native storage that does not survive a device reset
    // releases it here and makes it again in on_device_restored.
    virtual void on_device_lost() {}
    virtual void on_device_restored() {}

    GraphicsDevice* device() const { return m_device; }

private:
    GraphicsDevice* const m_device;
};

} // namespace graphics
} // namespace kx
