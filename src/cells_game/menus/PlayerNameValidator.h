#pragma once

#include "kx/user_interface/EditBoxTextValidator.h"

#include <string>

namespace kx {
namespace cells_game {

// A player's name: at most 10 UTF-16 units, and never half of a two-unit
// character where the name could end.
class PlayerNameValidator : public user_interface::EditBoxTextValidator {
public:
    static constexpr size_t kMaxUnits = 10;

    ~PlayerNameValidator() override;
    bool validate(const std::wstring& text) override;
};

// The name without the white space of the "C" locale at either end.
std::wstring trim_player_name(const std::wstring& text);

} // namespace cells_game
} // namespace kx
