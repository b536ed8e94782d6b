#pragma once

#include "kx/mathematics/Vector3.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace kx {
namespace sound_system {

class BaseListener;
class BaseSound2D;
class BaseSound3D;

// The sound system's entry to the audio output. Resource ids name a device by
// its index in the process-wide registry.
class BaseSoundDevice {
public:
    BaseSoundDevice();
    virtual ~BaseSoundDevice();

    BaseSoundDevice(const BaseSoundDevice&) = delete;
    BaseSoundDevice& operator=(const BaseSoundDevice&) = delete;

    virtual bool initialize() = 0;
    virtual std::shared_ptr<BaseSound2D> create_sound_2d() = 0;
    // A new 3D sound placed at the position.
    virtual std::shared_ptr<BaseSound3D> create_sound_3d_at(const mathematics::Vector3<float>& position) = 0;
    // Empty without 3D support.
    virtual std::shared_ptr<BaseSound3D> create_sound_3d() = 0;

    std::shared_ptr<BaseListener> listener() const { return listener_; }
    void set_listener(std::shared_ptr<BaseListener> listener) { listener_ = std::move(listener); }

    uint8_t index() const { return index_; }
    bool supports_3d() const { return supports_3d_; }

private:
    std::shared_ptr<BaseListener> listener_;
    uint8_t index_ = 0;
    bool supports_3d_ = true;
};

// The registry: one entry per device ever made; an entry is empty once its device is gone.
// Changed only at start-up and exit, on the UI thread.
std::vector<BaseSoundDevice*>& sound_devices();
// Takes the first empty entry, else appends; answers the device's index.
uint8_t register_sound_device(BaseSoundDevice* device);

} // namespace sound_system
} // namespace kx
