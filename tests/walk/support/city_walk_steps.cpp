/*
 * Builds the steps that drive the city screen, the first board with its tutorial and the way back
 * through the main menu, plus two layout checks that return the names of overlapping controls as
 * text. Each step pairs a test polled once a turn with an action run on the turn the test passes,
 * so actions use screens and dialogs the test has just found without looking again for null.
 * Clicks are only queued, so their effect is checked by a later step. The lists rely on their
 * order: each step starts from the screen the one before it leaves.
 */
#include "city_walk_steps.h"
#include "walk_steps.h"

#include "WindowApplication.h"
#include "../../cells_game/city_screen/support/city_screen_access.h"

#include "cells_game/cells_level/BaseCellsLevelScreen.h"
#include "cells_game/city_model/Building.h"
#include "cells_game/city_model/BuildingDescription.h"
#include "cells_game/city_model/city_built_area.h"
#include "cells_game/city_screen/CityScreen.h"
#include "cells_game/game_flow/GameScreen.h"
#include "cells_game/screen_kit/ScenarioDialogControl.h"
#include "cells_game/menus/IntroScreen.h"
#include "cells_game/screen_kit/layered_buttons.h"
#include "kx/base_game/BaseScreensManager.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/MaskedControl.h"
#include "cells_game/cells_level/BonusesControl.h"

#include <algorithm>
#include <array>
#include <functional>
#include <vector>

