/*
 * Turns changed input values into events. change_input goes through the virtual dispatch_event,
 * which does nothing in the base class, so a derived device decides what is reported, with
 * send_event as the ready-made body. Without a handler the send methods do nothing.
 */
#include "kx/input_system/BaseInputDevice.h"

#include "kx/input_system/InputEventHandler.h"

namespace kx {
namespace input_system {

void DiscreteInput::set_value(int32_t value, BaseInputDevice& device) {
    device.dispatch_event(index(), value != 0 ? kPressed : kReleased);
}

BaseInput* BaseInputDevice::input(int32_t index) const {
    const auto found = inputs_.find(index);
    return found == inputs_.end() ? nullptr : found->second.get();
}

void BaseInputDevice::change_input(int32_t index, int32_t value) {
    const auto found = inputs_.find(index);
    if (found == inputs_.end()) return;
    // Held: a listener may not drop the input, but keep it alive regardless.
    const std::shared_ptr<BaseInput> in = found->second;
    if (in->value() == value) return;
    // Stored before any event, since send_event reads the value back from the input. A discrete
    // input going from 0 to 128 dispatches value-changed, then pressed.
    in->store(value);
    dispatch_event(index, kValueChanged);
    in->set_value(value, *this);
}

void BaseInputDevice::send_event(int32_t input_index, int32_t event_type) {
    const BaseInput* in = input(input_index);
    if (!in || !handler_) return;
    handler_->dispatch(InputEvent{device_class_, event_type, input_index, input_index, in->value()});
}

void BaseInputDevice::send_device_event(int32_t event_type) {
    if (handler_) handler_->dispatch(InputEvent{device_class_, event_type, 0, 0, 0});
}

void BaseInputDevice::send_character(wchar_t character) {
    if (handler_) handler_->dispatch_character(device_class_, character);
}

} // namespace input_system
} // namespace kx
