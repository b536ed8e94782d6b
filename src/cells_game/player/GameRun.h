#pragma once

#include "cells_game/player/GameProgress.h"
#include "cells_game/player/HiscoreRows.h"
#include "cells_game/screen_kit/GameFlow.h"
#include "kx/mathematics/Vector2.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace kx {
namespace base_game {
class BaseScreenControl;
class BaseScreensManager;
} // namespace base_game

namespace image {
class Image;
} // namespace image

namespace user_interface {
class BaseControl;
} // namespace user_interface

namespace xml_parser {
class XMLNode;
} // namespace xml_parser

namespace cells_game {

class Hero;
class KeptCityScreen;
class LevelsManager;

// What the screens ask of the run that shows them: the player's data, the
// next screen and the steps of the game's progression. The game-flow screen
// answers it, so no screen sees the room that builds the screens.
class GameRun : public GameFlow {
public:
    using CaptureCallback = std::function<void(const std::shared_ptr<image::Image>&)>;

    // The player's data.
    virtual const std::shared_ptr<Hero>& hero() const = 0;
    virtual const std::shared_ptr<LevelsManager>& levels_manager() const = 0;
    virtual GameProgress& progress() = 0;
    virtual const GameProgress& progress() const = 0;

    // The window the screens are shown in.
    virtual mathematics::Vector2f window_size() const = 0;
    virtual base_game::BaseScreensManager* manager() const = 0;
    // The city screen kept under the others; empty without one.
    virtual std::shared_ptr<KeptCityScreen> kept_city() const = 0;

    // Screen changes.
    virtual void go_to_intro(bool then_city) = 0;
    virtual void go_to_main_menu() = 0;
    virtual void show_options() = 0;
    virtual void go_to_map() = 0;
    virtual void go_to_cabinet() = 0;
    virtual void show_artefact_description(uint32_t index, bool design_size) = 0;
    virtual void start_new_game() = 0;
    virtual void continue_game() = 0;
    virtual void go_to_cells_level() = 0;
    virtual void show_city() = 0;
    virtual void return_to_city() = 0;
    virtual void go_to_minigame(const std::string& kind, uint32_t level) = 0;
    virtual void go_to_removeem_level() = 0;
    virtual void go_to_lines_level() = 0;
    virtual void go_to_shop(bool trophies_tab) = 0;
    virtual void go_to_quest_level() = 0;
    virtual void go_to_city_preview(const std::shared_ptr<xml_parser::XMLNode>& saved_city) = 0;
    virtual void go_to_hero_preview(const std::shared_ptr<xml_parser::XMLNode>& saved_hero) = 0;
    // Whether go_to_minigame has a screen for the kind.
    virtual bool has_minigame_screen(const std::string& kind) const = 0;
    // The best-scores table (by its key, "lines" or "removeem") over a mini-game, for its screen to show.
    virtual std::shared_ptr<base_game::BaseScreenControl> hiscores_screen(const std::string& table,
                                                                          std::function<void()> close_callback,
                                                                          const HiscoreRows& rows, int highlight) = 0;

    // Progression.
    virtual void dispatch_game_phase() = 0;
    virtual void advance_after_level() = 0;
    virtual void add_architect_prize(int32_t level, const std::string& building) = 0;
    virtual void reset_game() = 0;
    // Writes what the player chose beside the story (the face, the Lines and
    // RemoveEm marks). While a story phase holds saving, the file as last
    // written gets these and nothing else, so the phase still resumes.
    virtual void keep_player_choices() = 0;
    virtual void write_snapshot_data(xml_parser::XMLNode& element) const = 0;
    virtual void save_snapshot() = 0;

    // The window pictures the control and hands the picture to the callback.
    virtual void request_capture(const std::shared_ptr<user_interface::BaseControl>& control,
                                 CaptureCallback callback) = 0;
    virtual void set_fullscreen(bool fullscreen) = 0;
    virtual void quit() = 0;
};

} // namespace cells_game
} // namespace kx
