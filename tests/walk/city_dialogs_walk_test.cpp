/*
 * Walks through a new game's city and opens its dialogs one after another, checking each on the
 * screen and then clicking it closed. Before that, one step constructs the dialogs and tooltips in
 * bulk, without showing them, while a sink gathers logged misses. The walk is a list of steps,
 * each a name, a condition to wait for and an action, so nothing touches the city until its
 * condition holds. Dialogs come either from a factory pushed as an overlay or from the city's own
 * opening methods. A failed check here ends the whole process at once, and the last step quits the
 * application.
 */
#include "support/city_walk_steps.h"
#include "support/walk_steps.h"

#include "WindowApplication.h"

#include "cells_game/city_dialogs/BuildingTooltipHint.h"
#include "cells_game/city_dialogs/BuildingTooltips.h"
#include "cells_game/city_dialogs/CharacterDialogs.h"
#include "cells_game/city_dialogs/CityQuestions.h"
#include "cells_game/city_dialogs/InfoDialogs.h"
#include "cells_game/city_dialogs/TooltipHolderControl.h"
#include "cells_game/city_model/Building.h"
#include "cells_game/city_model/BuildingDescription.h"
#include "cells_game/city_model/BuildingState.h"
#include "cells_game/city_model/City.h"
#include "cells_game/city_screen/CityScreen.h"
#include "cells_game/game_flow/GameScreen.h"
#include "cells_game/player/Hero.h"
#include "cells_game/screen_kit/menu_support.h"
#include "kx/base_game/BaseScreensManager.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/UISceneDescription.h"
#include "kx/xml_parser/XMLFile.h"
#include "kx/xml_parser/XMLNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>

using namespace walk;
using namespace kx::cells_game;

