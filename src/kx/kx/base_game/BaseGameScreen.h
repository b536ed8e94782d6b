#pragma once

#include "kx/base_game/BaseScreenControl.h"
#include "kx/base_game/GameDataHandler.h"

#include <memory>
#include <string>

namespace kx {
namespace base_game {

// The screen that handles the player's game data for the profiles; the
// game-flow screen derives from it. Every operation is empty here.
class BaseGameScreen : public BaseScreenControl, public GameDataHandler {
public:
    BaseGameScreen(user_interface::UserInterfaceContext* context, const std::string& name)
        : BaseScreenControl(context, name) {}

    void save_game_data(const std::shared_ptr<xml_parser::XMLNode>& game) override { (void)game; }
    void load_game_data(const std::shared_ptr<xml_parser::XMLNode>& game) override { (void)game; }
    void on_game_data_reset() override {}
    void on_profile_created(const std::string& key) override { (void)key; }
};

} // namespace base_game
} // namespace kx
