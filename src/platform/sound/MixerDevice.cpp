/*
 * Implements sound buffers, their 3D sides and the listener as handles over voices and listener
 * settings that live with a shared Mixer. Creating a buffer builds a Voice over a block of sample
 * memory, and the handle then edits that voice under the mixer's mutex. Samples enter through lock
 * and unlock, which work on a private staging copy, and play hands the voice to the mixer. The
 * handles share ownership of the mixer, so it outlives the device while a buffer is still held.
 */
#include "platform/sound/MixerDevice.h"

#include "platform/sound/SdlAudioOutput.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace platform {
namespace sound {

namespace {

// Staging memory larger than this is given back after an unlock; a streamed
// chunk stays below it and is reused.
constexpr size_t kKeptStagingBytes = 256 * 1024;

// block_align must agree with the other fields: 16-bit stereo needs 2 * (16 / 8) = 4. The byte and
// frame conversions below divide by it, and the checks on channels and bits keep it from being
// zero.
bool valid_format(const WaveFormat& f) {
    return f.format_tag == kFormatPcm && f.channels >= 1 && (f.bits_per_sample == 8 || f.bits_per_sample == 16) &&
           f.block_align == f.channels * (f.bits_per_sample / 8) && f.samples_per_second >= kFrequencyMin &&
           f.samples_per_second <= kFrequencyMax;
}

class SecondaryBuffer;

// Holds no settings of its own: it edits the parameters in the buffer's voice, so two instances
// from one buffer see each other's changes. A refused value leaves the parameters as they were.
class SecondaryBuffer3D : public SoundBuffer3D {
public:
    SecondaryBuffer3D(std::shared_ptr<Mixer> mixer, std::shared_ptr<Voice> voice, std::shared_ptr<SoundBuffer> owner)
        : mixer_(std::move(mixer)), voice_(std::move(voice)), owner_(std::move(owner)) {}

    Result set_position(const Vector3& position) override {
        return change([&](Buffer3DParameters& p) { p.position = position; });
    }
    Result set_velocity(const Vector3& velocity) override {
        return change([&](Buffer3DParameters& p) { p.velocity = velocity; });
    }
    Result set_min_distance(float distance) override {
        // The negated comparison also refuses NaN, which a plain distance < 0 test would let
        // through. Zero is accepted.
        if (!(distance >= 0.0f)) return Result::InvalidParam;
        return change([&](Buffer3DParameters& p) { p.min_distance = distance; });
    }
    Result set_max_distance(float distance) override {
        if (!(distance >= 0.0f)) return Result::InvalidParam;
        return change([&](Buffer3DParameters& p) { p.max_distance = distance; });
    }
    Result set_cone_angles(uint32_t inside, uint32_t outside) override {
        if (inside > 360 || outside > 360) return Result::InvalidParam;
        return change([&](Buffer3DParameters& p) {
            p.inside_cone_angle = inside;
            p.outside_cone_angle = outside;
        });
    }
    Result set_cone_orientation(const Vector3& orientation) override {
        return change([&](Buffer3DParameters& p) { p.cone_orientation = orientation; });
    }
    Result set_cone_outside_volume(int32_t volume) override {
        if (volume < kVolumeMin || volume > kVolumeMax) return Result::InvalidParam;
        return change([&](Buffer3DParameters& p) { p.cone_outside_volume = volume; });
    }
    Result set_mode(Mode3D mode) override {
        return change([&](Buffer3DParameters& p) { p.mode = mode; });
    }
    Result get_parameters(Buffer3DParameters& parameters) override {
        std::lock_guard<std::mutex> lock(mixer_->mutex());
        parameters = voice_->parameters_3d;
        return Result::Ok;
    }

private:
    // Runs the edit under the mixer's lock, so both cone angles, for example, change as one step
    // for others that take the lock. The mutex is not recursive, so f must not call anything that
    // locks it again.
    template <class F>
    Result change(F&& f) {
        std::lock_guard<std::mutex> lock(mixer_->mutex());
        f(voice_->parameters_3d);
        return Result::Ok;
    }

