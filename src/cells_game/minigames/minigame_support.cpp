/*
 * Gives picture minigames a common table, their tiles, the hint display, the payment and the way
 * back to the city. The backdrop supplies a plane on which tiles can be hung, and each tile
 * carries an animation instance whose direction and end play_towards sets. The functions keep no
 * state of their own: it lives in the controls, the animation instances and the game run. At the
 * end of a game the hero is paid before the result dialog goes up, and the profiles are saved
 * before the city's scenario runs on.
 */
#include "cells_game/minigames/minigame_support.h"

#include "cells_game/screen_kit/BaseScreenWithScenario.h"
#include "cells_game/player/GameRun.h"
#include "cells_game/screen_kit/KeptCityScreen.h"
#include "cells_game/player/Hero.h"
#include "cells_game/screen_kit/NumericTextControl.h"
#include "cells_game/screen_kit/layered_buttons.h"
#include "cells_game/screen_kit/number_label.h"
#include "cells_game/screen_kit/menu_support.h"
#include "cells_game/minigames/MinigameResultDialog.h"
#include "cells_game/player/progression.h"

#include "kx/base_game/AnimatedControl.h"
#include "kx/base_game/Animation.h"
#include "kx/base_game/AnimationInstance.h"
#include "kx/base_game/BaseScreensManager.h"
#include "kx/base_game/sound_effects.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/UISceneDescription.h"
#include "kx/base_game/ProfilesManagerProvider.h"
#include "kx/render_system/TrueTypeFont.h"

#include <memory>
#include <utility>
#include <vector>

