#pragma once

#include "cells_game/menus/shop_rules.h"
#include "kx/mathematics/Vector2.h"

#include <memory>
#include <mutex>
#include <string>

namespace kx {
namespace base_game {
class AnimationInstance;
class MaskedControl;
class UISceneDescription;
} // namespace base_game
namespace user_interface {
class BaseControl;
class UserInterfaceContext;
} // namespace user_interface

namespace cells_game {
namespace shop_screen {

// What the shop's panels share: names, sounds and ways to drive an animation.

extern const char* const kShopName;
extern const char* const kShopGroup;

std::shared_ptr<base_game::UISceneDescription> scene(const std::string& name);
void play_shop_effect(const std::string& name);

// The marker's time, -1 (the end) when the animation lacks it.
float marker_or_end(const base_game::AnimationInstance& instance, const std::string& marker);
float marker_time(const base_game::AnimationInstance& instance, const std::string& marker);
// Sets the instance's time to the marker and applies it there.
void park_at(base_game::AnimationInstance& instance, const std::string& marker);
// Plays to the end (or back to 0 when reversed); a missing instance does nothing.
void run(base_game::AnimationInstance* instance, bool reverse);

MaskView mask_view(const std::shared_ptr<base_game::MaskedControl>& layer);

// One sparkle of "artifact_particle" at the point; it leaves its parent when
// its animation ends.
std::shared_ptr<base_game::AnimationInstance> make_sparkle(user_interface::UserInterfaceContext* context,
                                                           user_interface::BaseControl& host,
                                                           const mathematics::Vector2f& point, float delay_share,
                                                           float speed_base, float speed_span);

// The writes a loader-thread construction makes to game data wait for any
// profile save, so a save never sees half-changed lists.
std::unique_lock<std::recursive_mutex> game_data_lock();

} // namespace shop_screen
} // namespace cells_game
} // namespace kx
