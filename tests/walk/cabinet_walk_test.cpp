/*
 * Walks the running game through the cabinet, its panels, the hiscores and the chapter map, then
 * starts the game again to see that the changed face was kept. The walk is a list of steps, each a
 * condition that is waited for and an action taken once it holds, so an action can rely on the
 * screen its condition found. Game state is checked inside the actions through fail(), the
 * pictures on disk after the run. Order matters: the edited face, the added scores and the dragged
 * map are left by one step and read by later ones.
 */
#include "support/walk_steps.h"

#include "WindowApplication.h"

#include "cells_game/game_flow/GameScreen.h"
#include "cells_game/player/Hero.h"
#include "cells_game/player/Hiscores.h"
#include "cells_game/player/LevelsManager.h"
#include "cells_game/screen_kit/layered_buttons.h"
#include "cells_game/menus/CabinetScreen.h"
#include "cells_game/menus/HiscoresScreen.h"
#include "cells_game/menus/MainMenuScreen.h"
#include "cells_game/menus/MapScreen.h"
#include "kx/base_game/AnimatedControl.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/MaskedControl.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace walk;

namespace {

using kx::cells_game::CabinetScreen;
using kx::cells_game::HiscoresScreen;
using kx::cells_game::MapScreen;

// Points of the cabinet's scenes (design area).
constexpr int kOfficeX = 180, kOfficeY = 485;
// The cabinet's buttons stand in one column: this x goes with the heights on the next line and
// with kLinesHiscoresY.
constexpr int kButtonX = 140;
constexpr int kCitiesY = 153, kEditFaceY = 213, kMapY = 273, kBackY = 713;
// Only the arrows the walk presses are listed: the right one for nose and mouth, the left one for
// eyes.
constexpr int kNoseRightX = 732, kNoseY = 276, kMouthRightX = 732, kMouthY = 356, kEyesLeftX = 606, kEyesY = 436;
constexpr int kRandomX = 418, kResetX = 552, kDoneX = 686, kEditorRowY = 584;
constexpr int kMapCloseX = 946, kMapCloseY = 726;
constexpr int kLinesHiscoresY = 393, kHiscoresCloseX = 512, kHiscoresCloseY = 622;

// Null both for another screen and for a cabinet not yet shown, so a condition can use it as a
// plain yes or no. The actions dereference it unchecked because their step's condition has just
// required it.
std::shared_ptr<CabinetScreen> cabinet_on_view(const Turn& t) {
    auto cabinet = std::dynamic_pointer_cast<CabinetScreen>(t.screen_on_view());
    return cabinet && cabinet->is_shown() ? cabinet : nullptr;
}

std::shared_ptr<MapScreen> map_on_view(const Turn& t) {
    auto map = std::dynamic_pointer_cast<MapScreen>(t.screen_on_view());
    return map && map->is_shown() ? map : nullptr;
}

// Needs a game screen that already has a hero; neither is checked here. The steps call it only
// after a player has been created or loaded.
kx::cells_game::Hero& hero_of(const Turn& t) { return *t.application().game_screen()->hero(); }

// The face the editor leaves: the kept face (nose 1, mouth 0, eyes 2) with the mouth one to the right.
bool has_edited_face(const kx::cells_game::Hero& hero) {
    // These numbers depend on the face left by the player creation steps; if those choose another
    // one, this check has to follow.
    return hero.nose_index == 1 && hero.mouth_index == 1 && hero.eyes_index == 2;
}

std::vector<Step> cabinet_steps() {
    // Static because two separate steps share it: "map shown" writes the position and "map
    // dragged" compares with it. The lambdas capture nothing, and a plain local would be gone by
    // the time they run.
    static kx::mathematics::Vector2f close_before;
    return {
        {"menu, two stored cities, office", [](const Turn& t) { return menu_on_view(t) && t.settled(); },
         [](const Turn& t) {
             auto game = t.application().game_screen();
             game->save_snapshot();
             game->save_snapshot();
             t.click(kOfficeX, kOfficeY);
         }},
        {"cabinet shown", [](const Turn& t) { return cabinet_on_view(t) && t.settled(); },
         [](const Turn& t) {
             t.screenshot("cabinet");
             // The two snapshots saved in the menu must show up here; the cabinet is expected to
             // list three rows in all.
             if (cabinet_on_view(t)->rows().size() != 3u) t.application().fail(L"the cabinet lacks a city row");
             t.click(kButtonX, kCitiesY);
         }},
        {"cities open",
         [](const Turn& t) {
             auto cabinet = cabinet_on_view(t);
             // An enabled panel may still be sliding in, so its own rest is awaited too before the
             // picture and the next click.
             return cabinet && cabinet->cities_panel()->is_enabled() && Turn::at_rest(cabinet->cities_panel().get()) &&
                    t.settled();
         },
         [](const Turn& t) {
             t.screenshot("cabinet_cities");
             // The same button closes the panel it opened; the next step waits for the panel to be
             // disabled before asking for the editor.
             t.click(kButtonX, kCitiesY);
         }},
        {"cities closed, editor asked",
         [](const Turn& t) {
             auto cabinet = cabinet_on_view(t);
             return cabinet && !cabinet->cities_panel()->is_enabled() && t.settled();
         },
         [](const Turn& t) { t.click(kButtonX, kEditFaceY); }},
        {"editor open",
         [](const Turn& t) {
             auto cabinet = cabinet_on_view(t);
             return cabinet && cabinet->face_editor_panel()->is_enabled() &&
                    Turn::at_rest(cabinet->face_editor_panel().get()) && t.settled();
         },
         [](const Turn& t) {
             t.screenshot("cabinet_editor");
             // The nose, eyes and random clicks are there to be undone: reset brings back the kept
             // face 1, 0, 2, and the one mouth click after it gives 1, 1, 2. Moving the mouth
             // click before the reset would lose it and fail the check in the next step.
             t.click(kNoseRightX, kNoseY);
             t.click(kEyesLeftX, kEyesY);
             t.click(kRandomX, kEditorRowY);
             t.click(kResetX, kEditorRowY);
             t.click(kMouthRightX, kMouthY);
         }},
        {"face edited",
         [](const Turn& t) {
             auto cabinet = cabinet_on_view(t);
             // The panel was at rest before the clicks as well, so rest alone would let this step
             // pass at once; the count of turns gives the clicks time to take effect.
             return cabinet && Turn::at_rest(cabinet->face_editor_panel().get()) && t.settled() &&
                    t.turns_in_step() > 10 /* the face redrawn */;
         },
         [](const Turn& t) {
             if (!has_edited_face(hero_of(t))) t.application().fail(L"the editor did not leave the expected face");
             t.screenshot("cabinet_editor_edited");
             t.click(kDoneX, kEditorRowY);
         }},
        {"editor closed",
         [](const Turn& t) {
             auto cabinet = cabinet_on_view(t);
             return cabinet && !cabinet->face_editor_panel()->is_enabled() && t.settled();
         },
         [](const Turn& t) {
             // Three played games, so the table has rows to show.
             auto& hero = hero_of(t);
             // Without a table the scores are skipped quietly here, and the count of three rows in
             // the next step reports it.
             if (auto scores = hero.local_hiscores()) {
                 for (uint32_t score : {1250u, 4800u, 730u}) scores->add_score(score, "lines");
                 hero.save_local_hiscores();
             }
             t.click(kButtonX, kLinesHiscoresY);
         }},
        {"lines hiscores shown",
         [](const Turn& t) {
             return t.screen_name() == "HiscoresScreen" && t.screen_shown() && t.settled();
         },
         [](const Turn& t) {
             auto table = std::dynamic_pointer_cast<HiscoresScreen>(t.screen_on_view());
             // Three is the number of scores added before the click; the player is new, so no
             // older rows are expected.
             if (!table || table->entries().size() != 3u) t.application().fail(L"the Lines table lacks its rows");
             t.screenshot("cabinet_lines_hiscores");
             t.click(kHiscoresCloseX, kHiscoresCloseY);
         }},
        {"hiscores closed", [](const Turn& t) { return cabinet_on_view(t) && t.settled(); },
         [](const Turn& t) {
             // Eight chapters ended: the map holds their eight artefacts, ramses' the last.
             t.application().game_screen()->levels_manager()->set_current_index(80);
             // Clicked after the index is set, so that the map opens on that progress. Chapters
             // have ten levels, as index 10 being 2_1 and 40 being 5_1 show, so 80 lies just past
             // the eighth.
             t.click(kButtonX, kMapY);
         }},
        {"map shown", [](const Turn& t) { return map_on_view(t) && t.settled(); },
         [](const Turn& t) {
             t.screenshot("map_start");
             auto map = map_on_view(t);
             // Taken before the drag, as the reference for a button that must stay put while the
             // ground moves.
             close_before = kx::cells_game::control_position(*map->button_layers()->find("close -p"));
             // The drag as the scroller reports it: start, three moves, end.
             map->on_drag_start({700, 300});
             // The pointer goes to x = 600, 500 and 400, each move reporting a delta of -100,
             // which adds up to the -300 expected of the ground in the next step.
             for (int i = 1; i <= 3; ++i) map->on_drag({700.0f - 100.0f * i, 300}, {-100, 0});
             map->on_drag_end({400, 300});
         }},
        {"map dragged", [](const Turn& t) { return map_on_view(t) && t.settled() && t.turns_in_step() > 5 /* the map slides */; },
         [](const Turn& t) {
             auto map = map_on_view(t);
             const auto close = kx::cells_game::control_position(*map->button_layers()->find("close -p"));
             // The ground must have moved by the whole drag and the close button not at all. Exact
             // comparison works as the sums are whole numbers, which a float holds exactly.
             if (kx::cells_game::control_position(*map->ground()).x != -300.0f || close.x != close_before.x ||
                 close.y != close_before.y) {
                 t.application().fail(L"the drag moved the wrong things");
             }
             t.screenshot("map_dragged");
             // This point and the one for ramses below are meant for the ground at x = -300;
             // another drag length would need other points.
             t.move_to(770, 400); // boat1, on the river
         }},
        {"boat1 tooltip", [](const Turn& t) { return map_on_view(t) && t.settled() && t.turns_in_step() > 30 /* the tooltip's hover delay */; },
         [](const Turn& t) {
             auto tooltip = map_on_view(t)->map_layers()->find("boat1 -o");
             // The layer exists or not apart from being visible, so its alpha is read as well;
             // 0.99 asks for a finished fade without demanding exactly 1.
             if (!tooltip || tooltip->colour().a < 0.99f) t.application().fail(L"the tooltip of boat1 did not show");
             t.screenshot("map_boat1");
             t.click(480, 420); // ramses
         }},
        // The page is built on the loader thread, so it may come long after the click; until its fade-in
        // ends it takes no click, and a click on "close" then would leave it open.
        {"ramses' artefact page",
         [](const Turn& t) {
             return t.screen_name() == "ArtefactDescriptionDialog" && t.screen_shown() && t.settled();
         },
         [](const Turn& t) {
             t.screenshot("map_artefact_7");
             t.click(782, 600); // its "close"
         }},
        {"map again", [](const Turn& t) { return map_on_view(t) && t.settled(); },
         [](const Turn& t) { t.click(kMapCloseX, kMapCloseY); }},
        {"cabinet again", [](const Turn& t) { return cabinet_on_view(t) && t.settled(); },
         [](const Turn& t) { t.click(kButtonX, kBackY); }},
        {"menu again", [](const Turn& t) { return menu_on_view(t) && t.settled(); },
         [](const Turn& t) {
             t.screenshot("menu_after_cabinet");
             t.click(kQuitX, kQuitY);
         }},
    };
}

} // namespace