    std::shared_ptr<Mixer> mixer_;
    std::shared_ptr<Voice> voice_;
    // Keeps the buffer alive while its 3D side is held; otherwise its destructor could stop and
    // remove the voice that is still being moved.
    std::shared_ptr<SoundBuffer> owner_;
};

// Position, looping and volume live in the voice, while staging and lock state belong to this
// object, so a duplicate can be locked separately. query_buffer_3d uses shared_from_this, so
// instances must be owned by a shared_ptr.
class SecondaryBuffer : public SoundBuffer, public std::enable_shared_from_this<SecondaryBuffer> {
public:
    SecondaryBuffer(std::shared_ptr<Mixer> mixer, std::shared_ptr<Voice> voice)
        : mixer_(std::move(mixer)), voice_(std::move(voice)) {}

    // Releasing the last reference ends the sound: the voice is stopped and removed in one locked
    // step. The guard lets go of the mutex before the member mixer_ is destroyed.
    ~SecondaryBuffer() override {
        std::lock_guard<std::mutex> lock(mixer_->mutex());
        voice_->playing = false;
        mixer_->remove(voice_.get());
    }

    const std::shared_ptr<Mixer>& mixer() const { return mixer_; }

    // A new voice over the same memory, stopped at the start, with this one's settings.
    std::shared_ptr<SecondaryBuffer> duplicate() {
        auto voice = std::make_shared<Voice>();
        {
            std::lock_guard<std::mutex> lock(mixer_->mutex());
            // Only the pointer is copied, so bytes written through either buffer show up in both.
            voice->memory = voice_->memory;
            voice->flags = voice_->flags;
            voice->volume = voice_->volume;
            voice->pan = voice_->pan;
            voice->parameters_3d = voice_->parameters_3d;
        }
        return std::make_shared<SecondaryBuffer>(mixer_, std::move(voice));
    }

    // Copies the range into staging_ and hands out pointers into that copy, so the mixer's lock is
    // not held while the caller writes, and the voice's memory stays unchanged until unlock. A
    // range may wrap: with size 1000, offset 900 and bytes 300, the first part is 100 bytes from
    // 900 and the second 200 bytes from 0. A second lock before unlock returns InvalidCall.
    Result lock(uint32_t offset, uint32_t bytes, LockedRegion& region, uint32_t flags) override {
        region = LockedRegion{};
        std::lock_guard<std::mutex> guard(mixer_->mutex());
        if (locked_) return Result::InvalidCall;
        const std::vector<uint8_t>& memory = voice_->memory->bytes;
        const uint32_t size = static_cast<uint32_t>(memory.size());
        // The entire-buffer flag wins if both are set. The write-cursor flag replaces only the
        // offset, so the caller's bytes must still be valid.
        if ((flags & kLockEntireBuffer) != 0) {
            offset = 0;
            bytes = size;
        } else if ((flags & kLockFromWriteCursor) != 0) {
            offset = play_cursor();
        }
        // A range no longer than the buffer wraps at most once, and offset < size keeps the
        // unsigned subtraction below from wrapping around.
        if (bytes == 0 || bytes > size || offset >= size) return Result::InvalidParam;
        const uint32_t first = std::min(bytes, size - offset);
        try {
            // Runs before locked_ is set, so a failed allocation leaves the buffer unlocked and
            // lock can be tried again.
            staging_.resize(bytes);
        } catch (const std::bad_alloc&) {
            return Result::OutOfMemory;
        }
        // The staging copy starts with the present samples, so parts of the region the caller does
        // not touch go back with the contents they had at lock time.
        std::memcpy(staging_.data(), memory.data() + offset, first);
        std::memcpy(staging_.data() + first, memory.data(), bytes - first);
        locked_ = true;
        lock_offset_ = offset;
        lock_first_ = first;
        lock_second_ = bytes - first;
        region.first = staging_.data();
        region.first_bytes = first;
        if (lock_second_ > 0) {
            region.second = staging_.data() + first;
            region.second_bytes = lock_second_;
        }
        return Result::Ok;
    }

