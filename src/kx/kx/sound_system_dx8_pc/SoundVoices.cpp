/*
 * Plays decoded samples through output buffers called voices. A memory sound is copied once into
 * the first voice, and duplicates let it overlap with itself; a streamed sound has a single voice
 * used as a ring of chunks, which update must keep refilling while it plays. Samples go from the
 * stream through a BaseBuffer into the voices. The entry points that touch this state take mutex_
 * once, and the helpers they call expect it to be held already.
 */
#include "kx/sound_system_dx8_pc/SoundVoices.h"

#include "kx/Exception.h"
#include "kx/sound_system_dx8_pc/DX8SoundDevice.h"
#include "kx/sound_system_dx8_pc/MemoryBuffer.h"
#include "kx/sound_system_dx8_pc/StreamedBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

namespace kx {
namespace sound_system_dx8_pc {

namespace ps = platform::sound;

namespace {

// Truncates toward zero; values no 32-bit count holds become ones the output refuses.
int32_t to_hundredths(float value) {
    if (std::isnan(value) || value <= static_cast<float>(std::numeric_limits<int32_t>::min())) {
        return std::numeric_limits<int32_t>::min();
    }
    // The largest int32_t rounds up to 2147483648 as a float, so >= catches each value that would
    // not fit; casting one of those is undefined.
    if (value >= static_cast<float>(std::numeric_limits<int32_t>::max())) {
        return std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(value);
}

} // namespace

SoundVoices::SoundVoices(DX8SoundDevice* device, Kind kind) : device_(device), kind_(kind) {}

SoundVoices::~SoundVoices() = default;

// Always throws, so callers rely on nothing after it being run.
void SoundVoices::fail(int line, const char* what) const { throw make_unreachable(kind_.unit, line, what); }

bool SoundVoices::has_output() const { return device_ != nullptr && device_->direct_sound() != nullptr; }

bool SoundVoices::has_voices() {
    std::lock_guard<std::mutex> lock(mutex_);
    return !voices_.empty();
}

void SoundVoices::load_sound(std::shared_ptr<std::istream> stream, bool streamed, bool looping) {
    std::lock_guard<std::mutex> lock(mutex_);
    load_locked(std::move(stream), streamed, looping);
}

// Expects mutex_ to be held, because stop_locked calls it too. The old voices go first and the new
// ones are stored only in the last step, so a load that raises leaves voices_ empty, and play,
// stop, pause and update then do nothing.
void SoundVoices::load_locked(std::shared_ptr<std::istream> stream, bool streamed, bool looping) {
    voices_.clear();
    sound_3d_.reset();
    stream_ = std::move(stream);
    last_play_cursor_ = played_bytes_ = write_cursor_ = buffer_bytes_ = chunk_bytes_ = 0;
    next_voice_ = play_chunk_ = filled_chunk_ = 0;
    finished_ = end_of_data_ = block_pending_ = primed_short_ = primed_looping_ = started_ = false;

    if (!has_output()) {
        // Still decoded, so that the sound knows its length and bad data is told apart.
        buffer_ = streamed ? std::shared_ptr<BaseBuffer>(std::make_shared<StreamedBuffer>(stream_))
                           : std::shared_ptr<BaseBuffer>(std::make_shared<MemoryBuffer>(stream_));
        // The length stays available after release_data, since it comes from the loader and not
        // from the samples.
        buffer_->prepare();
        buffer_->release_data();
        return;
    }
    std::vector<std::shared_ptr<ps::SoundBuffer>> voices;
    try {
        // A count of 0 or less still gives a memory sound one voice; a streamed sound requires
        // exactly 1.
        voices.resize(static_cast<size_t>(std::max(voice_count_, 1)));
    } catch (const std::bad_alloc&) {
        fail(__LINE__, "out of memory");
    }
    if (streamed) {
        if (voice_count_ != 1) {
            fail(__LINE__, "streamed buffer must be 1");
        }
        buffer_ = std::make_shared<StreamedBuffer>(stream_);
    } else {
        buffer_ = std::make_shared<MemoryBuffer>(stream_);
    }
    // Format, data size and chunk size are read from the buffer below, so it has to be prepared
    // first.
    buffer_->prepare();
    if (buffer_->data_bytes() == 0) {
        fail(__LINE__, "wave is blank");
    }

    const ps::WaveFormat format = buffer_->format();
    ps::BufferDescription description;
    // Points at the local copy, which must stay alive until the output buffer has been created.
    description.format = &format;
    description.algorithm = kind_.algorithm;
    uint32_t buffer_bytes;
    if (streamed) {
        description.flags = kind_.streamed_flags;
        chunk_bytes_ = static_cast<const StreamedBuffer&>(*buffer_).chunk_bytes();
        buffer_bytes = StreamedBuffer::kChunkCount * chunk_bytes_;
    } else {
        description.flags = kind_.memory_flags;
        buffer_bytes = buffer_->data_bytes();
    }
    description.buffer_bytes = buffer_bytes;
    const std::shared_ptr<ps::SoundDevice>& output = device_->direct_sound();
    if (!ps::succeeded(output->create_sound_buffer(description, voices[0])) || !voices[0]) {
        fail(__LINE__, "CreateSoundBuffer or buffer too small");
    }
    buffer_bytes_ = buffer_bytes;
    if (!streamed) {
        for (size_t i = 1; i < voices.size(); ++i) {
            if (!ps::succeeded(output->duplicate_sound_buffer(voices[0], voices[i])) || !voices[i]) {
                fail(__LINE__, "DuplicateSoundBuffer");
            }
        }
        // Only the first voice is written, as the duplicates play the same samples. The lock
        // starts at 0 and spans the whole buffer, so it does not wrap and the first region holds
        // everything.
        ps::LockedRegion region;
        if (!ps::succeeded(voices[0]->lock(0, buffer_->data_bytes(), region, 0))) {
            fail(__LINE__, "Lock");
        }
        std::memcpy(region.first, buffer_->data(), region.first_bytes);
        voices[0]->unlock(region);
    } else {
        // prepare has already loaded the first block, so it is marked as waiting before prime
        // writes it.
        block_pending_ = true;
        prime(*voices[0], looping);
    }
    for (const auto& voice : voices) {
        voice->set_current_position(0);
    }
    if (kind_.three_d) {
        std::shared_ptr<ps::SoundBuffer3D> side;
        if (!ps::succeeded(voices[0]->query_buffer_3d(side)) || !side) {
            fail(__LINE__, "QueryInterface");
        }
        side->set_mode(ps::Mode3D::Normal);
        sound_3d_ = std::move(side);
    }
    voices_ = std::move(voices);
}

// Fills the whole ring before playback. Each fill is followed by advance, so afterwards the buffer
// is ready with the block for the first refill, which goes to write_cursor_ 0.
void SoundVoices::prime(ps::SoundBuffer& voice, bool looping) {
    ps::LockedRegion region;
    if (!ps::succeeded(voice.lock(0, buffer_bytes_, region, 0))) {
        fail(__LINE__, "Lock");
    }
    auto* out = static_cast<uint8_t*>(region.first);
    for (int32_t i = 0; i < StreamedBuffer::kChunkCount; ++i) {
        fill_chunk(out + size_t(i) * chunk_bytes_, looping);
        advance();
    }
    // While the cursor is in chunk 0 the chunk behind it is the last one, which matches this
    // value, so update leaves the ring alone until playback enters chunk 1.
    filled_chunk_ = StreamedBuffer::kChunkCount - 1;
    voice.unlock(region);
    // When the data is shorter than the ring, its end lies inside the primed chunks, followed by
    // either silence or a repeat. play uses both flags to see whether that choice still holds.
    primed_short_ = buffer_->data_bytes() < buffer_bytes_;
    primed_looping_ = looping;
}

void SoundVoices::fill_chunk(uint8_t* destination, bool looping) {
    // 8-bit PCM is unsigned with its middle at 128, while 16-bit PCM is signed around 0.
    const uint8_t silence = buffer_->format().bits_per_sample == 8 ? 128 : 0;
    if (end_of_data_) {
        std::memset(destination, silence, chunk_bytes_);
        return;
    }
    // A block that was already written (the data ended with it) counts as empty.
    uint32_t filled = block_pending_ ? std::min(buffer_->block_bytes(), chunk_bytes_) : 0;
    std::memcpy(destination, buffer_->data(), filled);
    block_pending_ = false;
    if (filled == chunk_bytes_) {
        return;
    }
    // With 400 bytes of data and a chunk of 1000, the first 400 are in place; restart_block(600)
    // yields 400 more, and restart_block(200) the last 200.
    if (looping) {
        // The beginning of the data follows its end in the same chunk, without a gap.
        while (filled < chunk_bytes_) {
            buffer_->restart_block(chunk_bytes_ - filled);
            const uint32_t got = std::min(buffer_->block_bytes(), chunk_bytes_ - filled);
            // Data that yields nothing on a restart would otherwise keep this loop running
            // forever; the rest becomes silence.
            if (got == 0) {
                break;
            }
            std::memcpy(destination + filled, buffer_->data(), got);
            filled += got;
        }
        std::memset(destination + filled, silence, chunk_bytes_ - filled);
    } else {
        end_of_data_ = true;
        std::memset(destination + filled, silence, chunk_bytes_ - filled);
    }
}

// next_block returns nothing, so an unchanged read_bytes count is taken as the end of the data.
// The old block then stays unmarked, and fill_chunk does not write it twice.
void SoundVoices::advance() {
    const uint32_t before = buffer_->read_bytes();
    buffer_->next_block();
    block_pending_ = buffer_->read_bytes() != before;
}

void SoundVoices::play(bool streamed, bool looping) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (voices_.empty()) {
        return;
    }
    if (streamed && primed_short_ && !started_ && primed_looping_ != looping) {
        // The looping flag changed since the chunks were primed: prime them again.
        buffer_->rewind();
        end_of_data_ = false;
        write_cursor_ = 0;
        // prime expects a waiting block, so the first one is read again after the rewind.
        advance();
        prime(*voices_[0], looping);
    }
    // A streamed voice always loops, because its buffer is a ring; update decides when the sound
    // itself is over.
    const uint32_t flags = (looping || streamed) ? ps::kPlayLooping : 0u;
    if (ps::succeeded(voices_[static_cast<size_t>(next_voice_)]->play(flags))) {
        // Voices take turns, so with three of them the order is 0, 1, 2, 0. A refused start does
        // not use up a turn.
        next_voice_ = (next_voice_ + 1) % static_cast<int32_t>(voices_.size());
        started_ = true;
    }
}

void SoundVoices::stop(bool streamed, bool looping) {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_locked(streamed, looping);
}

void SoundVoices::stop_locked(bool streamed, bool looping) {
    if (voices_.empty()) {
        return;
    }
    for (const auto& voice : voices_) {
        if (!ps::succeeded(voice->stop())) {
            fail(__LINE__, "error on stop");
        }
        voice->set_current_position(0);
    }
    // Reading to the end can leave the stream in a failed state, in which seekg would do nothing,
    // so the flags are cleared first.
    stream_->clear();
    stream_->seekg(buffer_->data_start(), std::ios::beg);
    buffer_->rewind();
    // The ring of a streamed sound holds samples from the middle of the data, so it is loaded
    // anew. That also resets the cursors and the played count and primes for the current looping
    // value.
    if (streamed) {
        load_locked(stream_, true, looping);
    }
}

void SoundVoices::pause() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (voices_.empty()) {
        return;
    }
    // Steps back to the voice started last, so the next play resumes it from where it stopped.
    // With three voices, 0 goes back to 2; with one it stays 0.
    next_voice_ = next_voice_ - 1 < 0 ? static_cast<int32_t>(voices_.size()) - 1 : next_voice_ - 1;
    for (const auto& voice : voices_) {
        if (!ps::succeeded(voice->stop())) {
            fail(__LINE__, "error on stop");
        }
    }
}

uint32_t SoundVoices::play_cursor() {
    uint32_t play = 0;
    uint32_t write = 0;
    if (!ps::succeeded(voices_[0]->get_current_position(play, write))) {
        fail(__LINE__, "GetCurrentPosition");
    }
    return play;
}

void SoundVoices::update(bool streamed, bool looping) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (voices_.empty() || !streamed || chunk_bytes_ == 0) {
        return;
    }
    // With chunks of 1000 bytes, a cursor at 2500 is in chunk 2, so chunk 1 has been played and
    // can be overwritten. Each call refills at most one chunk, so update must run at least once in
    // the time a chunk takes to play.
    play_chunk_ = static_cast<int32_t>(play_cursor() / chunk_bytes_);
    int32_t behind = play_chunk_ - 1;
    if (behind < 0) {
        behind = StreamedBuffer::kChunkCount - 1;
    }
    if (behind == filled_chunk_) {
        return;
    }
    refill(looping);
    // stop_locked reloads the sound and sets filled_chunk_ itself, so the bookkeeping in the other
    // branch must not run after it.
    if (finished_) {
        stop_locked(streamed, looping);
    } else {
        advance();
        filled_chunk_ = behind;
    }
}

