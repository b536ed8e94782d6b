/*
 * Abstract interface for the point from which 3D sound is heard: the setters change its place,
 * motion, facing and scaling factors, get_parameters fills a ListenerParameters record, and every
 * setter and getter reports a Result.
 */
#pragma once

#include "platform/sound/SoundTypes.h"

namespace platform {
namespace sound {

// The device's listener; every change applies at once.
class SoundListener {
public:
    virtual ~SoundListener() = default;

    virtual Result set_position(const Vector3& position) = 0;
    virtual Result set_velocity(const Vector3& velocity) = 0;
    virtual Result set_orientation(const Vector3& front, const Vector3& top) = 0;
    virtual Result set_distance_factor(float factor) = 0;
    virtual Result set_doppler_factor(float factor) = 0;
    virtual Result set_rolloff_factor(float factor) = 0;
    virtual Result get_parameters(ListenerParameters& parameters) = 0;
};

} // namespace sound
} // namespace platform
