#pragma once

#include "kx/sound_system_dx/DXSoundDevice.h"
#include "platform/sound/SoundDevice.h"

#include <functional>
#include <memory>

namespace kx {
namespace sound_system_dx8_pc {

// The sound device on the platform's audio output. Without an output the device
// still makes sounds; they load and do nothing.
class DX8SoundDevice : public sound_system_dx::DXSoundDevice {
public:
    // Opens the output; the default opens the machine's audio device.
    using OutputFactory = std::function<platform::sound::Result(std::shared_ptr<platform::sound::SoundDevice>&)>;

    explicit DX8SoundDevice(platform::sound::WindowHandle window);
    DX8SoundDevice(platform::sound::WindowHandle window, OutputFactory factory);
    ~DX8SoundDevice() override;

    // Each step stops at the first refusal; nothing is reported beyond the result.
    bool initialize() override;
    std::shared_ptr<sound_system::BaseSound2D> create_sound_2d() override;
    std::shared_ptr<sound_system::BaseSound3D> create_sound_3d_at(const mathematics::Vector3<float>& position) override;
    std::shared_ptr<sound_system::BaseSound3D> create_sound_3d() override;

    // Empty when the device has no audio output.
    const std::shared_ptr<platform::sound::SoundDevice>& direct_sound() const { return direct_sound_; }
    platform::sound::WindowHandle window() const { return window_; }

private:
    OutputFactory factory_;
    std::shared_ptr<platform::sound::SoundDevice> direct_sound_;
    platform::sound::WindowHandle window_;
};

} // namespace sound_system_dx8_pc
} // namespace kx
