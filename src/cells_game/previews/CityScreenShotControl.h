#pragma once

#include "cells_game/city_model/SavedCityLayout.h"
#include "kx/mathematics/Vector2.h"
#include "kx/user_interface/BaseControl.h"

#include <memory>

namespace kx {
namespace cells_game {

class GameRun;

// The whole of a saved city, scaled to the game-flow screen's size, drawn
// once off screen for the desktop wallpaper. Never part of the control tree.
class CityScreenShotControl : public user_interface::BaseControl {
public:
    CityScreenShotControl(GameRun* owner, std::shared_ptr<xml_parser::XMLNode> saved_city);
    ~CityScreenShotControl() override;

    void on_update(float dt) override;

    GameRun* owner;
    std::shared_ptr<xml_parser::XMLNode> saved_city;
    std::shared_ptr<user_interface::BaseControl> ground;
    mathematics::Vector2f view_min{10000.0f, 10000.0f};
    mathematics::Vector2f view_max{-10000.0f, -10000.0f};
    // The grid, the layers and the people of the saved city.
    SavedCityLayout layout;
};

// Grows the box by the built area of a laid-out city: every building's
// picture as drawn and every road laid in it, in ground coordinates.
void grow_built_area_box(mathematics::Vector2f& view_min, mathematics::Vector2f& view_max,
                         const SavedCityLayout& layout);

// The live city of the game-flow screen's hero, or none.
const City* live_city(const GameRun* owner);

} // namespace cells_game
} // namespace kx
