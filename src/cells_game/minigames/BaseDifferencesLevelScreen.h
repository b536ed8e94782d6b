#pragma once

#include "cells_game/screen_kit/money_effect.h"
#include "cells_game/minigames/PictureGameScreen.h"
#include "cells_game/rules/picture_games/DifferencesBoard.h"
#include "cells_game/rules/picture_games/HintCountdown.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kx {
namespace base_game {
class DraggingControl;
class LayeredControls;
class MaskedControl;
class MoveControlModifier;
} // namespace base_game

namespace cells_game {

class GameRun;
class NumericTextControl;

// The spot-the-difference game: the objects missing from a picture are
// dragged onto their faint outlines; closer than 30 pixels places them. A
// hint on a countdown moves one there by itself. The result is paid once,
// when the last object is placed or "skip" is pressed.
class BaseDifferencesLevelScreen : public PictureGameScreen {
    KX_DECLARE_TYPE_ID();

public:
    using Holder = std::shared_ptr<base_game::DraggingControl>;

    // Built on the loader thread; the level picks the picture of "differences.xml".
    BaseDifferencesLevelScreen(const std::string& kind, GameRun* game_screen, uint32_t level);
    int32_t type_id() const override;

    void on_update(float dt) override;

    void on_item_drag_started(base_game::DraggingControl& holder);
    void on_item_dropped(base_game::DraggingControl& holder);
    void on_hint_clicked();
    void on_skip_clicked();

    const DifferencesBoard& board() const { return board_; }
    int32_t score() const { return board_.score().score(); }
    bool hint_available() const { return hint_available_; }
    // The holder carrying the item of that target, or null.
    Holder holder(const std::string& target) const;
    const std::shared_ptr<user_interface::BaseControl>& plane() const { return plane_; }
    const std::shared_ptr<base_game::LayeredControls>& panel() const { return panel_; }
    const std::shared_ptr<NumericTextControl>& items_count_text() const { return items_count_text_; }
    const std::shared_ptr<NumericTextControl>& time_text() const { return time_text_; }
    const std::string& error() const { return error_; }

protected:
    void on_dialog_shown(const xml_parser::XMLNode& step, const std::shared_ptr<ScenarioDialogControl>& dialog) override;
    void place_result(MinigameResultDialog& dialog) override;

private:
    void build();
    void create_items(const mathematics::Vector2f& offset);
    void mark_found(const std::string& target);
    void on_hint_move_ended(base_game::DraggingControl& holder);
    void set_hint_available(bool available);
    void show_items_count();
    void put_back_in_order(base_game::DraggingControl& holder);

    uint32_t level_;
    DifferencesBoard board_;
    HintCountdown countdown_;
    std::string error_;
    std::shared_ptr<base_game::LayeredControls> back_;
    std::shared_ptr<user_interface::BaseControl> plane_;
    std::shared_ptr<base_game::LayeredControls> resource_;
    std::shared_ptr<base_game::LayeredControls> panel_;
    std::vector<std::pair<std::shared_ptr<base_game::MaskedControl>, std::shared_ptr<base_game::MaskedControl>>>
        hint_pairs_;
    std::shared_ptr<base_game::MoveControlModifier> hint_move_;
    std::map<std::string, std::shared_ptr<user_interface::BaseControl>> anchors_;
    std::map<std::string, Holder> holders_;
    std::shared_ptr<NumericTextControl> items_count_text_;
    std::shared_ptr<NumericTextControl> time_text_;
    bool hint_available_ = false;
};

} // namespace cells_game
} // namespace kx
