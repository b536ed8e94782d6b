#pragma once

#include "kx/base_game/BaseOptionsParameter.h"

#include <string>

namespace kx {
namespace base_game {

// Written as a standard stream writes a float (six significant digits, "0.7",
// "1"), read as atof reads; both in the "C" locale whatever the process uses.
class OptionsFloatParameter : public BaseOptionsParameter {
    KX_DECLARE_TYPE_ID();

public:
    OptionsFloatParameter(std::string name, float value) : BaseOptionsParameter(std::move(name)), value(value) {}

    int32_t type_id() const override;
    std::string to_string() const override;
    void from_string(const std::string& text) override;

    // Callers read and change it directly; the set writes it at its next save.
    float value;
};

} // namespace base_game
} // namespace kx
