#pragma once

#include "kx/mathematics/Vector3.h"

namespace kx {
namespace sound_system {

// The device's 3D listener. Callers change the stored values, then apply them.
class BaseListener {
public:
    using Vector = mathematics::Vector3<float>;

    BaseListener() = default;
    virtual ~BaseListener();

    virtual void apply_position() = 0;
    virtual void apply_velocity() = 0;
    virtual void apply_orientation() = 0;
    virtual void apply_front_and_top() = 0;
    virtual void apply_distance_factor() = 0;
    virtual void apply_doppler_factor() = 0;
    virtual void apply_rolloff_factor() = 0;

    Vector front{0.0f, 0.0f, 1.0f};
    Vector top{0.0f, 1.0f, 0.0f};
    Vector position{0.0f, 0.0f, 0.0f};
    Vector velocity{0.0f, 0.0f, 0.0f};
    float distance_factor = 1.0f;
    float doppler_factor = 1.0f;
    float rolloff_factor = 1.0f;
};

} // namespace sound_system
} // namespace kx
