/*
 * Interface of a sound with a place in space. Settings take two steps: a caller writes a public
 * field, then calls the apply method for it, since writing the field alone triggers nothing. The
 * streamed and looping flags are atomic, so threads may share them; the other fields have no such
 * protection.
 */
#pragma once

#include "kx/mathematics/Vector3.h"
#include "kx/resource_manager/BaseResource.h"

#include <atomic>
#include <istream>
#include <memory>

namespace kx {
namespace sound_system {

class BaseSoundDevice;

// A positioned sound. Callers change the stored values, then apply them.
class BaseSound3D : public resource_manager::BaseResource {
    KX_DECLARE_TYPE_ID();

public:
    using Vector = mathematics::Vector3<float>;

    explicit BaseSound3D(BaseSoundDevice* device);
    ~BaseSound3D() override;

    int32_t type_id() const override;

    // SoundResourceContext sets the id, the streamed flag and the size before this call, and takes
    // a kx::Exception thrown here as "no sound".
    virtual void load_sound(std::shared_ptr<std::istream> stream, bool streamed) = 0;
    virtual void play() = 0;
    virtual void stop() = 0;
    virtual void pause() = 0;
    virtual void update() = 0;
    virtual void apply_position() = 0;
    virtual void apply_volume() = 0;
    virtual void apply_velocity() = 0;
    virtual void apply_max_distance() = 0;
    virtual void apply_min_distance() = 0;
    virtual void apply_cone() = 0;
    // Neither this nor apply_mode has a stored value of its own in this class.
    virtual void apply_doppler_factor() = 0;
    virtual void apply_mode() = 0;
    virtual float length() = 0;

    BaseSoundDevice* device() const { return device_; }
    bool streamed() const { return streamed_; }
    void set_streamed(bool streamed) { streamed_ = streamed; }
    bool looping() const { return looping_; }
    void set_looping(bool looping) { looping_ = looping; }

    Vector position{0.0f, 0.0f, 0.0f};
    Vector velocity{0.0f, 0.0f, 0.0f};
    // The range of the 2D volume.
    float volume = 1.0f;
    float min_distance = 1.0f;
    float max_distance = 100.0f;
    // Degrees; set by the caller before apply_cone.
    float cone_inside_angle = 360.0f;
    // With both angles at 360 the inner cone takes in every direction, so cone_outside_volume has
    // nowhere to apply.
    float cone_outside_angle = 360.0f;
    Vector cone_orientation{0.0f, 0.0f, 1.0f};
    // Hundredths of a decibel.
    int32_t cone_outside_volume = 0;

private:
    BaseSoundDevice* device_;
    std::atomic<bool> streamed_{false};
    std::atomic<bool> looping_{false};
};

} // namespace sound_system
} // namespace kx
