#pragma once

#include "cells_game/screen_kit/CommonScreenControl.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace kx {
namespace base_game {
class LayeredControls;
} // namespace base_game

namespace cells_game {

class GameRun;

// Shown while the start-up loads the group "default": the scene "loading",
// whose progress bar is the animation "loading" shown at the loaded fraction
// (0 to 1 s), with "loading_shadow" playing on the same controls.
class LoadingScreen : public CommonScreenControl {
public:
    explicit LoadingScreen(GameRun* owner);
    ~LoadingScreen() override;

    // Any thread: keeps the latest fraction, which the next update shows.
    void set_progress(uint32_t loaded_bytes, uint32_t expected_bytes);
    void on_update(float dt) override;

    // The fraction waiting to be shown; negative when none.
    float pending_progress() const { return pending_.load(); }

private:
    GameRun* owner_;
    std::atomic<float> pending_{-1.0f};
};

} // namespace cells_game
} // namespace kx
