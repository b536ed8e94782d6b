#pragma once

#include "kx/resource_manager/BaseResource.h"

#include <atomic>
#include <istream>
#include <memory>

namespace kx {
namespace sound_system {

class BaseSoundDevice;

// A sound with volume and pan that a device makes and that loads itself from a
// byte stream, decoded into memory or streamed.
class BaseSound2D : public resource_manager::BaseResource {
    KX_DECLARE_TYPE_ID();

public:
    explicit BaseSound2D(BaseSoundDevice* device);
    ~BaseSound2D() override;

    int32_t type_id() const override;

    virtual void load_sound(std::shared_ptr<std::istream> stream, bool streamed) = 0;
    virtual void play() = 0;
    // Stops and rewinds.
    virtual void stop() = 0;
    // Stops where it is; the next play goes on from there.
    virtual void pause() = 0;
    // Streamed sounds: refills what was played. Called regularly while one plays.
    virtual void update() = 0;
    // 1.0 is full volume, 0.0 is -50 dB.
    virtual void set_volume(float volume) = 0;
    virtual float volume() = 0;
    // Seconds.
    virtual float length() = 0;
    // -1 full left, 1 full right.
    virtual void set_pan(float pan) = 0;
    virtual float pan() = 0;

    BaseSoundDevice* device() const { return device_; }
    bool streamed() const { return streamed_; }
    void set_streamed(bool streamed) { streamed_ = streamed; }
    bool looping() const { return looping_; }
    void set_looping(bool looping) { looping_ = looping; }

private:
    BaseSoundDevice* device_;
    std::atomic<bool> streamed_{false};
    std::atomic<bool> looping_{false};
};

} // namespace sound_system
} // namespace kx
