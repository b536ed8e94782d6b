// The first two chapters as a player meets their story: every page read to its
// end, every level won as soon as its tutorial is read, every building announced
// accepted and every building the story asks for put up, every mini-game offer
// looked at and put off for later; a picture of each new element's tutorial, of
// each mini-game's first offer and of each page at the quest button.
#include "support/city_walk_steps.h"
#include "support/walk_steps.h"

#include "WindowApplication.h"
#include "../cells_game/city_screen/support/city_screen_access.h"

#include "cells_game/cells_level/BaseCellsLevelScreen.h"
#include "cells_game/rules/cells_level/RandomSource.h"
#include "cells_game/city_dialogs/CharacterDialogs.h"
#include "cells_game/city_model/Building.h"
#include "cells_game/city_model/City.h"
#include "cells_game/city_screen/CityArchitect.h"
#include "cells_game/city_screen/CityScreen.h"
#include "cells_game/game_flow/GameScreen.h"
#include "cells_game/player/Hero.h"
#include "cells_game/player/LevelsManager.h"
#include "cells_game/screen_kit/ScenarioDialogControl.h"
#include "cells_game/screen_kit/layered_buttons.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/MaskedControl.h"
#include "kx/xml_parser/XMLFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>

using namespace walk;

namespace {

using kx::cells_game::GamePhase;
using kx::cells_game::GameScreen;
using Control = kx::user_interface::BaseControl;

constexpr int32_t kLevelsWalked = 20; // chapters 1 and 2

// The levels of the first two chapters that bring a new element, from their recipes.
std::set<std::string> introducing_levels() {
    std::set<std::string> levels;
    for (const char* file : {"chapter_01.txt", "chapter_02.txt"}) {
        std::ifstream in(std::string(KX_TEST_SOURCE_DIR) + "/../data_src/levels/" + file);
        std::string level;
        for (std::string line; std::getline(in, line);) {
            std::istringstream words(line);
            std::string key;
            words >> key;
            if (key == "level") words >> level;
            else if (key == "introduces") levels.insert(level);
        }
    }
    return levels;
}

GameScreen& game_of(const Turn& t) { return *t.application().game_screen(); }

Control* find_visible(const Control& control, const std::set<std::string>& names) {
    for (const auto& child : control.children()) {
        if (!child->is_visible()) continue;
        if (names.count(child->name())) return child.get();
        if (Control* found = find_visible(*child, names)) return found;
    }
    return nullptr;
}

// The scenario's dialog that is up and has been for a while, with its close button.
std::shared_ptr<Control> dialog_close(const kx::cells_game::BaseScreenWithScenario& screen, std::string* which) {
    for (const auto& [name, dialog] : screen.dialogs()) {
        if (!dialog->is_visible() || !dialog->parent()) continue;
        if (which) *which = name;
        // The button its panel shows, or none (a page that waits for the player's hands).
        for (const char* button : {"close", "next"}) {
            const auto shown = dialog->panel_layers() ? dialog->panel_layers()->find(std::string(button) + " -n") : nullptr;
            if (shown && kx::cells_game::is_button_visible(*dialog->panel_layers(), button)) return shown;
        }
        return std::shared_ptr<Control>();
    }
    return nullptr;
}

// What the player of this walk does with whatever is on view; the same step
// repeats until the third chapter's first level is ahead in the city.
struct StoryPlayer {
    std::set<std::string> tutorials_expected = introducing_levels();
    std::set<std::string> tutorials_seen;
    std::set<std::string> offers_seen;
    std::set<std::string> quests_seen;
    bool hero_seen = false;
    std::set<std::string> buildings_asked{"house"}; // the house by its guided build
    std::string quest_page_waited;
    std::string last_screen;
    long quiet_since = 0;

    bool done(const Turn& t) const {
        auto city = city_on_view(t);
        return city && game_of(t).levels_manager()->current_index >= kLevelsWalked &&
               game_of(t).progress().phase() == GamePhase::level_in && !city->scenario() &&
               inside(*city).resource_effects().empty();
    }

