#include "kx/input_system_pc/DXKeyboardInputDevice.h"

namespace kx {
namespace input_system_pc {

namespace pi = platform::input;

namespace {
constexpr int kMaxAcquireTries = 64;
} // namespace

DXKeyboardInputDevice::DXKeyboardInputDevice(void* window, std::shared_ptr<DirectInputObject> direct_input)
    : DXInputDevice(window, std::move(direct_input)) {
    for (int32_t code = 0; code < pi::kKeyCount; ++code) {
        add_input(std::make_shared<input_system::DiscreteInput>(code));
    }
    if (!direct_input_ || !*direct_input_) return;
    std::shared_ptr<pi::KeyboardDevice> device;
    if (direct_input_->get()->create_keyboard(device) != pi::kOk || !device) return;
    native_ = device;
    if (native_->set_keyboard_data_format() != pi::kOk) return;
    if (native_->set_cooperative_level(window_, pi::kNonExclusive | pi::kForeground) != pi::kOk) return;
    native_->acquire();
}

void DXKeyboardInputDevice::dispatch_event(int32_t input_index, int32_t event_type) {
    send_event(input_index, event_type);
}

void DXKeyboardInputDevice::poll() {
    DXInputDevice::poll();
    if (!native_) return;
    uint8_t state[pi::kKeyCount] = {};
    if (native_->get_device_state(state) != pi::kOk) {
        // Changes made meanwhile are reported by the first poll that reads
        // again. A device that keeps reporting lost input must not hang the
        // frame, so the retries are bounded; the next frame tries again.
        for (int tries = 0; tries < kMaxAcquireTries && native_->acquire() == pi::kInputLost; ++tries) {
        }
        return;
    }
    for (int32_t code = 0; code < pi::kKeyCount; ++code) {
        change_input(code, state[code] & 0x80);
    }
}

} // namespace input_system_pc
} // namespace kx
