/*
 * Shows a clickable sign over each building that has a bonus waiting, and pays the bonus out when
 * the sign is clicked. A rebuild empties bonus_layer and resource_effects and sets up the signs
 * anew from the building views; the click leads to the collecting, which credits the hero, sends
 * the coin flying across the screen and sets the building's count to zero. The map
 * resource_effects, keyed by the building's address, ties the two halves together: a building
 * without an entry there has nothing to collect.
 */
#include "cells_game/rules/cells_level/CellsLevelRules.h"
#include "cells_game/rules/cells_level/RandomSource.h"
#include "cells_game/city_model/Building.h"
#include "cells_game/city_model/BuildingDescription.h"
#include "cells_game/city_model/BuildingState.h"
#include "cells_game/city_screen/CityEffectRules.h"
#include "cells_game/city_screen/CityScreen.h"
#include "cells_game/city_screen/city_screen_particles.h"
#include "cells_game/city_screen/resource_sign.h"
#include "cells_game/player/GameRun.h"
#include "cells_game/player/Hero.h"
#include "cells_game/screen_kit/layered_buttons.h"
#include "cells_game/player/progression.h"
#include "kx/base_game/AnimatedControl.h"
#include "kx/base_game/Animation.h"
#include "kx/base_game/AnimationInstance.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/MoveControlModifier.h"
#include "kx/base_game/random_up_to.h"
#include "kx/base_game/sound_effects.h"
#include "kx/base_game/UISceneDescription.h"

#include <algorithm>
#include <cmath>

namespace kx {
namespace cells_game {

using mathematics::Vector2f;

namespace {

// The bonus a building holds at its level; empty without one.
std::string bonus_of(const Building& view) {
    // Needs a view with both state and description. A level below 0 or past the list gives an
    // empty name, which the callers take as no bonus.
    const auto& values = view.description->bonus_values;
    const int32_t level = view.state->level;
    return level >= 0 && static_cast<size_t>(level) < values.size() ? values[static_cast<size_t>(level)] : std::string();
}

bool is_level_bonus(const std::string& name) {
    for (int32_t id = 0; id < CellsLevelRules::bonus_count; ++id)
        if (CellsLevelRules::bonus_name(id) == name) return true;
    return false;
}

} // namespace

void CityScreen::rebuild_resource_effects() {
    resource_effects.clear();
    if (bonus_layer) bonus_layer->remove_all_children();
    // While a building is being moved the signs stay away, so the rebuild must be called again
    // once the move is over.
    if (moving_building) return;
    for (const auto& view : building_views) setup_resource_sign(view);
}

void CityScreen::setup_resource_sign(const std::shared_ptr<Building>& view) {
    if (!view || !view->state || !view->description || !bonus_layer || !collectable_icons) return;
    const int32_t count = view->state->active_bonuses_count;
    const std::string bonus = bonus_of(*view);
    if (count <= 0 || bonus.empty()) return;
    const auto icon = make_resource_sign(*collectable_icons, bonus, count);
    if (!icon) return;
    resource_effects[view.get()] = icon;
    // The callback holds the building weakly, so a sign does not keep it alive, and a click after
    // the building is gone does nothing.
    const std::weak_ptr<Building> weak = view;
    icon->click_callback = [this, weak] {
        if (const auto clicked = weak.lock()) collect_bonus(clicked);
    };
    // The place must be set before the glint is worked out below, since that starts from the
    // icon's position.
    icon->set_position(resource_sign_place(*icon, *view, *collectable_icons, bonus, bonus_layer->size()));
    icon->set_visible(true);
    if (const auto animation = base_game::get_animation("city_bonus")) {
        auto instance = std::make_shared<base_game::AnimationInstance>(animation);
        instance->bind("control", icon);
        instance->apply_flags = 16;
        icon->animation_instance = instance;
        instance->apply_at(instance->time);
        instance->play_to_marker("did_appear");
    }
    bonus_layer->add_child(icon);

    // The glint keeps its place on the coin, wherever the coin stands.
    const auto source = collectable_icons->find(bonus);
    const Vector2f scene(static_cast<float>(collectable_icons->scene_width()),
                         static_cast<float>(collectable_icons->scene_height()));
    // Shifts the scene's centre by as much as the icon was moved from its source. With the icon at
    // (500, 300), a scene of 200 by 100 and the source at (30, 20), the glint lands at (570, 330).
    const Vector2f glint = control_position(*icon) + scene * 0.5f - (source ? control_position(*source) : Vector2f(0.0f, 0.0f));
    const CityEffectRules::Sparkle sparkle{CityEffectRules::rounded(glint), base_game::random_up_to(0.5f)};
    // Under the coin: glinting over the count they break up its digits.
    bonus_layer->add_child(
        particle_effect(context(), "building resource effect", "particles_new2", "common_effect3", sparkle), icon);
}

void CityScreen::collect_bonus(const std::shared_ptr<Building>& view) {
    const auto found = resource_effects.find(view.get());
    if (found == resource_effects.end()) return;
    const Control coin = found->second;
    // The entry goes before anything is paid, so a second call for the same building stops at the
    // lookup above and cannot pay twice.
    resource_effects.erase(found);
    const std::string bonus = bonus_of(*view);
    const int32_t count = view->state->active_bonuses_count;
    Hero& hero = *game->hero();
    Vector2f target(0.0f, 0.0f);
    if (bonus == "silver") {
        earn(hero, Money{0, count});
        target = Vector2f(151.0f, 23.0f);
    } else if (bonus == "gold") {
        earn(hero, Money{count, 0});
        target = Vector2f(34.0f, 23.0f);
    } else if (is_level_bonus(bonus)) {
        // Adds to what the hero already holds: 2 held and 3 collected make 5.
        hero.bonuses[bonus] = hero.bonus_count(bonus) + count;
        target = Vector2f(936.0f, 725.0f);
    }
    // The coin changes parents, from the bonus layer to the screen, so the ground's offset is
    // added to keep it in place: (500, 300) on a ground at (-200, -50) becomes (300, 250).
    const Vector2f on_screen = control_position(*coin) + (ground ? control_position(*ground) : Vector2f(0.0f, 0.0f));
    user_interface::BaseControl::detach_from_parent(coin.get());
    coin->set_position(on_screen);
    // The flying coin must take no more clicks.
    coin->disable();
    add_child(coin);
    if (const auto animated = std::dynamic_pointer_cast<base_game::AnimatedControl>(coin)) {
        if (const auto& instance = animated->animation_instance) {
            // The sign's animation was told to stop at "did_appear"; dropping that end lets it run
            // on during the flight.
            instance->end_time = -1.0f;
            instance->playing = true;
        }
    }
    // The mover gets a bare pointer, so the callback's shared copy is what keeps the coin alive
    // until it arrives and is detached.
    movers.push_back(std::make_shared<base_game::MoveControlModifier>(
        coin.get(), [coin] { user_interface::BaseControl::detach_from_parent(coin.get()); }, target, 0.5f));
    // Cleared only after the count has been read and paid; a later rebuild then gives this
    // building no sign.
    view->state->active_bonuses_count = 0;
    refresh_stats_texts();
    base_game::play_sound(base_game::sfx_volume(), "sfx/sfx_silver_coin_select.wav");
}

} // namespace cells_game
} // namespace kx