    // Accepts only the region lock handed out, though its counts may be smaller. If 100 and 200
    // bytes were locked and 40 and 0 come back, just 40 bytes are written at lock_offset_. After
    // InvalidParam an open lock stays open, so the caller can repeat the call with the right
    // region.
    Result unlock(const LockedRegion& region) override {
        std::lock_guard<std::mutex> guard(mixer_->mutex());
        if (!locked_ || region.first != staging_.data() || region.first_bytes > lock_first_ ||
            region.second_bytes > lock_second_ || (region.second_bytes > 0 && region.second != staging_.data() + lock_first_)) {
            return Result::InvalidParam;
        }
        std::vector<uint8_t>& memory = voice_->memory->bytes;
        std::memcpy(memory.data() + lock_offset_, staging_.data(), region.first_bytes);
        // In staging the second part follows the full first part as granted, so the source offset
        // is lock_first_ even when the caller returns a smaller first_bytes.
        std::memcpy(memory.data(), staging_.data() + lock_first_, region.second_bytes);
        locked_ = false;
        if (staging_.capacity() > kKeptStagingBytes) {
            // Swapping with an empty vector releases the capacity, which clear would keep.
            std::vector<uint8_t>().swap(staging_);
        }
        return Result::Ok;
    }

    Result play(uint32_t flags) override {
        std::lock_guard<std::mutex> guard(mixer_->mutex());
        voice_->looping = (flags & kPlayLooping) != 0;
        voice_->playing = true;
        mixer_->start(voice_);
        return Result::Ok;
    }

    // The position is kept and the voice is not removed from the mixer here, so a later play goes
    // on from the same place.
    Result stop() override {
        std::lock_guard<std::mutex> guard(mixer_->mutex());
        voice_->playing = false;
        return Result::Ok;
    }

    Result set_current_position(uint32_t position) override {
        std::lock_guard<std::mutex> guard(mixer_->mutex());
        if (position >= voice_->memory->bytes.size()) return Result::InvalidParam;
        // The upper 32 bits hold the whole frame and the lower 32 the fraction, which becomes
        // zero. An offset inside a frame rounds down: with block_align 4, byte 1002 becomes frame
        // 250, and play_cursor reports 1000.
        voice_->position = uint64_t(position / voice_->memory->format.block_align) << 32;
        return Result::Ok;
    }

    Result get_current_position(uint32_t& play, uint32_t& write) override {
        std::lock_guard<std::mutex> guard(mixer_->mutex());
        // Data is read at mix time, so everything from the play cursor on may be written.
        play = write = play_cursor();
        return Result::Ok;
    }

    Result get_status(uint32_t& status) override {
        std::lock_guard<std::mutex> guard(mixer_->mutex());
        // Looping is reported only during playback; a stopped voice answers 0 even if its looping
        // flag is still set.
        status = voice_->playing ? (kStatusPlaying | (voice_->looping ? kStatusLooping : 0u)) : 0u;
        return Result::Ok;
    }

    Result set_volume(int32_t volume) override {
        if ((voice_->flags & kBufferCtrlVolume) == 0) return Result::ControlUnavailable;
        if (volume < kVolumeMin || volume > kVolumeMax) return Result::InvalidParam;
        std::lock_guard<std::mutex> guard(mixer_->mutex());
        voice_->volume = volume;
        return Result::Ok;
    }

    Result get_volume(int32_t& volume) override {
        if ((voice_->flags & kBufferCtrlVolume) == 0) return Result::ControlUnavailable;
        std::lock_guard<std::mutex> guard(mixer_->mutex());
        volume = voice_->volume;
        return Result::Ok;
    }

    Result set_pan(int32_t pan) override {
        if ((voice_->flags & kBufferCtrlPan) == 0) return Result::ControlUnavailable;
        if (pan < kPanLeft || pan > kPanRight) return Result::InvalidParam;
        std::lock_guard<std::mutex> guard(mixer_->mutex());
        voice_->pan = pan;
        return Result::Ok;
    }

    Result get_pan(int32_t& pan) override {
        if ((voice_->flags & kBufferCtrlPan) == 0) return Result::ControlUnavailable;
        std::lock_guard<std::mutex> guard(mixer_->mutex());
        pan = voice_->pan;
        return Result::Ok;
    }