namespace kx {
namespace cells_game {

MinigameBackdrop build_minigame_backdrop(base_game::BaseScreenControl& screen, const std::string& scene,
                                         std::function<void()> on_skip) {
    MinigameBackdrop backdrop;
    backdrop.plane = std::make_shared<base_game::AnimatedControl>(screen.context(), "background plane");
    backdrop.back = std::make_shared<base_game::LayeredControls>(
        screen.context(), &screen, base_game::get_ui_scene_description("common_minigames_back"));
    // Comes before the skip button and the board are set up, since switching all layers off later
    // would undo them.
    disable_all_layers(*backdrop.back);
    fit_control_to_layers(*backdrop.back, *backdrop.plane);
    setup_button(*backdrop.back, "skip", on_skip);
    // Tiles, cards and pieces lie on a board; the framed pictures of the
    // other games bring their own frame and leave it hidden.
    if (const auto board = backdrop.back->find("$board")) board->set_visible(true);
    // The layer serves only as a holder for the plane. Its own picture is dropped, but it has to
    // stay visible and enabled for the pieces beneath it to be seen and used.
    if (const auto back = backdrop.back->find("back")) {
        back->set_renderable(nullptr);
        back->set_visible(true);
        back->set_enabled(true);
        back->add_child(backdrop.plane);
    }
    // Only the score label is handed out from this scene; the LayeredControls object itself is
    // local and ends with the function. When the scene has no "scores" layer, scores_text stays
    // null, so a caller has to test it.
    const base_game::LayeredControls top(screen.context(), &screen, base_game::get_ui_scene_description(scene));
    disable_all_layers(top);
    if (const auto scores = top.find("scores")) {
        backdrop.scores_text = attach_number_label(
            *scores, 41, true, user_interface::BaseControl::kAnchorLeft | user_interface::BaseControl::kAnchorVerticalCentre,
            image::Color4f(105.0f / 255.0f, 202.0f / 255.0f, 240.0f / 255.0f, 1.0f), 0);
    }
    return backdrop;
}

// The container carries the tile's place and enabled state, while the animation is bound to the
// two parts inside it, so a tile can be moved without disturbing its animation. The face, picture
// and plate are templates that are cloned, never attached, so one set can serve many tiles.
std::shared_ptr<base_game::AnimatedControl> make_symbol_tile(user_interface::BaseControl& plane,
                                                             const mathematics::Vector2f& size,
                                                             const mathematics::Vector2f& position,
                                                             const user_interface::BaseControl* face,
                                                             const user_interface::BaseControl* picture,
                                                             const std::string& animation,
                                                             const user_interface::BaseControl* plate) {
    auto container = std::make_shared<base_game::AnimatedControl>(plane.context(), "container");
    container->set_size(size);
    container->set_position(position);
    plane.add_child(container);
    auto slot = std::make_shared<base_game::AnimatedControl>(plane.context(), "slot");
    auto symbol = std::make_shared<base_game::AnimatedControl>(plane.context(), "symbol");
    // The order here is the stacking order: slot goes under symbol, and the plate under the
    // picture. A null entry, such as the plate when none is given, is skipped in the loop.
    const std::pair<std::shared_ptr<base_game::AnimatedControl>, std::vector<const user_interface::BaseControl*>>
        parts[] = {{slot, {face}}, {symbol, {plate, picture}}};
    for (const auto& part : parts) {
        part.first->set_size(size);
        part.first->set_enabled(false);
        container->add_child(part.first);
        for (const user_interface::BaseControl* shown : part.second) {
            if (!shown) continue;
            auto copy = shown->clone();
            // A template may be hidden in the scene it comes from, so the copy is shown
            // explicitly.
            copy->set_visible(true);
            part.first->add_child(copy);
        }
    }
    auto instance = std::make_shared<base_game::AnimationInstance>(base_game::get_animation(animation));
    instance->bind("control", slot);
    instance->bind("symbol", symbol);
    // Poses the tile at the instance's starting time, so that it looks right before anything
    // plays. Both parts must be bound by now, or the pose would have nothing to act on.
    instance->apply_at(instance->time);
    container->animation_instance = instance;
    container->set_enabled(false);
    return container;
}

// An end time of -1 stands for no marker; it covers a null name, an instance without an animation
// and an animation that lacks the marker. The current time is left alone, so playback goes on from
// where the instance stands.
void play_towards(base_game::AnimationInstance& instance, const char* marker, bool reverse) {
    instance.reverse = reverse;
    instance.end_time = marker && instance.animation && instance.animation->has_marker(marker)
                            ? instance.animation->marker_time(marker)
                            : -1.0f;
    instance.playing = true;
}

void play_effect_sound(const char* name) { base_game::play_sound(base_game::sfx_volume(), name); }

// Starts from half the control's size and adds each position on the way up, leaving out the
// ancestor's own. A 40 by 20 control at (10, 5) in a parent at (100, 50) gives (20, 10), then (30,
// 15), then (130, 65) in the space above that parent. With a null ancestor, or one that is not on
// the chain, the sum runs up to and includes the topmost control.
mathematics::Vector2f centre_in(const user_interface::BaseControl& control, const user_interface::BaseControl* ancestor) {
    mathematics::Vector2f point = control.size() * 0.5f;
    for (const user_interface::BaseControl* c = &control; c && c != ancestor; c = c->parent()) {
        point = point + control_position(*c);
    }
    return point;
}

// A scene without a "back" layer leaves the plane unattached and reports nothing.
void host_in_back_layer(const base_game::LayeredControls& scene, const std::shared_ptr<user_interface::BaseControl>& plane) {
    if (const auto back = scene.find("back")) {
        back->set_renderable(nullptr);
        back->set_visible(true);
        back->set_enabled(true);
        back->add_child(plane);
    }
}

void show_hint_button(const base_game::LayeredControls& panel, bool available) {
    if (available) {
        enable_button_panel(panel, "hint");
        enable_button(panel, "hint");
    } else {
        disable_button_panel(panel, "hint");
        disable_button(panel, "hint");
    }
    // These four layers are the exact opposite of the live button. Each call sets them all, so the
    // result does not depend on the state before; a panel may lack some of them.
    for (const char* name : {"hint -d", "timer", "time", "time_unit"}) {
        if (const auto layer = panel.find(name)) layer->set_visible(!available);
    }
}

void show_countdown_seconds(const base_game::LayeredControls& panel, NumericTextControl& text, int32_t seconds) {
    text.set_value(seconds, -1.0f);
    const auto box = panel.find("time");
    const auto unit = panel.find("time_unit");
    // The number has been set by now, so a panel without one of these layers still counts down and
    // merely leaves the unit where it is.
    if (!box || !unit) return;
    constexpr float kUnitGap = 4.0f;
    const float digits = text.font ? text.font->text_width(std::to_wstring(seconds)) : 0.0f;
    // With "time" at x 100 and 60 wide the centre is 130. Digits 24 wide put the unit at 130 + 12
    // + 4 = 146, digits 12 wide at 140. Without a font the width counts as 0 and the unit starts
    // at 134.
    const float centre = control_position(*box).x + box->size().x / 2.0f;
    unit->set_position(mathematics::Vector2f(centre + digits / 2.0f + kUnitGap, control_position(*unit).y));
}

// The payment is credited when the dialog opens, not when it closes, so on_close must not pay
// again. Without a run or a hero nothing is credited, though the dialog still gets the amounts.
// Without a screens manager the dialog is returned but not pushed.
std::shared_ptr<MinigameResultDialog> pay_and_show_result(base_game::BaseScreenControl& screen, GameRun* game_screen,
                         const MinigamePayment& payment, int32_t third, const std::string& name,
                         std::function<void()> on_close, bool won) {
    if (game_screen && game_screen->hero()) {
        earn(*game_screen->hero(), Money{payment.gold, payment.silver});
    }
    auto dialog = std::make_shared<MinigameResultDialog>(std::move(on_close), game_screen, payment.gold,
                                                         payment.silver, third, name, won);
    if (base_game::BaseScreensManager* manager = screen.screens_manager()) manager->push_overlay(dialog);
    return dialog;
}

void minigame_back_to_city(GameRun* game_screen) {
    // Saving does not depend on the run, so it comes before the null test.
    if (auto provider = base_game::ProfilesManagerProvider::instance()) provider->save();
    if (!game_screen) return;
    const auto kept = game_screen->kept_city();
    const auto city = std::dynamic_pointer_cast<BaseScreenWithScenario>(kept);
    // take_minigame_return is asked last, so it is not called on a kept screen that has no
    // scenario to run. The actions of the current phase then start before the city is shown.
    if (kept && city && kept->take_minigame_return()) {
        city->run_actions(city->current_phase());
    }
    game_screen->show_city();
}

void report_unplayable_level(const std::string& file, uint32_t level, const std::string& error) {
    report_menu_event("\"" + file + "\" level " + std::to_string(level) + " cannot be played: " + error);
}

} // namespace cells_game
} // namespace kx
