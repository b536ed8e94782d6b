#pragma once

#include "kx/Exception.h"

#include <string>

namespace kx {
namespace file_system_pc {
namespace zip {

// A zip archive that cannot be read; the message is the whole text.
class ZipException : public Exception {
public:
    explicit ZipException(const std::string& text) : Exception(FormatString(text)) {}
};

} // namespace zip
} // namespace file_system_pc
} // namespace kx
