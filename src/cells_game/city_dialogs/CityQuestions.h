#pragma once

#include "cells_game/city_dialogs/YesNoCancelDialog.h"

namespace kx {
namespace cells_game {

class Building;
class GameScreen;

// Removing a road: the scene on the design area, the whole dialog moved there.
class RoadDeleteDialog : public YesNoCancelDialog {
public:
    explicit RoadDeleteDialog(GameScreen* owner);
};

// Upgrading a building: its name, the next level's price and bonus.
class BuildingUpgradeDialog : public YesNoCancelDialog {
public:
    // Without a building the bare question shows.
    BuildingUpgradeDialog(GameScreen* owner, const Building* building);
};

class BuildingDestroyDialog : public YesNoCancelDialog {
public:
    explicit BuildingDestroyDialog(GameScreen* owner);
};

} // namespace cells_game
} // namespace kx
