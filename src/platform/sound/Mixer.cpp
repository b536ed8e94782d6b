/*
 * Mixes playing voices into one stereo 16-bit stream. Mixer::mix clears a float accumulator, lets
 * mix_voice add each voice to it, drops the voices that have stopped, then clamps the sums into
 * the output. For each voice, mix_voice works out a fixed-point step and the two side gains and
 * picks a reader for the sample layout; the templates then walk the play position through the
 * data. Voices and listener are shared with other threads, so they may change only under the
 * mixer's mutex.
 */
#include "platform/sound/Mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {
namespace sound {

namespace {

constexpr uint64_t kOneFrame = uint64_t(1) << 32;
// Scales the low 32 bits of a position to a fraction of a frame.
constexpr float kFraction = 1.0f / 4294967296.0f;

// Sample readers: each gives the left and right value of frame i in 16-bit scale.
struct Mono16 {
    const uint8_t* data;
    void frame(uint32_t i, float& left, float& right) const {
        int16_t v;
        // Copied with memcpy because the data is a plain byte array, not an array of int16_t.
        std::memcpy(&v, data + size_t(i) * 2, 2);
        left = right = static_cast<float>(v);
    }
};

struct Stereo16 {
    const uint8_t* data;
    void frame(uint32_t i, float& left, float& right) const {
        int16_t v[2];
        std::memcpy(v, data + size_t(i) * 4, 4);
        left = static_cast<float>(v[0]);
        right = static_cast<float>(v[1]);
    }
};

struct Mono8 {
    const uint8_t* data;
    void frame(uint32_t i, float& left, float& right) const {
        // 8-bit samples are unsigned with silence at 128: 0 becomes -32768, 128 becomes 0 and 255
        // becomes 32512.
        left = right = static_cast<float>(int(data[i]) - 128) * 256.0f;
    }
};

struct Stereo8 {
    const uint8_t* data;
    void frame(uint32_t i, float& left, float& right) const {
        left = static_cast<float>(int(data[size_t(i) * 2]) - 128) * 256.0f;
        right = static_cast<float>(int(data[size_t(i) * 2 + 1]) - 128) * 256.0f;
    }
};

// More than two channels: the even ones go left, the odd ones right.
struct MultiChannel {
    const uint8_t* data;
    uint32_t channels;
    uint32_t bytes_per_sample;
    float sample(const uint8_t* p) const {
        if (bytes_per_sample == 1) {
            return static_cast<float>(int(*p) - 128) * 256.0f;
        }
        int16_t v;
        std::memcpy(&v, p, 2);
        return static_cast<float>(v);
    }
    void frame(uint32_t i, float& left, float& right) const {
        const uint8_t* p = data + size_t(i) * channels * bytes_per_sample;
        float sums[2] = {0.0f, 0.0f};
        uint32_t counts[2] = {0, 0};
        for (uint32_t c = 0; c < channels; ++c) {
            sums[c & 1] += sample(p + size_t(c) * bytes_per_sample);
            ++counts[c & 1];
        }
        // Each side is averaged, not summed, so extra channels do not make it louder. Both counts
        // must be above zero, which takes at least two channels.
        left = sums[0] / static_cast<float>(counts[0]);
        right = sums[1] / static_cast<float>(counts[1]);
    }
};

// Mixes n output frames starting at position; every frame read stays below the last one,
// so both interpolation neighbours exist.
template <class Reader>
void mix_run(const Reader& reader, uint64_t& position, uint64_t step, uint32_t n, Gains gains, float* out) {
    // At equal rates and on a whole frame the fraction stays 0, so frames are added directly
    // without reading a neighbour.
    if (step == kOneFrame && (position & 0xFFFFFFFFu) == 0) {
        uint32_t i = static_cast<uint32_t>(position >> 32);
        for (uint32_t k = 0; k < n; ++k) {
            float l, r;
            reader.frame(i + k, l, r);
            out[2 * k] += gains.left * l;
            out[2 * k + 1] += gains.right * r;
        }
        position += uint64_t(n) << 32;
        return;
    }
    for (uint32_t k = 0; k < n; ++k) {
        const uint32_t i = static_cast<uint32_t>(position >> 32);
        const float f = static_cast<float>(static_cast<uint32_t>(position)) * kFraction;
        float l0, r0, l1, r1;
        reader.frame(i, l0, r0);
        reader.frame(i + 1, l1, r1);
        out[2 * k] += gains.left * (l0 + (l1 - l0) * f);
        out[2 * k + 1] += gains.right * (r0 + (r1 - r0) * f);
        position += step;
    }
}

// One frame between the last frame and its neighbour (the first when looping).
template <class Reader>
void mix_edge(const Reader& reader, uint64_t position, uint32_t neighbour, Gains gains, float* out) {
    const uint32_t i = static_cast<uint32_t>(position >> 32);
    const float f = static_cast<float>(static_cast<uint32_t>(position)) * kFraction;
    float l0, r0, l1, r1;
    reader.frame(i, l0, r0);
    reader.frame(neighbour, l1, r1);
    out[0] += gains.left * (l0 + (l1 - l0) * f);
    out[1] += gains.right * (r0 + (r1 - r0) * f);
}

// Fills the output in stretches: mix_run covers positions before the last frame, mix_edge the
// single steps from there to the end. The frame count must not be 0, or count - 1 would wrap. A
// one-frame buffer has last = 0 and goes through mix_edge alone.
template <class Reader>
void mix_voice_with(const Reader& reader, Voice& voice, uint64_t step, Gains gains, bool silent, float* out,
                    uint32_t frames) {
    const uint32_t count = voice.memory->frames;
    const uint64_t end = uint64_t(count) << 32;
    const uint64_t last = uint64_t(count - 1) << 32;
    uint32_t done = 0;
    while (done < frames && voice.playing) {
        const uint32_t remaining = frames - done;
        if (voice.position < last) {
            // Rounded up, this is the number of output frames that start before the last frame.
            // With 4 frames and a step of 1.5 from position 0, that is 3 / 1.5 = 2, at 0 and 1.5;
            // the position is then 3 and the edge case takes over.
            const uint64_t run = (last - voice.position + step - 1) / step;
            const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(run, remaining));
            if (silent) {
                // An inaudible voice still advances, so it is at the right place when it becomes
                // audible again.
                voice.position += uint64_t(n) * step;
            } else {
                mix_run(reader, voice.position, step, n, gains, out + size_t(done) * 2);
            }
            done += n;
        } else {
            if (!silent) {
                // A looping voice blends into frame 0 so the seam is smooth; otherwise the last
                // frame is its own neighbour and its value is held.
                mix_edge(reader, voice.position, voice.looping ? 0 : count - 1, gains, out + size_t(done) * 2);
            }
            voice.position += step;
            ++done;
        }
        if (voice.position >= end) {
            if (voice.looping) {
                // The remainder keeps the overshoot, so the loop stays in time: 4.5 in a 4-frame
                // buffer continues at 0.5. It also covers a step longer than the whole buffer.
                voice.position %= end;
            } else {
                // A buffer played once is ready to play again from its start.
                voice.playing = false;
                voice.position = 0;
            }
        }
    }
}

Vector3 subtract(const Vector3& a, const Vector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
float dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vector3 cross(const Vector3& a, const Vector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float length(const Vector3& v) { return std::sqrt(dot(v, v)); }

} // namespace

// Every 2000 hundredths (20 dB) is a factor of ten, so -2000 gives 0.1. Positive values give 1, so
// nothing is amplified.
float attenuation_factor(int32_t hundredths_db) {
    if (hundredths_db <= kVolumeMin) {
        return 0.0f;
    }
    if (hundredths_db >= 0) {
        return 1.0f;
    }
    return std::pow(10.0f, static_cast<float>(hundredths_db) / 2000.0f);
}

Gains voice_gains(const Voice& voice, const ListenerParameters& listener) {
    const float base = attenuation_factor(voice.volume);
    const Buffer3DParameters& p = voice.parameters_3d;
    if ((voice.flags & kBufferCtrl3D) == 0 || p.mode == Mode3D::Disable) {
        // Pan only lowers the opposite side: 2000 gives left 0.1 and right 1, before the volume.
        return {base * (voice.pan > 0 ? attenuation_factor(-voice.pan) : 1.0f),
                base * (voice.pan < 0 ? attenuation_factor(voice.pan) : 1.0f)};
    }
    // Listener space is left-handed: right = top x front.
    float side = 0.0f;
    float distance = 0.0f;
    if (p.mode == Mode3D::HeadRelative) {
        distance = length(p.position);
        // The position is already relative to the listener, so x is the sideways offset.
        side = p.position.x;
    } else {
        const Vector3 relative = subtract(p.position, listener.position);
        distance = length(relative);
        // With top (0, 1, 0) and front (0, 0, 1) this gives (1, 0, 0). Parallel or zero vectors
        // have no cross product to normalise, so the x axis stands in.
        Vector3 right = cross(listener.top, listener.front);
        const float right_length = length(right);
        right = right_length > 0.0f ? Vector3{right.x / right_length, right.y / right_length, right.z / right_length}
                                    : Vector3{1.0f, 0.0f, 0.0f};
        side = dot(relative, right);
    }
    // The floor keeps the division below away from zero, and the maximum is never below the
    // minimum.
    const float min_distance = std::max(p.min_distance, 1e-6f);
    const float max_distance = std::max(p.max_distance, min_distance);
    float distance_gain = 1.0f;
    if (distance > max_distance && (voice.flags & kBufferMute3DAtMaxDistance) != 0) {
        distance_gain = 0.0f;
    } else {
        // Beyond the maximum distance the gain stops falling. With minimum 1, roll-off 1 and
        // distance 4 it is 1 / (1 + 3) = 0.25.
        const float clamped = std::min(distance, max_distance);
        if (clamped > min_distance) {
            distance_gain = min_distance / (min_distance + listener.rolloff_factor * (clamped - min_distance));
        }
    }
    // A source at the listener's own position is centred. The clamp keeps rounding from making a
    // square root below negative.
    const float s = distance > 0.0f ? std::clamp(side / distance, -1.0f, 1.0f) : 0.0f;
    const float gain = base * distance_gain;
    // The nearer side stays at full gain and the farther one fades: s = 0.75 gives left 0.5 and
    // right 1. The voice's pan field plays no part for 3D voices.
    return {gain * std::min(1.0f, std::sqrt(1.0f - s)), gain * std::min(1.0f, std::sqrt(1.0f + s))};
}

// A rate of 0 becomes 44100, because mix_voice divides by it.
Mixer::Mixer(uint32_t output_rate) : output_rate_(output_rate == 0 ? 44100 : output_rate) {}

// A voice listed twice would be mixed twice and its position would run at double speed. This does
// not set playing; a voice that is not playing at the next mix is dropped from the list.
void Mixer::start(const std::shared_ptr<Voice>& voice) {
    if (std::find(voices_.begin(), voices_.end(), voice) == voices_.end()) {
        voices_.push_back(voice);
    }
}

void Mixer::remove(const Voice* voice) {
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                 [voice](const std::shared_ptr<Voice>& v) { return v.get() == voice; }),
                  voices_.end());
}