    Result query_buffer_3d(std::shared_ptr<SoundBuffer3D>& buffer) override {
        if ((voice_->flags & kBufferCtrl3D) == 0) return Result::Unsupported;
        buffer = std::make_shared<SecondaryBuffer3D>(mixer_, voice_, shared_from_this());
        return Result::Ok;
    }

    Result query_listener(std::shared_ptr<SoundListener>&) override { return Result::Unsupported; }

private:
    // Under the mixer's lock.
    uint32_t play_cursor() const {
        return static_cast<uint32_t>(voice_->position >> 32) * voice_->memory->format.block_align;
    }

    std::shared_ptr<Mixer> mixer_;
    std::shared_ptr<Voice> voice_;
    std::vector<uint8_t> staging_;
    bool locked_ = false;
    uint32_t lock_offset_ = 0;
    uint32_t lock_first_ = 0;
    uint32_t lock_second_ = 0;
};

// The settings live in the mixer, so listeners of one mixer all edit the same values, and these
// remain after the listener is released.
class MixerListener : public SoundListener {
public:
    MixerListener(std::shared_ptr<Mixer> mixer, std::shared_ptr<SoundBuffer> primary)
        : mixer_(std::move(mixer)), primary_(std::move(primary)) {}

    Result set_position(const Vector3& position) override {
        return change([&](ListenerParameters& l) { l.position = position; });
    }
    Result set_velocity(const Vector3& velocity) override {
        return change([&](ListenerParameters& l) { l.velocity = velocity; });
    }
    Result set_orientation(const Vector3& front, const Vector3& top) override {
        return change([&](ListenerParameters& l) {
            l.front = front;
            l.top = top;
        });
    }
    Result set_distance_factor(float factor) override {
        // Unlike the two factors below, this one may not be zero. NaN is refused as well.
        if (!(factor > 0.0f)) return Result::InvalidParam;
        return change([&](ListenerParameters& l) { l.distance_factor = factor; });
    }
    Result set_doppler_factor(float factor) override {
        if (!(factor >= 0.0f)) return Result::InvalidParam;
        return change([&](ListenerParameters& l) { l.doppler_factor = factor; });
    }
    Result set_rolloff_factor(float factor) override {
        if (!(factor >= 0.0f)) return Result::InvalidParam;
        return change([&](ListenerParameters& l) { l.rolloff_factor = factor; });
    }
    Result get_parameters(ListenerParameters& parameters) override {
        std::lock_guard<std::mutex> lock(mixer_->mutex());
        parameters = mixer_->listener();
        return Result::Ok;
    }

private:
    template <class F>
    Result change(F&& f) {
        std::lock_guard<std::mutex> lock(mixer_->mutex());
        f(mixer_->listener());
        return Result::Ok;
    }

    std::shared_ptr<Mixer> mixer_;
    // Held only to keep the primary buffer alive as long as its listener.
    std::shared_ptr<SoundBuffer> primary_;
};

// The primary buffer is the mixer's output; it only hands out the listener.
class PrimaryBuffer : public SoundBuffer, public std::enable_shared_from_this<PrimaryBuffer> {
public:
    PrimaryBuffer(std::shared_ptr<Mixer> mixer, uint32_t flags) : mixer_(std::move(mixer)), flags_(flags) {}

