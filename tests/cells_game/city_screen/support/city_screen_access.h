/*
 * Gives tests a window into the private state of a CityScreen. A test calls inside(screen), gets a
 * small accessor that holds nothing but a reference to that screen, and reads or sets members
 * through it. Methods that return references point into the screen itself, so a write lands
 * directly in the member and runs no other screen code. Whether the caller may write depends on
 * whether the screen passed to inside() was const. The accessor owns nothing, so neither it nor a
 * reference taken from it may outlive the screen.
 */
#pragma once

#include "cells_game/city_screen/CityScreen.h"
#include "cells_game/city_model/ZOrderingControlsContainer.h"
#include "kx/user_interface/TrueTypeTextControl.h"

#include <map>
#include <string>
#include <vector>

namespace kx {
namespace cells_game {

// The screen's inner parts the tests look at, and the timers and cells they
// set to reach a state without waiting for it.
class CityScreen::TestAccess {
public:
    explicit TestAccess(CityScreen& screen) : screen_(screen) {}

    const Animated& road_tile_layer() const { return screen_.road_tile_layer; }
    const Control& hint_layer() const { return screen_.hint_layer; }
    const Animated& context_menu_layer() const { return screen_.context_menu_layer; }
    const Animated& bonus_layer() const { return screen_.bonus_layer; }
    const Control& play_face_slot() const { return screen_.play_face_slot; }
    const Animated& build_menu() const { return screen_.build_menu; }
    const Animated& hero_portrait() const { return screen_.hero_portrait; }
    const Animated& heroine_portrait() const { return screen_.heroine_portrait; }
    // One flag picks from a pair of members, so a test can run the same checks for both figures in
    // a loop. Both branches must stay lvalues of the same type: otherwise the conditional would
    // build a temporary and the returned reference would dangle.
    const Layers& figure(bool male) const { return male ? screen_.hero_figure : screen_.heroine_figure; }
    const Layers& face(bool male) const { return male ? screen_.hero_face : screen_.heroine_face; }
    const std::shared_ptr<user_interface::TrueTypeTextControl>& gold_text() const { return screen_.gold_text; }
    const std::shared_ptr<user_interface::TrueTypeTextControl>& silver_text() const { return screen_.silver_text; }
    const std::shared_ptr<user_interface::TrueTypeTextControl>& people_text() const { return screen_.people_text; }
    const std::shared_ptr<user_interface::TrueTypeTextControl>& trees_text() const { return screen_.trees_text; }
    const Animated& chapter_sign() const { return screen_.chapter_sign; }
    const Layers& stats_scene() const { return screen_.stats_scene; }
    // The map comes back const, so look marks up with find(), count() or at(); operator[] does not
    // compile here, which keeps a test from adding an entry by asking for one.
    const std::map<std::string, Control>& new_marks() const { return screen_.new_marks; }
    const std::vector<CountBadge>& count_badges() const { return screen_.count_badges; }
    const std::string& allowed_building() const { return screen_.allowed_building; }

    const Animated& road_preview_layer() const { return screen_.road_preview_layer; }
    const Layers& level_digits() const { return screen_.level_digits; }
    const std::map<std::string, Animated>& group_panels() const { return screen_.group_panels; }
    const std::map<std::string, Control>& group_tabs() const { return screen_.group_tabs; }
    const std::vector<std::shared_ptr<BuildPanelItemControl>>& build_items() const { return screen_.build_items; }
    const std::vector<Animated>& level_progress_sign_controls() const {
        return screen_.level_progress_sign_controls;
    }

