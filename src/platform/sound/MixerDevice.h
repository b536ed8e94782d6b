#pragma once

#include "platform/sound/Mixer.h"
#include "platform/sound/SoundDevice.h"

#include <memory>

namespace platform {
namespace sound {

class SdlAudioOutput;

// A device whose buffers are voices of one mixer. Whoever owns the output calls
// the mixer; tests call it themselves and read what was mixed.
class MixerDevice : public SoundDevice {
public:
    explicit MixerDevice(std::shared_ptr<Mixer> mixer);
    MixerDevice(std::shared_ptr<Mixer> mixer, std::unique_ptr<SdlAudioOutput> output);
    ~MixerDevice() override;

    MixerDevice(const MixerDevice&) = delete;
    MixerDevice& operator=(const MixerDevice&) = delete;

    const std::shared_ptr<Mixer>& mixer() const { return mixer_; }

    Result set_cooperative_level(WindowHandle window, CooperativeLevel level) override;
    Result create_sound_buffer(const BufferDescription& description, std::shared_ptr<SoundBuffer>& buffer) override;
    Result duplicate_sound_buffer(const std::shared_ptr<SoundBuffer>& original,
                                  std::shared_ptr<SoundBuffer>& duplicate) override;

private:
    std::shared_ptr<Mixer> mixer_;
    // Declared last so that the output stops calling the mixer first.
    std::unique_ptr<SdlAudioOutput> output_;
};

} // namespace sound
} // namespace platform
