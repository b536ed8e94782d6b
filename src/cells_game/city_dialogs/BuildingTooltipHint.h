#pragma once

#include "kx/base_game/AnimatedControl.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kx {
namespace base_game {
class LayeredControls;
} // namespace base_game

namespace cells_game {

class GameRun;

// A hint bubble telling why a building level cannot be had yet: one page
// scene placed by "tooltip_hints.xml", with a picture and a two-part line.
class BuildingTooltipHint : public base_game::AnimatedControl {
public:
    explicit BuildingTooltipHint(GameRun* owner);
    ~BuildingTooltipHint() override;

    void show_more_peoples_res();
    void show_more_trees_res();
    void show_more_trees_dep(bool upgrade);
    void show_more_building(const base_game::LayeredControls& building_pictures, const std::string& name,
                            int32_t level, bool upgrade, bool in_panel);
    void show_more_gold();
    void show_more_silver();

    void place_at(const std::string& key);
    void place_at_panel_item(const std::string& key, const std::string& building);

    // Loads every page, the font and the position file into the open group.
    static void load(BuildingTooltipHint& bubble);

    GameRun* owner() const { return owner_; }
    bool at_panel_item() const { return at_panel_item_; }
    // The building whose build-panel item the bubble stands at; empty when it stands elsewhere.
    const std::string& panel_building() const { return panel_building_; }
    // The page's extent, from its origin: the bubble has no size of its own.
    mathematics::Vector2f page_size() const;
    // Shows the page's point on its top (up) or bottom edge, its tip at x, and hides the other.
    void point_from_edge(bool up, float x);
    // Shows the page's point on its left or right edge, its tip at y, and hides the others.
    void point_from_side(bool left, float y);
    void hide_points();

private:
    std::shared_ptr<base_game::LayeredControls> page(const std::string& scene);
    void text_page(const std::string& scene, const std::string& key, const std::string& lead_key,
                   const std::string& value_key);

    GameRun* owner_;
    bool at_panel_item_ = false;
    std::string panel_building_;
};

// The bubbles of a tooltip's hint control that hang from the tooltip, in
// order: all but those standing at a build-panel item.
std::vector<BuildingTooltipHint*> hanging_hints(const user_interface::BaseControl& hints);

// How far a bubble's point reaches out of its page, and the room between two pages of a column.
constexpr float kHintPointReach = 18.0f;
constexpr float kHintGap = 6.0f;

// The extent of the bubbles stacked as one column: the widest page, and the
// pages' heights with the gaps between them.
mathematics::Vector2f hint_column_size(const std::vector<BuildingTooltipHint*>& column);

// Which way the column's point goes: from the top of its first page (up),
// from the bottom of its last (down), from the side of the page level with
// what it explains (left, right), or none.
enum class HintPoint { kNone, kUp, kDown, kLeft, kRight };

// Stacks the column downwards from top, each page centred on middle and kept
// between 0 and width, in the bubbles' parent's coordinates; the page next
// to what the column explains points at target (its x up or down, its y to
// the side).
void stack_hint_column(const std::vector<BuildingTooltipHint*>& column, float middle, float top, float width,
                       HintPoint point, mathematics::Vector2f target);

// The line "lead-in, a space, value" in the layer "text" of the page:
// the lead-in at 75 % over a solid copy of itself, so the line reads in one
// tone, the value solid, all 18 px and vertically centred.
// Nothing without the layer.
void fill_two_part_line(const base_game::LayeredControls& page, const std::wstring& lead, const std::wstring& value);

} // namespace cells_game
} // namespace kx
