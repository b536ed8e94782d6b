/*
 * Hands out keyboard devices that all read one process-wide key table, which an SDL event watch
 * keeps current. Creating a device puts the watch in place; the caller then sets the data format,
 * acquires the device and reads its state, and each step is refused when the one it depends on was
 * left out. A device holds nothing but its two flags, so several can read the same keys.
 */
#include "platform/input/InputSystem.h"
#include "platform/input/KeyboardState.h"

namespace platform {
namespace input {

namespace {

constexpr DeviceInstance kSystemKeyboard = 1;

class SdlKeyboardDevice : public KeyboardDevice {
public:
    Result set_keyboard_data_format() override {
        formatted_ = true;
        return kOk;
    }
    Result set_cooperative_level(void*, uint32_t flags) override {
        // One of each pair, as the native call demands.
        const bool exclusive = flags & kExclusive, non_exclusive = flags & kNonExclusive;
        const bool foreground = flags & kForeground, background = flags & kBackground;
        // The two bools of a pair are equal when both flags are set or both are missing, so one
        // test refuses either case. An accepted level is not kept.
        if (exclusive == non_exclusive || foreground == background) return kInvalidParameter;
        return kOk;
    }
    Result acquire() override {
        if (!formatted_) return kInvalidParameter;
        acquired_ = true;
        return kOk;
    }
    Result unacquire() override {
        acquired_ = false;
        return kOk;
    }
    Result get_device_state(uint8_t (&state)[kKeyCount]) override {
        // Acquiring gates the reading only. The shared table follows events meanwhile, so a key
        // pressed before acquire() and still down shows as held afterwards.
        if (!acquired_) return kNotAcquired;
        KeyboardState::process_keyboard().read(state);
        return kOk;
    }
    DeviceInstance instance() const override { return kSystemKeyboard; }

private:
    bool formatted_ = false;
    bool acquired_ = false;
};

class SdlInputSystem : public InputSystem {
public:
    Result create_keyboard(std::shared_ptr<KeyboardDevice>& device) override {
        KeyboardState::process_keyboard().watch();
        device = std::make_shared<SdlKeyboardDevice>();
        return kOk;
    }
    Result device_status(DeviceInstance instance) override {
        return instance == kSystemKeyboard ? kOk : kNotAttached;
    }
};

} // namespace

std::shared_ptr<InputSystem> create_sdl_input_system() {
    return std::make_shared<SdlInputSystem>();
}

} // namespace input
} // namespace platform
