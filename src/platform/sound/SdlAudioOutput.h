#pragma once

#include "platform/sound/Mixer.h"

#include <cstdint>
#include <memory>

namespace platform {
namespace sound {

// The SDL audio device that pulls stereo 16-bit frames from a mixer on SDL's
// audio thread. SDL_AUDIODRIVER picks the driver ("dummy", or "disk" to write
// what was played to SDL_DISKAUDIOFILE).
class SdlAudioOutput {
public:
    SdlAudioOutput() = default;
    ~SdlAudioOutput();

    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    // Opens the default output, paused; false when the machine has none.
    bool open();
    // The rate the output runs at; valid after open.
    uint32_t rate() const { return rate_; }
    // Begins pulling from the mixer.
    void start(std::shared_ptr<Mixer> mixer);

private:
    static void pull(void* self, uint8_t* stream, int bytes);

    bool subsystem_ = false;
    uint32_t device_ = 0;
    uint32_t rate_ = 0;
    std::shared_ptr<Mixer> mixer_;
};

} // namespace sound
} // namespace platform
