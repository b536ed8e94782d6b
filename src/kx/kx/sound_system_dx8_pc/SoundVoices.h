#pragma once

#include "kx/sound_system_dx8_pc/BaseBuffer.h"
#include "platform/sound/SoundBuffer.h"
#include "platform/sound/SoundTypes.h"

#include <cstdint>
#include <istream>
#include <memory>
#include <mutex>
#include <vector>

namespace kx {
namespace sound_system_dx8_pc {

class DX8SoundDevice;

// The output buffers (voices) of one sound with the loading, playing and streaming
// that 2D and 3D sounds share. A memory sound holds all its samples in one buffer
// that further voices duplicate; a streamed sound keeps four chunks in one voice and
// rewrites the chunk the play cursor has just left. Every operation takes the
// sound's lock, so the music thread and the UI thread may both use a sound.
class SoundVoices {
public:
    struct Kind {
        // Names the sound class in the errors raised.
        const char* unit;
        uint32_t streamed_flags;
        uint32_t memory_flags;
        platform::sound::Algorithm3D algorithm;
        bool three_d;
    };

    SoundVoices(DX8SoundDevice* device, Kind kind);
    ~SoundVoices();

    SoundVoices(const SoundVoices&) = delete;
    SoundVoices& operator=(const SoundVoices&) = delete;

    void load_sound(std::shared_ptr<std::istream> stream, bool streamed, bool looping);
    void play(bool streamed, bool looping);
    void stop(bool streamed, bool looping);
    void pause();
    void update(bool streamed, bool looping);
    // Hundredths of a decibel on the first voice; refusals are ignored.
    void set_volume(float volume);
    float volume();
    void set_pan(float pan);
    float pan();
    float length();

    // Runs f with the first voice's 3D side under the lock; false when there is none.
    template <class F>
    bool with_sound_3d(F&& f) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!sound_3d_) {
            return false;
        }
        f(*sound_3d_);
        return true;
    }

    // Whether the device has an audio output at all.
    bool has_output() const;
    bool has_voices();

    int32_t voice_count();
    void set_voice_count(int32_t count);
    int32_t next_voice();
    int32_t filled_chunk();
    uint32_t chunk_bytes();
    uint32_t buffer_bytes();
    bool end_of_data();
    std::shared_ptr<BaseBuffer> buffer();
    std::vector<std::shared_ptr<platform::sound::SoundBuffer>> voices();

private:
    void load_locked(std::shared_ptr<std::istream> stream, bool streamed, bool looping);
    void stop_locked(bool streamed, bool looping);
    void prime(platform::sound::SoundBuffer& voice, bool looping);
    void fill_chunk(uint8_t* destination, bool looping);
    void advance();
    void refill(bool looping);
    uint32_t play_cursor();
    [[noreturn]] void fail(int line, const char* what) const;

    DX8SoundDevice* device_;
    Kind kind_;
    std::mutex mutex_;

    std::shared_ptr<std::istream> stream_;
    int32_t voice_count_ = 1;
    int32_t next_voice_ = 0;
    uint32_t last_play_cursor_ = 0;
    uint32_t played_bytes_ = 0;
    bool end_of_data_ = false;
    uint32_t write_cursor_ = 0;
    uint32_t buffer_bytes_ = 0;
    std::vector<std::shared_ptr<platform::sound::SoundBuffer>> voices_;
    std::shared_ptr<BaseBuffer> buffer_;
    uint32_t chunk_bytes_ = 0;
    int32_t play_chunk_ = 0;
    int32_t filled_chunk_ = 0;
    bool finished_ = false;
    std::shared_ptr<platform::sound::SoundBuffer3D> sound_3d_;

    // The buffer's current block holds samples not yet written to a chunk.
    bool block_pending_ = false;
    // Data shorter than the four chunks: priming already decided what follows its end.
    bool primed_short_ = false;
    bool primed_looping_ = false;
    bool started_ = false;
    std::vector<uint8_t> scratch_;
};

} // namespace sound_system_dx8_pc
} // namespace kx
