#pragma once

#include "platform/sound/Mixer.h"
#include "platform/sound/SoundDevice.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform {
namespace sound {

// Test double: records every call made through the device, its buffers, their
// 3D sides and the listener, and refuses the operations a test names. The work
// itself is done by a mixer device that the test mixes by hand, so cursors
// move only when the test says.
class RecordingSoundDevice : public SoundDevice {
public:
    struct Journal {
        std::mutex mutex;
        std::vector<std::string> calls;
        std::map<std::string, Result> refusals;
        int next_buffer = 0;
    };

    explicit RecordingSoundDevice(uint32_t output_rate = 44100);

    const std::shared_ptr<Mixer>& mixer() const { return mixer_; }

    // One line per call: the buffer's number in creation order, the operation and its
    // arguments, e.g. "#0 play 1", "#1 lock 0 132300", "#0 set_volume -2500",
    // "listener set_position 1 2 3", "create_sound_buffer 0xc0 88200 -> #2".
    std::vector<std::string> calls() const;
    void clear_calls();

    // Every later call of that operation (as named in the journal) answers the result.
    void refuse(const std::string& operation, Result result = Result::InvalidCall);
    void allow(const std::string& operation);

    // Mixes that many output frames (interleaved stereo) and advances every cursor.
    std::vector<int16_t> mix(uint32_t frames);

    Result set_cooperative_level(WindowHandle window, CooperativeLevel level) override;
    Result create_sound_buffer(const BufferDescription& description, std::shared_ptr<SoundBuffer>& buffer) override;
    Result duplicate_sound_buffer(const std::shared_ptr<SoundBuffer>& original,
                                  std::shared_ptr<SoundBuffer>& duplicate) override;

private:
    std::shared_ptr<Mixer> mixer_;
    std::shared_ptr<SoundDevice> inner_;
    std::shared_ptr<Journal> journal_;
};

} // namespace sound
} // namespace platform
