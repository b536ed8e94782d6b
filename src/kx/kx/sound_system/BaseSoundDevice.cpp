/*
 * Keeps the process-wide list of sound devices, whose positions are the device numbers in resource
 * ids. A device enters itself on construction, and its destructor blanks the entry instead of
 * erasing it, so the other devices keep their index.
 */
#include "kx/sound_system/BaseSoundDevice.h"

#include "kx/sound_system/BaseListener.h"

namespace kx {
namespace sound_system {

std::vector<BaseSoundDevice*>& sound_devices() {
    static std::vector<BaseSoundDevice*> devices;
    return devices;
}

uint8_t register_sound_device(BaseSoundDevice* device) {
    std::vector<BaseSoundDevice*>& devices = sound_devices();
    for (size_t i = 0; i < devices.size(); ++i) {
        // If the second of three devices is gone, the next one made gets index 1.
        if (devices[i] == nullptr) {
            devices[i] = device;
            return static_cast<uint8_t>(i);
        }
    }
    devices.push_back(device);
    return static_cast<uint8_t>(devices.size() - 1);
}

BaseSoundDevice::BaseSoundDevice() : index_(register_sound_device(this)) {}

BaseSoundDevice::~BaseSoundDevice() {
    std::vector<BaseSoundDevice*>& devices = sound_devices();
    if (index_ < devices.size() && devices[index_] == this) {
        devices[index_] = nullptr;
    }
    listener_.reset();
}

} // namespace sound_system
} // namespace kx
