#pragma once

#include "kx/sound_system_dx/DXSound2D.h"
#include "kx/sound_system_dx8_pc/SoundVoices.h"

namespace kx {
namespace sound_system_dx8_pc {

class DX8SoundDevice;

// A 2D sound on the device's audio output.
class Sound2D : public sound_system_dx::DXSound2D {
public:
    explicit Sound2D(DX8SoundDevice* device);

    // The sound's streamed field decides; the argument repeats it.
    void load_sound(std::shared_ptr<std::istream> stream, bool streamed) override;
    void play() override;
    void stop() override;
    void pause() override;
    void update() override;
    void set_volume(float volume) override;
    float volume() override;
    float length() override;
    void set_pan(float pan) override;
    float pan() override;

    SoundVoices& voices() { return voices_; }

private:
    SoundVoices voices_;
};

} // namespace sound_system_dx8_pc
} // namespace kx
