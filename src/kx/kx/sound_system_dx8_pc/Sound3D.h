#pragma once

#include "kx/sound_system_dx/DXSound3D.h"
#include "kx/sound_system_dx8_pc/SoundVoices.h"

namespace kx {
namespace sound_system_dx8_pc {

class DX8SoundDevice;

// A positioned sound on the device's audio output. Its stored position is taken
// over when it loads; the other stored values wait for their apply operation.
class Sound3D : public sound_system_dx::DXSound3D {
public:
    explicit Sound3D(DX8SoundDevice* device);

    void load_sound(std::shared_ptr<std::istream> stream, bool streamed) override;
    void play() override;
    void stop() override;
    void pause() override;
    void update() override;
    // Without an audio output these do nothing; on an output, an unloaded sound raises.
    void apply_position() override;
    void apply_velocity() override;
    void apply_max_distance() override;
    void apply_min_distance() override;
    void apply_cone() override;
    void apply_volume() override;
    // Not implemented: raise.
    void apply_doppler_factor() override;
    void apply_mode() override;
    float length() override;
    // The first voice's volume, in the range of apply_volume; 0 without voices.
    float volume_level();

    SoundVoices& voices() { return voices_; }

private:
    template <class F>
    void apply(const char* what, int line, F&& f);

    SoundVoices voices_;
};

} // namespace sound_system_dx8_pc
} // namespace kx
