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

// The end of a Lines game: the score, a word on the rank reached, "play"
// (true) and "quit" (false); the share panel goes for a score far down.
class LinesResultDialog : public base_game::BaseScreenControl {
public:
    LinesResultDialog(std::function<void(bool)> result_action, GameRun* game_screen, int32_t score, int32_t row,
                      int32_t table_position);
    ~LinesResultDialog() override;

    void answer(bool play_again);
    const base_game::LayeredControls* layers() const { return scene_.get(); }
    int32_t score() const { return score_; }

private:
    GameRun* game_screen_;
    std::function<void(bool)> result_action_;
    std::shared_ptr<base_game::LayeredControls> scene_;
    int32_t score_;
    int32_t row_;
    int32_t table_position_;
    bool answered_ = false;
};

} // namespace cells_game
} // namespace kx
