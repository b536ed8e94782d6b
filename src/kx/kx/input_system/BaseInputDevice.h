#pragma once

#include "kx/input_system/BaseInput.h"
#include "kx/input_system/InputEvent.h"

#include <map>
#include <memory>

namespace kx {
namespace input_system {

class InputEventHandler;

// A device: a table of inputs that reports every change when polled.
class BaseInputDevice {
public:
    explicit BaseInputDevice(int32_t device_class) : device_class_(device_class) {}
    virtual ~BaseInputDevice() = default;
    BaseInputDevice(const BaseInputDevice&) = delete;
    BaseInputDevice& operator=(const BaseInputDevice&) = delete;

    virtual void dispatch_event(int32_t input_index, int32_t event_type) {
        (void)input_index;
        (void)event_type;
    }
    virtual void dispatch_character(wchar_t character) { (void)character; }
    virtual void set_acquired(bool acquired) { (void)acquired; }
    virtual void poll() {}
    virtual void on_attachment_changed(bool attached) { (void)attached; }

    int32_t device_class() const { return device_class_; }
    const std::shared_ptr<InputEventHandler>& event_handler() const { return handler_; }
    void set_event_handler(const std::shared_ptr<InputEventHandler>& handler) { handler_ = handler; }
    // Null for an index the device does not have.
    BaseInput* input(int32_t index) const;

protected:
    void add_input(const std::shared_ptr<BaseInput>& input) { inputs_[input->index()] = input; }
    // The change of one input: store, value-changed event, then the input's
    // own reaction. An unchanged value or an unknown index does nothing.
    void change_input(int32_t index, int32_t value);
    // The common body of dispatch_event: the event with the input's current
    // value to the listeners of its key.
    void send_event(int32_t input_index, int32_t event_type);
    // A device-wide event (attached, detached) with index and value 0.
    void send_device_event(int32_t event_type);
    void send_character(wchar_t character);

private:
    int32_t device_class_;
    std::map<int32_t, std::shared_ptr<BaseInput>> inputs_;
    std::shared_ptr<InputEventHandler> handler_;
};

} // namespace input_system
} // namespace kx
