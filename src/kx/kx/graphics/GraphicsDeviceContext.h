#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace kx {
namespace graphics {

class GraphicsDevice;

// The game's list of devices. A device's position is its device index, the
// byte every resource id that names a device carries; an entry is emptied,
// never erased, so the other indices stay valid. Holds no device alive.
class GraphicsDeviceContext {
public:
    static constexpr size_t kMaxDevices = 256;

    // Puts the device in the first empty entry, or appends it, and writes that
    // index into the device. False, with nothing changed, for no device or
    // when all 256 indices are taken.
    bool register_device(GraphicsDevice* device);
    // Empties the entry that holds the device; the list keeps its length.
    void unregister_device(const GraphicsDevice* device);

    // The device at an index; null for an empty entry or one past the end.
    GraphicsDevice* device(uint8_t index) const;
    size_t size() const;

private:
    mutable std::mutex mutex_;
    std::vector<GraphicsDevice*> devices_;
};

// The process-wide list: the plug-in loading puts a new one in place, the
// resource contexts and the render system read it, the application drops it
// at its end. Empty before the first loading.
std::shared_ptr<GraphicsDeviceContext> graphics_device_context();
void set_graphics_device_context(std::shared_ptr<GraphicsDeviceContext> context);

} // namespace graphics
} // namespace kx
