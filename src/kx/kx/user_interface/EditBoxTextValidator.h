#pragma once

#include <string>

namespace kx {
namespace user_interface {

// Asked before an edit field takes a changed text.
class EditBoxTextValidator {
public:
    virtual ~EditBoxTextValidator() = default;
    virtual bool validate(const std::wstring& text) = 0;
};

} // namespace user_interface
} // namespace kx
