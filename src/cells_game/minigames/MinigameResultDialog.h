#pragma once

#include "kx/base_game/BaseScreenControl.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace kx {
namespace base_game {
class LayeredControls;
} // namespace base_game

namespace cells_game {

class GameRun;

// The reward of a finished picture mini-game: gold, silver and an optional
// third number over a dimming backdrop. A click anywhere closes it, once.
// The reward is credited by the caller before the dialog is made.
class MinigameResultDialog : public base_game::BaseScreenControl {
public:
    // A silver of 0 hides the silver row, a third number of 0 hides "data_0"
    // and "txt_4"; the plate closes up over the rows left. The title praises
    // a won game only; a game given up or stuck gets a plain one.
    MinigameResultDialog(std::function<void()> on_close, GameRun* game_screen, int32_t gold, int32_t silver,
                         int32_t third, const std::string& name, bool won = true);
    ~MinigameResultDialog() override;

    // Moves the plate and what stands on it up or down, off the screen's rows
    // [top, bottom): under them when there is room, else over them, else
    // against the screen's edge on the side with more room (below on a tie).
    void keep_clear_of_rows(float top, float bottom);

    // Gold and silver set side by side in one row, on the plate one row
    // shorter, centred where the taller plate stood, a third row (the
    // memory game's streak) climbing under them: the picture games' one
    // layout of a reward. False (and nothing moves) without a silver row.
    bool lay_amounts_in_one_row();

    // The height of the plate on view, 0 when there is none.
    float plate_height() const;

    // Lays a copy of a picture of the screen below over the backdrop, under the
    // plate, with its centre at the point (the dialog's space): the picture the
    // reward is for shows at full brightness, the rest of the screen dimmed.
    void show_undimmed(const user_interface::BaseControl& picture, const mathematics::Vector2f& centre);

    // Plays the button sound, runs the close action and pops the dialog.
    void on_close_click();

    GameRun* game_screen() const { return game_screen_; }
    const std::shared_ptr<base_game::LayeredControls>& scene() const { return scene_; }
    const std::string& dialog_name() const { return name_; }
    bool closed() const { return closed_; }

private:
    GameRun* game_screen_;
    std::function<void()> on_close_;
    std::shared_ptr<base_game::LayeredControls> scene_;
    std::string name_;
    bool closed_ = false;
};

} // namespace cells_game
} // namespace kx
