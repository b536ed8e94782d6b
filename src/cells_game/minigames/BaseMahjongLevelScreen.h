#pragma once

#include "cells_game/screen_kit/money_effect.h"
#include "cells_game/minigames/PictureGameScreen.h"
#include "cells_game/rules/picture_games/MahjongBoard.h"
#include "cells_game/rules/picture_games/MinigameScore.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kx {
namespace base_game {
class AnimatedControl;
class LayeredControls;
} // namespace base_game

namespace cells_game {

class GameRun;
class NumericTextControl;

// Mahjong solitaire: pairs of free tiles with equal symbols are taken away
// until the board is empty. A board without a free pair is dealt again after
// a message; "skip" ends the level early. The result is paid and shown once.
class BaseMahjongLevelScreen : public PictureGameScreen {
    KX_DECLARE_TYPE_ID();

public:
    // Built on the loader thread; the level picks the layout of "mahjong.xml".
    BaseMahjongLevelScreen(const std::string& kind, GameRun* game_screen, uint32_t level);
    int32_t type_id() const override;

    void on_update(float dt) override;

    void on_tile_click(const MahjongPosition& p);
    void on_tile_enter(const MahjongPosition& p);
    void on_tile_leave(const MahjongPosition& p);
    void on_skip_clicked();
    // Deals the remaining tiles again; a board that cannot be dealt ends the
    // level as "skip" does.
    void reshuffle();
    // The message over a board without a free pair; its click deals again.
    void show_restart_message();

    const MahjongBoard& board() const { return board_; }
    const MinigameScore& score() const { return score_; }
    // The tile's clickable control, or null.
    std::shared_ptr<base_game::AnimatedControl> tile(const MahjongPosition& p) const;
    // The tile's centre in the screen's space.
    mathematics::Vector2f tile_centre(const base_game::AnimatedControl& tile) const;
    const MahjongPosition& selected() const { return selected_; }
    // Why the level cannot be played; empty when it can.
    const std::string& error() const { return error_; }
    const std::shared_ptr<NumericTextControl>& scores_text() const { return scores_text_; }
    const std::shared_ptr<base_game::LayeredControls>& back_layers() const { return back_; }

protected:
    void on_dialog_shown(const xml_parser::XMLNode& step, const std::shared_ptr<ScenarioDialogControl>& dialog) override;

private:
    void build();
    void create_tiles();
    void remove_tiles();
    void drop_tile_later(const std::shared_ptr<base_game::AnimatedControl>& container);
    // Refreshes the tiles' looks; from play, an empty board ends the level
    // and a board without a free pair asks for a reshuffle.
    void check_stuck(bool from_play);
    void on_pair_animation_ended(const MahjongPosition& first, const MahjongPosition& second, bool matched);
    void remove_tile(const MahjongPosition& p);
    void on_level_completed();
    // Pays and shows the result; false when the level had already ended.
    bool finish(bool completed);
    size_t tile_index(const MahjongPosition& p) const;

    uint32_t level_;
    MahjongBoard board_;
    MinigameScore score_;
    int32_t pair_points_ = 10;
    std::string error_;
    MahjongPosition selected_{-1, 0, 0};
    std::vector<std::string> symbol_names_;
    std::shared_ptr<base_game::LayeredControls> back_;
    std::shared_ptr<base_game::LayeredControls> symbols_;
    std::shared_ptr<base_game::LayeredControls> bricks_;
    std::shared_ptr<base_game::AnimatedControl> plane_;
    std::shared_ptr<NumericTextControl> scores_text_;
    std::vector<std::shared_ptr<base_game::AnimatedControl>> tiles_;
};

} // namespace cells_game
} // namespace kx
