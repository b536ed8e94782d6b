#pragma once

#include "kx/sound_system_dx/DXListener.h"
#include "platform/sound/SoundListener.h"

#include <memory>

namespace kx {
namespace sound_system_dx8_pc {

// The listener of the device's audio output; each apply takes effect at once.
class Listener : public sound_system_dx::DXListener {
public:
    explicit Listener(std::shared_ptr<platform::sound::SoundListener> listener);

    void apply_position() override;
    void apply_velocity() override;
    void apply_orientation() override;
    void apply_front_and_top() override;
    void apply_distance_factor() override;
    void apply_doppler_factor() override;
    void apply_rolloff_factor() override;

    const std::shared_ptr<platform::sound::SoundListener>& output_listener() const { return listener_; }

private:
    std::shared_ptr<platform::sound::SoundListener> listener_;
};

} // namespace sound_system_dx8_pc
} // namespace kx
