#pragma once

#include "cells_game/screen_kit/CommonScreenControl.h"

#include <functional>
#include <memory>
#include <string>

namespace kx {
namespace base_game {
class LayeredControls;
} // namespace base_game

namespace cells_game {

class GameRun;

// The story intro: the animation "intro" over the scene "intro" at half
// speed, with "skip". Drawn for the hero; the heroine's figure and text come
// from "woman_for_intro" and "queen_text".
class IntroScreen : public CommonScreenControl {
public:
    static constexpr float kSpeed = 0.5f;

    explicit IntroScreen(GameRun* owner);
    ~IntroScreen() override;

    void on_cursor_message(const user_interface::Message& message, int32_t hit_state) override;
    void on_did_appear() override;

    // Stops the animation and calls on_finished, once.
    void finish();
    bool finished() const { return finished_; }

    std::function<void()> on_finished;

private:
    void host_scene(const std::string& layer, const std::string& scene);

    GameRun* owner_;
    std::shared_ptr<base_game::LayeredControls> layers_;
    bool finished_ = false;
    // With the animation or its scene missing, the intro ends as soon as it shows.
    bool playable_ = true;
};

} // namespace cells_game
} // namespace kx
