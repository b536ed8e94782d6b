#pragma once

#include "kx/base_game/BaseScreenControl.h"

#include <functional>

namespace kx {
namespace cells_game {

class GameScreen;

// The overlay shown while a loader thread builds the next screen: a dimming
// backdrop with the localised "idle_loading" text in its middle.
class FastLoadingScreen : public base_game::BaseScreenControl {
public:
    explicit FastLoadingScreen(GameScreen* owner);
    ~FastLoadingScreen() override;

    void on_will_appear() override;
    void on_manager_detached() override;

    // Called when the overlay leaves the screen stack, whoever takes it away.
    std::function<void()> on_left;

private:
    GameScreen* owner_;
};

} // namespace cells_game
} // namespace kx