namespace {

// Leaves through _Exit, so no destructors or exit handlers run and the test framework reports
// nothing further; the line on stderr and exit code 3 are the only traces of the failure.
void require(bool good, const std::string& what) {
    if (good) return;
    std::fprintf(stderr, "city dialogs: %s\n", what.c_str());
    std::_Exit(3);
}

// Every dialog, tooltip and bubble built on the game's data for every kind,
// level, face, step and bonus; a dialog that misses data logs it, and any
// log ends the run.
void build_everything(GameScreen& game) {
    std::vector<std::string> misses;
    // The sink holds a reference to the local list, so it must be taken off before this function
    // returns; the null sink at the end does that.
    set_menu_event_sink([&misses](const std::string& text) { misses.push_back(text); });
    // Declared outside the loops because the building views receive it as a raw pointer and it has
    // to outlive each of them.
    auto owner = std::make_shared<kx::base_game::BaseScreenControl>(game.context(), "owner");
    owner->set_size(game.size());
    auto previews = std::make_shared<kx::base_game::LayeredControls>(
        game.context(), nullptr, kx::base_game::get_ui_scene_description("buildings_preview"));
    City& city = *game.hero()->city;
    BuildingTooltipHint loader(&game);
    BuildingTooltipHint::load(loader);
    for (const auto& kind : city.building_kinds()) {
        const BuildingDescription& description = *kind.description;
        // Levels count from zero: a kind with three levels is built at 0, 1 and 2, and gets
        // upgrade tooltips at 1 and 2 alone.
        for (int32_t level = 0; level < description.levels; ++level) {
            auto hint = make_hint_control(game.context());
            BuildingBuyTooltipControl buy(kind.name, previews, &game, level, hint, false);
            buy.refresh();
            if (level > 0) BuildingUpgradeTooltipControl upgrade(kind.name, previews, &game, level, hint);
            // A state made just for this check, so the city's own list of buildings is not
            // involved and the level can be set freely.
            auto state = std::make_shared<BuildingState>(kind.name);
            state->level = level;
            Building view(game.context(), kind.description, state);
            view.attach_tooltip(owner.get());
            BuildingUpgradeDialog question(&game, &view);
            BuildingTooltipHint page(&game);
            page.show_more_building(*previews, kind.name, level, false, false);
            // Checked after each level so that the message names the kind and level at hand, such
            // as "mill 1: " and the first miss. The message is put together even when the check
            // passes, hence the test for an empty list before front().
            require(misses.empty(), kind.name + " " + std::to_string(level) + ": " +
                                        (misses.empty() ? std::string() : misses.front()));
        }
        // Not each kind need have an entry in this file; the dialog is built just for those that
        // do. Like the other unnamed dialogs here, it is destroyed as soon as its constructor is
        // done.
        if (kx::xml_parser::common_xml_file("available_buildings.xml")->root()->child(kind.name))
            AvailableBuildingDialog(&game, *previews, kind.name, nullptr);
    }
    for (const char* kind : {"architect_trees", "architect_workers"}) NeedBuildResourcesDialog(&game, kind, nullptr);
    // Five games, three levels and five faces make 75 dialogs.
    for (const char* game_kind : {"puzzle", "memory", "differences", "mahjong", "hog"}) {
        for (int level = 0; level < 3; ++level) {
            for (const char* face : {"face1", "face2", "face3", "face4", "face5"})
                StartMinigameDialog(&game, game_kind, face, level, nullptr);
        }
    }
    std::vector<ArchitectDialog::BonusIcon> icons;
    const auto shop_icons = kx::base_game::get_ui_scene_description("shop_bonus_icons");
    for (const auto& item : shop_icons->items()) {
        icons.push_back({1, item.name});
        // A gift is written as a count, a space and the bonus name, as in "3 paint" further down.
        // The same names are collected with a count of one, so the architect's dialog below is
        // built with the whole set of icons at once.
        GiftBonusDialog(&game, {"2 " + item.name});
    }
    ArchitectDialog(&game, icons, "architect_reward", nullptr);
    BuildingTooltipHint trees(&game), trees_up(&game), people(&game), gold(&game), silver(&game);
    trees.show_more_trees_dep(false);
    trees_up.show_more_trees_dep(true);
    people.show_more_peoples_res();
    gold.show_more_gold();
    silver.show_more_silver();
    CityButtonTooltipControl shop(game.context(), L"Shop");
    for (int index = 0; index < 10; ++index) ArtefactDescriptionDialog(&game, index, false);
    MinigamesDialog([](const std::string&, uint32_t) {}, &game);
    CreditsDialog(game.context(), game.size());
    RoadDeleteDialog road(&game);
    BuildingDestroyDialog destroy(&game);
    // Catches what was logged since the last check inside the building loop, which covers the
    // dialogs built after it.
    require(misses.empty(), misses.empty() ? std::string() : misses.front());
    set_menu_event_sink(nullptr);
}

// The city the dialogs open over: the bottom of the screen stack.
std::shared_ptr<kx::cells_game::CityScreen> city_beneath_dialog(const Turn& t) {
    const auto& stack = t.application().screens_manager()->stack();
    // Null both for an empty stack and for a last entry that is some other kind of screen, so
    // callers need a single test.
    return stack.empty() ? nullptr : std::dynamic_pointer_cast<kx::cells_game::CityScreen>(stack.back().screen);
}

// Also waits for the screen to settle, so that a picture or click does not land in the middle of a
// transition.
bool on_view(const Turn& t, const std::string& name) {
    const auto screen = t.screen_on_view();
    return screen && screen->name() == name && screen->is_shown() && t.settled();
}

// Requires another screen to be shown in the dialog's place; a moment with no screen at all does
// not count as closed. It does not wait for settling, since the step that opens the next dialog
// does so itself.
bool gone(const Turn& t, const std::string& name) {
    const auto screen = t.screen_on_view();
    return screen && screen->name() != name && screen->is_shown();
}

// Pushes the dialog over the screen on view.
void push(const Turn& t, const std::shared_ptr<kx::base_game::BaseScreenControl>& dialog) {
    t.application().screens_manager()->push_overlay(dialog);
}

using DialogOpener = std::function<void(const Turn&)>;

// The factory is copied into the opener and runs when the step acts, not when the list of steps is
// written, because the game screen is reached through the running application.
DialogOpener dialog_pushed(const std::function<std::shared_ptr<kx::base_game::BaseScreenControl>(GameScreen&)>& make) {
    return [make](const Turn& t) { push(t, make(*t.application().game_screen())); };
}

// The upgrade question about a building of the kind at its first level; the
// building outlives the dialog, as the town's own does.
DialogOpener upgrade_question(const std::string& kind) {
    return dialog_pushed([kind](GameScreen& g) {
        // One view for each kind, kept in static storage because the dialog is handed a bare
        // pointer. Asking again for the same kind reuses the view.
        static std::map<std::string, std::unique_ptr<Building>> views;
        auto& view = views[kind];
        if (!view)
            view = std::make_unique<Building>(g.context(), g.hero()->city->building_description_by_name(kind).description,
                                              std::make_shared<BuildingState>(kind));
        return std::make_shared<BuildingUpgradeDialog>(&g, view.get());
    });
}

// How far right of the window's middle the middle of the plate of the dialog
// on view stands (its frame or its panel); 0 for a dialog without one.
float dialog_plate_off_centre(const Turn& t) {
    const auto screen = t.screen_on_view();
    if (!screen) return 0.0f;
    // A named std::function, captured by reference, so that the search can call itself. It goes
    // depth first and takes the first visible match; a hidden control is not returned, but its
    // children are still searched.
    std::function<kx::user_interface::BaseControl*(kx::user_interface::BaseControl&)> plate =
        [&](kx::user_interface::BaseControl& c) -> kx::user_interface::BaseControl* {
        if ((c.name() == "frame" || c.name() == "panel" || c.name() == "panel_short") && c.is_visible()) return &c;
        for (const auto& child : c.children())
            if (auto* found = plate(*child)) return found;
        return nullptr;
    };
    auto* found = plate(*screen);
    if (!found) return 0.0f;
    const float window = t.application().game_screen()->size().x;
    // The plate's left edge plus half its width, less half the window: a plate at 310, 424 wide,
    // in a window of 1024 gives 310 + 212 - 512 = 10, so 10 to the right. A negative result means
    // left.
    return found->world_transform()(3, 0) + found->size().x * 0.5f - window * 0.5f;
}

// A dialog opened over the city as a player meets it there, pictured,
// answered by a click at the point and closed; `look` checks what the
// picture must show.
void add_dialog(std::vector<Step>& steps, const std::string& name, const std::string& picture, const DialogOpener& open,
                int x, int y, const std::function<void(const Turn&)>& look = nullptr) {
    // Waiting for a settled city also keeps the dialogs apart: each opens only after the one
    // before has gone and the city is back.
    steps.push_back({"open " + picture, [](const Turn& t) { return city_on_view(t) && t.settled(); }, open});
    steps.push_back({picture + " on view", [name](const Turn& t) { return on_view(t, name); },
                     [name, picture, x, y, look](const Turn& t) {
                         // All checks and the picture come before the click, because the click
                         // closes the dialog.
                         require(city_beneath_dialog(t) != nullptr, name + " opened with no city behind it");
                         // The character dialogs a story opens over the city (the architect's place is settled elsewhere).
                         if (name == "StartMinigameDialog" || name == "AvailableBuildingDialog" ||
                             name == "NeedBuildResourcesDialog") {
                             const std::string covered = city_buttons_under_dialog(t);
                             require(covered.empty(), name + " covers the city's " + covered);
                         }
                         const float off = dialog_plate_off_centre(t);
                         // Up to two pixels either way are accepted. An offset of -5 fails and is
                         // reported as "5 px left", the sign being turned into the word.
                         require(std::abs(off) <= 2.0f,
                                 name + "'s plate stands " + std::to_string(std::lround(std::abs(off))) +
                                     (off < 0.0f ? " px left" : " px right") + " of the screen's middle");
                         if (look) look(t);
                         t.screenshot("city_dialogs_" + picture);
                         t.click(x, y);
                     }});
    // Does nothing when reached; its condition is what holds the walk until the click has taken
    // effect.
    steps.push_back({picture + " closed", [name](const Turn& t) { return gone(t, name); }, [](const Turn&) {}});
}

// The layer of the dialog on view, shown, with that name.
bool dialog_layer_shown(const Turn& t, const std::string& layer) {
    const auto screen = t.screen_on_view();
    // Unlike the plate search, this one does not enter hidden children, so a layer inside a hidden
    // group does not count as shown even if its own flag says visible.
    std::function<bool(const kx::user_interface::BaseControl&)> find = [&](const kx::user_interface::BaseControl& c) {
        if (c.name() == layer && c.is_visible()) return true;
        for (const auto& child : c.children())
            if (child->is_visible() && find(*child)) return true;
        return false;
    };
    return screen && find(*screen);
}

} // namespace

