#pragma once

#include "cells_game/screen_kit/CommonScreenControl.h"
#include "kx/user_interface/BaseControl.h"

#include <memory>

namespace kx {
namespace base_game {
class LayeredControls;
} // namespace base_game
namespace image {
class Image;
} // namespace image
namespace xml_parser {
class XMLNode;
} // namespace xml_parser

namespace cells_game {

class GameRun;

// The portrait of a snapshot's hero: trophies, backdrop, figure, face and clothes.
struct HeroPortrait {
    std::shared_ptr<base_game::LayeredControls> trophies;
    std::shared_ptr<base_game::LayeredControls> portrait_layers;
    std::shared_ptr<base_game::LayeredControls> hero_layers;
    std::shared_ptr<base_game::LayeredControls> face_layers;
};

// Builds the portrait under the background. A missing "hero -c" or "face"
// layer leaves out the scene it would hold.
HeroPortrait build_hero_portrait(const GameRun* owner, const xml_parser::XMLNode& saved_hero,
                                 user_interface::BaseControl& background, const char* trophy_scene);

// The trophies shown for a snapshot's "level_index": its chapter less one, none
// for an index outside the catalogue or a chapter below 1.
int32_t trophy_count(const GameRun* owner, const xml_parser::XMLNode& saved_hero);

// The hero of a game snapshot as a portrait, with "back" and "wallpaper".
class HeroPreviewScreen : public CommonScreenControl {
public:
    HeroPreviewScreen(GameRun* owner, std::shared_ptr<xml_parser::XMLNode> saved_hero);
    ~HeroPreviewScreen() override;

    void on_back();
    void on_wallpaper();
    void save_wallpaper(const std::shared_ptr<image::Image>& picture);

    GameRun* owner;
    std::shared_ptr<xml_parser::XMLNode> saved_hero;
    std::shared_ptr<user_interface::BaseControl> background;
    std::shared_ptr<base_game::LayeredControls> portrait_layers;
    std::shared_ptr<base_game::LayeredControls> hero_layers;
    std::shared_ptr<base_game::LayeredControls> face_layers;
    std::shared_ptr<base_game::LayeredControls> buttons;
};

// The preview's portrait drawn off screen for the wallpaper: 824 x 768, the
// middle of the portrait, always with the advanced trophies.
class HeroScreenShotControl : public user_interface::BaseControl {
public:
    HeroScreenShotControl(GameRun* owner, std::shared_ptr<xml_parser::XMLNode> saved_hero);
    ~HeroScreenShotControl() override;

    GameRun* owner;
    std::shared_ptr<xml_parser::XMLNode> saved_hero;
    std::shared_ptr<user_interface::BaseControl> background;
    std::shared_ptr<base_game::LayeredControls> portrait_layers;
    std::shared_ptr<base_game::LayeredControls> hero_layers;
    std::shared_ptr<base_game::LayeredControls> face_layers;
};

} // namespace cells_game
} // namespace kx
