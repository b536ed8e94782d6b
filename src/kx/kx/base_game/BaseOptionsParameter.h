#pragma once

#include "kx/system_tools/type_id.h"

#include <cstdint>
#include <string>

namespace kx {
namespace base_game {

// One named, typed value of an option set, kept as text in the file.
class BaseOptionsParameter {
    KX_DECLARE_TYPE_ID();

public:
    explicit BaseOptionsParameter(std::string name) : name_(std::move(name)) {}
    virtual ~BaseOptionsParameter();

    virtual int32_t type_id() const;
    virtual std::string to_string() const = 0;
    virtual void from_string(const std::string& text) = 0;

    const std::string& name() const { return name_; }

private:
    std::string name_;
};

} // namespace base_game
} // namespace kx