namespace walk {

// Null while another screen is on view or the city is not yet shown, so steps use the result
// directly as their test for readiness.
std::shared_ptr<kx::cells_game::CityScreen> city_on_view(const Turn& t) {
    auto city = std::dynamic_pointer_cast<kx::cells_game::CityScreen>(t.screen_on_view());
    return city && city->is_shown() ? city : nullptr;
}

// Takes the city from the top stack entry's own screen, because the screen on view is then the
// overlay above it. Returns the covered buttons joined by ", ". An empty text means that nothing
// is covered, but also that there was no city, no buttons scene or no visible frame to compare.
std::string city_buttons_under_dialog(const Turn& t) {
    const auto& stack = t.application().screens_manager()->stack();
    const auto city = stack.empty() ? nullptr : std::dynamic_pointer_cast<kx::cells_game::CityScreen>(stack.back().screen);
    const auto dialog = t.screen_on_view();
    if (!city || !dialog || !kx::cells_game::inside(*city).buttons_scene()) return {};
    // Searches depth first and returns the first visible control named "frame". Only the frame's
    // own flag is tested, so the search also goes down through hidden parents.
    std::function<kx::user_interface::BaseControl*(kx::user_interface::BaseControl&)> frame_of =
        [&](kx::user_interface::BaseControl& c) -> kx::user_interface::BaseControl* {
        if (c.name() == "frame" && c.is_visible()) return &c;
        for (const auto& child : c.children())
            if (auto* found = frame_of(*child)) return found;
        return nullptr;
    };
    kx::user_interface::BaseControl* frame = frame_of(*dialog);
    if (!frame) return {};
    // Left, top, right and bottom in world coordinates: row 3 of the transform holds the
    // translation. The size is added as it stands, so a scale in the transform is not reflected.
    const auto box = [](kx::user_interface::BaseControl& c) {
        const auto& m = c.world_transform();
        return std::array<float, 4>{m(3, 0), m(3, 1), m(3, 0) + c.size().x, m(3, 1) + c.size().y};
    };
    const auto f = box(*frame);
    const auto& scene = *kx::cells_game::inside(*city).buttons_scene();
    std::string covered;
    for (const auto& layer : scene.controls()) {
        const std::string& name = layer->name();
        // Only layers whose name ends in " -n" count as buttons, and the last three characters are
        // cut off for the report: "play -n" gives "play". The length test comes first, as size() -
        // 3 would wrap round on a shorter name.
        if (name.size() < 3 || name.compare(name.size() - 3, 3, " -n") != 0) continue;
        const std::string button = name.substr(0, name.size() - 3);
        // Drawn: the layer and all that holds it shown, whatever its panel's flag says.
        bool drawn = true;
        for (const kx::user_interface::BaseControl* c = layer.get(); c && drawn; c = c->parent()) drawn = c->is_visible();
        if (!drawn || layer->world_colour().a <= 0.0f) continue;
        const auto b = box(*layer);
        // Strict comparisons, so boxes that merely touch do not overlap: a frame ending at x = 300
        // does not cover a button starting at 300.
        if (f[0] < b[2] && b[0] < f[2] && f[1] < b[3] && b[1] < f[3]) covered += (covered.empty() ? "" : ", ") + button;
    }
    return covered;
}

// Gathers the boxes of the drawn buttons and of the buildings, then reports each overlapping pair
// as "building under button". Empty also when the city is not on view, a scene or the ground is
// absent, or the town is too large for the check to apply.
std::string city_buildings_under_buttons(const Turn& t) {
    const auto city = city_on_view(t);
    if (!city || !inside(*city).buttons_scene() || !inside(*city).ground()) return {};
    // Building boxes are measured relative to the ground while button boxes are in world
    // coordinates; adding this offset brings both into one system.
    const kx::mathematics::Vector2f ground = kx::cells_game::control_position(*inside(*city).ground());
    struct Box {
        std::string name;
        float left, top, right, bottom;
    };
    std::vector<Box> buttons;
    // Starts at the city's full height and drops to the top edge of the highest drawn button, so
    // without buttons the whole height counts as free.
    float free_bottom = city->size().y;
    for (const auto& layer : inside(*city).buttons_scene()->controls()) {
        const std::string& name = layer->name();
        if (name.size() < 3 || name.compare(name.size() - 3, 3, " -n") != 0) continue;
        bool drawn = true;
        for (const kx::user_interface::BaseControl* c = layer.get(); c && drawn; c = c->parent()) drawn = c->is_visible();
        if (!drawn || layer->world_colour().a <= 0.0f) continue;
        const auto& m = layer->world_transform();
        buttons.push_back({name.substr(0, name.size() - 3), m(3, 0), m(3, 1), m(3, 0) + layer->size().x,
                           m(3, 1) + layer->size().y});
        free_bottom = std::min(free_bottom, m(3, 1));
    }
    float stats_bottom = 0.0f;
    if (inside(*city).stats_scene())
        for (const auto& layer : inside(*city).stats_scene()->controls())
            if (layer->is_visible()) stats_bottom = std::max(stats_bottom, layer->world_transform()(3, 1) + layer->size().y);
    std::vector<Box> buildings;
    // Starts inside out, so the first building's box replaces all four edges. With no buildings it
    // stays that way, its width and height are negative, and the size test below lets it through
    // to an empty result.
    Box town{"", 1e9f, 1e9f, -1e9f, -1e9f};
    for (const auto& building : inside(*city).building_views()) {
        if (!building) continue;
        kx::mathematics::Vector2f low(1e9f, 1e9f), high(-1e9f, -1e9f);
        kx::cells_game::grow_building_box(low, high, *building);
        // A box still inside out means the building added nothing to it, so there is no area to
        // compare.
        if (low.x > high.x) continue;
        const Box box{building->description ? building->description->name : std::string("building"), low.x + ground.x,
                      low.y + ground.y, high.x + ground.x, high.y + ground.y};
        buildings.push_back(box);
        town = {"", std::min(town.left, box.left), std::min(town.top, box.top), std::max(town.right, box.right),
                std::max(town.bottom, box.bottom)};
    }
    // A town larger than the part of the view the bar and the buttons leave runs under them as past an edge.
    if (town.right - town.left > city->size().x || town.bottom - town.top > free_bottom - stats_bottom) return {};
    // Reached only by a town that would fit between the bar and the buttons. With the bar ending
    // at 60 and the buttons starting at 660, a town 600 high is checked and one 601 high is not.
    std::string covered;
    for (const Box& b : buildings)
        for (const Box& button : buttons)
            if (button.left < b.right && b.left < button.right && button.top < b.bottom && b.top < button.bottom)
                covered += (covered.empty() ? "" : ", ") + b.name + " under " + button.name;
    return covered;
}

// Turn::click wants design coordinates, so the design offset is taken off the world position
// before half the size is added. A control at world x 212, 40 wide, with an offset of 100 is
// clicked at 212 - 100 + 20 = 132.
void click_centre(const Turn& t, kx::user_interface::BaseControl& control) {
    const auto& m = control.world_transform();
    const kx::mathematics::Vector2f origin = t.application().game_screen()->design_offset();
    t.click(static_cast<int>(m(3, 0) - origin.x + control.size().x / 2),
            static_cast<int>(m(3, 1) - origin.y + control.size().y / 2));
}

// Takes the name without its " -n" ending. A missing city, scene or layer is reported as a failure
// and no click is queued.
void click_city_button(const Turn& t, const std::string& button) {
    auto city = city_on_view(t);
    const auto& scene = city ? inside(*city).buttons_scene() : nullptr;
    const auto hit = scene ? scene->find(button + " -n") : nullptr;
    if (!hit) {
        t.application().fail(L"the city has no button to press");
        return;
    }
    click_centre(t, *hit);
}

// Waits for the settled city, not for the dialog: if the dialog is absent or hidden the action
// does nothing and the walk goes on. This lets the same step serve cities that open with the
// dialog and those that do not.
Step close_city_dialog(const std::string& what, const std::string& dialog) {
    return {what,
            [](const Turn& t) { return city_on_view(t) && t.settled(); },
            [dialog](const Turn& t) {
                auto city = city_on_view(t);
                const auto found = city->dialogs().find(dialog);
                if (found == city->dialogs().end() || !found->second->is_visible()) return;
                if (const auto close = found->second->panel_layers()->find("close -n")) click_centre(t, *close);
            }};
}

// Unlike its city counterpart this waits for the dialog itself, so one that never appears fails
// the walk once the step's turn limit is passed. An empty screenshot name takes no picture.
Step close_level_dialog(const std::string& name, const std::string& screenshot) {
    const auto level_on_view = [](const Turn& t) {
        auto level = std::dynamic_pointer_cast<kx::cells_game::BaseCellsLevelScreen>(t.screen_on_view());
        return level && level->is_shown() ? level : nullptr;
    };
    return {"close the level's " + name + " dialog",
            [name, level_on_view](const Turn& t) {
                auto level = level_on_view(t);
                // Holds the step for its first 39 turns even if the dialog is already visible,
                // about 0.6 s of game time at the default frame length.
                if (!level || t.turns_in_step() < 40) return false;
                const auto found = level->dialogs().find(name);
                return found != level->dialogs().end() && found->second->is_visible();
            },
            [name, screenshot, level_on_view](const Turn& t) {
                if (!screenshot.empty()) t.screenshot(screenshot);
                const auto dialog = level_on_view(t)->dialogs().at(name);
                if (const auto close = dialog->panel_layers()->find("close -n")) click_centre(t, *close);
            }};
}

// The greeting is closed first so that the play button can be pressed; the level's story and
// tutorial dialogs are then closed in the order they are expected.
std::vector<Step> play_from_the_city_steps() {
    return {close_city_dialog("the city's greeting", "story"),
            {"play from the city", [](const Turn& t) { return city_on_view(t) && t.settled(); },
             [](const Turn& t) { click_city_button(t, "play"); }},
            close_level_dialog("story", "board_greeting"), close_level_dialog("tutorial", "board_first_page")};
}

namespace {

std::shared_ptr<kx::cells_game::BaseCellsLevelScreen> board_on_view(const Turn& t) {
    auto level = std::dynamic_pointer_cast<kx::cells_game::BaseCellsLevelScreen>(t.screen_on_view());
    return level && level->is_shown() ? level : nullptr;
}

bool awaits(const kx::cells_game::BaseCellsLevelScreen& level, const std::string& event) {
    const auto& awaited = level.awaited_events();
    return std::find(awaited.begin(), awaited.end(), event) != awaited.end();
}

// With move_only the pointer just comes to rest over the cell, with no button pressed, which is
// how the tutorial's move is previewed before it is made.
void click_cell(const Turn& t, long x, long y, bool move_only = false) {
    const kx::mathematics::Vector2f p = kx::cells_game::BaseCellsLevelScreen::cell_position(x, y);
    if (move_only) t.move_to(static_cast<int>(p.x), static_cast<int>(p.y));
    else t.click(static_cast<int>(p.x), static_cast<int>(p.y));
}

// The control's top left corner in design coordinates, by the same subtraction as in click_centre.
kx::mathematics::Vector2f design_position(const Turn& t, kx::user_interface::BaseControl& control) {
    const auto& m = control.world_transform();
    const kx::mathematics::Vector2f origin = t.application().game_screen()->design_offset();
    return {m(3, 0) - origin.x, m(3, 1) - origin.y};
}

// Skips a hidden child together with everything below it, so a match is visible along the whole
// path from the given control, which is not itself tested. The pointer is not owned and lasts only
// as long as the tree holds the control.
kx::user_interface::BaseControl* visible_named(kx::user_interface::BaseControl& control, const std::string& name) {
    for (const auto& child : control.children()) {
        if (!child->is_visible()) continue;
        if (child->name() == name) return child.get();
        if (auto* found = visible_named(*child, name)) return found;
    }
    return nullptr;
}

} // namespace

// Waits for the tutorial dialog to be visible and attached to a parent, checks that its arrow
// points at the bonus's button and that the board is held, then closes the page. Both bonus pages
// use the same dialog, so the bonus name serves to find the button and to label the step and the
// picture.
Step bonus_page_step(const std::string& bonus, bool pictures) {
    return {"the " + bonus + " bonus's page",
            [](const Turn& t) {
                auto level = board_on_view(t);
                // The cleared group's rings fade out for a few seconds under the page: the picture waits for them.
                if (!level || t.turns_in_step() < 200 || !t.settled()) return false;
                const auto found = level->dialogs().find("tutorial");
                return found != level->dialogs().end() && found->second->is_visible() && found->second->parent();
            },
            [bonus, pictures](const Turn& t) {
                auto level = board_on_view(t);
                const auto dialog = level->dialogs().at("tutorial");
                const auto& buttons = level->bonuses_panel()->bonuses();
                const auto button = buttons.find(kx::cells_game::BaseCellsLevelScreen::bonus_id_by_name(bonus));
                auto* arrow = visible_named(*dialog, "arrow_right");
                if (button == buttons.end() || !arrow) {
                    t.application().fail(L"a bonus's page shows no arrow or the bonus no button");
                } else {
                    // The tip is the middle of the arrow's right edge. It must lie within the
                    // button's box, with 2 units of slack on the left only: for a button at x 900,
                    // 60 wide, a tip from 898 to 960 passes.
                    const kx::mathematics::Vector2f tip =
                        design_position(t, *arrow) + kx::mathematics::Vector2f(arrow->size().x, arrow->size().y / 2.0f);
                    const kx::mathematics::Vector2f at = design_position(t, *button->second.button);
                    const kx::mathematics::Vector2f size = button->second.button->size();
                    if (tip.x < at.x - 2.0f || tip.x > at.x + size.x || tip.y < at.y || tip.y > at.y + size.y)
                        t.application().fail(L"a bonus's page points beside its button");
                    if (!button->second.button->is_enabled()) t.application().fail(L"a bonus's page leaves it waiting");
                }
                if (!level->input_disabled()) t.application().fail(L"the board takes clicks under a bonus's page");
                if (pictures) t.screenshot("board_bonus_" + bonus);
                if (const auto close = dialog->panel_layers()->find("close -n")) click_centre(t, *close);
            }};
}

// Makes the tutorial's move from cell (5, 10) to (5, 7), goes through the two bonus pages and ends
// with the board free. The awaited event names tell which page is up, so these cells must match
// the ones the level's scenario asks for.
std::vector<Step> first_board_tutorial_steps(bool pictures) {
    return {
        {"the cell to move shown",
         [](const Turn& t) {
             auto level = board_on_view(t);
             return level && awaits(*level, "cell_apply_5_10") && t.settled() && t.turns_in_step() > 30 /* the page fades in */;
         },
         [pictures](const Turn& t) {
             auto level = board_on_view(t);
             if (!level->input_disabled()) t.application().fail(L"the board takes every cell while one is shown");
             if (pictures) t.screenshot("board_cell_to_move");
             click_cell(t, 5, 10);
         }},
        {"its goal shown",
         [](const Turn& t) {
             auto level = board_on_view(t);
             return level && awaits(*level, "cell_apply_5_7") && t.settled() && t.turns_in_step() > 30 /* the page fades in */;
         },
         [](const Turn& t) {
             // Checks the click queued by the step before, which could not yet have taken effect
             // when that step ran.
             if (board_on_view(t)->rules().selected() != kx::cells_game::Vector2l(5, 10))
                 t.application().fail(L"the click did not select the cell shown");
             click_cell(t, 5, 7, true);
         }},
        {"the move previewed",
         [](const Turn& t) {
             auto level = board_on_view(t);
             // Three ghosts match the distance of the move, 10 - 7 = 3 cells along y; any other
             // number keeps the step waiting until it runs out of turns.
             return level && level->path_ghosts().size() == 3u && t.settled() && t.turns_in_step() > 5 /* the ghosts fade in */;
         },
         [pictures](const Turn& t) {
             if (pictures) t.screenshot("board_move_preview");
             click_cell(t, 5, 7);
         }},
        bonus_page_step("change_two", pictures),
        bonus_page_step("paint", pictures),
        {"the board free after its tutorial",
         [](const Turn& t) {
             auto level = board_on_view(t);
             // With the scenario gone and no move still running, the input flag and the move
             // counter checked next have their final values.
             return level && !level->scenario() && !level->current_move() && t.settled();
         },
         [](const Turn& t) {
             auto level = board_on_view(t);
             if (level->input_disabled()) t.application().fail(L"the board stays held after its tutorial");
             // Exactly one: the hover must not have counted as a move, and the click on the goal
             // must have.
             if (level->rules().counters().moves != 1) t.application().fail(L"the move shown was not made");
         }},
    };
}

// The text given names both steps, so a failure tells which visit to the city was not left.
std::vector<Step> city_to_menu_steps(const std::string& what) {
    return {close_city_dialog(what, "story"),
            {what + ": main menu", [](const Turn& t) { return city_on_view(t) && t.settled(); },
             [](const Turn& t) { click_city_button(t, "main_menu"); }}};
}

// Both clicks go to fixed points of the 1024 x 768 design area, not to controls looked up by name,
// so moving either button in the layout means changing the numbers here.
std::vector<Step> new_game_from_the_menu_steps() {
    return {
        {"campaign from the menu", [](const Turn& t) { return menu_on_view(t) != nullptr; },
         [](const Turn& t) { t.click(180, 175); }},
        {"intro skipped",
         [](const Turn& t) {
             auto intro = std::dynamic_pointer_cast<kx::cells_game::IntroScreen>(t.screen_on_view());
             return intro && intro->is_shown() && t.settled();
         },
         [](const Turn& t) { t.click(940, 722); }},
    };
}

} // namespace walk
