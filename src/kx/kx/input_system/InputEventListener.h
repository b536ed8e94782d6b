#pragma once

#include "kx/input_system/InputEvent.h"

namespace kx {
namespace input_system {

class InputEventListener {
public:
    virtual ~InputEventListener() = default;
    virtual void on_input_event(const InputEvent& event) = 0;
    // One UTF-16 unit.
    virtual void on_character(wchar_t character) = 0;
};

} // namespace input_system
} // namespace kx
