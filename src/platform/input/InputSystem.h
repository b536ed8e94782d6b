#pragma once

#include "platform/input/KeyCodes.h"

#include <cstdint>
#include <memory>

namespace platform {
namespace input {

// Results of the keyboard calls, with the values callers test for.
enum Result : int32_t {
    kOk = 0,
    kNotAttached = 1,
    kOtherApplicationHasPriority = static_cast<int32_t>(0x80070005),
    kNotAcquired = static_cast<int32_t>(0x8007000C),
    kInputLost = static_cast<int32_t>(0x8007001E),
    kInvalidParameter = static_cast<int32_t>(0x80070057),
};

// Cooperative levels.
enum CooperativeFlags : uint32_t {
    kExclusive = 0x1,
    kNonExclusive = 0x2,
    kForeground = 0x4,
    kBackground = 0x8,
};

// Names one device to the input system.
using DeviceInstance = uint32_t;

// A keyboard read as a whole table of key states, after it was acquired.
class KeyboardDevice {
public:
    virtual ~KeyboardDevice() = default;
    // One byte per key code.
    virtual Result set_keyboard_data_format() = 0;
    virtual Result set_cooperative_level(void* window, uint32_t flags) = 0;
    virtual Result acquire() = 0;
    virtual Result unacquire() = 0;
    // 0x80 in the byte of every held key.
    virtual Result get_device_state(uint8_t (&state)[kKeyCount]) = 0;
    virtual DeviceInstance instance() const = 0;
};

// Makes input devices and tells whether they are attached. Tests put a
// recording one in place of the SDL one.
class InputSystem {
public:
    virtual ~InputSystem() = default;
    virtual Result create_keyboard(std::shared_ptr<KeyboardDevice>& device) = 0;
    virtual Result device_status(DeviceInstance instance) = 0;
};

// The keyboard of SDL's events (the process keyboard state), always attached.
std::shared_ptr<InputSystem> create_sdl_input_system();

} // namespace input
} // namespace platform