// Two runs over one folder: the first edits the face and leaves the cabinet, the second starts
// from what was saved.
TEST_F(WalkTest, CabinetEditorAndChapterMap) {
    Settings settings;
    settings.folder = folder();
    settings.output = folder() + "/screenshots";
    // A profile left by an earlier test run would upset the player creation steps and the
    // restart's count of exactly one profile. Old pictures would also satisfy the checks below.
    std::filesystem::remove_all(settings.folder);
    std::vector<Step> steps = start_up_steps();
    for (const Step& step : create_player_steps()) steps.push_back(step);
    for (const Step& step : cabinet_steps()) steps.push_back(step);
    expect_clean(run(settings, steps));
    for (const char* shot : {"cabinet", "cabinet_cities", "cabinet_editor", "cabinet_lines_hiscores", "map_start",
                             "map_dragged", "map_boat1"}) {
        EXPECT_TRUE(std::filesystem::exists(settings.output + "/" + shot + ".png")) << shot;
    }

    // A first run cut short never left the cabinet, which is where the face is saved: the restart would only
    // report that consequence.
    if (HasFailure()) return;

    // A restart shows the edited face.
    settings.output = folder() + "/screenshots_again";
    // The start-up steps replace the old list, with no player creation this time. Only the output
    // folder has changed; settings.folder is kept and not emptied, since the saved profile in it
    // is what this run tests.
    steps = start_up_steps();
    steps.push_back({"menu with the edited face",
                     [](const Turn& t) {
                         auto menu = menu_on_view(t);
                         // One profile means that the restart found the player of the first run
                         // and added none.
                         return menu && profile_count() == 1 && t.settled();
                     },
                     [](const Turn& t) {
                         if (!has_edited_face(hero_of(t))) t.application().fail(L"the edited face was not kept");
                         t.screenshot("menu_edited_face");
                         t.click(kQuitX, kQuitY);
                     }});
    expect_clean(run(settings, steps));
}