// Overwrites the output, with zeros when no voice plays. The mutex is not recursive, so the caller
// must not already hold it.
void Mixer::mix(int16_t* output, uint32_t frames) {
    std::lock_guard<std::mutex> lock(mutex_);
    const size_t samples = size_t(frames) * 2;
    if (accumulator_.size() < samples) {
        accumulator_.resize(samples);
    }
    float* accumulator = accumulator_.data();
    std::fill(accumulator, accumulator + samples, 0.0f);
    for (const std::shared_ptr<Voice>& voice : voices_) {
        if (voice->playing) {
            mix_voice(*voice, accumulator, frames);
        }
    }
    // Stopped voices are removed after the loop, since erasing inside it would invalidate the
    // iteration.
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                 [](const std::shared_ptr<Voice>& v) { return !v->playing; }),
                  voices_.end());
    for (size_t i = 0; i < samples; ++i) {
        // Clamping only the finished sum lets loud voices cancel each other out first, and keeps
        // the conversion to int16_t in range.
        const float v = std::clamp(accumulator[i], -32768.0f, 32767.0f);
        output[i] = static_cast<int16_t>(v);
    }
}

void Mixer::mix_voice(Voice& voice, float* accumulator, uint32_t frames) {
    const SampleMemory& memory = *voice.memory;
    if (memory.frames == 0) {
        voice.playing = false;
        return;
    }
    const WaveFormat& format = memory.format;
    // Source frames per output frame in 32.32 fixed point: 22050 into 44100 gives half a frame,
    // and equal rates give exactly kOneFrame, which mix_run tests for.
    const uint64_t step = (uint64_t(format.samples_per_second) << 32) / output_rate_;
    // Worked out once per call, so the gains are constant over the whole block.
    const Gains gains = voice_gains(voice, listener_);
    const bool silent = gains.left == 0.0f && gains.right == 0.0f;
    const uint8_t* data = memory.bytes.data();
    if (format.bits_per_sample == 16 && format.channels == 1) {
        mix_voice_with(Mono16{data}, voice, step, gains, silent, accumulator, frames);
    } else if (format.bits_per_sample == 16 && format.channels == 2) {
        mix_voice_with(Stereo16{data}, voice, step, gains, silent, accumulator, frames);
    } else if (format.bits_per_sample == 8 && format.channels == 1) {
        mix_voice_with(Mono8{data}, voice, step, gains, silent, accumulator, frames);
    } else if (format.bits_per_sample == 8 && format.channels == 2) {
        mix_voice_with(Stereo8{data}, voice, step, gains, silent, accumulator, frames);
    } else {
        mix_voice_with(MultiChannel{data, format.channels, format.bits_per_sample / 8u}, voice, step, gains, silent,
                       accumulator, frames);
    }
}

} // namespace sound
} // namespace platform
