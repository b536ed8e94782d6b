/*
 * Holds the timings, name tables and small animation helpers that the level screen's source files
 * have in common. The helpers work on a control's animation_instance: own_animation gives a
 * control an instance of its own, and play_control then runs it to a marker. Everything is inline,
 * so several source files can include the header without clashing definitions.
 */
#pragma once

// What the level screen's files (BaseCellsLevelScreen.cpp, cells_level_screen_*.cpp) share.

#include "cells_game/cells_level/BaseCellsLevelScreen.h"
#include "cells_game/screen_kit/view_animation.h"
#include "cells_game/screen_kit/layered_buttons.h"
#include "kx/base_game/Animation.h"
#include "kx/base_game/AnimationInstance.h"

#include <iterator>
#include <memory>
#include <string>

namespace kx {
namespace cells_game {
namespace cells_level_screen {

using base_game::AnimatedControl;
using base_game::AnimationInstance;
using base_game::LayeredControls;
using user_interface::BaseControl;
using mathematics::Vector2f;

// Also bounds searches that go past the board: the group count's plate is tried from -1 to kSide
// inclusive, one ring outside the cells.
inline constexpr int32_t kSide = CellsContainer::board_size;
inline constexpr uint8_t kCentred = BaseControl::kAnchorHorizontalCentre | BaseControl::kAnchorVerticalCentre;
// Multiplied by the number of cells in the path, the starting one included, so a path of five
// cells takes 0.15.
inline constexpr float kMoveTimePerCell = 0.03f;
inline constexpr float kNervousJumpTimePerCell = 0.05f;
inline constexpr float kTempleFlightTimePerCell = 0.1f;
inline constexpr float kTempleFlightStagger = 0.2f;
inline constexpr float kCollectFlightTime = 0.5f;

// The same names build the config paths for the timers and are turned into ids by
// bonus_id_by_name, so a changed name must change there too.
inline const char* const kBonusNames[] = {"paint",          "change_two",    "big_explosion", "missile_explosion",
                                          "destroy_stones", "destroy_locks"};

// The place in the table matters, and the repeated last entries keep later kinds from falling
// outside it. The assert below checks the length only, not the order.
inline const char* const kTempleScenes[] = {"add_red_temple",
                                            "add_green_temple",
                                            "add_blue_temple",
                                            "add_yellow_temple",
                                            "add_orange_temple",
                                            "add_magenta_temple",
                                            "add_white_temple",
                                            "add_black_temple",
                                            "add_black_and_white_temple",
                                            "add_chameleon_cells_temple",
                                            "add_all_cells_temple",
                                            "add_simple_stone_temple",
                                            "add_double_stone_temple",
                                            "add_silver_coin_temple",
                                            "add_gold_coin_temple",
                                            "add_cells_temple",
                                            "add_cells_temple",
                                            "add_cells_temple",
                                            "add_cells_temple"};
static_assert(std::size(kTempleScenes) == temple_kind_count, "a scene for every temple kind");

inline Vector2f position_of(const BaseControl& control) { return control_position(control); }

inline void play_marker(AnimationInstance& instance, const std::string& marker, bool reverse) {
    play_to_marker(instance, marker, reverse);
}

// Accepts a null control or one without an animation and does nothing, so callers can pass the
// result of a cell lookup straight in.
inline void play_control(const std::shared_ptr<AnimatedControl>& control, const std::string& marker, bool reverse) {
    if (control && control->animation_instance) play_marker(*control->animation_instance, marker, reverse);
}

// A new instance of the animation drives the control as its track "control", standing at its start.
inline AnimationInstance& own_animation(const std::shared_ptr<AnimatedControl>& control,
                                        const std::string& animation) {
    // A separate instance gives this control its own time and direction, apart from others that
    // use the same animation.
    auto instance = std::make_shared<AnimationInstance>(base_game::get_animation(animation));
    instance->apply_flags = base_game::kApplyDiscreteColours;
    instance->bind("control", control);
    // Replaces whatever instance the control had. The control must not be null, as it is not
    // checked here.
    control->animation_instance = instance;
    instance->apply_at(-1.0f);
    // The reference stays good only while something holds the instance, which here is the control;
    // another call for the same control replaces it.
    return *instance;
}

// Keeps the part before the first space followed by a dash: "red -2" gives "red", while "red-2"
// comes back whole.
inline std::string cut_at_dash(const std::string& name) {
    const size_t cut = name.find(" -");
    return cut == std::string::npos ? name : name.substr(0, cut);
}

} // namespace cells_level_screen
} // namespace cells_game
} // namespace kx
