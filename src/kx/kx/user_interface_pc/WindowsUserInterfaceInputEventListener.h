#pragma once

#include "kx/input_system/InputContext.h"
#include "kx/input_system/InputEventListener.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace kx {
namespace user_interface {
class MessageRepeaterController;
class UserInterfaceContext;
} // namespace user_interface

namespace user_interface_pc {

// Turns input events into UI messages, dispatched at once through the UI
// context, and keeps the context's cursor position and modifier flags. Held
// editing and arrow keys repeat through its key repeater. UI thread only.
class WindowsUserInterfaceInputEventListener : public input_system::InputEventListener {
public:
    explicit WindowsUserInterfaceInputEventListener(user_interface::UserInterfaceContext* context);
    ~WindowsUserInterfaceInputEventListener() override;

    void on_input_event(const input_system::InputEvent& event) override;
    void on_character(wchar_t character) override;

    // Forgets every held modifier; the window calls it when it loses the
    // keyboard, whose releases then never arrive.
    void reset_modifiers();

    void set_offset(int32_t x, int32_t y) {
        offset_x_ = x;
        offset_y_ = y;
    }
    const std::shared_ptr<user_interface::MessageRepeaterController>& key_repeater() const { return repeater_; }
    bool left_alt_held() const { return left_alt_; }
    bool right_alt_held() const { return right_alt_; }

private:
    void on_mouse_event(const input_system::InputEvent& event);
    void on_key(int32_t code, bool pressed);
    void send(int32_t kind);
    void send_repeating(int32_t kind);
    void stop_repeating(int32_t kind);

    user_interface::UserInterfaceContext* context_;
    int32_t offset_x_ = 0;
    int32_t offset_y_ = 0;
    bool left_shift_ = false;
    bool right_shift_ = false;
    bool left_control_ = false;
    bool right_control_ = false;
    bool left_alt_ = false;
    bool right_alt_ = false;
    std::shared_ptr<user_interface::MessageRepeaterController> repeater_;
};

// The event keys the window subscribes its listener to, in order: mouse axes
// and buttons, the command keys, then the modifier keys.
std::vector<input_system::EventKey> input_listener_event_keys();

// Subscribes to those keys in their order, then to the characters.
void subscribe_input_listener(input_system::InputContext& context,
                              const std::shared_ptr<input_system::InputEventListener>& listener);

} // namespace user_interface_pc
} // namespace kx
