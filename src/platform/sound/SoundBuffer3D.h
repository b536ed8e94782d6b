#pragma once

#include "platform/sound/SoundTypes.h"

namespace platform {
namespace sound {

// The 3D side of a buffer made with kBufferCtrl3D; every change applies at once.
class SoundBuffer3D {
public:
    virtual ~SoundBuffer3D() = default;

    virtual Result set_position(const Vector3& position) = 0;
    virtual Result set_velocity(const Vector3& velocity) = 0;
    virtual Result set_min_distance(float distance) = 0;
    virtual Result set_max_distance(float distance) = 0;
    virtual Result set_cone_angles(uint32_t inside, uint32_t outside) = 0;
    virtual Result set_cone_orientation(const Vector3& orientation) = 0;
    virtual Result set_cone_outside_volume(int32_t volume) = 0;
    virtual Result set_mode(Mode3D mode) = 0;
    virtual Result get_parameters(Buffer3DParameters& parameters) = 0;
};

} // namespace sound
} // namespace platform
