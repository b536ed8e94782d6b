#pragma once

#include "kx/mathematics/Vector2.h"

#include <optional>
#include <string>

namespace kx {
namespace user_interface {
class UserInterfaceContext;
} // namespace user_interface

namespace cells_game {

// What the screens' bases and controls ask of the game that runs them. The
// game-flow screen answers it; the kit never sees the game above it.
class GameFlow {
public:
    // Whom the texts speak to: the wording's gender and the "[name]" filled in.
    struct Addressee {
        bool male = true;
        std::wstring name;
    };

    virtual ~GameFlow() = default;

    virtual user_interface::UserInterfaceContext* interface_context() const = 0;

    // Where a screen's scenario resumes; empty when it starts from its first phase.
    virtual std::string scenario_phase(const std::string& context, const std::string& scenario) const = 0;
    virtual void set_scenario_phase(const std::string& context, const std::string& scenario,
                                    const std::string& phase) = 0;

    // Nothing while the game has no hero.
    virtual std::optional<Addressee> addressee() const = 0;

    // The screens are laid out for the design size, centred in the window.
    static mathematics::Vector2f design_size() { return mathematics::Vector2f(1024.0f, 768.0f); }
    virtual mathematics::Vector2f design_offset() const = 0;
};

} // namespace cells_game
} // namespace kx
