/*
 * Defines the engine's exception and the two ways to throw it: a macro captures the place, a maker
 * function pairs it with a template, and the message travels as template and arguments, not as
 * finished text.
 */
#pragma once

#include "kx/Throwable.h"

#include <string>

namespace kx {

// The single exception type the engine throws and catches.
class Exception : public Throwable {
public:
    explicit Exception(const FormatString& message) : Throwable(message) {}
};

// The two message templates every engine exception uses.
inline constexpr const char* kUnreachableTemplate = "UNRECHABLE POINT REACHED AT {0}({1}) : {2}";
inline constexpr const char* kNotImplementedTemplate = "NOT_IMPLEMENTED_POINT_REACHED AT {0}({1}) ";

// The argument order must match the template: file fills {0}, line {1} and the text {2}, as in "AT
// a.cpp(12) : text".
inline Exception make_unreachable(const char* file, int line, const std::string& what) {
    return Exception(FormatString(kUnreachableTemplate, FormatArgument(file), FormatArgument(line),
                                  FormatArgument(what)));
}

inline Exception make_not_implemented(const char* file, int line) {
    return Exception(FormatString(kNotImplementedTemplate, FormatArgument(file), FormatArgument(line)));
}

} // namespace kx

// These must be macros: __FILE__ and __LINE__ then name the line that throws, not a line in this
// header.
#define KX_THROW_UNREACHABLE(what) throw ::kx::make_unreachable(__FILE__, __LINE__, (what))
#define KX_THROW_NOT_IMPLEMENTED() throw ::kx::make_not_implemented(__FILE__, __LINE__)