    // Ready after a screen has been still for a few turns (fades done).
    bool ready(const Turn& t) {
        const std::string name = t.screen_name();
        if (name != last_screen || !t.screen_shown()) {
            last_screen = name;
            quiet_since = t.number();
            return false;
        }
        return t.number() - quiet_since > 15 && !game_of(t).change_in_progress();
    }

    void act(const Turn& t) {
        quiet_since = t.number();
        const auto screen = t.screen_on_view();
        if (done(t) || !screen) return;
        if (menu_on_view(t)) {
            t.application().fail(L"the story ended before the third chapter");
            return t.application().quit();
        }
        if (auto offer = std::dynamic_pointer_cast<kx::cells_game::StartMinigameDialog>(screen)) {
            const Control* game = find_visible(*offer, {"puzzle", "memory", "differences", "mahjong", "hog"});
            const std::string name = game ? game->name() : "unknown";
            if (offers_seen.insert(name).second) t.screenshot("story_offer_" + name);
            const std::string covered = city_buttons_under_dialog(t);
            if (!covered.empty())
                t.application().fail(L"the " + std::wstring(name.begin(), name.end()) + L" offer covers the city's " +
                                     std::wstring(covered.begin(), covered.end()));
            offer->on_close();
            return;
        }
        // The town grows as it is offered to.
        if (auto announced = std::dynamic_pointer_cast<kx::cells_game::AvailableBuildingDialog>(screen))
            return announced->on_accept();
        if (auto missing = std::dynamic_pointer_cast<kx::cells_game::NeedBuildResourcesDialog>(screen))
            return missing->on_accept();
        if (auto city = city_on_view(t)) return in_city(t, *city);
        if (auto level = std::dynamic_pointer_cast<kx::cells_game::BaseCellsLevelScreen>(screen))
            return on_level(t, *level);
        // Any other overlay of the story (gifts, announcements, the architect, a
        // level's result): its answer button, else a click.
        static const std::set<std::string> answers = {"yes -n", "play -n", "ok -n", "close -n"};
        if (Control* button = find_visible(*screen, answers)) click_centre(t, *button);
        else t.click(512, 384);
    }

    // A building the story asks for, put up near the statue as the architect
    // would, a house or a tree first when the town lacks workers or trees.
    void build_asked(kx::cells_game::CityScreen& city, const std::string& kind) {
        if (!buildings_asked.insert(kind).second) return;
        kx::cells_game::SeededRandomSource random(7);
        const auto put_up = [&](const std::string& what) {
            const auto& description = *city.city().building_description_by_name(what).description;
            return city.place_near_statue(kx::cells_game::CityArchitect::candidate_cells(city.city(), description, random, false),
                                          what, 0);
        };
        for (int i = 0; i < 4 && !city.city().has_building(kind) && !put_up(kind); ++i)
            if (!put_up("house")) put_up("tree_kush_palm1");
    }

    void in_city(const Turn& t, kx::cells_game::CityScreen& city) {
        std::string which;
        const auto close = dialog_close(city, &which);
        if (city.current_phase() && city.current_phase()->name().rfind("build_", 0) == 0)
            build_asked(city, city.current_phase()->name().substr(6));
        // The page at the quest button, on every level with a quest.
        const auto& levels = *game_of(t).levels_manager();
        if (close && city.current_phase() && city.current_phase()->name() == "quest" &&
            !quests_seen.count(levels.current_level().name)) {
            // A turn of rest first, so the picture shows the page faded in.
            if (quest_page_waited != levels.current_level().name) {
                quest_page_waited = levels.current_level().name;
                return;
            }
            quests_seen.insert(levels.current_level().name);
            if (!levels.quests.count(levels.current_index)) t.application().fail(L"a quest page on a level without a quest");
            t.screenshot("story_quest_" + levels.current_level().name);
        }
        // The hero slid in beside a page, once it stands still.
        const auto& portrait = game_of(t).hero()->is_male ? inside(city).hero_portrait() : inside(city).heroine_portrait();
        const auto* slide = portrait ? portrait->animation_instance.get() : nullptr;
        if (close && !hero_seen && slide && !slide->reverse && (slide->playing || slide->time > 0.0f)) {
            if (slide->playing) return;
            hero_seen = true;
            t.screenshot("story_hero");
        }
        if (close && city.awaited_events().empty()) return click_centre(t, *close);
        // A tutorial that waits for the player's hands in the city: how they are
        // done is the city walks' business; here each step is taken as done.
        if (city.scenario() && !city.awaited_events().empty()) {
            const std::vector<std::string> events = city.awaited_events();
            for (const std::string& event : events) city.fire_event(event);
            return;
        }
        if (city.scenario()) return;
        // What the town's buildings made is collected, as a player clicks their signs.
        for (const auto& view : std::vector<std::shared_ptr<kx::cells_game::Building>>(inside(city).building_views()))
            if (inside(city).resource_effects().count(view.get())) city.collect_bonus(view);
        if (game_of(t).levels_manager()->current_index < kLevelsWalked) click_city_button(t, "play");
    }

