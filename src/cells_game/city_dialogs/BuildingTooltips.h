#pragma once

#include "cells_game/city_dialogs/TooltipHolderControl.h"
#include "cells_game/city_model/BuildingLevelCost.h"
#include "kx/base_game/BaseTooltipControl.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kx {
namespace base_game {
class LayeredControls;
} // namespace base_game
namespace user_interface {
class TrueTypeTextControl;
} // namespace user_interface

namespace cells_game {

class Building;
class BuildingDescription;
class GameRun;

// What a building level needs and yields, with the hint bubbles of the first
// reason it cannot be had yet. The buy tooltip sums the levels up to its
// own; the upgrade tooltip takes its level alone.
class BuildingNeedsTooltip : public base_game::BaseTooltipControl {
public:
    ~BuildingNeedsTooltip() override;

    // The bubbles play in while the tooltip shows, out when it hides.
    void show() override;
    void hide() override;
    mathematics::Vector2f flip_offset(bool left, bool right, bool top, bool bottom) override;

    void refresh();
    // The needs the level is checked against.
    BuildingLevelCost needs() const;

    std::shared_ptr<base_game::LayeredControls> layers;
    std::shared_ptr<base_game::LayeredControls> building_previews;
    std::shared_ptr<base_game::AnimatedControl> hint_control;
    std::shared_ptr<BuildingDescription> description;
    GameRun* owner;
    int32_t level;
    bool hints_only = false;

    // A building the level needs, listed under the counts with its own mark.
    struct BuildingNeedRow {
        BuildingDependency need;
        std::shared_ptr<user_interface::TrueTypeTextControl> label;
        std::shared_ptr<user_interface::BaseControl> yes;
        std::shared_ptr<user_interface::BaseControl> no;
    };
    const std::vector<BuildingNeedRow>& building_rows() const { return building_rows_; }

protected:
    BuildingNeedsTooltip(const std::string& building, std::shared_ptr<base_game::LayeredControls> previews,
                         GameRun* owner, int32_t level, std::shared_ptr<base_game::AnimatedControl> hint,
                         bool hints_only, bool upgrade);

private:
    void build_scene_content();
    void list_needs(const BuildingLevelCost& cost);
    void add_hint(const std::function<void(class BuildingTooltipHint&)>& page);
    bool in_panel(const std::string& required) const;

    bool upgrade_;
    std::vector<BuildingNeedRow> building_rows_;
};

class BuildingBuyTooltipControl : public BuildingNeedsTooltip {
    KX_DECLARE_TYPE_ID();

public:
    BuildingBuyTooltipControl(const std::string& building, std::shared_ptr<base_game::LayeredControls> previews,
                              GameRun* owner, int32_t level, std::shared_ptr<base_game::AnimatedControl> hint,
                              bool hints_only);
    int32_t type_id() const override;
};

class BuildingUpgradeTooltipControl : public BuildingNeedsTooltip {
    KX_DECLARE_TYPE_ID();

public:
    // The level is the one the building would reach.
    BuildingUpgradeTooltipControl(const std::string& building, std::shared_ptr<base_game::LayeredControls> previews,
                                  GameRun* owner, int32_t level, std::shared_ptr<base_game::AnimatedControl> hint);
    int32_t type_id() const override;
};

// An item of the build panel: a tooltip holder offering a kind at a level.
class BuildPanelItemControl : public TooltipHolderControl {
    KX_DECLARE_TYPE_ID();

public:
    BuildPanelItemControl(const std::string& building, base_game::BaseScreenControl* owner, int32_t level);
    int32_t type_id() const override;

    std::string building_name;
    int32_t level;
    // The building picture's own size, before its box fits it.
    mathematics::Vector2f picture_size;
    // The screen's bar of labels, which the tooltip keeps a margin from.
    const base_game::LayeredControls* hud = nullptr;
    // The level board the card stands on, if any: its tooltip stands beside
    // the board, clear of the board's margin.
    user_interface::BaseControl* board = nullptr;

protected:
    void place_tooltip(base_game::BaseTooltipControl& tip, user_interface::BaseControl& layer) override;

private:
    void place_beside_card(base_game::BaseTooltipControl& tip, user_interface::BaseControl& layer);
    void hang_hints(base_game::BaseTooltipControl& tip, user_interface::BaseControl& layer);
    void hang_at_rows(user_interface::BaseControl& hints);
};

// The tooltip of a placed building: its name and what it yields at its level.
class BuildingTooltipControl : public base_game::BaseTooltipControl {
    KX_DECLARE_TYPE_ID();

public:
    BuildingTooltipControl(const Building& building, user_interface::UserInterfaceContext* context);
    ~BuildingTooltipControl() override;
    int32_t type_id() const override;

    std::shared_ptr<base_game::AnimatedControl> panel;
};

// Fills the yield of the level into a tooltip scene: people, else greenery,
// else the bonus with its rhythm. res_peoples / res_trees name the layers
// that take the people and greenery counts ("res" in the buy tooltip).
void fill_building_yield(const base_game::LayeredControls& layers, const BuildingDescription& description,
                         int32_t level, const std::string& res_peoples, const std::string& res_trees,
                         const std::string& owner);

// The hint control of a tooltip: "button" bound to itself, resting at "default_end".
std::shared_ptr<base_game::AnimatedControl> make_hint_control(user_interface::UserInterfaceContext* context);

} // namespace cells_game
} // namespace kx
