/*
 * Plays the city screen's one-shot particle effects and the closing steps of a chapter and of the
 * whole game. An effect is built by particle_effect, moved inside the window by
 * keep_particle_effect_on_screen except for the level sign's ring, and given to a parent, from
 * which it detaches itself when its animation ends. A finished chapter sends a copy of its picture
 * flying and resumes the story when it lands. A finished game shows the credits, then saves,
 * resets and goes to the main menu.
 */
#include "cells_game/rules/cells_level/RandomSource.h"
#include "cells_game/city_dialogs/InfoDialogs.h"
#include "cells_game/city_model/CityHuman.h"
#include "cells_game/city_screen/ChaptersDescription.h"
#include "cells_game/city_screen/CityEffectRules.h"
#include "cells_game/city_screen/CityScreen.h"
#include "cells_game/city_screen/city_screen_particles.h"
#include "cells_game/player/GameRun.h"
#include "cells_game/player/LevelsManager.h"
#include "cells_game/screen_kit/layered_buttons.h"
#include "kx/base_game/AnimatedControl.h"
#include "kx/base_game/Animation.h"
#include "kx/base_game/AnimationInstance.h"
#include "kx/base_game/BaseScreensManager.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/MoveControlModifier.h"
#include "cells_game/city_screen/city_screen_profiles.h"
#include "cells_game/player/progression.h"
#include "kx/base_game/ProfilesManagerProvider.h"
#include "kx/base_game/UISceneDescription.h"
#include "kx/xml_parser/XMLFile.h"

#include <algorithm>
#include <mutex>