void SoundVoices::refill(bool looping) {
    ps::SoundBuffer& voice = *voices_[0];
    ps::LockedRegion region;
    if (!ps::succeeded(voice.lock(write_cursor_, chunk_bytes_, region, 0))) {
        fail(__LINE__, "Lock");
    }
    const uint32_t locked = region.first_bytes + region.second_bytes;
    // In a ring of 4000 bytes, a write of 1000 at 3000 brings the cursor back to 0.
    write_cursor_ = (write_cursor_ + locked) % buffer_bytes_;
    // A lock that passes the end of the ring comes back as two regions. The chunk is then built in
    // scratch_ and split between them, since fill_chunk needs one continuous destination.
    if (region.second_bytes == 0) {
        fill_chunk(static_cast<uint8_t*>(region.first), looping);
    } else {
        scratch_.resize(chunk_bytes_);
        fill_chunk(scratch_.data(), looping);
        std::memcpy(region.first, scratch_.data(), region.first_bytes);
        std::memcpy(region.second, scratch_.data() + region.first_bytes, region.second_bytes);
    }
    voice.unlock(region);
    const uint32_t cursor = play_cursor();
    // Adds the distance played since the last refill, allowing for one wrap: in a ring of 4000,
    // going from 3500 to 500 counts 500 + 4000 - 3500 = 1000 bytes.
    played_bytes_ += cursor >= last_play_cursor_ ? cursor - last_play_cursor_ : cursor + buffer_bytes_ - last_play_cursor_;
    last_play_cursor_ = cursor;
    // end_of_data_ is set when the last samples are written, well before they are heard, so the
    // played count must also pass the data size. A looping fill does not set the flag.
    if (end_of_data_ && played_bytes_ > buffer_->data_bytes()) {
        finished_ = true;
    }
}