    void on_level(const Turn& t, kx::cells_game::BaseCellsLevelScreen& level) {
        const std::string name = game_of(t).levels_manager()->current_level().name;
        std::string which;
        const auto close = dialog_close(level, &which);
        if (close) {
            if (which == "tutorial" && tutorials_seen.insert(name).second) t.screenshot("story_tutorial_" + name);
            return click_centre(t, *close);
        }
        if (level.scenario() && !level.awaited_events().empty()) {
            const std::vector<std::string> events = level.awaited_events();
            for (const std::string& event : events) level.fire_event(event);
            return;
        }
        // The page read: the level is won at once.
        level.complete_goals_cheat();
        level.check_level_complete();
    }
};

std::vector<Step> story_steps(const std::shared_ptr<StoryPlayer>& player) {
    std::vector<Step> steps = new_game_from_the_menu_steps();
    for (int i = 0; i < 400; ++i)
        steps.push_back({"the story goes on",
                         [player](const Turn& t) { return player->done(t) || player->ready(t); },
                         [player](const Turn& t) { player->act(t); }, 2000});
    steps.push_back({"the third chapter ahead", [player](const Turn& t) { return player->done(t); },
                     [player](const Turn& t) {
                         for (const std::string& level : player->tutorials_expected)
                             if (!player->tutorials_seen.count(level))
                                 t.application().fail(L"a level that brings a new element showed no tutorial");
                         if (!player->hero_seen) t.application().fail(L"no page of the town showed the hero");
                         // Every game whose building stands, by the story's asking, comes.
                         const auto file = kx::xml_parser::common_xml_file("minigames.xml");
                         if (!file || !file->root()) return t.application().fail(L"no minigames.xml");
                         for (const auto& game : file->root()->children())
                             if (player->buildings_asked.count(game->attribute_string("building", "")) &&
                                 !player->offers_seen.count(game->attribute_string("name", "")))
                                 t.application().fail(L"a game whose building the story asked for was never offered");
                         if (player->buildings_asked.size() < 5) t.application().fail(L"the story asks for too few buildings");
                         const auto& levels = game_of(t).levels_manager();
                         for (const auto& quest : levels->quests)
                             if (quest.first < kLevelsWalked &&
                                 !player->quests_seen.count(levels->levels[static_cast<size_t>(quest.first)].name))
                                 t.application().fail(L"a level with a quest showed no page at the quest button");
                         t.screenshot("story_chapter_3_ahead");
                         // The story framed the town in what the buttons leave free.
                         const std::string covered = city_buildings_under_buttons(t);
                         if (!covered.empty())
                             t.application().fail(L"the city's buttons cover its town: " +
                                                  std::wstring(covered.begin(), covered.end()));
                         t.application().quit();
                     }});
    return steps;
}

} // namespace

TEST_F(WalkTest, TheFirstTwoChaptersShowEveryTutorialAndOffer) {
    Settings settings;
    settings.folder = folder();
    settings.output = folder() + "/screenshots";
    // Twenty levels' story at a slow machine's frame rate: half the turns.
    settings.frame_seconds = 0.03f;
    std::filesystem::remove_all(settings.folder);
    auto player = std::make_shared<StoryPlayer>();
    std::vector<Step> steps = start_up_steps();
    for (const auto& list : {create_player_steps(), story_steps(player)}) steps.insert(steps.end(), list.begin(), list.end());
    expect_clean(run(settings, steps));
}
