#pragma once

#include "kx/base_game/BaseScreenControl.h"

#include <functional>
#include <memory>

namespace kx {
namespace base_game {
class LayeredControls;
} // namespace base_game

namespace cells_game {

class GameRun;

// The end of a RemoveEm game: the score, a word on the rank reached, "play"
// (true) and "quit" (false).
class RemoveEmResultDialog : public base_game::BaseScreenControl {
public:
    RemoveEmResultDialog(std::function<void(bool)> result_action, GameRun* game_screen, int32_t score,
                         int32_t row);
    ~RemoveEmResultDialog() override;

    void answer(bool play_again);

    const base_game::LayeredControls* layers() const { return scene_.get(); }

private:
    GameRun* game_screen_;
    std::function<void(bool)> result_action_;
    std::shared_ptr<base_game::LayeredControls> scene_;
    int32_t score_;
    int32_t row_;
    bool answered_ = false;
};

} // namespace cells_game
} // namespace kx