// Maps 0 to -5000, 0.5 to -2500 and 1 to 0 in the output's hundredths, and acts on the first voice
// only.
void SoundVoices::set_volume(float volume) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!voices_.empty()) {
        voices_[0]->set_volume(to_hundredths(volume * 5000.0f - 5000.0f));
    }
}

float SoundVoices::volume() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (voices_.empty()) {
        return 0.0f;
    }
    int32_t hundredths = 0;
    voices_[0]->get_volume(hundredths);
    // Reverses the mapping of set_volume: -2500 gives 2500 / 5000 = 0.5.
    return static_cast<float>(hundredths + 5000) / 5000.0f;
}

void SoundVoices::set_pan(float pan) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!voices_.empty()) {
        // A pan of -1 to 1 becomes -10000 to 10000, so 0.25 is sent as 2500.
        voices_[0]->set_pan(to_hundredths(pan * 10000.0f));
    }
}

float SoundVoices::pan() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (voices_.empty()) {
        return 0.0f;
    }
    int32_t hundredths = 0;
    voices_[0]->get_pan(hundredths);
    return static_cast<float>(hundredths) / 10000.0f;
}

float SoundVoices::length() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Needs only the buffer and no voices, so it also works on a device without an output.
    return buffer_ ? buffer_->length() : 0.0f;
}

