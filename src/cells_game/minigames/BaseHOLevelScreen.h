/*
 * Ties a layered picture, the controls still to be found in it, an error meter and a hint
 * countdown into the state of one screen. Items are shared masked controls, so stage_ can hold the
 * same object as other owners do. Updates and clicks come in through the public handlers, and the
 * inline getters hand out the current state, its larger parts by const reference.
 */
#pragma once

#include "cells_game/screen_kit/money_effect.h"
#include "cells_game/minigames/PictureGameScreen.h"
#include "cells_game/rules/board_games/HiddenObjects.h"

#include <memory>
#include <string>
#include <vector>

namespace kx {
namespace base_game {
// Forward declarations are enough here because the class holds these controls in shared_ptr, which
// accepts an incomplete type. Code that calls into them needs their full headers.
class AnimatedControl;
class LayeredControls;
class MaskedControl;
} // namespace base_game
namespace user_interface {
class TrueTypeTextControl;
} // namespace user_interface

namespace cells_game {

class GameRun;
class HOItemsContainer;
class NumericTextControl;

// The hidden-object mini-game: objects of a layered picture to find from the
// list under it, error sounds for misses, a hint on a countdown, and the
// result paid once at the end or on skip.
class BaseHOLevelScreen : public PictureGameScreen {
    KX_DECLARE_TYPE_ID();

public:
    using Item = std::shared_ptr<base_game::MaskedControl>;

    BaseHOLevelScreen(const std::string& kind, GameRun* game_screen, uint32_t level);
    int32_t type_id() const override;

    void on_update(float dt) override;
    void on_scene_click(const Item& item);
    void play_error_sound();
    void set_hint_available(bool available);
    void on_skip_clicked();
    void on_hint_clicked();

    bool playable() const { return playable_; }
    int32_t score() const { return score_; }
    bool hint_available() const { return hint_available_; }
    float error_level() const { return errors_.level(); }
    // This is stage_ itself, not a copy. A caller that triggers clicks while looping over it
    // should loop over its own copy, since a change to the vector can invalidate the iterators.
    const std::vector<Item>& items_left() const { return stage_; }
    // Every object the room shows, on the list or not (no decor, no shadow).
    std::vector<Item> room_objects() const;
    // The const reference stops a caller from replacing the pointer, but the control behind it can
    // still be changed.
    const std::shared_ptr<HOItemsContainer>& item_list() const { return item_list_; }
    const std::shared_ptr<base_game::LayeredControls>& picture() const { return picture_; }
    const std::shared_ptr<base_game::AnimatedControl>& error_control() const { return error_control_; }
    const std::shared_ptr<NumericTextControl>& time_text() const { return time_text_; }
    const std::shared_ptr<base_game::LayeredControls>& panel_scene() const { return panel_scene_; }
    int32_t last_error_sound() const { return last_error_sound_; }

protected:
    void on_dialog_shown(const xml_parser::XMLNode& step, const std::shared_ptr<ScenarioDialogControl>& dialog) override;
    bool scenario_pointer_target(const xml_parser::XMLNode& step, std::string& way,
                                 mathematics::Vector2f& target) const override;

private:
    void build();
    void choose_items(int32_t count);
    void register_item(const Item& item);
    void check_level_complete();
    void finish(bool completed);
    Item shadow_of(const Item& item) const;

    // Has no default value, unlike the numbers below, so every constructor must set it.
    uint32_t level_;
    bool playable_ = false;
    bool finished_ = false;
    bool error_click_ = false;
    std::vector<std::string> exclusions_;
    std::vector<Item> stage_;
    bool stage_open_ = false;
    std::shared_ptr<HOItemsContainer> item_list_;
    std::shared_ptr<base_game::AnimatedControl> plane_;
    std::shared_ptr<base_game::LayeredControls> back_;
    std::shared_ptr<base_game::LayeredControls> picture_;
    std::shared_ptr<base_game::LayeredControls> panel_scene_;
    std::shared_ptr<base_game::AnimatedControl> error_control_;
    std::shared_ptr<NumericTextControl> items_count_text_;
    std::shared_ptr<NumericTextControl> time_text_;
    HiddenObjectErrors errors_;
    // Starts below zero, so it cannot be mistaken for a zero-based index before the first
    // assignment.
    int32_t last_error_sound_ = -1;
    float hint_time_ = 10.0f;
    // Starts equal to hint_time_ while hint_available_ starts false, so a new screen begins with a
    // full wait.
    float hint_countdown_ = 10.0f;
    bool hint_available_ = false;
    int32_t score_ = 0;
    int32_t gold_bonus_ = 10;
    int32_t silver_bonus_ = 10;
    int32_t item_scores_ = 2;
};

} // namespace cells_game
} // namespace kx
