#pragma once

#include "kx/base_game/BaseOptionsParameter.h"

#include <string>

namespace kx {
namespace base_game {

// "true" or "false"; any text other than exactly "true" reads as false.
class OptionsBoolParameter : public BaseOptionsParameter {
    KX_DECLARE_TYPE_ID();

public:
    OptionsBoolParameter(std::string name, bool value) : BaseOptionsParameter(std::move(name)), value(value) {}

    int32_t type_id() const override;
    std::string to_string() const override;
    void from_string(const std::string& text) override;

    // Callers read and change it directly; the set writes it at its next save.
    bool value;
};

} // namespace base_game
} // namespace kx