// The city's dialogs over the city of a new game, built from the program's own
// data: each opened the way the city opens it, pictured and answered the way a
// player would.
TEST_F(WalkTest, CityDialogsOpenAndCloseWithoutMisses) {
    Settings settings;
    settings.folder = folder();
    settings.output = folder() + "/screenshots";
    // Clears what an earlier run left, the pictures included since their folder lies inside,
    // before the steps create a player.
    std::filesystem::remove_all(settings.folder);
    std::vector<Step> steps = start_up_steps();
    for (const auto& list : {create_player_steps(), new_game_from_the_menu_steps()})
        steps.insert(steps.end(), list.begin(), list.end());
    steps.push_back(close_city_dialog("the city's greeting", "story"));
    steps.push_back(close_city_dialog("the page at the quest button", "story"));
    // Waits until the city has no scenario running, so the bulk build starts after both story
    // pages are done with.
    steps.push_back({"every dialog built in the city",
                     [](const Turn& t) { return city_on_view(t) && !city_on_view(t)->scenario() && t.settled(); },
                     [](const Turn& t) { build_everything(*t.application().game_screen()); }});
    // Static, so the chooser's callback can write to it without a capture and the last step can
    // read it after the dialog is gone.
    static std::vector<std::string> choices;
    add_dialog(steps, "StartMinigameDialog", "start_minigame",
               dialog_pushed([](GameScreen& g) { return std::make_shared<StartMinigameDialog>(&g, "puzzle", "face5", 0, nullptr); }),
               626, 510);
    add_dialog(steps, "ArchitectDialog", "architect",
               dialog_pushed([](GameScreen& g) {
                   return std::make_shared<ArchitectDialog>(
                       &g, std::vector<ArchitectDialog::BonusIcon>{{2, "gold"}, {1, "paint"}}, "architect_reward",
                       nullptr);
               }),
               800, 482);
    // Opened by the city's own method instead of being pushed. The view can be used without a null
    // test because the step's condition has already found the city there.
    add_dialog(steps, "AvailableBuildingDialog", "available_building",
               [](const Turn& t) { city_on_view(t)->open_available_building_dialog("mill"); }, 800, 570);
    // As the city asks when a building lacks trees: the architect's price on its tag.
    add_dialog(steps, "NeedBuildResourcesDialog", "need_resources",
               [](const Turn& t) { city_on_view(t)->open_build_resources_dialog("architect_trees", 2); }, 800, 482,
               [](const Turn& t) {
                   require(dialog_layer_shown(t, "price_tag") && dialog_layer_shown(t, "price"),
                           "the architect asks to plant trees with no price shown");
               });
    add_dialog(steps, "msg_gift_bonuses", "gift_bonus",
               dialog_pushed([](GameScreen& g) { return std::make_shared<GiftBonusDialog>(&g, std::vector<std::string>{"3 paint"}); }),
               512, 100);
    add_dialog(steps, "MinigamesDialog", "minigame_chooser",
               dialog_pushed([](GameScreen& g) {
                   return std::make_shared<MinigamesDialog>(
                       [](const std::string& kind, uint32_t level) { choices.push_back(kind + std::to_string(level)); },
                       &g);
               }),
               507, 459);
    add_dialog(steps, "msg_upgrade_building", "upgrade_question", upgrade_question("mill"), 365, 534);
    // A house yields nothing before or after: the short plate, answered "No" where it stands.
    add_dialog(steps, "msg_upgrade_building", "upgrade_question_plain", upgrade_question("house"), 610, 478);
    add_dialog(steps, "msg_delete_road", "road_question",
               dialog_pushed([](GameScreen& g) { return std::make_shared<RoadDeleteDialog>(&g); }), 698, 278);
    add_dialog(steps, "CreditsDialog", "credits",
               dialog_pushed([](GameScreen& g) { return std::make_shared<CreditsDialog>(g.context(), g.size()); }), 940, 720);
    // The index counts from zero, so 9 is the tenth artefact and its picture is numbered 10.
    steps.push_back({"artefact asked", [](const Turn& t) { return city_on_view(t) && t.settled(); },
                     [](const Turn& t) { t.application().game_screen()->show_artefact_description(9, false); }});
    steps.push_back({"artefact page on view", [](const Turn& t) { return on_view(t, "ArtefactDescriptionDialog"); },
                     [](const Turn& t) {
                         require(city_beneath_dialog(t) != nullptr, "the artefact's page opened with no city behind it");
                         t.screenshot("city_dialogs_artefact_10");
                         t.click(782, 600);
                     }});
    steps.push_back({"artefact page closed", [](const Turn& t) { return gone(t, "ArtefactDescriptionDialog"); },
                     [](const Turn& t) {
                         // The chooser's callback joins kind and level, so "hog" at level 1
                         // becomes "hog1". Comparing the whole list also fails on a missing or a
                         // second call.
                         require(choices == std::vector<std::string>{"hog1"}, "the chooser's choice");
                         t.application().quit();
                     }});
    const Result result = run(settings, steps);
    expect_clean(result);
}
