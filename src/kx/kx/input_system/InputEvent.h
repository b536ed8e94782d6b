#pragma once

#include <cstdint>
#include <tuple>

namespace kx {
namespace input_system {

enum DeviceClass : int32_t {
    kDirectInputKeyboard = 4,
    kWindowCharacters = 6,
    kWindowMouse = 7,
};

enum InputEventType : int32_t {
    kValueChanged = 0,
    kPressed = 1,
    kReleased = 2,
    kDeviceAttached = 3,
    kDeviceDetached = 4,
};

// What a listener receives about one input.
struct InputEvent {
    int32_t device_class = 0;
    int32_t event_type = 0;
    int32_t input_index = 0;
    int32_t input_index_again = 0;
    // A key: 128 held, 0 released; a button: 1 or 0; an axis: the coordinate.
    int32_t value = 0;
};

inline bool operator==(const InputEvent& a, const InputEvent& b) {
    return a.device_class == b.device_class && a.event_type == b.event_type && a.input_index == b.input_index &&
           a.input_index_again == b.input_index_again && a.value == b.value;
}

// What listeners subscribe to.
struct EventKey {
    int32_t device_class = 0;
    int32_t event_type = 0;
    int32_t input_index = 0;

    friend bool operator<(const EventKey& a, const EventKey& b) {
        return std::tie(a.device_class, a.event_type, a.input_index) <
               std::tie(b.device_class, b.event_type, b.input_index);
    }
};

} // namespace input_system
} // namespace kx
