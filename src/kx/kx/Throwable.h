#pragma once

#include "kx/FormatString.h"

#include <string>

namespace kx {

// Base of the engine's exceptions; carries its message unformatted.
class Throwable {
public:
    explicit Throwable(const FormatString& message) : message_(message) {}

    const FormatString& message() const { return message_; }
    const std::string& text() const { return text_; }

private:
    FormatString message_;
    std::string text_;
};

} // namespace kx
