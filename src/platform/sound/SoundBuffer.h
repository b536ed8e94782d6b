#pragma once

#include "platform/sound/SoundBuffer3D.h"
#include "platform/sound/SoundListener.h"
#include "platform/sound/SoundTypes.h"

#include <cstdint>
#include <memory>

namespace platform {
namespace sound {

// A ring of sample bytes with a play cursor. Positions and sizes are in bytes.
class SoundBuffer {
public:
    virtual ~SoundBuffer() = default;

    // Hands out the area [offset, offset + bytes) of the ring, wrapping at its end.
    // What is written there is heard once unlock gives the same region back.
    virtual Result lock(uint32_t offset, uint32_t bytes, LockedRegion& region, uint32_t flags) = 0;
    virtual Result unlock(const LockedRegion& region) = 0;

    // Starts playing from the play cursor; a playing buffer only takes the new flags.
    virtual Result play(uint32_t flags) = 0;
    // Stops where the cursor is.
    virtual Result stop() = 0;
    virtual Result set_current_position(uint32_t position) = 0;
    virtual Result get_current_position(uint32_t& play, uint32_t& write) = 0;
    virtual Result get_status(uint32_t& status) = 0;

    virtual Result set_volume(int32_t volume) = 0;
    virtual Result get_volume(int32_t& volume) = 0;
    virtual Result set_pan(int32_t pan) = 0;
    virtual Result get_pan(int32_t& pan) = 0;

    // The 3D side of a kBufferCtrl3D secondary buffer.
    virtual Result query_buffer_3d(std::shared_ptr<SoundBuffer3D>& buffer) = 0;
    // The listener of a kBufferCtrl3D primary buffer; it keeps the primary buffer alive.
    virtual Result query_listener(std::shared_ptr<SoundListener>& listener) = 0;
};

} // namespace sound
} // namespace platform