    const Animated& marker_layer() const { return screen_.marker_layer; }
    const std::shared_ptr<ZOrderingControlsContainer>& z_orderer() const { return screen_.z_orderer; }
    const Animated& shadow_layer() const { return screen_.shadow_layer; }
    const Control& ground() const { return screen_.ground; }
    const std::shared_ptr<CloudsControl>& clouds() const { return screen_.clouds; }
    const Control& open_context_menu() const { return screen_.open_context_menu; }
    const Animated& context_menu_hint() const { return screen_.context_menu_hint; }
    const Layers& buttons_scene() const { return screen_.buttons_scene; }
    const Layers& build_panel_scene() const { return screen_.build_panel_scene; }
    const std::map<std::string, Animated>& level_selectors() const { return screen_.level_selectors; }
    const std::vector<std::shared_ptr<BuildPanelItemControl>>& kind_rows() const { return screen_.kind_rows; }
    const std::vector<std::shared_ptr<CityHuman>>& walkers() const { return screen_.walkers; }
    const std::vector<std::shared_ptr<CityTrader>>& traders() const { return screen_.traders; }
    const std::vector<std::shared_ptr<CityParticle>>& fireworks() const { return screen_.fireworks; }
    const std::vector<std::shared_ptr<CityStandHuman>>& effect_people() const { return screen_.effect_people; }
    // Keys are raw addresses: a lookup needs the very Building object the screen used, not an
    // equal one, and a key does not keep its building alive.
    const std::map<Building*, Control>& resource_effects() const { return screen_.resource_effects; }
    // Returned by value, so this is a snapshot; call it again after the screen has changed.
    bool editing() const { return screen_.editing; }
    bool traders_paused() const { return screen_.traders_paused; }

    const RunningMovers& movers() const { return screen_.movers; }
    const std::shared_ptr<Building>& prototype() const { return screen_.prototype; }
    bool moving_building() const { return screen_.moving_building; }
    const std::vector<std::shared_ptr<Building>>& building_views() const { return screen_.building_views; }
    // Gives the number of held payments and not the payments themselves, so tests can check that
    // one is waiting without depending on its form.
    size_t held_payments() const { return screen_.held_payments.size(); }
    const Animated& effects_layer() const { return screen_.effects_layer; }
    const std::vector<std::shared_ptr<CityStandHuman>>& standing_people() const { return screen_.standing_people; }

    // Writable twins of the const methods above. On a non-const accessor the compiler picks these,
    // on a const one the read-only versions. Setting a member changes that member alone, so a test
    // that adds to building_views, for example, must itself bring any related state into line.
    RunningMovers& movers() { return screen_.movers; }
    std::shared_ptr<Building>& prototype() { return screen_.prototype; }
    bool& moving_building() { return screen_.moving_building; }
    std::vector<std::shared_ptr<Building>>& building_views() { return screen_.building_views; }
    std::vector<std::shared_ptr<CityStandHuman>>& standing_people() { return screen_.standing_people; }
    // From here on the methods have no const twin, so even reading these values needs a non-const
    // screen.
    float& walker_timer() { return screen_.walker_timer; }
    bool& play_blocked() { return screen_.play_blocked; }
    bool& context_menu_held_open() { return screen_.context_menu_held_open; }
    bool& dragged() { return screen_.dragged; }
    bool& manual_scroll_disabled() { return screen_.manual_scroll_disabled; }
    Cell& exclusive_cell() { return screen_.exclusive_cell; }
    std::map<std::string, std::shared_ptr<ScenarioCharacter>>& scenario_characters() {
        return screen_.scenario_characters;
    }
    Cell& moved_cell() { return screen_.moved_cell; }

private:
    // Non-const so that the writable methods work. Constness does not pass through a reference
    // member, so a const method could still change the screen; the const return types above are
    // what make those methods read-only.
    CityScreen& screen_;
};

// The accessor is cheap enough to make for one expression, as in inside(city).walker_timer() = 0.
inline CityScreen::TestAccess inside(CityScreen& screen) { return CityScreen::TestAccess(screen); }
// A const screen's view: what it reads only.
inline const CityScreen::TestAccess inside(const CityScreen& screen) {
    // The constructor takes a non-const screen, hence the cast. The const return type then limits
    // callers to the const methods; keep a stored accessor const too, since plain auto drops it.
    return CityScreen::TestAccess(const_cast<CityScreen&>(screen));
}

} // namespace cells_game
} // namespace kx
