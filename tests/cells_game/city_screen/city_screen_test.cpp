/*
 * These tests build a CityScreen over the city model the game's hero owns, drive it, and compare
 * what it shows with what the model holds. A test first changes the model, the costs or the UI
 * scenes it needs, then calls make_city(), since the screen is built from them. Most tests call
 * the screen's own methods directly; the ones about tooltips and road drags push it onto the
 * screen manager and send pointer messages instead. The inside() accessor exposes the screen's
 * layers, prototype and flags, so one step can be checked in both the model and the controls.
 * Timed effects and scrolls move on only when a test passes time to update() or on_update().
 */
#include "support/city_screen_access.h"
#include "support/city_screen_fixture.h"
#include "../city_model/support/city_fixtures.h"
#include "../game_flow/support/GameFixture.h"
#include "../screen_kit/support/SceneData.h"

#include "cells_game/city_dialogs/BuildingTooltips.h"
#include "cells_game/city_dialogs/TooltipHolderControl.h"
#include "cells_game/city_model/Building.h"
#include "cells_game/city_model/CityItemLayer.h"
#include "cells_game/screen_kit/NumericTextControl.h"
#include "cells_game/city_model/BuildingDependency.h"
#include "cells_game/city_model/BuildingLevelCost.h"
#include "cells_game/city_model/BuildingState.h"
#include "cells_game/city_model/Road.h"
#include "cells_game/city_model/ZOrderingControlsContainer.h"
#include "cells_game/city_model/city_cell_position.h"
#include "cells_game/city_screen/CityScreen.h"
#include "cells_game/player/Hero.h"
#include "cells_game/player/LevelsManager.h"
#include "cells_game/screen_kit/layered_buttons.h"
#include "kx/base_game/Dictionary.h"
#include "kx/base_game/AnimatedControl.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/MaskedControl.h"
#include "kx/base_game/MaskedControlRenderable.h"
#include "kx/base_game/ProfilesManagerProvider.h"
#include "kx/user_interface/TrueTypeTextControl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace kx {
namespace cells_game {
namespace {


// The house goes into the model before the screen exists, so its view, door and road split all
// come from construction. The base road is eleven cells long: splitting it at the door makes two
// road segments, yet the tile count stays at eleven because no cell is added.
TEST_F(CityScreenTest, BuildsTheCityOfTheModel) {
    test::place(*game->hero()->city, "house", 0, 5, 9);
    auto city = make_city();
    EXPECT_EQ(inside(*city).ground()->size(), Vector2f(3600, 2000));
    EXPECT_EQ(city->road_graph().roads().size(), 2u) << "the door's point splits the base road";
    EXPECT_EQ(inside(*city).road_tile_layer()->children().size(), 11u) << "one tile per road cell";
    ASSERT_EQ(inside(*city).building_views().size(), 1u);
    EXPECT_EQ(city->road_graph().entrances().size(), 1u) << "the house's door on the road";
    // The screen also marks the building's cell in the model's grid, so the check is on the model
    // here and not on a control.
    EXPECT_NE(game->hero()->city->grid()->at(5, 9) & CityMap::kBuildingBit, 0);
    // Rows for the kinds of the three groups only, in description order.
    std::vector<std::string> rows;
    for (const auto& row : inside(*city).kind_rows()) rows.push_back(row->name());
    EXPECT_EQ(rows, (std::vector<std::string>{"house", "palace", "tower", "well"}));
    // The four kind rows and the tower's three level buttons share one list. Code that walks
    // build_items() therefore meets the tower four times, once as a row and three times as a
    // level.
    EXPECT_EQ(inside(*city).build_items().size(), 4u + 3u) << "rows and the tower's three level buttons";
    ASSERT_EQ(inside(*city).level_selectors().count("tower"), 1u);
    EXPECT_EQ(inside(*city).level_selectors().at("tower")->children().size(), 1u + 3u);
    EXPECT_FALSE(inside(*city).group_tabs().count("group_2")) << "no tab control, still a panel";
    EXPECT_TRUE(inside(*city).group_panels().count("group_2"));
    // Rows are 100 apart, so the palace at y = 100 is second in its panel. A shed has no row among
    // those listed above and still gets (0, 0), so that position alone does not tell a first row
    // from a kind without a row.
    EXPECT_EQ(city->build_panel_item_position("well"), Vector2f(0, 0)) << "first row of its panel";
    EXPECT_EQ(city->build_panel_item_position("palace"), Vector2f(0, 100));
    EXPECT_EQ(city->build_panel_item_position("shed"), Vector2f(0, 0));
    // Count badges only for kinds that cost gold.
    std::vector<std::string> badges;
    // The palace is paid in silver and the well is free, so neither has a badge. Other tests index
    // this list, with the house at 0 and the tower at 1.
    for (const auto& badge : inside(*city).count_badges()) badges.push_back(badge.kind);
    EXPECT_EQ(badges, (std::vector<std::string>{"house", "tower"}));
    EXPECT_EQ(inside(*city).level_progress_sign_controls().size(), 10u);
    ASSERT_TRUE(inside(*city).gold_text());
    city->refresh_stats_texts();
    EXPECT_EQ(inside(*city).gold_text()->text(), L"1000");

    // A rebuild (a new game) starts again from the model.
    game->hero()->city->buildings().clear();
    // Emptying the model's list leaves the views to the screen, and the rebuild is what drops
    // them. The road tiles come back as eleven because the base road belongs to the city and not
    // to the house.
    city->rebuild_from_city();
    EXPECT_TRUE(inside(*city).building_views().empty());
    EXPECT_EQ(inside(*city).road_tile_layer()->children().size(), 11u);
}

// A saved city can employ more people and trees than it has (its kinds' needs
// grew since, or the file was edited): the bar shows none free, never a
// negative count, while the rules still see the shortage.
TEST_F(CityScreenTest, TheBarShowsNoFreePeopleOrTreesWhenASavedCityUsesTooMany) {
    City& model = *game->hero()->city;
    // The reference points into the city's own description, so raising the needs changes what
    // every shed in this city uses. It is done before the shed is placed and the screen built.
    BuildingLevelCost& needs = model.building_description_by_name("shed").description->costs.at(0);
    needs.workers = 25;
    needs.deptrees = 9;
    test::place(model, "shed", 0, 20, 20);
    // The shortage is 10 - 25 = -15 people and 4 - 9 = -5 trees. These stay negative in the model;
    // only the texts stop at zero.
    ASSERT_EQ(model.free_peoples(), 10 - 25);
    ASSERT_EQ(model.free_trees(), 4 - 9);
    auto city = make_city();
    city->refresh_stats_texts();
    ASSERT_TRUE(inside(*city).people_text() && inside(*city).trees_text());
    EXPECT_EQ(inside(*city).people_text()->text(), L"0");
    EXPECT_EQ(inside(*city).trees_text()->text(), L"0");
    // With nobody employed the texts return to the full 10 and 4, which shows that the zero was a
    // limit on display and not a value written back to the city.
    model.buildings().clear();
    city->refresh_stats_texts();
    EXPECT_EQ(inside(*city).people_text()->text(), L"10");
    EXPECT_EQ(inside(*city).trees_text()->text(), L"4");
}

TEST_F(CityScreenTest, ButtonsFollowTheLevelAndTheCity) {
    auto city = make_city();
    // The index counts from zero and the digits from one, so index 2 lights the digit named "3"
    // and no other.
    game->levels_manager()->current_index = 2;
    city->refresh_buttons();
    std::vector<std::string> lit;
    for (const auto& digit : inside(*city).level_digits()->controls())
        if (digit->is_visible()) lit.push_back(digit->name());
    EXPECT_EQ(lit, (std::vector<std::string>{"3"}));
    EXPECT_TRUE(shown(*city, "play"));
    EXPECT_FALSE(shown(*city, "shop")) << "no statue nor palace yet";
    ASSERT_EQ(inside(*city).play_face_slot()->children().size(), 1u);
    EXPECT_EQ(inside(*city).play_face_slot()->children()[0]->name(), "face5");
    // The model changes behind the screen's back here. Buttons do not depend on a rebuild:
    // refresh_buttons() reads the city again and finds the palace that opens the shop and the
    // trophies.
    test::place(*game->hero()->city, "palace", 0, 20, 20);
    city->refresh_buttons();
    EXPECT_TRUE(shown(*city, "shop"));
    EXPECT_TRUE(shown(*city, "trophies"));
    city->hide_city_buttons();
    EXPECT_FALSE(shown(*city, "play"));
    // The face lies in a slot apart from the play button, so hiding the buttons has to hide the
    // slot too, or a face would be left on the screen with no button.
    EXPECT_FALSE(inside(*city).play_face_slot()->is_visible());
    // The build button's new mark follows the game's flag.
    game->progress().new_items["city_build"] = true;
    // The mark is a copy of the flag, brought up to date by this call. Opening the build menu then
    // clears both; clearing the mark alone would let the next refresh light it again.
    city->refresh_new_mark("city_build");
    EXPECT_TRUE(inside(*city).new_marks().at("city_build")->is_visible());
    city->show_build_menu();
    EXPECT_FALSE(inside(*city).new_marks().at("city_build")->is_visible());
    EXPECT_FALSE(game->progress().new_items["city_build"]);
}

TEST_F(CityScreenTest, BuildMenuLaysOutRowsAndMarksWhatIsTooDear) {
    test::place(*game->hero()->city, "palace", 0, 30, 30);
    test::place(*game->hero()->city, "house", 0, 5, 9);
    // A purse of 120 lies between the prices that matter: the house at 100 and the tower's first
    // level are within reach, while the tower's second level at 150 is not.
    game->hero()->gold = 120;
    auto city = make_city();
    city->show_build_menu();
    EXPECT_TRUE(inside(*city).editing());
    EXPECT_TRUE(shown(*city, "hide"));
    EXPECT_FALSE(shown(*city, "build"));
    EXPECT_FALSE(city->build_panel_item_position("palace") == Vector2f(0, 100) &&
                 inside(*city).kind_rows()[1]->is_visible());
    // Row 1 is the palace, by the description order house, palace, tower, well. A kind that may
    // stand only once loses its row while it stands.
    EXPECT_FALSE(inside(*city).kind_rows()[1]->is_visible()) << "the single palace stands";
    EXPECT_EQ(city->build_panel_item_position("tower"), Vector2f(0, 0));
    // The tower's level board, centred on that top row, stays whole in the window.
    const auto& levels = *inside(*city).level_selectors().at("tower");
    // The board's position is relative to the menu, so both are added to get its top edge in the
    // window.
    const float top = control_position(*inside(*city).build_menu()).y + control_position(levels).y;
    EXPECT_GE(top, 0.0f) << "cut at the top";
    EXPECT_LE(top + levels.size().y, city->size().y) << "cut at the bottom";
    ASSERT_EQ(inside(*city).count_badges().size(), 2u);
    EXPECT_TRUE(inside(*city).count_badges()[0].badge->is_visible());
    // The badge counts standing buildings: one house shows 1, and the tower, with none built,
    // hides its badge and does not show 0.
    EXPECT_EQ(inside(*city).count_badges()[0].text->shown_value(), 1);
    EXPECT_FALSE(inside(*city).count_badges()[1].badge->is_visible());
    for (const auto& item : inside(*city).build_items()) {
        // Level 0 of the tower covers both its kind row and its first level button. The palace
        // counts as out of reach because one already stands, whatever the purse holds.
        const bool affordable =
            item->building_name != "palace" && (item->building_name != "tower" || item->level == 0);
        // Too dear: the row fades, its name and price still read, its building is still told apart.
        for (const auto& layer : item->children()) {
            const bool words = layer->name() == "item_name -p" || layer->name() == "item_price -p";
            const float faded = layer->name() == "item_preview -p" ? 0.8f : 0.5f;
            // For the tower's level 1 button, for example, the picture is expected at 0.8, the
            // name, price and need plate at 1.0, and the remaining layers at 0.5. An affordable
            // item has 1.0 throughout. The world colour is compared because it is what the layer
            // is drawn with, parents included.
            EXPECT_EQ(layer->world_colour().a, affordable || words || layer->name() == "build_need" ? 1.0f : faded)
                << item->building_name << " " << item->level << " " << layer->name();
        }
        // A faded row in sight says on itself what it waits for, in full strength.
        std::wstring need;
        // The text sits two levels down, in the "need_what" box of the "build_need" plate. A
        // hidden plate is skipped, so the string stays empty for an item that waits for nothing.
        for (const auto& layer : item->children())
            if (layer->name() == "build_need" && layer->is_visible())
                for (const auto& box : layer->children())
                    if (box->name() == "need_what")
                        for (const auto& child : box->children())
                            if (const auto* text = dynamic_cast<const user_interface::TrueTypeTextControl*>(child.get()))
                                need = text->text();
        // The palace's row is hidden, so nothing is asked of its plate.
        if (item->is_visible()) {
            EXPECT_EQ(need.empty(), affordable) << item->building_name << " " << item->level;
        }
    }
    // Choosing a level beyond the purse must leave no prototype, so the check is made at selection
    // and not only when the building is placed.
    city->select_prototype("tower", 1);
    EXPECT_FALSE(inside(*city).prototype()) << "150 gold is more than the purse";
    city->hide_build_menu();
    EXPECT_FALSE(inside(*city).editing());
    EXPECT_TRUE(shown(*city, "build"));
}

// The people and trees counters count what is free: a big town whose people
// work shows fewer than a small one. Resting the pointer on a bar says what
// it counts, below the bar, which stays in sight.
// A level board's ground reaches from above its first level to a margin
// below its last one without a gap, for a list short of its picture and for
// one longer than it.
TEST_F(CityScreenTest, ALevelBoardsGroundHoldsEveryListLength) {
    auto city = make_city();
    // The pointer is kept through both passes, so rows added in the second pass join the board the
    // first pass has already laid out.
    const auto board = inside(*city).level_selectors().at("tower");
    // The test scene's ground has no picture of its own: it gets one to cut.
    for (const auto& part : board->children())
        if (part->name() == "back")
            part->set_renderable(std::make_shared<base_game::MaskedControlRenderable>(part->size(), nullptr, Vector2f(0.0f, 0.0f), nullptr));
    // The first pass has the tower's own three levels and the second has seven. The same screen
    // serves both, so the second also shows that a board can be laid out again after it has grown.
    for (const int extra : {0, 4}) {
        SCOPED_TRACE(extra);
        for (int i = 0; i < extra; ++i) {
            auto row = std::make_shared<BuildPanelItemControl>("tower", city.get(), 2);
            row->set_size(Vector2f(336.0f, 100.0f));
            board->add_child(row);
        }
        // Opening the menu lays the board out. The extra rows must be in place by then, and
        // closing the menu at the end of the pass makes the next opening do the layout afresh.
        city->show_build_menu();
        float rows_top = 1e9f, rows_bottom = 0.0f;
        std::vector<std::pair<float, float>> ground;
        for (const auto& part : board->children()) {
            const float top = control_position(*part).y, bottom = top + part->size().y;
            // Level rows are told apart by type and ground pieces by name. The prefix test accepts
            // "back" with any ending, so a ground made of several pieces is measured whole, and
            // hidden pieces are left out because they cover nothing.
            if (dynamic_cast<BuildPanelItemControl*>(part.get())) {
                rows_top = std::min(rows_top, top);
                rows_bottom = std::max(rows_bottom, bottom);
            } else if (part->name().rfind("back", 0) == 0 && part->is_visible()) {
                ground.emplace_back(top, bottom);
            }
        }
        // Sorting puts the pieces in order of their top edges, so each one only has to start
        // exactly where the one before it ends. A gap and an overlap both fail.
        std::sort(ground.begin(), ground.end());
        ASSERT_FALSE(ground.empty());
        EXPECT_EQ(ground.front().first, 0.0f);
        for (size_t i = 1; i < ground.size(); ++i) EXPECT_EQ(ground[i].first, ground[i - 1].second) << "a gap";
        // The first row's top is the upper margin, since the ground starts at 0. Were the rows to
        // run from 10 to 310, the ground would have to end at 320.
        EXPECT_EQ(ground.back().second, rows_bottom + rows_top) << "the margin below the levels is not the one above";
        EXPECT_EQ(board->size().y, ground.back().second);
        city->hide_build_menu();
    }
}

TEST_F(CityScreenTest, TheCountersSayTheyCountWhatIsFree) {
    // Both scenes are replaced before the screen is made, so that it is built from these
    // rectangles. The people bar covers x 794 to 898 and the trees bar 904 to 1008, both from y 5
    // to 41.
    scene("city_stats", 1024, 768,
          {{"people_bar", 794, 5, 104, 36}, {"people", 818, 5, 78, 36}, {"trees_bar", 904, 5, 104, 36},
           {"trees", 928, 5, 78, 36}});
    scene("building_tooltip", 220, 44, {{"back", 0, 0, 220, 44}, {"text", 10, 6, 200, 32}});
    auto city = make_city();
    make_manager();
    screens->push_screen(city);
    // One run is ten frames of 0.05, half a second. It lets the pushed screen settle first, and
    // later gives the tooltip time to open after the pointer stops.
    const auto run = [&] {
        for (int i = 0; i < 10; ++i) screens->update(0.05f);
    };
    run();
    // Both points lie over the number as well as over the bar: x 840 is within 818 to 896 and x
    // 950 within 928 to 1006. The tooltip therefore has to work with the text control on top of
    // the bar.
    const struct {
        const char* bar;
        Vector2f at;
        const wchar_t* says;
    } cases[] = {{"people_bar", {840, 20}, L"people_tooltip"}, {"trees_bar", {950, 20}, L"trees_tooltip"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bar);
        const auto bar = inside(*city).stats_scene()->find(c.bar);
        ASSERT_TRUE(bar);
        std::shared_ptr<TooltipHolderControl> holder;
        // The holder is found as a child of the bar itself, which ties each tooltip to its own
        // counter.
        for (const auto& child : bar->children())
            if (const auto h = std::dynamic_pointer_cast<TooltipHolderControl>(child)) holder = h;
        ASSERT_TRUE(holder) << "no tooltip on the counter";
        screens->dispatch_cursor_message(user_interface::Message::at(user_interface::kCursorMove,
                                                                     static_cast<int32_t>(c.at.x),
                                                                     static_cast<int32_t>(c.at.y)),
                                         user_interface::kHit);
        run();
        const auto tip = holder->tooltip_control();
        ASSERT_TRUE(tip);
        EXPECT_TRUE(tip->shown) << "the pointer rests on the counter";
        std::wstring says;
        for (const auto& layer : tip->children()[0]->children())
            for (const auto& child : layer->children())
                if (const auto* text = dynamic_cast<const user_interface::TrueTypeTextControl*>(child.get()))
                    says = text->text();
        EXPECT_EQ(says, c.says);
        const auto& m = tip->world_transform();
        // Row 3 of the transform holds the translation, so (3, 1) is the tooltip's y in the
        // window. It must be at least 5 + 36 = 41, the lower edge of the bar.
        EXPECT_GE(m(3, 1), control_position(*bar).y + bar->size().y) << "below the bar, the number in sight";
    }
}

// A building's level has one name on the menu: what a row waits for names a
// level just as that level's own button is titled.
TEST_F(CityScreenTest, ANeedNamesALevelAsThatLevelsButtonDoes) {
    // The dependency reads as kind, level and count: two towers of level index 1, the second
    // level. The well is free, so this need alone is what makes its row wait.
    game->hero()->city->building_description_by_name("well").description->costs[0].add_dependency(
        BuildingDependency{"tower", 1, 2});
    auto city = make_city();
    city->show_build_menu();
    // Gives the first text found directly in the holder, or an empty string when there is none.
    const auto text_in = [](const user_interface::BaseControl& holder) {
        for (const auto& child : holder.children())
            if (const auto* text = dynamic_cast<const user_interface::TrueTypeTextControl*>(child.get()))
                return text->text();
        return std::wstring();
    };
    std::wstring need, title;
    for (const auto& item : inside(*city).build_items()) {
        for (const auto& layer : item->children()) {
            if (item->building_name == "well" && layer->name() == "build_need")
                for (const auto& box : layer->children())
                    if (box->name() == "need_what") need = text_in(*box);
            // The title is taken from the button with the same level index as the dependency. The
            // tower's kind row has level 0 and so cannot be mistaken for it.
            if (item->building_name == "tower" && item->level == 1 && layer->name() == "item_name -p")
                title = text_in(*layer);
        }
    }
    // Without this check a missing title would let a need of just "2 ×" pass. The expected text
    // has no bullet, because a single need stands alone on its plate; bullets come in with the
    // second need.
    ASSERT_FALSE(title.empty());
    EXPECT_EQ(need, L"2 \u00d7 " + title);
}

// A row that waits for two buildings names both, one a line, each after its
// bullet: naming one alone reads as all that is left (a third level naming only
// the well it shares with the second), and two lines with nothing between them
// read as one need ("2 x House, level 2 / Market" as "level 2 Market").
TEST_F(CityScreenTest, ANeedPlateNamesEveryMissingBuilding) {
    auto& well = *game->hero()->city->building_description_by_name("well").description;
    // Neither a tower nor a house stands in this city, so both needs are open when the menu is
    // shown.
    well.costs[0].add_dependency(BuildingDependency{"tower", 1, 2});
    well.costs[0].add_dependency(BuildingDependency{"house", 0, 1});
    auto city = make_city();
    city->show_build_menu();
    std::vector<std::wstring> lines;
    float plate_height = 0.0f;
    for (const auto& item : inside(*city).build_items()) {
        if (item->building_name != "well") continue;
        for (const auto& layer : item->children()) {
            if (layer->name() != "build_need" || !layer->is_visible()) continue;
            plate_height = layer->size().y;
            for (const auto& box : layer->children()) {
                // Each need has its own box and the names share a prefix, so an exact match on
                // "need_what" could miss the other lines.
                if (box->name().rfind("need_what", 0) != 0) continue;
                for (const auto& child : box->children())
                    if (const auto* text = dynamic_cast<const user_interface::TrueTypeTextControl*>(child.get()))
                        lines.push_back(text->text());
            }
        }
    }
    ASSERT_EQ(lines.size(), 2u);
    const std::wstring bullet = L"\u2022 ";
    const std::wstring house = bullet + base_game::localized_text(base_game::global_dictionary(), "house", 1);
    // On two bools, != means exactly one: one line is the house and the other is not, in either
    // order. A need for a single building carries no "1 ×" before its name.
    EXPECT_TRUE((lines[0] == house) != (lines[1] == house)) << "the house once, after its bullet";
    EXPECT_TRUE((lines[0].rfind(bullet + L"2 \u00d7 ", 0) == 0) != (lines[1].rfind(bullet + L"2 \u00d7 ", 0) == 0))
        << "the towers once, after their bullet";
    EXPECT_GT(plate_height, 28.0f) << "the plate grows for the second line";
}

// A row that waits for something says so on a plate at its picture's foot;
// the building stays large, behind no more than the plate's upper half, and a row
// that waits for nothing shows its picture whole.
TEST_F(CityScreenTest, ANeedPlateLeavesTheBuildingInSight) {
    // Only the well and the house get pictures here, so only their rows can be measured. The well
    // is made to wait and the house is not, which covers both cases.
    scene("buildings_preview", 320, 260, {{"well -0", 0, 0, 150, 96, true}, {"house -0", 0, 0, 100, 80, true}});
    game->hero()->city->building_description_by_name("well").description->costs[0].add_dependency(
        BuildingDependency{"tower", 1, 2});
    auto city = make_city();
    city->show_build_menu();
    // A box in edge form. area() cuts a negative width or height to zero, so the overlap of boxes
    // that do not meet counts as empty: 0 to 10 against 20 to 30 gives left 20 and right 10, hence
    // width 0.
    struct Box {
        float left, top, right, bottom;
        float area() const { return std::max(0.0f, right - left) * std::max(0.0f, bottom - top); }
    };
    // A control's position is relative to its parent, so the caller passes the parent's corner as
    // the origin. Boxes can be compared only when they end up in the same frame, here that of the
    // row.
    const auto box_of = [](const user_interface::BaseControl& control, const Vector2f& origin) {
        const Vector2f at = origin + control_position(control);
        return Box{at.x, at.y, at.x + control.size().x, at.y + control.size().y};
    };
    const auto overlap = [](const Box& a, const Box& b) {
        return Box{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                   std::min(a.bottom, b.bottom)};
    };
    std::set<std::string> seen;
    for (const auto& row : inside(*city).kind_rows()) {
        std::shared_ptr<user_interface::BaseControl> preview, plate;
        for (const auto& layer : row->children()) {
            if (layer->name() == "item_preview -p") preview = layer;
            if (layer->name() == "build_need" && layer->is_visible()) plate = layer;
        }
        // Rows of kinds without a picture in the scene have an empty preview and nothing to
        // measure.
        if (!preview || preview->children().empty()) continue;
        SCOPED_TRACE(row->building_name);
        seen.insert(row->building_name + (plate ? " waits" : ""));
        const Box box = box_of(*preview, Vector2f(0, 0));
        // The picture may reach outside its preview, so it is cut to the preview's box before its
        // visible part is compared with the plate. Its position is relative to the preview, hence
        // the preview's corner as origin.
        const Box drawn = overlap(box_of(*preview->children().front(), Vector2f(box.left, box.top)), box);
        ASSERT_GT(drawn.area(), 0.0f);
        if (!plate) {
            EXPECT_EQ(preview->children().front()->size(), row->picture_size) << "a picture shrunk for nothing";
            continue;
        }
        // The plate may cover the building's foot, never more than its own upper half reaches.
        const Box cover = box_of(*plate, Vector2f(0, 0));
        // The picture may end no lower than the middle of the plate: with a plate from 60 to 88,
        // for example, at 74 or above. The next check keeps this from being met by shrinking, as
        // at least 35% of the preview's height must stay drawn.
        EXPECT_LE(drawn.bottom, (cover.top + cover.bottom) / 2) << "the need plate hides the building";
        EXPECT_GE(drawn.bottom - drawn.top, 0.35f * (box.bottom - box.top)) << "the building shrunk out of sight";
    }
    // The loop skips rows, so this proves that it measured both kinds and that the plate showed on
    // the well alone.
    EXPECT_EQ(seen, (std::set<std::string>{"house", "well waits"}));
}

// Each row shows the same parts, whether it opens levels or is picked at
// once: its price (where a kind of levels starts) and its arrow.
TEST_F(CityScreenTest, EveryBuildRowShowsItsPriceAndItsArrow) {
    auto city = make_city();
    city->show_build_menu();
    ASSERT_FALSE(inside(*city).kind_rows().empty());
    for (const auto& row : inside(*city).kind_rows()) {
        SCOPED_TRACE(row->building_name);
        std::wstring price;
        bool arrow = false;
        for (const auto& layer : row->children()) {
            // Hidden layers do not count, so a price or an arrow that exists but is switched off
            // fails the test.
            if (!layer->is_visible()) continue;
            if (layer->name() == "button-over") arrow = true;
            if (layer->name() != "item_price -p") continue;
            for (const auto& child : layer->children())
                if (const auto* text = dynamic_cast<const user_interface::TrueTypeTextControl*>(child.get()))
                    price = text->text();
        }
        // Level 0 is the price a kind starts at. Gold is shown if there is any and silver
        // otherwise, so the free well must still show "0" and not an empty price.
        const BuildingLevelCost cost = game->hero()->city->cumulative_level_cost(row->building_name, 0);
        EXPECT_EQ(price, std::to_wstring(cost.gold > 0 ? cost.gold : cost.silver));
        EXPECT_TRUE(arrow);
    }
}

TEST_F(CityScreenTest, ClosingTheBuildMenuKeepsTheSignsAnAfterWinStoryLit) {
    auto city = make_city();
    game->levels_manager()->current_index = 1;
    city->refresh_level_signs(true, false);
    // A sign's state is read from the direction its animation runs in. The flags are copied into a
    // new vector each time, so the state before the menu can be compared with the one after it.
    const auto reversed = [&] {
        std::vector<bool> flags;
        for (const auto& sign : inside(*city).level_progress_sign_controls()) flags.push_back(sign->animation_instance->reverse);
        return flags;
    };
    const std::vector<bool> lit = reversed();
    ASSERT_FALSE(lit.empty());
    // Opening and closing the menu changes which buttons show. Closing must bring the play button
    // back without working the signs out anew from the current level, which could undo what the
    // earlier call lit.
    city->show_build_menu();
    city->hide_build_menu();
    EXPECT_EQ(reversed(), lit) << "the star just earned stays on";
    EXPECT_TRUE(shown(*city, "play"));
}

TEST_F(CityScreenTest, PlacementPaysAndOffersTheNextBuilding) {
    auto city = make_city();
    // The opening scroll is a mover too. It is cleared so that the count after the purchase is
    // that of the money effect alone.
    inside(*city).movers().clear();
    city->show_build_menu();
    city->select_prototype("house", 0);
    ASSERT_TRUE(inside(*city).prototype());
    EXPECT_TRUE(shown(*city, "cancel_build"));
    // A house needs the road below its cell: the cells of row 9 over the road.
    EXPECT_EQ(markers(*city), 11u);
    city->preview_at_cell(4, 9, 0);
    EXPECT_EQ(inside(*city).prototype()->diffuse_layer->colour().g, 1.0f);
    inside(*city).dragged() = true;
    city->commit_placement(4, 9, 0, false);
    EXPECT_TRUE(inside(*city).building_views().empty()) << "a click that ends a drag places nothing";
    inside(*city).dragged() = false;
    // The prototype is kept for comparison because placing it does not make a copy: the same
    // object becomes the building's view, and the screen then makes another one for the next
    // house.
    const auto placed = inside(*city).prototype();
    city->commit_placement(4, 9, 0, false);
    ASSERT_EQ(inside(*city).building_views().size(), 1u);
    EXPECT_EQ(inside(*city).building_views()[0], placed);
    // The house costs 100 of the 1000 gold. The refused click before it took nothing, or the purse
    // would be lower.
    EXPECT_EQ(game->hero()->gold, 900);
    EXPECT_EQ(inside(*city).movers().size(), 1u) << "the money effect rises";
    EXPECT_EQ(game->hero()->city->buildings().size(), 1u);
    ASSERT_TRUE(inside(*city).prototype()) << "another house is affordable";
    EXPECT_NE(inside(*city).prototype(), placed);
    // Eleven cells were offered and the house now stands on one of them, so ten remain.
    EXPECT_EQ(markers(*city), 10u);
    // Opening the menu takes the new prototype out, never the placed house.
    city->show_build_menu();
    ASSERT_TRUE(placed->diffuse_layer && placed->shadow_layer);
    // One frame passes before the parents are checked, so a removal put off until the update would
    // show here. Both layers are checked since a view has its picture in one container and its
    // shadow in another.
    city->update(0.01f);
    EXPECT_EQ(placed->diffuse_layer->parent(), inside(*city).z_orderer().get());
    EXPECT_EQ(placed->shadow_layer->parent(), inside(*city).shadow_layer().get());
    // A kind bought while the purse still holds it, placed after the purse
    // was spent elsewhere, is placed without taking money the hero lacks.
    city->select_prototype("house", 0);
    // The purse falls below the price of 100 after the selection was allowed. The placement goes
    // through and the gold stays at 50, not at -50.
    game->hero()->gold = 50;
    city->commit_placement(6, 9, 0, false);
    EXPECT_EQ(game->hero()->gold, 50);
    EXPECT_EQ(inside(*city).building_views().size(), 2u);
    EXPECT_FALSE(inside(*city).prototype()) << "nothing more is affordable: the menu opens again";
    EXPECT_TRUE(shown(*city, "hide"));
    EXPECT_EQ(inside(*city).building_views()[1]->shadow_layer->parent(), inside(*city).shadow_layer().get())
        << "the menu kept its shadow";
}

// The marks of the edit modes lie on the ground: walkers, standing people and
// buildings are drawn over them (the drags and clicks that lay roads reach
// them still, below). The dust of a demolished building flies in front of the town.
TEST_F(CityScreenTest, GroundMarksLieUnderTheCityAndTheDustOverIt) {
    auto city = make_city();
    const auto& layers = inside(*city).ground()->children();
    // Gives a layer's index among the ground's children, which are drawn in that order, so a
    // higher index is further in front. A layer that is not found gets the number of children as
    // its index.
    const auto place = [&](const std::shared_ptr<user_interface::BaseControl>& layer) {
        return std::find(layers.begin(), layers.end(), layer) - layers.begin();
    };
    const auto shadows = place(inside(*city).shadow_layer());
    const auto people = place(inside(*city).z_orderer());
    // This makes sure the people's layer was really found. The comparisons below then vouch for
    // the shadows and the marks as well, since each must have an index lower than one already
    // known to be valid.
    ASSERT_LT(people, static_cast<std::ptrdiff_t>(layers.size()));
    EXPECT_LT(shadows, people);
    for (const auto& mark : {place(inside(*city).road_preview_layer()), place(inside(*city).marker_layer())}) {
        EXPECT_GT(mark, place(inside(*city).road_tile_layer())) << "over the road tiles";
        EXPECT_LT(mark, shadows) << "under the shadows and whoever casts them";
    }
    EXPECT_GT(place(inside(*city).effects_layer()), people);
}

TEST_F(CityScreenTest, ASingleKindEndsThePlacement) {
    auto city = make_city();
    city->show_build_menu();
    city->select_prototype("palace", 0);
    ASSERT_TRUE(inside(*city).prototype());
    // The palace and the well stand far from the base road's row and are committed with -1, where
    // the house by the road passes 0.
    city->commit_placement(30, 30, -1, false);
    EXPECT_EQ(game->hero()->silver, 970);
    EXPECT_FALSE(inside(*city).prototype());
    EXPECT_EQ(markers(*city), 0u);
    EXPECT_TRUE(shown(*city, "hide")) << "back in the build menu";
    // A free kind pays nothing; the next one is offered again.
    city->select_prototype("well", 0);
    city->commit_placement(40, 40, -1, false);
    EXPECT_EQ(game->hero()->silver, 970);
    // The well is neither limited to one nor paid for, so after a placement nothing stops the next
    // prototype. The palace above ended the placement for the first of these reasons.
    EXPECT_TRUE(inside(*city).prototype());
}

TEST_F(CityScreenTest, CancelledMovePutsTheBuildingBackAndSavesAgain) {
    const auto state = test::place(*game->hero()->city, "house", 0, 5, 9);
    auto city = make_city();
    ASSERT_EQ(inside(*city).building_views().size(), 1u);
    // What a move does before the player chooses a cell.
    auto moved = inside(*city).building_views()[0];
    // The steps match a move under way: the layers leave their containers, the view leaves the
    // list and the state leaves the model, while the view lives on as the prototype. Leaving one
    // of them out would let the building be counted twice after the cancel.
    moved->remove_from_containers(inside(*city).z_orderer().get());
    inside(*city).building_views().clear();
    game->hero()->city->remove_building(state);
    inside(*city).prototype() = moved;
    inside(*city).moving_building() = true;
    inside(*city).moved_cell() = Cell(5, 9);
    // The drag flag would refuse an ordinary click and the exclusive cell points elsewhere.
    // Neither may keep the building from returning to the cell it came from, (5, 9).
    inside(*city).dragged() = true;
    inside(*city).exclusive_cell() = Cell(1, 1);
    city->commit_pending_placement();
    ASSERT_EQ(inside(*city).building_views().size(), 1u);
    EXPECT_EQ(inside(*city).building_views()[0]->state->x, 5);
    EXPECT_EQ(game->hero()->city->buildings().size(), 1u);
    EXPECT_EQ(game->hero()->gold, 1000) << "a move pays nothing";
    EXPECT_FALSE(inside(*city).moving_building());
    // (-1, -1) stands for no cell. Were the old cell kept, a later placement could be taken for
    // the end of this move.
    EXPECT_EQ(inside(*city).moved_cell(), Cell(-1, -1));
}

TEST_F(CityScreenTest, RoadModeLaysAndRemovesRoads) {
    auto city = make_city();
    city->show_build_menu();
    city->on_road_button();
    EXPECT_TRUE(shown(*city, "cancel_unroad"));
    EXPECT_EQ(markers(*city), 11u) << "each base road cell offers a start";
    // Cell (7, 10) lies inside the base road and not at its end, so the new road has to split it.
    // The end markers shown next depend on the mask worked out for this start.
    city->on_start_road_point(7, 10, city->start_road_mask(Cell(7, 10)));
    ASSERT_GT(markers(*city), 0u);
    city->preview_road(7, 10, 7, 14);
    // Rows 10 to 14 are five cells, both ends included. Laying the road adds only four tiles, 11 +
    // 5 - 1 = 15, because the start cell already had one.
    EXPECT_EQ(inside(*city).road_preview_layer()->children().size(), 5u);
    city->on_end_road_point(7, 10, 7, 14);
    EXPECT_TRUE(inside(*city).road_preview_layer()->children().empty());
    // One base road becomes two halves plus the new road, three in all.
    EXPECT_EQ(game->hero()->city->roads().size(), 3u) << "the base road split where the new one leaves it";
    EXPECT_EQ(inside(*city).road_tile_layer()->children().size(), 15u);
    EXPECT_GT(markers(*city), 11u) << "fresh start markers on the new road too";
    city->on_cancel_road_button();
    city->on_unroad_button();
    ASSERT_EQ(inside(*city).marker_layer()->children().size(), 1u) << "only the new dead end, never the base road";
    CityRoadGraph::Segment segment;
    // The base halves cannot be removed, so the segment wanted is the one that is not part of the
    // base road.
    for (const auto& road : city->road_graph().roads())
        if (!road->is_base) segment = road;
    ASSERT_TRUE(segment);
    // The first argument is the player's answer, 0 for no and 1 for yes. The segment is handed
    // over with the answer, so it may have changed or gone by the time the answer comes.
    city->remove_road(0, segment);
    EXPECT_EQ(game->hero()->city->roads().size(), 3u) << "no: nothing removed";
    city->remove_road(1, segment);
    EXPECT_EQ(game->hero()->city->roads().size(), 1u) << "the base halves merged again";
    EXPECT_EQ(inside(*city).road_tile_layer()->children().size(), 11u);
    // The test still holds the segment after it has left the graph. The second call must find that
    // it is gone and leave the base road alone.
    city->remove_road(1, segment);
    EXPECT_EQ(game->hero()->city->roads().size(), 1u) << "a second answer on a gone road does nothing";
    EXPECT_EQ(markers(*city), 0u);
}

// The pointer's messages go through the screens as a player's would: a press
// on a start marker, a drag and a release on an end marker lay the road
// without sliding the ground; a click on each still lays one too.
TEST_F(CityScreenTest, ARoadIsLaidByADragAsWellAsByTwoClicks) {
    auto city = make_city();
    // The opening scroll is dropped so that the ground stays where it is, because window positions
    // are worked out from it below.
    inside(*city).movers().clear();
    make_manager();
    screens->push_screen(city);
    const auto run = [&] {
        for (int i = 0; i < 4; ++i) screens->update(0.05f);
    };
    for (int i = 0; i < 5; ++i) run();
    const auto send = [&](int32_t kind, const Vector2f& at) {
        screens->dispatch_cursor_message(
            user_interface::Message::at(kind, static_cast<int32_t>(at.x), static_cast<int32_t>(at.y)),
            user_interface::kHit);
    };
    // The pointer rests in the middle before a frame passes, off the edges that scroll the view.
    const auto rest = [&] {
        send(user_interface::kCursorMove, Vector2f(512, 400));
        run();
    };
    // The move, the press, four quarter steps and the release are sent without a frame between
    // them. The road or the scroll must come from the messages themselves; time passes only in
    // rest().
    const auto drag = [&](const Vector2f& start, const Vector2f& end) {
        send(user_interface::kCursorMove, start);
        send(user_interface::kLeftButtonDown, start);
        for (int step = 1; step <= 4; ++step) send(user_interface::kCursorMove, start + (end - start) * (step / 4.0f));
        send(user_interface::kLeftButtonUp, end);
        rest();
    };
    const auto click = [&](const Vector2f& at) {
        for (int32_t kind : {user_interface::kCursorMove, user_interface::kLeftButtonDown, user_interface::kLeftButtonUp})
            send(kind, at);
        rest();
    };
    // The ground's position is read once and used to turn cells into window points. This holds
    // because laying roads must not scroll, which the checks after the drag and the clicks
    // confirm.
    const Vector2f ground = control_position(*inside(*city).ground());
    const auto cell = [&](int32_t x, int32_t y) { return ground + city_cell_position(x, y); };
    city->show_build_menu();
    city->on_road_button();
    run();
    const auto roads = [&] { return game->hero()->city->roads().size(); };
    const size_t base = roads();
    // Start and end match the road of the test above, but here the markers have to be hit by the
    // pointer. Only growth in the number of roads is checked, as one new road can also split
    // others.
    drag(cell(7, 10), cell(7, 14));
    EXPECT_EQ(control_position(*inside(*city).ground()), ground) << "the press drew a road, it did not scroll";
    const size_t dragged = roads();
    EXPECT_GT(dragged, base) << "the drag laid its road";

    click(cell(11, 10));
    click(cell(11, 13));
    const size_t clicked = roads();
    EXPECT_GT(clicked, dragged) << "a click on the start, then one on the end";
    EXPECT_EQ(control_position(*inside(*city).ground()), ground);

    // A drag that starts on open ground still scrolls it.
    drag(Vector2f(600, 400), Vector2f(500, 300));
    // The pointer went from (600, 400) to (500, 300), so the ground follows it by exactly (-100,
    // -100). The road count stays the same, since the press did not hit a start marker.
    EXPECT_EQ(control_position(*inside(*city).ground()), ground - Vector2f(100, 100));
    EXPECT_EQ(roads(), clicked);
}

TEST_F(CityScreenTest, ScrollingKeepsTheGroundOverTheView) {
    auto city = make_city();
    inside(*city).movers().clear();
    // Four steps of a quarter pixel must add up to a whole one. Rounding each step by itself would
    // lose slow scrolling altogether.
    for (int i = 0; i < 4; ++i) city->scroll_by(Vector2f(-0.25f, 0.0f));
    EXPECT_EQ(control_position(*inside(*city).ground()), Vector2f(-1, 0));
    // Zero is the upper limit on both axes: beyond it the view would show past the ground's left
    // and top edges.
    city->scroll_by(Vector2f(9000.0f, 9000.0f));
    EXPECT_EQ(control_position(*inside(*city).ground()), Vector2f(0, 0));
    city->on_ground_pressed(Vector2f(100, 100));
    // Whether a press has become a drag is judged by the distance from where it began: 8 is still
    // a click and 12 is a drag. The ground moves in both cases, which is why it stands at -8 - 4 =
    // -12 below.
    city->on_ground_dragged(Vector2f(108, 100), Vector2f(-8, 0));
    EXPECT_FALSE(inside(*city).dragged());
    city->on_ground_dragged(Vector2f(112, 100), Vector2f(-4, 0));
    EXPECT_TRUE(inside(*city).dragged());
    inside(*city).manual_scroll_disabled() = true;
    // With manual scrolling disabled the further -88 is ignored and the ground stays at -12.
    // scroll_to() below still works, since it is not the player's hand.
    city->on_ground_dragged(Vector2f(200, 100), Vector2f(-88, 0));
    EXPECT_EQ(control_position(*inside(*city).ground()), Vector2f(-12, 0));
    city->scroll_to(Vector2f(3590, 1990), 1.0f);
    for (int i = 0; i < 20; ++i) city->on_update(0.1f);
    // Centring the point would need 512 - 3590 = -3078 and 384 - 1990 = -1606. The lower limits
    // are -2576 and -1232, the window's size less the ground's.
    EXPECT_EQ(control_position(*inside(*city).ground()), Vector2f(1024 - 3600, 768 - 2000)) << "stops at the edge";
}

TEST_F(CityScreenTest, ALaterScrollReplacesOneUnderWay) {
    // The screen opens with a two-second scroll; a story page's shorter one
    // right after must be where the view ends.
    auto city = make_city();
    // One step leaves the two-second opening scroll unfinished, so the next call really does meet
    // a scroll under way.
    city->on_update(0.1f);
    city->scroll_to(Vector2f(2090, 730), 1.0f);
    // Three seconds outlast both scrolls. An opening scroll that was still alive would end after
    // the shorter one and pull the view away from its target.
    for (int i = 0; i < 30; ++i) city->on_update(0.1f);
    EXPECT_EQ(control_position(*inside(*city).ground()), Vector2f(512 - 2090, 384 - 730));
    EXPECT_TRUE(inside(*city).movers().empty());
}

// What the architect or an announcement puts up is scrolled into sight whole,
// wherever the view was.
TEST_F(CityScreenTest, ABuildingPutUpNearTheStatueIsBroughtIntoSight) {
    auto city = make_city();
    game->hero()->gold = 1000;
    // The view is first sent to the far corner and given time to arrive, so the building near (12,
    // 9) cannot be in sight already.
    city->scroll_to(Vector2f(3590, 1990), 0.1f);
    for (int i = 0; i < 5; ++i) city->on_update(0.1f);
    ASSERT_TRUE(city->place_near_statue({Cell(12, 9)}, "house", 0));
    for (int i = 0; i < 20; ++i) city->on_update(0.1f);
    const auto& layer = *inside(*city).building_views().back()->diffuse_layer;
    // The layer's position is relative to the ground, so the ground's own offset is added to get
    // window coordinates. That offset is read after the scroll has had two seconds to finish.
    const Vector2f at = control_position(layer) + control_position(*inside(*city).ground());
    const float margin = 20.0f;
    EXPECT_GE(at.x, margin);
    EXPECT_GE(at.y, margin);
    EXPECT_LE(at.x + 88.0f, 1024.0f - margin);
    EXPECT_LE(at.y + 80.0f, 768.0f - margin);
}

// The city's level phases: "level_out_1_1" waits for an event; its end moves
// the campaign on once; a retry keeps the level.
const char* const kScenario =
    "<root><scenarios>"
    "<level_out_1_1><phases><reward><add_event name='seen'/><wait_for_events/></reward></phases></level_out_1_1>"
    "<level_retry_1_1><phases><again><add_event name='seen'/><wait_for_events/></again></phases></level_retry_1_1>"
    "</scenarios></root>";

TEST_F(CityScreenTest, AWonLevelPlaysItsScenarioThenAdvancesOnce) {
    // The scenario file has to be there before the city is loaded and its phases are started.
    files->put(resource_manager::CommonXml, "scenario.xml", kScenario);
    const auto screen = game->load_city();
    auto city = std::dynamic_pointer_cast<CityScreen>(screen);
    ASSERT_TRUE(city);
    // The game keeps its own reference to the screen it loaded, so the same city can be shown
    // again after a level.
    EXPECT_EQ(game->kept_city_screen, screen);
    EXPECT_EQ(city->road_graph().roads().size(), 1u) << "built from the model on the loader's side";
    game->levels_manager()->current_index = 0;
    game->progress().set_phase(kx::cells_game::GamePhase::level_out);
    city->on_level_out();
    ASSERT_TRUE(city->scenario());
    EXPECT_EQ(city->scenario()->name(), "level_out_1_1");
    // The scenario waits for its event, and until then the level must not change. Starting the
    // phase is not what advances the campaign; its end is.
    EXPECT_EQ(game->levels_manager()->current_index, 0);
    // The event is the only one the single phase waits for, so it ends the whole scenario at once.
    // The index goes from 0 to 1 and the game's phase to level_in in the same call.
    city->fire_event("seen");
    EXPECT_FALSE(city->scenario());
    EXPECT_EQ(game->levels_manager()->current_index, 1);
    EXPECT_EQ(game->progress().phase(), kx::cells_game::GamePhase::level_in);
    // A second end (another scenario in "level_in") does not advance again.
    city->on_level_in();
    EXPECT_EQ(game->levels_manager()->current_index, 1);

    game->progress().set_phase(kx::cells_game::GamePhase::level_retry);
    game->levels_manager()->current_index = 0;
    city->on_level_retry();
    ASSERT_TRUE(city->scenario());
    EXPECT_EQ(city->scenario()->name(), "level_retry_1_1");
    city->fire_event("seen");
    // The retry scenario ends in the same way but leaves the index at 0, so the advance belongs to
    // level_out alone.
    EXPECT_EQ(game->levels_manager()->current_index, 0);
    // The game's reference would keep the screen alive beyond the test body. Dropping it leaves
    // only the local pointers, which go when the test returns.
    game->kept_city_screen.reset();
}

TEST_F(CityScreenTest, TheCityLeavesNothingOfItsOwnCached) {
    {
        auto city = make_city();
        // The scene is looked for while the city is alive, to show that the lookup can find it.
        // Otherwise its absence after the city is gone would prove nothing.
        const auto scenes = manager->context_for_type(resource_manager::UiScene);
        EXPECT_TRUE(scenes->contains(resource_manager::ResourceId("city_buttons", resource_manager::UiScene, 0)));
    }
    // The inner scope has ended and the screen with it. The context is asked for again, and scenes
    // still cached there would outlive the city that loaded them.
    const auto scenes = manager->context_for_type(resource_manager::UiScene);
    for (const char* scene : {"city_buttons", "city_stats", "city_build_panel", "city_cell"})
        EXPECT_FALSE(scenes->contains(resource_manager::ResourceId(scene, resource_manager::UiScene, 0))) << scene;
}

} // namespace
} // namespace cells_game
} // namespace kx
