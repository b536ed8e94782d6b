#pragma once

#include "cells_game/screen_kit/money_effect.h"
#include "cells_game/minigames/PictureGameScreen.h"
#include "cells_game/rules/picture_games/MemoriesGame.h"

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

// The memory game: face-down cards in pairs; two equal cards turned stay
// open and pay, unequal ones turn back, and misses are fined. The result is
// paid once, when the last pair is found or "skip" is pressed.
class BaseMemoriesLevelScreen : public PictureGameScreen {
    KX_DECLARE_TYPE_ID();

public:
    // Built on the loader thread; the level picks the board of "memories.xml".
    BaseMemoriesLevelScreen(const std::string& kind, GameRun* game_screen, uint32_t level);
    int32_t type_id() const override;

    void on_update(float dt) override;

    void on_pair(int32_t c, int32_t r);
    void on_skip_clicked();

    const MemoriesGame& game() const { return game_; }
    std::shared_ptr<base_game::AnimatedControl> card(int32_t c, int32_t r) const;
    // The card's centre in the screen's space.
    mathematics::Vector2f card_centre(int32_t c, int32_t r) const;
    const std::string& error() const { return error_; }
    const std::shared_ptr<NumericTextControl>& scores_text() const { return scores_text_; }

protected:
    void place_result(MinigameResultDialog& dialog) override;

private:
    void build();
    void create_cards();
    void on_pair_animation_ended(mathematics::Vector2<int32_t> second, mathematics::Vector2<int32_t> first);

    uint32_t level_;
    MemoriesGame game_;
    std::string error_;
    std::shared_ptr<base_game::LayeredControls> back_;
    std::shared_ptr<base_game::AnimatedControl> plane_;
    std::shared_ptr<NumericTextControl> scores_text_;
    std::vector<std::shared_ptr<base_game::AnimatedControl>> cards_;
};

} // namespace cells_game
} // namespace kx