    Result lock(uint32_t, uint32_t, LockedRegion& region, uint32_t) override {
        region = LockedRegion{};
        return Result::InvalidCall;
    }
    Result unlock(const LockedRegion&) override { return Result::InvalidCall; }
    // Accepted without effect, as is stop; get_status reports looping playback whichever was
    // called last.
    Result play(uint32_t) override { return Result::Ok; }
    Result stop() override { return Result::Ok; }
    Result set_current_position(uint32_t) override { return Result::InvalidCall; }
    Result get_current_position(uint32_t& play, uint32_t& write) override {
        play = write = 0;
        return Result::InvalidCall;
    }
    Result get_status(uint32_t& status) override {
        status = kStatusPlaying | kStatusLooping;
        return Result::Ok;
    }
    Result set_volume(int32_t) override { return Result::ControlUnavailable; }
    // Fills in a value although the call is refused, so a caller that ignores the result reads
    // full volume.
    Result get_volume(int32_t& volume) override {
        volume = kVolumeMax;
        return Result::ControlUnavailable;
    }
    Result set_pan(int32_t) override { return Result::ControlUnavailable; }
    Result get_pan(int32_t& pan) override {
        pan = 0;
        return Result::ControlUnavailable;
    }
    Result query_buffer_3d(std::shared_ptr<SoundBuffer3D>&) override { return Result::Unsupported; }
    Result query_listener(std::shared_ptr<SoundListener>& listener) override {
        if ((flags_ & kBufferCtrl3D) == 0) return Result::Unsupported;
        listener = std::make_shared<MixerListener>(mixer_, shared_from_this());
        return Result::Ok;
    }

private:
    std::shared_ptr<Mixer> mixer_;
    uint32_t flags_;
};

} // namespace

MixerDevice::MixerDevice(std::shared_ptr<Mixer> mixer) : mixer_(std::move(mixer)) {}

MixerDevice::MixerDevice(std::shared_ptr<Mixer> mixer, std::unique_ptr<SdlAudioOutput> output)
    : mixer_(std::move(mixer)), output_(std::move(output)) {}

// Defaulted here because the header only forward-declares SdlAudioOutput, and unique_ptr needs the
// complete type to delete it.
MixerDevice::~MixerDevice() = default;

Result MixerDevice::set_cooperative_level(WindowHandle, CooperativeLevel) { return Result::Ok; }

// The output is cleared first, so a refused description leaves it null. A primary buffer must come
// without size and format, while a secondary one needs both. The mixer does not get the new voice
// until play.
Result MixerDevice::create_sound_buffer(const BufferDescription& description, std::shared_ptr<SoundBuffer>& buffer) {
    buffer.reset();
    if ((description.flags & kBufferPrimary) != 0) {
        if (description.buffer_bytes != 0 || description.format != nullptr) return Result::InvalidParam;
        buffer = std::make_shared<PrimaryBuffer>(mixer_, description.flags);
        return Result::Ok;
    }
    if (description.format == nullptr || !valid_format(*description.format)) return Result::InvalidParam;
    const WaveFormat& format = *description.format;
    if (description.buffer_bytes < kBufferBytesMin || description.buffer_bytes > kBufferBytesMax ||
        description.buffer_bytes < format.block_align) {
        return Result::InvalidParam;
    }
    // The 3D model places one point source.
    if ((description.flags & kBufferCtrl3D) != 0 && format.channels != 1) return Result::InvalidParam;
    auto voice = std::make_shared<Voice>();
    try {
        auto memory = std::make_shared<SampleMemory>();
        memory->format = format;
        // Starts the buffer as silence: 8-bit samples are unsigned with their midpoint at 128,
        // 16-bit samples are signed around 0.
        memory->bytes.assign(description.buffer_bytes, format.bits_per_sample == 8 ? 128 : 0);
        // A trailing partial frame is not counted: 1003 bytes with block_align 4 give 250 frames.
        memory->frames = description.buffer_bytes / format.block_align;
        voice->memory = std::move(memory);
    } catch (const std::bad_alloc&) {
        return Result::OutOfMemory;
    }
    voice->flags = description.flags;
    buffer = std::make_shared<SecondaryBuffer>(mixer_, std::move(voice));
    return Result::Ok;
}

Result MixerDevice::duplicate_sound_buffer(const std::shared_ptr<SoundBuffer>& original,
                                           std::shared_ptr<SoundBuffer>& duplicate) {
    duplicate.reset();
    // The cast yields null for a null pointer, a primary buffer or another SoundBuffer type, none
    // of which has a voice to copy. The mixer check then refuses buffers that belong to a
    // different mixer.
    auto secondary = std::dynamic_pointer_cast<SecondaryBuffer>(original);
    if (!secondary || secondary->mixer() != mixer_) return Result::InvalidParam;
    duplicate = secondary->duplicate();
    return Result::Ok;
}

} // namespace sound
} // namespace platform
