/*
 * Holds one value for a message template, tagged with its kind so that the formatter knows which
 * field to read.
 */
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

namespace kx {

// One argument of a message template: a number or a text, kept unformatted.
class FormatArgument {
public:
    enum Kind : int32_t { kEmpty = 0, kNumber = 1, kText = 2 };

    FormatArgument() = default;
    FormatArgument(const std::string& text) : text_(text), kind_(kText) {}
    // A null pointer becomes an empty text, still of kind kText, because building a std::string
    // from null is undefined.
    FormatArgument(const char* text) : text_(text ? text : ""), kind_(kText) {}
    // Takes every arithmetic type, bool and char included, as a double; integers beyond 2^53 may
    // lose their last digits.
    template <typename T, typename = std::enable_if_t<std::is_arithmetic<T>::value>>
    FormatArgument(T number) : number_(static_cast<double>(number)), kind_(kNumber) {}

    int32_t kind() const { return kind_; }
    double number() const { return number_; }
    const std::string& text() const { return text_; }

private:
    double number_ = 0.0;
    std::string text_;
    int32_t kind_ = kEmpty;
};

} // namespace kx
