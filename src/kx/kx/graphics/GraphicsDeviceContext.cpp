/*
 * Hands out device indices and holds the process-wide list of devices. One mutex per list guards
 * its entries, and a separate one guards the pointer to the current list.
 */
#include "kx/graphics/GraphicsDeviceContext.h"

#include "kx/graphics/GraphicsDevice.h"

#include <algorithm>

namespace kx {
namespace graphics {

bool GraphicsDeviceContext::register_device(GraphicsDevice* device) {
    if (!device) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    auto empty = std::find(devices_.begin(), devices_.end(), nullptr);
    if (empty == devices_.end()) {
        // The limit matters only when no entry is empty: a full list with one emptied entry still
        // accepts a device.
        if (devices_.size() >= kMaxDevices) return false;
        devices_.push_back(device);
        empty = devices_.end() - 1;
    } else {
        *empty = device;
    }
    // The position is at most 255 here, so it fits the byte. With entries 0 to 2 in use and 1
    // emptied, the next device gets 1.
    device->set_device_index(static_cast<uint8_t>(empty - devices_.begin()));
    return true;
}

void GraphicsDeviceContext::unregister_device(const GraphicsDevice* device) {
    if (!device) return;
    std::lock_guard<std::mutex> lock(mutex_);
    for (GraphicsDevice*& entry : devices_) {
        if (entry == device) entry = nullptr;
    }
}

GraphicsDevice* GraphicsDeviceContext::device(uint8_t index) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return index < devices_.size() ? devices_[index] : nullptr;
}

size_t GraphicsDeviceContext::size() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return devices_.size();
}

namespace {

struct ProcessContext {
    std::mutex mutex;
    std::shared_ptr<GraphicsDeviceContext> context;
};

ProcessContext& process_context() {
    static ProcessContext instance;
    return instance;
}

} // namespace

std::shared_ptr<GraphicsDeviceContext> graphics_device_context() {
    ProcessContext& p = process_context();
    std::lock_guard<std::mutex> lock(p.mutex);
    return p.context;
}

void set_graphics_device_context(std::shared_ptr<GraphicsDeviceContext> context) {
    ProcessContext& p = process_context();
    // Declared outside the locked block so that the old list, if this was its last owner, is
    // destroyed after the mutex is released.
    std::shared_ptr<GraphicsDeviceContext> previous;
    {
        std::lock_guard<std::mutex> lock(p.mutex);
        previous = std::move(p.context);
        p.context = std::move(context);
    }
}

} // namespace graphics
} // namespace kx
