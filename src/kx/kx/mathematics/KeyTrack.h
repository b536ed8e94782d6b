#pragma once

#include "kx/Exception.h"
#include "kx/mathematics/Matrix4x4.h"

#include <cmath>
#include <cstddef>
#include <vector>

namespace kx {
namespace mathematics {

template <typename T>
struct BaseKey {
    T value;
    float time;
};

enum KeyTrackRepeatType : int { kRepeatClamp = 0, kRepeatLoop = 1, kRepeatPingPong = 2 };

// Keys in the order they were added (never sorted: callers add in ascending
// time) and how times outside them repeat.
template <typename T>
class KeyTrackBase {
public:
    using Key = BaseKey<T>;

    virtual ~KeyTrackBase() = default;

    // Last key's time minus the first key's, 0 with fewer than two keys.
    virtual float length() {
        cached_length_ = keys_.size() < 2 ? 0.0f : keys_.back().time - keys_.front().time;
        length_valid_ = true;
        return cached_length_;
    }

    int add_key(const T& value, float time) {
        keys_.push_back(Key{value, time});
        // Kept up to date here rather than on the next evaluation, so that
        // evaluating never writes: one animation is read by several threads.
        length_valid_ = false;
        length();
        return static_cast<int>(keys_.size()) - 1;
    }

    const std::vector<Key>& keys() const { return keys_; }
    float cached_length() const { return cached_length_; }
    bool length_valid() const { return length_valid_; }

    int before_repeat_type = kRepeatClamp;
    int after_repeat_type = kRepeatClamp;

protected:
    std::vector<Key> keys_;
    float cached_length_ = 0.0f;
    bool length_valid_ = false;
};

namespace detail {

inline float lerp(float a, float b, float u) { return a + (b - a) * u; }

inline Matrix4x4f lerp(const Matrix4x4f& a, const Matrix4x4f& b, float u) {
    Matrix4x4f r;
    for (int i = 0; i < 16; ++i) r.m[i] = lerp(a.m[i], b.m[i], u);
    return r;
}

} // namespace detail

// Straight line between two keys, component by component.
template <typename T>
class LinearInterpolator : public KeyTrackBase<T> {
public:
    virtual T interpolate(float t, size_t i) const {
        const auto& a = this->keys_[i];
        const auto& b = this->keys_[i + 1];
        const float u = (t - a.time) / (b.time - a.time);
        // Unqualified, so that a value type above the core (a colour) brings
        // its own lerp beside it.
        using detail::lerp;
        return lerp(a.value, b.value, u);
    }
};

// Holds each key's value until the next key.
template <typename T>
class DiscreteInterpolator : public KeyTrackBase<T> {
public:
    virtual T interpolate(float t, size_t i) const {
        (void)t;
        return this->keys_[i].value;
    }
};

// A value at any time. Without keys it is T(): colour (0, 0, 0, 0), false, and
// for matrices the identity.
template <typename T, typename Interpolator>
class KeyTrack : public Interpolator {
public:
    T value(float t) const {
        const auto& keys = this->keys_;
        const size_t n = keys.size();
        if (n == 0) return T();
        if (n == 1) return keys[0].value;
        const float first = keys.front().time;
        const float last = keys.back().time;
        if (t < first) return repeated(this->before_repeat_type, first, static_cast<double>(first) - t, t, true);
        if (t > last) return repeated(this->after_repeat_type, first, static_cast<double>(t) - last, t, false);
        return segment(t);
    }

private:
    T repeated(int type, float first, double d, float t, bool before) const {
        switch (type) {
        case kRepeatClamp:
            return before ? this->keys_.front().value : this->keys_.back().value;
        case kRepeatLoop:
        case kRepeatPingPong: {
            const double length = this->cached_length_;
            // All keys at one time: nothing repeats, the last key stands.
            if (!(length > 0.0)) return this->keys_.back().value;
            // Kept in floating point: a time far from the keys gives a count
            // no integer type holds.
            const double k = std::trunc(d / length);
            double shifted = before ? t + length * (k + 1.0) : t - length * (k + 1.0);
            if (type == kRepeatPingPong && std::fmod(k, 2.0) == 0.0) shifted = 2.0 * first + length - shifted;
            return segment(static_cast<float>(shifted));
        }
        default:
            throw make_unreachable("KeyTrack", __LINE__, "Unknown KeyTrackRepeatType!");
        }
    }

    T segment(float t) const {
        const auto& keys = this->keys_;
        for (size_t i = 0; i + 1 < keys.size(); ++i) {
            if (keys[i].time <= t && t < keys[i + 1].time) return this->interpolate(t, i);
        }
        return keys.back().value;
    }
};

} // namespace mathematics
} // namespace kx
