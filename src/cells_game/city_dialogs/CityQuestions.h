#pragma once

#include "cells_game/screen_kit/YesNoCancelDialog.h"

namespace kx {
namespace cells_game {

class Building;
class GameRun;

// Removing a road: the scene on the design area, the whole dialog moved there.
class RoadDeleteDialog : public YesNoCancelDialog {
public:
    explicit RoadDeleteDialog(GameRun* owner);
};

// Upgrading a building: its name, the next level's price and bonus.
class BuildingUpgradeDialog : public YesNoCancelDialog {
public:
    // The building's picture keeps this far inside its frame.
    static constexpr float kPictureMargin = 8.0f;

    // Without a building the bare question shows.
    BuildingUpgradeDialog(GameRun* owner, const Building* building);
};

class BuildingDestroyDialog : public YesNoCancelDialog {
public:
    explicit BuildingDestroyDialog(GameRun* owner);
};

} // namespace cells_game
} // namespace kx
