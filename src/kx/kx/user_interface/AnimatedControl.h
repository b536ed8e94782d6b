#pragma once

#include "kx/image/Color4.h"
#include "kx/mathematics/Vector2.h"
#include "kx/user_interface/BaseButtonControl.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace kx {
namespace user_interface {

// A button whose size and colours follow time-keyed lists and which fires
// callbacks at given times of its playback.
class AnimatedControl : public BaseButtonControl {
public:
    // How the segment that ends at a key is shaped.
    enum Interpolation : int32_t {
        kStep = 0,
        kLinear = 1,
        kCosine = 2,
        kFastSlowFast = 3,
        kSlowStart = 4,
        kSlowEnd = 5,
    };

    enum ColourKeys : int32_t { kColourKeys = 0, kAdditiveColourKeys = 1 };

    struct SizeKey {
        float time = 0.0f;
        mathematics::Vector2f size;
        int32_t interpolation = kLinear;
    };

    struct ColourKey {
        float time = 0.0f;
        image::Color4f colour;
        int32_t interpolation = kLinear;
    };

    struct TimedCallback {
        std::function<void()> callback;
        bool fired = false;
        float time = 0.0f;
        uint64_t serial = 0;
    };

    AnimatedControl(UserInterfaceContext* context, const std::string& name);

    // Starts a playback from the current size and colours.
    void restart();
    // Keeps the list ordered by time; a key at an existing time replaces it.
    // The end time does not move: callers raise it themselves.
    void add_colour_key(ColourKeys list, const image::Color4f& colour, float time, int32_t interpolation);
    void add_event(const std::function<void()>& callback, float time);

    void on_update(float dt) override;

    // Shaping of a segment's fraction f by the interpolation of its end key.
    static float shape(int32_t interpolation, float f);
    static image::Color4f sample(const std::vector<ColourKey>& keys, float time);
    static mathematics::Vector2f sample(const std::vector<SizeKey>& keys, float time);

    const std::vector<SizeKey>& size_keys() const { return size_keys_; }
    const std::vector<ColourKey>& colour_keys() const { return colour_keys_; }
    const std::vector<ColourKey>& additive_colour_keys() const { return additive_colour_keys_; }
    float current_time() const { return current_time_; }
    bool is_stopped() const { return stopped_; }

    float end_time = 0.0f;

private:
    std::vector<SizeKey> size_keys_;
    std::vector<ColourKey> colour_keys_;
    std::vector<ColourKey> additive_colour_keys_;
    std::vector<TimedCallback> callbacks_;
    uint64_t next_serial_ = 0;
    float current_time_ = 0.0f;
    bool stopped_ = true;
};

} // namespace user_interface
} // namespace kx