int32_t SoundVoices::voice_count() {
    std::lock_guard<std::mutex> lock(mutex_);
    return voice_count_;
}

void SoundVoices::set_voice_count(int32_t count) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Only stored here; the voices change at the next load, which for a loaded streamed sound
    // includes the one made by stop.
    voice_count_ = count;
}

int32_t SoundVoices::next_voice() {
    std::lock_guard<std::mutex> lock(mutex_);
    return next_voice_;
}

int32_t SoundVoices::filled_chunk() {
    std::lock_guard<std::mutex> lock(mutex_);
    return filled_chunk_;
}

uint32_t SoundVoices::chunk_bytes() {
    std::lock_guard<std::mutex> lock(mutex_);
    return chunk_bytes_;
}

uint32_t SoundVoices::buffer_bytes() {
    std::lock_guard<std::mutex> lock(mutex_);
    return buffer_bytes_;
}

bool SoundVoices::end_of_data() {
    std::lock_guard<std::mutex> lock(mutex_);
    return end_of_data_;
}

std::shared_ptr<BaseBuffer> SoundVoices::buffer() {
    std::lock_guard<std::mutex> lock(mutex_);
    return buffer_;
}

std::vector<std::shared_ptr<ps::SoundBuffer>> SoundVoices::voices() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Returns a copy of the list, so a caller can walk it without the lock while a load replaces
    // voices_. The voices themselves are shared.
    return voices_;
}

} // namespace sound_system_dx8_pc
} // namespace kx
