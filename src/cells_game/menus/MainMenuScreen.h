#pragma once

#include "cells_game/screen_kit/CommonScreenControl.h"

#include <memory>
#include <string>

namespace kx {
namespace base_game {
class LayeredControls;
class MaskedControl;
} // namespace base_game
namespace user_interface {
class TrueTypeTextControl;
} // namespace user_interface

namespace cells_game {

class GameRun;

// The hub between games: campaign, mini-games, options, cabinet, intro,
// profiles and quit, with the current player's name, face and network sign.
// While no profile exists it keeps opening the create-profile dialog.
class MainMenuScreen : public CommonScreenControl {
public:
    explicit MainMenuScreen(GameRun* owner);
    ~MainMenuScreen() override;

    void on_will_appear() override;
    void on_update(float dt) override;

    // Button actions (public for the game's tests).
    void on_campaign();
    void on_quit();
    void on_intro();
    void on_profiles();
    void on_new_game_answer(int result);
    void check_profiles();

    const std::shared_ptr<base_game::LayeredControls>& layers() const { return layers_; }
    const std::shared_ptr<base_game::LayeredControls>& male_face_layers() const { return male_face_layers_; }
    const std::shared_ptr<base_game::LayeredControls>& female_face_layers() const { return female_face_layers_; }
    const std::shared_ptr<user_interface::TrueTypeTextControl>& player_name_text() const { return player_name_text_; }

private:
    void ask_new_game();
    void refresh_player_name();
    void show_player();
    void start_ambient_animation(const std::string& name, float speed);
    void wire(const std::string& button, void (MainMenuScreen::*action)());
    void set_layer_visible(const std::string& name, bool visible);

    GameRun* owner_;
    std::shared_ptr<base_game::LayeredControls> layers_;
    std::shared_ptr<base_game::LayeredControls> female_face_layers_;
    std::shared_ptr<base_game::LayeredControls> male_face_layers_;
    std::shared_ptr<user_interface::TrueTypeTextControl> player_name_text_;
    std::shared_ptr<base_game::MaskedControl> fb_sign_;
    std::shared_ptr<base_game::MaskedControl> vk_sign_;
};

} // namespace cells_game
} // namespace kx
