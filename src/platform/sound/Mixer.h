#pragma once

#include "platform/sound/SoundTypes.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {
namespace sound {

// Sample memory shared by a buffer and its duplicates.
struct SampleMemory {
    WaveFormat format;
    std::vector<uint8_t> bytes;
    // Whole frames in bytes; a trailing partial frame is never played.
    uint32_t frames = 0;
};

// The playing state of one buffer, read by the mixer under its lock.
struct Voice {
    std::shared_ptr<SampleMemory> memory;
    uint32_t flags = 0;
    // Frames in 32.32 fixed point, so that any rate steps evenly through the data.
    uint64_t position = 0;
    bool playing = false;
    bool looping = false;
    int32_t volume = kVolumeMax;
    int32_t pan = 0;
    Buffer3DParameters parameters_3d;
};

struct Gains {
    float left = 0.0f;
    float right = 0.0f;
};

// Linear factor of an attenuation in hundredths of a decibel; -10000 and below is silence.
float attenuation_factor(int32_t hundredths_db);

// What a voice contributes to each output side: its volume, its pan or, for a 3D
// voice, the inverse-distance roll-off and a pan from its side of the listener.
Gains voice_gains(const Voice& voice, const ListenerParameters& listener);

// Adds the playing voices into interleaved stereo 16-bit output at one rate,
// resampling each voice linearly. The play cursors advance by what was mixed.
class Mixer {
public:
    explicit Mixer(uint32_t output_rate);

    uint32_t output_rate() const { return output_rate_; }

    // Takes the lock itself.
    void mix(int16_t* output, uint32_t frames);

    // Voices and the listener change under this lock.
    std::mutex& mutex() { return mutex_; }
    // Under the lock: lets the voice be mixed from the next call on.
    void start(const std::shared_ptr<Voice>& voice);
    // Under the lock: the voice is no longer mixed.
    void remove(const Voice* voice);
    ListenerParameters& listener() { return listener_; }

private:
    void mix_voice(Voice& voice, float* accumulator, uint32_t frames);

    uint32_t output_rate_;
    std::mutex mutex_;
    std::vector<std::shared_ptr<Voice>> voices_;
    std::vector<float> accumulator_;
    ListenerParameters listener_;
};

} // namespace sound
} // namespace platform
