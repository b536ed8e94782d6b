#pragma once

#include "kx/Exception.h"

#include <functional>
#include <string>

namespace kx_test {

// The text the call's kx::Exception names, empty when it throws none.
inline std::string error_text(const std::function<void()>& f) {
    try {
        f();
    } catch (const kx::Exception& e) {
        return e.message().argument(2).text();
    }
    return "";
}

} // namespace kx_test
