/*
 * Carries out the story's commands on the city screen: showing the hero and characters, handing
 * out gifts, toggling the progress display and offering minigames. A minigame offer takes several
 * steps: check_minigame chooses and queues it, offer_minigame opens the dialog, and the dialog's
 * callback brings the answer to on_minigame_offer_answered, which may launch the game, resume the
 * current phase's actions, or both. Gifts and offers read and change the hero and progress held by
 * the shared game object.
 */
#include "cells_game/city_dialogs/CharacterDialogs.h"
#include "cells_game/city_dialogs/InfoDialogs.h"
#include "cells_game/city_model/CityStandHuman.h"
#include "cells_game/city_screen/CityScreen.h"
#include "cells_game/player/GameRun.h"
#include "cells_game/player/Hero.h"
#include "cells_game/player/progression.h"
#include "kx/base_game/AnimatedControl.h"
#include "kx/base_game/AnimationInstance.h"
#include "kx/base_game/BaseScreensManager.h"
#include "kx/xml_parser/XMLFile.h"

#include <algorithm>

namespace kx {
namespace cells_game {

// The story's commands that act on the hero, the characters and the offers.

void CityScreen::show_hero(bool forward) {
    const Animated& portrait = game->hero()->is_male ? hero_portrait : heroine_portrait;
    if (!portrait || !portrait->animation_instance) return;
    portrait->animation_instance->end_time = -1.0f;
    // One animation serves both ways: it runs backwards when forward is false.
    portrait->animation_instance->reverse = !forward;
    portrait->animation_instance->playing = true;
}

void CityScreen::unlock_collection(const std::string& collection) {
    game->hero()->unlock_collection(collection);
    set_new_mark(progress_key::kShopMark, true);
}

void CityScreen::gift_collection(const std::string& collection) {
    game->hero()->give_collection(collection);
    set_new_mark(progress_key::kShopMark, true);
}

void CityScreen::gift_bonuses(const std::vector<std::string>& bonuses) {
    Hero& hero = *game->hero();
    // Each entry adds one, so a name listed twice is given twice. The counts are raised before the
    // dialog and stay raised when there is no manager to show it.
    for (const std::string& name : bonuses) hero.bonuses[name] = hero.bonus_count(name) + 1;
    if (auto* manager = screens_manager()) manager->push_overlay(std::make_shared<GiftBonusDialog>(game, bonuses));
}

void CityScreen::show_character(const std::string& name, bool show, std::optional<float> x, std::optional<float> y) {
    const auto found = scenario_characters.find(name);
    // A name the scenario has no character for is ignored.
    if (found == scenario_characters.end()) return;
    ScenarioCharacter& character = *found->second;
    if (!show) {
        character.hide();
        return;
    }
    character.show();
    // A coordinate left out keeps the character's present value, so a command can move it along
    // one axis. When hiding, the function has returned by now and x and y are unused.
    const mathematics::Vector2f at = character.position();
    character.set_position(mathematics::Vector2f(x.value_or(at.x), y.value_or(at.y)));
}

void CityScreen::show_progress(bool visible) {
    for (const Animated& sign : level_progress_sign_controls) sign->set_visible(visible);
    if (chapter_sign) chapter_sign->set_visible(visible);
    // The medal's ring, its caption and the stars' band go with them: left alone they read
    // as a medal come apart while its sign flies off to the trophies.
    if (stats_scene)
        for (const char* backing : {"chapter_plate", "chapter_caption", "signs_band"})
            if (const auto layer = stats_scene->find(backing)) layer->set_visible(visible);
    // A sign's sparks lie under the band: without it they would hang in the sky.
    for (const auto& child : children())
        if (child && child->name() == "level sign effect") child->set_visible(visible);
}

// Returns true when no offer is made, either because one must wait or because none is chosen, and
// false once one has been queued.
bool CityScreen::check_minigame(bool need_sync) {
    if (CityMinigameOffers::offer_waits(need_sync, game->progress().levels_since_minigame)) return true;
    const auto document = xml_parser::common_xml_file("minigames.xml");
    const auto offer =
        CityMinigameOffers::choose(document ? document->root() : nullptr, city(), game->progress().minigame_progress);
    if (!offer) return true;
    queue_minigame_offer(offer->name, offer->step, offer->level, offer->face);
    return false;
}

void CityScreen::queue_minigame_offer(const std::string& name, int32_t step, int32_t level, const std::string& face) {
    const CityMinigameOffers::Offer offer{name, face, step, level};
    // The offer is captured by value because the local is gone once this function returns.
    add_delayed_action([this, offer] { offer_minigame(offer); }, 0.0f);
}

void CityScreen::offer_minigame(const CityMinigameOffers::Offer& offer) {
    auto* manager = screens_manager();
    if (!manager) return;
    // A negative level from a damaged profile still names one of the three texts.
    const int32_t text_level = ((offer.level % 3) + 3) % 3;
    // Result 1 means the player accepts; any other result counts as declining.
    manager->push_overlay(std::make_shared<StartMinigameDialog>(
        game, offer.name, offer.face, text_level,
        [this, offer](int result) { on_minigame_offer_answered(result == 1, offer); }));
}

void CityScreen::on_minigame_offer_answered(bool play, const CityMinigameOffers::Offer& offer) {
    // The answer is settled against the stored progress first, and its two flags then decide
    // independently whether to launch and whether to go on with the story.
    const CityMinigameOffers::Answer answer =
        offers.answer(game->progress().minigame_progress, offer, play, game->has_minigame_screen(offer.name));
    // A negative level is raised to 0 before the cast, which would otherwise turn it into a huge
    // unsigned number.
    if (answer.launch) launch_minigame(offer.name, static_cast<uint32_t>(std::max(answer.level, 0)));
    if (answer.continue_scenario) run_actions(current_phase());
}

void CityScreen::queue_next_step(float delay) {
    add_running_delayed_action([this] { next_step(); }, delay);
}

void CityScreen::queue_skip_phase() {
    add_running_delayed_action([this] { skip_phase(); }, 0.0f);
}

void CityScreen::queue_chapter_out_effect(int32_t chapter) {
    add_delayed_action([this, chapter] { play_chapter_out_effect(chapter); }, 0.0f);
}

void CityScreen::queue_complete_game() {
    add_delayed_action([this] { complete_game(); }, 0.0f);
}

} // namespace cells_game
} // namespace kx
