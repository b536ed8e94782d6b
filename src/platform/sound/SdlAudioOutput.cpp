/*
 * Plays a Mixer through an SDL audio device. create_sound_device opens the output first, because
 * the mixer is built for the rate SDL grants. start then attaches the mixer and unpauses the
 * device, after which SDL calls pull from its audio thread whenever it needs more samples.
 */
#include "platform/sound/SdlAudioOutput.h"

#include "platform/sound/MixerDevice.h"

#include <SDL.h>

#include <cstring>

namespace platform {
namespace sound {

namespace {
constexpr int kOutputRate = 44100;
constexpr Uint16 kPeriodFrames = 1024;
} // namespace

SdlAudioOutput::~SdlAudioOutput() {
    if (device_ != 0) {
        // Returns once the audio thread has ended, so the mixer is no longer called.
        SDL_CloseAudioDevice(device_);
    }
    if (subsystem_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

bool SdlAudioOutput::open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return false;
    }
    // Set before the device is opened, so the destructor still balances SDL_InitSubSystem when
    // opening fails.
    subsystem_ = true;
    SDL_AudioSpec wanted{};
    wanted.freq = kOutputRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = kPeriodFrames;
    wanted.callback = [](void* self, Uint8* stream, int bytes) { pull(self, stream, bytes); };
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    // Only the frequency may differ from the request. SDL converts the rest, so pull can count on
    // 16-bit stereo.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device == 0 || obtained.freq <= 0) {
        return false;
    }
    device_ = device;
    rate_ = static_cast<uint32_t>(obtained.freq);
    return true;
}

void SdlAudioOutput::start(std::shared_ptr<Mixer> mixer) {
    // Keeps pull from reading mixer_ while it is being replaced.
    SDL_LockAudioDevice(device_);
    mixer_ = std::move(mixer);
    SDL_UnlockAudioDevice(device_);
    SDL_PauseAudioDevice(device_, 0);
}

void SdlAudioOutput::pull(void* self, uint8_t* stream, int bytes) {
    auto* output = static_cast<SdlAudioOutput*>(self);
    if (!output->mixer_) {
        std::memset(stream, 0, static_cast<size_t>(bytes));
        return;
    }
    // A stereo 16-bit frame takes four bytes, so 4096 bytes ask for 1024 frames.
    output->mixer_->mix(reinterpret_cast<int16_t*>(stream), static_cast<uint32_t>(bytes) / 4u);
}

Result create_sound_device(std::shared_ptr<SoundDevice>& device) {
    device.reset();
    auto output = std::make_unique<SdlAudioOutput>();
    if (!output->open()) {
        return Result::NoDriver;
    }
    auto mixer = std::make_shared<Mixer>(output->rate());
    output->start(mixer);
    device = std::make_shared<MixerDevice>(std::move(mixer), std::move(output));
    return Result::Ok;
}

} // namespace sound
} // namespace platform
