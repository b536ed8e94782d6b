#pragma once

#include "kx/base_game/BaseOptionsParameter.h"

#include <string>

namespace kx {
namespace base_game {

class OptionsStringParameter : public BaseOptionsParameter {
    KX_DECLARE_TYPE_ID();

public:
    OptionsStringParameter(std::string name, std::string value) : BaseOptionsParameter(std::move(name)), value(std::move(value)) {}

    int32_t type_id() const override;
    std::string to_string() const override;
    void from_string(const std::string& text) override;

    // Callers read and change it directly; the set writes it at its next save.
    std::string value;
};

} // namespace base_game
} // namespace kx