namespace kx {
namespace cells_game {

using mathematics::Vector2f;

// The layers become children of the effect, so the local sparks object may go out of scope. The
// instance is already playing on return; the caller has only to give the effect a parent.
std::shared_ptr<base_game::AnimatedControl> particle_effect(user_interface::UserInterfaceContext* context,
                                                            const std::string& name, const std::string& scene,
                                                            const std::string& animation,
                                                            const CityEffectRules::Sparkle& sparkle) {
    auto effect = std::make_shared<base_game::AnimatedControl>(context, name);
    effect->disable();
    base_game::LayeredControls sparks(context, effect.get(), base_game::get_ui_scene_description(scene));
    auto instance = std::make_shared<base_game::AnimationInstance>(base_game::get_animation(animation));
    sparks.instantiate_animation_copies(*instance);
    for (const auto& layer : sparks.controls()) instance->bind_by_control_name(layer, layer->name());
    instance->start_delay = std::max(sparkle.delay, 0.0f);
    instance->apply_at(-1.0f);
    instance->end_time = -1.0f;
    instance->playing = true;
    user_interface::BaseControl* held = effect.get();
    // A raw pointer, because the effect owns the instance and the instance owns this callback: a
    // shared pointer would close the ring and the effect would never be freed.
    instance->end_callback = [held] { user_interface::BaseControl::detach_from_parent(held); };
    effect->animation_instance = instance;
    effect->set_position(sparkle.point);
    return effect;
}

// Steps the animation by hand through 25 even times, from 0 to its full length, and joins the
// boxes of the layers visible at each. The result is in the coordinates of the effect's parent.
// With no visible layer it is an empty box at the effect's position.
EffectExtent particle_effect_extent(base_game::AnimatedControl& effect) {
    const Vector2f at = control_position(effect);
    EffectExtent extent{at, at};
    const auto& instance = effect.animation_instance;
    const float length = instance && instance->animation ? instance->animation->length() : 0.0f;
    constexpr int kSamples = 24;
    bool any = false;
    for (int i = 0; i <= kSamples; ++i) {
        if (instance) instance->apply_at(length * static_cast<float>(i) / kSamples);
        for (const auto& layer : effect.children()) {
            if (!layer->is_visible()) continue;
            const auto& m = layer->local_transform();
            const Vector2f a(at.x + m(3, 0), at.y + m(3, 1));
            // Scale and translation are read, rotation is not. A negative scale puts b before a,
            // hence the min and max below: from 100, a layer 40 wide scaled by -0.5 spans 80 to
            // 100.
            const Vector2f b(a.x + layer->size().x * m(0, 0), a.y + layer->size().y * m(1, 1));
            const Vector2f low(std::min(a.x, b.x), std::min(a.y, b.y)), high(std::max(a.x, b.x), std::max(a.y, b.y));
            extent.low = any ? Vector2f(std::min(extent.low.x, low.x), std::min(extent.low.y, low.y)) : low;
            extent.high = any ? Vector2f(std::max(extent.high.x, high.x), std::max(extent.high.y, high.y)) : high;
            any = true;
        }
    }
    // Sampling has changed the layers, so they return to the state particle_effect left them in.
    if (instance) instance->apply_at(-1.0f);
    return extent;
}

// The origin is the position on the screen of the parent the effect is going to have, which need
// not hold it yet.
void keep_particle_effect_on_screen(base_game::AnimatedControl& effect, const Vector2f& origin, const Vector2f& screen) {
    const EffectExtent extent = particle_effect_extent(effect);
    const auto shift = [](float low, float high, float size) {
        // An effect wider than the screen stays put, as no shift could show it whole. Otherwise at
        // most one side sticks out: on a width of 1024, -12 to 50 moves by 12 and 1000 to 1040 by
        // -16.
        if (high - low > size) return 0.0f;
        if (low < 0.0f) return -low;
        if (high > size) return size - high;
        return 0.0f;
    };
    const Vector2f by(shift(origin.x + extent.low.x, origin.x + extent.high.x, screen.x),
                      shift(origin.y + extent.low.y, origin.y + extent.high.y, screen.y));
    effect.set_position(CityEffectRules::rounded(control_position(effect) + by));
}

namespace {

std::shared_ptr<xml_parser::XMLNode> chapters_root() {
    const auto document = xml_parser::common_xml_file("chapters.xml");
    return document ? document->root() : nullptr;
}

} // namespace

void CityScreen::play_new_mark_effects() {
    for (const CityEffectRules::MarkPoint& mark : CityEffectRules::new_mark_points()) {
        if (is_marked_new(game->progress(), mark.flag)) spawn_new_icon_effect(mark.point);
    }
}

void CityScreen::spawn_new_icon_effect(const Vector2f& point) {
    auto effect = particle_effect(context(), "new icon effect", "particles_new1", "common_effect",
                                  CityEffectRules::Sparkle{point, 0.0f});
    keep_particle_effect_on_screen(*effect, Vector2f(0.0f, 0.0f), size());
    add_child(effect);
}

void CityScreen::play_chapter_sign_effect() {
    if (!chapter_sign) return;
    ThreadRandomSource random;
    // The points are relative to the sign, whose children the effects become, so the sign's
    // position is the origin for the screen check.
    for (const auto& sparkle : CityEffectRules::chapter_start_sparkles(chapter_sign->size(), random))
    {
        auto effect = particle_effect(context(), "chapter sign effect", "particles_new1", "common_effect", sparkle);
        keep_particle_effect_on_screen(*effect, control_position(*chapter_sign), size());
        chapter_sign->add_child(effect);
    }
}

void CityScreen::play_level_sign_effect() {
    const auto sign = CityEffectRules::earned_level_sign(game->levels_manager()->current_level_number());
    // The number is an index into the controls build_ui collected; one past the end plays nothing.
    if (!sign || static_cast<size_t>(*sign) >= level_progress_sign_controls.size()) return;
    const Animated& control = level_progress_sign_controls[static_cast<size_t>(*sign)];
    // A ring still playing gives way: two at once read as two signs won.
    const std::vector<Control> shown = children();
    // Walks a copy of the child list, since detaching changes the list itself.
    for (const Control& child : shown)
        if (child->name() == "level sign effect") user_interface::BaseControl::detach_from_parent(child.get());
    // Over the signs: its ring frames the sign, its sparks drop below the band.
    add_child(particle_effect(context(), "level sign effect", "particles_new1", "level_sign_effect",
                              CityEffectRules::level_sign_sparkle(control_position(*control), control->size())));
}

// Both branches below end in run_actions, and the phase is read at that moment, not when the
// flight starts.
void CityScreen::play_chapter_out_effect(int32_t chapter) {
    traders_paused = true;
    set_new_mark(progress_key::kTrophiesMark, true);
    start_festival();

    Control flying;
    ChapterSigns signs;
    if (chapter_sign && chapter_signs_scene && ChaptersDescription(chapters_root()).chapter_signs(chapter - 1, signs)) {
        if (const auto picture = chapter_signs_scene->find(signs.sign)) {
            flying = picture->clone();
            const Vector2f scene(static_cast<float>(chapter_signs_scene->scene_width()),
                                 static_cast<float>(chapter_signs_scene->scene_height()));
            flying->set_position(CityEffectRules::centred_clone(
                control_position(*chapter_sign) + control_position(*picture), scene, chapter_sign->size()));
            flying->set_visible(true);
            add_child(flying);
        }
    }
    if (flying) {
        // The callback's copy of flying keeps the sign alive for the mover, which is given a raw
        // pointer. The target is meant for the sign's centre: a sign of 200 by 100 has its corner
        // sent 100 to the left of it and 50 above.
        movers.push_back(std::make_shared<base_game::MoveControlModifier>(
            flying.get(), [this, flying] { on_chapter_sign_arrived(flying); },
            CityEffectRules::chapter_out_target() - flying->size() * 0.5f,
            CityEffectRules::kChapterOutSeconds));
    } else {
        // Without the chapter or its picture the story still goes on.
        add_running_delayed_action([this] { run_actions(current_phase()); }, CityEffectRules::kChapterOutSeconds);
    }

    ThreadRandomSource random;
    for (const auto& sparkle : CityEffectRules::chapter_out_sparkles(random))
    {
        auto effect = particle_effect(context(), "chapter sign effect", "particles_new1", "common_effect2", sparkle);
        keep_particle_effect_on_screen(*effect, Vector2f(0.0f, 0.0f), size());
        add_child(effect);
    }
}

void CityScreen::on_chapter_sign_arrived(const Control& sign) {
    user_interface::BaseControl::detach_from_parent(sign.get());
    run_actions(current_phase());
}

// Without a screens manager there are no credits, but the game still finishes.
void CityScreen::complete_game() {
    if (auto* manager = screens_manager()) manager->push_overlay(std::make_shared<CreditsDialog>(context(), size()));
    // Held until the credits close: the covered screen runs no delayed actions.
    add_delayed_action([this] { finish_game(); }, 0.0f);
}

void CityScreen::finish_game() {
    // The snapshot comes first, while the run is still there to record.
    game->save_snapshot();
    game->reset_game();
    {
        // One lock covers both switching the saving on and the save itself, so no other holder of
        // the mutex gets in between. It is released before the screen changes.
        std::lock_guard<std::recursive_mutex> lock(base_game::ProfilesManagerProvider::save_mutex());
        set_profiles_saving(true);
        save_profiles();
    }
    game->go_to_main_menu();
}

} // namespace cells_game
} // namespace kx
