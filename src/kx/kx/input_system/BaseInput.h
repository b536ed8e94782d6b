#pragma once

#include <cstdint>

namespace kx {
namespace input_system {

class BaseInputDevice;

// One input of a device: a key, a button or an axis.
class BaseInput {
public:
    explicit BaseInput(int32_t index) : index_(index) {}
    virtual ~BaseInput() = default;
    // Called by the device after it stored a new value.
    virtual void set_value(int32_t value, BaseInputDevice& device) {
        (void)value;
        (void)device;
    }

    int32_t index() const { return index_; }
    int32_t value() const { return value_; }
    void store(int32_t value) { value_ = value; }

private:
    int32_t index_;
    int32_t value_ = 0;
};

// An on/off input; reports pressed or released after each change.
class DiscreteInput : public BaseInput {
public:
    using BaseInput::BaseInput;
    void set_value(int32_t value, BaseInputDevice& device) override;
};

// A continuous input; only its change is reported.
class AnalogInput : public BaseInput {
public:
    using BaseInput::BaseInput;
};

} // namespace input_system
} // namespace kx
