/*
 * Turns mouse, keyboard and character input into UI messages that go straight to the UI context.
 * subscribe_input_listener registers a listener for a fixed set of event keys, and on_input_event
 * then sorts what arrives by device class. The mouse path also updates the context's pointer
 * positions, and the key path keeps the held state of the modifiers. Backspace, Enter, Delete and
 * the arrows pass through a repeater that is shared with the context: a press sends one message
 * and starts the repeat, a release stops it.
 */
#include "kx/user_interface_pc/WindowsUserInterfaceInputEventListener.h"

#include "kx/user_interface/Message.h"
#include "kx/user_interface/MessageRepeaterController.h"
#include "kx/user_interface/UserInterfaceContext.h"
#include "platform/input/KeyCodes.h"

namespace kx {
namespace user_interface_pc {

namespace ui = user_interface;
namespace is = input_system;
namespace pi = platform::input;

namespace {

// These codes must match the cases in on_key: input_listener_event_keys builds the subscriptions
// from this table and the next, so a key handled there but not listed here gets no subscription
// from it.
constexpr int32_t kCommandKeys[] = {pi::kKeyBackspace, pi::kKeyDelete, pi::kKeyEscape, pi::kKeyEnter,
                                    pi::kKeyTab,    pi::kKeyLeft,      pi::kKeyRight,  pi::kKeyUp,
                                    pi::kKeyDown,   pi::kKeyHome,      pi::kKeyEnd};
constexpr int32_t kModifierKeys[] = {pi::kKeyLeftShift,    pi::kKeyRightShift, pi::kKeyLeftControl,
                                     pi::kKeyRightControl, pi::kKeyLeftAlt,    pi::kKeyRightAlt};

// The cast cuts off the fraction, so adding a half first rounds to the nearest pixel: 10.4 becomes
// 10.9 and gives 10, 10.5 becomes 11.0 and gives 11.
int32_t rounded(float v) {
    return static_cast<int32_t>(v + 0.5f);
}

} // namespace

WindowsUserInterfaceInputEventListener::WindowsUserInterfaceInputEventListener(ui::UserInterfaceContext* context)
    : context_(context), repeater_(std::make_shared<ui::MessageRepeaterController>(context)) {
    // The repeater is handed to the context, while the listener keeps its own shared_ptr to start
    // and stop repeats later.
    context_->add_controller(repeater_);
}

WindowsUserInterfaceInputEventListener::~WindowsUserInterfaceInputEventListener() {
    // Marks the repeater as finished instead of destroying it, because another shared_ptr may
    // still hold it after the listener is gone.
    repeater_->finished = true;
}

void WindowsUserInterfaceInputEventListener::on_input_event(const is::InputEvent& event) {
    // Mouse events go on whatever their type and are sorted further in on_mouse_event. Keyboard
    // events pass only as a press or a release; everything else is dropped.
    if (event.device_class == is::kWindowMouse) {
        on_mouse_event(event);
    } else if (event.device_class == is::kDirectInputKeyboard &&
               (event.event_type == is::kPressed || event.event_type == is::kReleased)) {
        on_key(event.input_index, event.event_type == is::kPressed);
    }
}

void WindowsUserInterfaceInputEventListener::on_mouse_event(const is::InputEvent& event) {
    // An axis event carries one coordinate and a button event none, so the rest comes from the
    // last stored cursor position.
    const int32_t cx = rounded(context_->cursor_position.x);
    const int32_t cy = rounded(context_->cursor_position.y);
    if (event.event_type == is::kPressed || event.event_type == is::kReleased) {
        const bool pressed = event.event_type == is::kPressed;
        if (event.input_index == 0) {
            context_->dispatch_message(ui::Message::at(pressed ? ui::kLeftButtonDown : ui::kLeftButtonUp, cx, cy));
        } else if (event.input_index == 1) {
            context_->dispatch_message(ui::Message::at(pressed ? ui::kRightButtonDown : ui::kRightButtonUp, cx, cy));
        }
    } else if (event.event_type == is::kValueChanged) {
        // Index 8 is the x axis and 9 the y axis, each arriving as its own event. The raw position
        // keeps the value as received, the cursor position has the offset taken off. With
        // offset_x_ 10 and cy 40, a value of 110 stores raw x 110 and cursor (100, 40), then sends
        // kCursorMove at 100, 40. The cursor is stored before the dispatch, so a handler that
        // reads the context sees the new position.
        if (event.input_index == 8) {
            context_->raw_pointer_position.x = static_cast<float>(event.value);
            const int32_t x = event.value - offset_x_;
            context_->cursor_position = mathematics::Vector2f(static_cast<float>(x), static_cast<float>(cy));
            context_->dispatch_message(ui::Message::at(ui::kCursorMove, x, cy));
        } else if (event.input_index == 9) {
            context_->raw_pointer_position.y = static_cast<float>(event.value);
            const int32_t y = event.value - offset_y_;
            context_->cursor_position = mathematics::Vector2f(static_cast<float>(cx), static_cast<float>(y));
            context_->dispatch_message(ui::Message::at(ui::kCursorMove, cx, y));
        }
    }
}

void WindowsUserInterfaceInputEventListener::on_key(int32_t code, bool pressed) {
    switch (code) {
    // Escape, Home, End and Tab act on the press alone and do not repeat; their releases arrive
    // here and do nothing.
    case pi::kKeyEscape:
        if (pressed) send(ui::kEscape);
        break;
    case pi::kKeyHome:
        if (pressed) send(ui::kHome);
        break;
    case pi::kKeyEnd:
        if (pressed) send(ui::kEnd);
        break;
    case pi::kKeyTab:
        if (pressed) {
            // One press gives two messages, the key itself and then the field change, whose
            // direction depends on either Shift being held.
            send(ui::kTab);
            send(left_shift_ || right_shift_ ? ui::kPreviousField : ui::kNextField);
        }
        break;
    case pi::kKeyBackspace:
        pressed ? send_repeating(ui::kBackspace) : stop_repeating(ui::kBackspace);
        break;
    case pi::kKeyEnter:
        pressed ? send_repeating(ui::kEnter) : stop_repeating(ui::kEnter);
        break;
    case pi::kKeyUp:
        pressed ? send_repeating(ui::kUp) : stop_repeating(ui::kUp);
        break;
    case pi::kKeyLeft:
        pressed ? send_repeating(ui::kLeft) : stop_repeating(ui::kLeft);
        break;
    case pi::kKeyRight:
        pressed ? send_repeating(ui::kRight) : stop_repeating(ui::kRight);
        break;
    case pi::kKeyDown:
        pressed ? send_repeating(ui::kDown) : stop_repeating(ui::kDown);
        break;
    case pi::kKeyDelete:
        pressed ? send_repeating(ui::kDelete) : stop_repeating(ui::kDelete);
        break;
    case pi::kKeyLeftShift:
        left_shift_ = pressed;
        // The context has one flag for both Shift keys, so the other key's state is mixed in:
        // releasing left while right is still down gives false || true, and the flag stays set.
        // Control works the same way.
        context_->shift_held = pressed || right_shift_;
        break;
    case pi::kKeyRightShift:
        right_shift_ = pressed;
        context_->shift_held = pressed || left_shift_;
        break;
    case pi::kKeyLeftControl:
        left_control_ = pressed;
        context_->control_held = pressed || right_control_;
        break;
    case pi::kKeyRightControl:
        right_control_ = pressed;
        context_->control_held = pressed || left_control_;
        break;
    case pi::kKeyLeftAlt:
        // Alt has no flag in the context; its state is read through left_alt_held and
        // right_alt_held.
        left_alt_ = pressed;
        break;
    case pi::kKeyRightAlt:
        right_alt_ = pressed;
        break;
    default:
        break;
    }
}

void WindowsUserInterfaceInputEventListener::on_character(wchar_t character) {
    context_->dispatch_message(ui::Message::of_character(character));
}

void WindowsUserInterfaceInputEventListener::reset_modifiers() {
    // The per-key states and the context flags must be cleared together. If right_shift_ stayed
    // true, the next release of left Shift would set shift_held again.
    left_shift_ = right_shift_ = false;
    left_control_ = right_control_ = false;
    left_alt_ = right_alt_ = false;
    context_->shift_held = false;
    context_->control_held = false;
}

void WindowsUserInterfaceInputEventListener::send(int32_t kind) {
    context_->dispatch_message(ui::Message::of_kind(kind));
}

void WindowsUserInterfaceInputEventListener::send_repeating(int32_t kind) {
    // The first message goes out at once, and the repeater is then given an equal one to repeat.
    send(kind);
    repeater_->start_repeat(ui::Message::of_kind(kind));
}

void WindowsUserInterfaceInputEventListener::stop_repeating(int32_t kind) {
    // The message is rebuilt from its kind, so a press and its release must pass the same kind.
    repeater_->stop_repeat(ui::Message::of_kind(kind));
}

// Gives 40 keys: 6 for the mouse, 22 for the 11 command keys and 12 for the 6 modifiers, with the
// press before the release for each key.
std::vector<is::EventKey> input_listener_event_keys() {
    std::vector<is::EventKey> keys;
    for (int32_t index : {8, 9}) keys.push_back(is::EventKey{is::kWindowMouse, is::kValueChanged, index});
    for (int32_t index : {0, 1}) keys.push_back(is::EventKey{is::kWindowMouse, is::kPressed, index});
    for (int32_t index : {0, 1}) keys.push_back(is::EventKey{is::kWindowMouse, is::kReleased, index});
    for (int32_t code : kCommandKeys) {
        keys.push_back(is::EventKey{is::kDirectInputKeyboard, is::kPressed, code});
        keys.push_back(is::EventKey{is::kDirectInputKeyboard, is::kReleased, code});
    }
    for (int32_t code : kModifierKeys) {
        keys.push_back(is::EventKey{is::kDirectInputKeyboard, is::kPressed, code});
        keys.push_back(is::EventKey{is::kDirectInputKeyboard, is::kReleased, code});
    }
    return keys;
}

void subscribe_input_listener(is::InputContext& context, const std::shared_ptr<is::InputEventListener>& listener) {
    for (const is::EventKey& key : input_listener_event_keys()) {
        context.subscribe(key, listener);
    }
    context.subscribe_characters(is::kWindowCharacters, listener);
}

} // namespace user_interface_pc
} // namespace kx
