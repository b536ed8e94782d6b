#pragma once

#include "platform/sound/SoundBuffer.h"
#include "platform/sound/SoundTypes.h"

#include <memory>

namespace platform {
namespace sound {

// One audio output and the buffers it mixes.
class SoundDevice {
public:
    virtual ~SoundDevice() = default;

    virtual Result set_cooperative_level(WindowHandle window, CooperativeLevel level) = 0;
    virtual Result create_sound_buffer(const BufferDescription& description,
                                       std::shared_ptr<SoundBuffer>& buffer) = 0;
    // A new buffer over the same sample memory, with its own cursor, volume and pan.
    virtual Result duplicate_sound_buffer(const std::shared_ptr<SoundBuffer>& original,
                                          std::shared_ptr<SoundBuffer>& duplicate) = 0;
};

// Opens the default audio output; NoDriver when the machine has none.
Result create_sound_device(std::shared_ptr<SoundDevice>& device);

} // namespace sound
} // namespace platform
