#pragma once

#include "cells_game/city_model/SavedCityLayout.h"
#include "kx/base_game/BaseScreenControl.h"
#include "kx/mathematics/Vector2.h"

#include <memory>
#include <vector>

namespace kx {
namespace base_game {
class LayeredControls;
class MoveControlModifier;
class ScrollingControl;
} // namespace base_game
namespace image {
class Image;
} // namespace image

namespace cells_game {

class CloudsControl;
class GameRun;

// One city of the player's history in full size, dragged with the mouse,
// with "back", "hero" and "wallpaper".
class CityPreviewScreen : public base_game::BaseScreenControl {
public:
    CityPreviewScreen(GameRun* owner, std::shared_ptr<xml_parser::XMLNode> saved_city);
    ~CityPreviewScreen() override;

    void on_update(float dt) override;
    void drag_ground(const mathematics::Vector2f& offset);
    void scroll_to(const mathematics::Vector2f& point, float seconds);
    void on_back();
    void on_hero();
    void on_wallpaper();
    void save_wallpaper(const std::shared_ptr<image::Image>& picture);

    GameRun* owner;
    std::shared_ptr<xml_parser::XMLNode> saved_city;
    std::shared_ptr<user_interface::BaseControl> ground;
    std::shared_ptr<CloudsControl> clouds;
    std::shared_ptr<base_game::ScrollingControl> scroller;
    mathematics::Vector2f drag_remainder;
    std::vector<std::shared_ptr<base_game::MoveControlModifier>> movers;
    std::shared_ptr<base_game::LayeredControls> back_layers;
    std::shared_ptr<base_game::LayeredControls> buttons;
    // The grid, the layers and the people of the saved city.
    SavedCityLayout layout;
};

} // namespace cells_game
} // namespace kx
