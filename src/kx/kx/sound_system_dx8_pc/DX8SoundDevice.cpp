/*
 * Opens the audio output and creates the sounds that play on it. The constructor runs initialize,
 * which gets an output from the factory, sets its cooperative level for the window and, where 3D
 * is supported, takes a listener from a primary buffer. The constructor drops the result, so an
 * absent output shows only as an empty direct_sound().
 */
#include "kx/sound_system_dx8_pc/DX8SoundDevice.h"

#include "kx/sound_system_dx8_pc/Listener.h"
#include "kx/sound_system_dx8_pc/Sound2D.h"
#include "kx/sound_system_dx8_pc/Sound3D.h"

namespace kx {
namespace sound_system_dx8_pc {

namespace ps = platform::sound;

DX8SoundDevice::DX8SoundDevice(ps::WindowHandle window) : DX8SoundDevice(window, &ps::create_sound_device) {}

DX8SoundDevice::DX8SoundDevice(ps::WindowHandle window, OutputFactory factory)
    : factory_(std::move(factory)), window_(window) {
    // A virtual call made in a constructor runs this class's version, not one from a class derived
    // from it.
    initialize();
}

DX8SoundDevice::~DX8SoundDevice() { direct_sound_.reset(); }

bool DX8SoundDevice::initialize() {
    std::shared_ptr<ps::SoundDevice> output;
    if (!factory_ || !ps::succeeded(factory_(output)) || !output) {
        return false;
    }
    // Stored before the later steps, so a refusal further down still leaves the sounds an output
    // to use.
    direct_sound_ = output;
    if (!ps::succeeded(direct_sound_->set_cooperative_level(window_, ps::CooperativeLevel::Priority))) {
        return false;
    }
    // Without 3D support there is no listener to set up, and that counts as success.
    if (!supports_3d()) {
        return true;
    }
    ps::BufferDescription description;
    description.flags = ps::kBufferPrimary | ps::kBufferLocSoftware | ps::kBufferCtrl3D;
    std::shared_ptr<ps::SoundBuffer> primary;
    if (!ps::succeeded(direct_sound_->create_sound_buffer(description, primary)) || !primary) {
        return false;
    }
    // The listener keeps the primary buffer alive on its own.
    std::shared_ptr<ps::SoundListener> listener;
    if (!ps::succeeded(primary->query_listener(listener)) || !listener) {
        return false;
    }
    set_listener(std::make_shared<Listener>(std::move(listener)));
    return true;
}

std::shared_ptr<sound_system::BaseSound2D> DX8SoundDevice::create_sound_2d() {
    return std::make_shared<Sound2D>(this);
}

std::shared_ptr<sound_system::BaseSound3D> DX8SoundDevice::create_sound_3d() {
    if (!supports_3d()) {
        return {};
    }
    return std::make_shared<Sound3D>(this);
}

std::shared_ptr<sound_system::BaseSound3D> DX8SoundDevice::create_sound_3d_at(const mathematics::Vector3<float>& position) {
    // Empty when 3D is not supported, so callers must check the result.
    std::shared_ptr<sound_system::BaseSound3D> sound = create_sound_3d();
    if (sound) {
        // Taken over by the output when the sound is loaded.
        sound->position = position;
    }
    return sound;
}

} // namespace sound_system_dx8_pc
} // namespace kx
