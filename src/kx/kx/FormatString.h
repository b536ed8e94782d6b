#pragma once

#include "kx/FormatArgument.h"

#include <array>
#include <cstdint>
#include <string>

namespace kx {

// A message template with numbered placeholders ("{0}", "{1}", ...) and up to
// ten arguments, kept apart rather than formatted into one text.
class FormatString {
public:
    static constexpr int32_t kSlots = 10;

    FormatString() = default;
    explicit FormatString(const std::string& format) : template_(format) {}
    FormatString(const std::string& format, const FormatArgument& a0) : template_(format), count_(1) {
        arguments_[0] = a0;
    }
    FormatString(const std::string& format, const FormatArgument& a0, const FormatArgument& a1)
        : template_(format), count_(2) {
        arguments_[0] = a0;
        arguments_[1] = a1;
    }
    FormatString(const std::string& format, const FormatArgument& a0, const FormatArgument& a1,
                 const FormatArgument& a2)
        : template_(format), count_(3) {
        arguments_[0] = a0;
        arguments_[1] = a1;
        arguments_[2] = a2;
    }

    const std::string& format() const { return template_; }
    int32_t count() const { return count_; }
    const FormatArgument& argument(int32_t index) const { return arguments_.at(static_cast<size_t>(index)); }

    // Each placeholder replaced by its argument; for debugging and test output only.
    std::string to_string() const;

private:
    std::string template_;
    int32_t count_ = 0;
    std::array<FormatArgument, kSlots> arguments_{};
};

} // namespace kx
