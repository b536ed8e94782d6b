// The city screen as the player sees it, drawn through the real plug-in from
// the program's data against reference pictures: built from a prepared city,
// never from the campaign, so the tutorials may change without moving them.
#include "cells_game/city_dialogs/BuildingTooltipHint.h"
#include "cells_game/city_dialogs/BuildingTooltips.h"
#include "cells_game/city_dialogs/CharacterDialogs.h"
#include "cells_game/city_dialogs/TooltipHolderControl.h"
#include "cells_game/city_model/Building.h"
#include "cells_game/city_model/BuildingDescription.h"
#include "cells_game/city_model/BuildingLevelCost.h"
#include "cells_game/city_model/BuildingState.h"
#include "cells_game/city_model/City.h"
#include "cells_game/city_model/CityItemLayer.h"
#include "cells_game/city_model/city_cell_position.h"
#include "cells_game/city_screen/CityScreen.h"
#include "cells_game/game_flow/GameScreen.h"
#include "cells_game/player/Hero.h"
#include "cells_game/city_screen/city_screen_rules.h"
#include "kx/base_game/Animation.h"
#include "kx/base_game/AnimationInstance.h"
#include "kx/image/Image.h"
#include "kx/render_system/BaseFontsManager.h"
#include "kx/render_system/TrueTypeFont.h"
#include "kx/system_tools/random.h"
#include "kx/system_tools/text.h"
#include "kx/user_interface/TrueTypeTextControl.h"
#include "kx/user_interface/text_layout.h"
#include "kx/user_interface_pc/Window.h"
#include "kx/xml_parser/XMLNode.h"
#include "kx/xml_parser/xml_syntax.h"

#include "../../menus/golden/golden_application.h"
#include "../../menus/golden/text_contrast.h"
#include "../support/city_screen_access.h"
#include "default_city_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace kx::cells_game;
using Cell = CityScreen::Cell;

// Beside the start city: a house cell above the base road along its row, and a
// road leaving that base road downwards.
const Cell kHouse(kStartCityX - 3, kStartCityY - 1);
const Cell kRoadStart(kStartCityX - 6, kStartCityY);
const Cell kRoadEnd(kStartCityX - 6, kStartCityY + 4);

// The ghost's picture stands on the diamond of the cells the building would
// take: its sides at the footprint's left and right corners, its foot at the
// footprint's front corner, so the player sees where it will stand.
void expect_ghost_on_its_footprint(const Building& ghost) {
    ASSERT_TRUE(ghost.diffuse_layer && !ghost.diffuse_layer->frames().empty());
    const auto& kind = *ghost.description;
    const auto o = static_cast<size_t>(ghost.state->orientation);
    ASSERT_LT(o, kind.dimensions.size());
    float left = 1e9f, right = -1e9f, bottom = -1e9f;
    for (int64_t i = 0; i < kind.dimensions[o].x; ++i)
        for (int64_t j = 0; j < kind.dimensions[o].y; ++j) {
            const auto centre = city_cell_position(static_cast<int32_t>(ghost.state->x - kind.origins[o].x + i),
                                                   static_cast<int32_t>(ghost.state->y - kind.origins[o].y + j));
            left = std::min(left, centre.x - 44.0f);
            right = std::max(right, centre.x + 44.0f);
            bottom = std::max(bottom, centre.y + 17.0f);
        }
    const auto& layer = *ghost.diffuse_layer;
    const auto& frame = layer.frames()[layer.shown_frame()];
    const auto& m = layer.local_transform();
    const float x = m(3, 0) + frame.offset.x, y = m(3, 1) + frame.offset.y;
    EXPECT_NEAR(x, left, 1.0f);
    EXPECT_NEAR(x + frame.size.x, right, 1.0f);
    EXPECT_NEAR(y + frame.size.y, bottom, 1.0f);
}

class CityScreenPictures : public ::testing::Test {
protected:
    // A folder of its own: ctest runs the cases side by side.
    kx::test_support::GoldenApplication golden{std::string("city_screen_golden_") +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name()};

    GameScreen& game() { return *golden.application().game_screen(); }

    void SetUp() override {
        ASSERT_TRUE(golden.started());
        game().hero()->reset();
        game().hero()->gold = 100000;
        game().hero()->silver = 100000;
    }

    // A new screen on the hero's city, the draws seeded, run for the given seconds.
    std::shared_ptr<CityScreen> open_city(float seconds) {
        kx::system_tools::seed_random(7);
        auto city = std::make_shared<CityScreen>(&game());
        city->rebuild_from_city();
        // What showing the screen refreshes, without the campaign's events.
        city->refresh_stats_texts();
        city->refresh_level_signs(false, false);
        run(*city, seconds);
        return city;
    }
    static void run(CityScreen& city, float seconds) {
        for (float t = 0.0f; t < seconds; t += 1.0f / 30.0f) city.update(1.0f / 30.0f);
    }
    // The start city in the middle of the view.
    static void look_at_start_city(CityScreen& city) {
        city.scroll_to(city_cell_position(kHouse.x, kHouse.y), 0.5f);
        run(city, 1.0f);
    }
    void expect_golden(const std::shared_ptr<CityScreen>& city, const std::string& name) {
        kx::test_support::expect_golden_picture(
            golden.application().window()->render_to_image(city),
            std::string(KX_TEST_SOURCE_DIR) + "/cells_game/city_screen/golden/data/" + name + ".png",
            std::string(KX_TEST_OUTPUT_DIR) + "/city_screen_" + name + ".png");
    }
    static void place_house(CityScreen& city) {
        city.show_build_menu();
        city.select_prototype("house", 0);
        ASSERT_TRUE(inside(city).prototype());
        const int32_t orientation = city.fitting_orientation(*inside(city).prototype()->description, kHouse);
        ASSERT_GE(orientation, 0) << "the house fits beside the base road";
        city.commit_placement(kHouse.x, kHouse.y, orientation, false);
        city.hide_build_menu();
    }
    // The house place_house put up.
    static std::shared_ptr<Building> house_of(const CityScreen& city) {
        for (const auto& view : inside(city).building_views())
            if (view->state->name == "house") return view;
        return nullptr;
    }
    static void lay_road(CityScreen& city) {
        city.show_build_menu();
        city.on_road_button();
        city.on_start_road_point(kRoadStart.x, kRoadStart.y, city.start_road_mask(kRoadStart));
        city.on_end_road_point(kRoadStart.x, kRoadStart.y, kRoadEnd.x, kRoadEnd.y);
        city.on_cancel_road_button();
        city.hide_build_menu();
    }
};

TEST_F(CityScreenPictures, TheCityAfterItsOpeningScrollAndWithItsBuildMenuOpen) {
    auto city = open_city(2.5f);
    expect_golden(city, "opening");
    // The word on the quest plate keeps a clear margin from the plate's rim,
    // as the other buttons' words do: its ink right of the face (darker than
    // the rim's blue) ends at least 13 px inside the rim's inner edge.
    {
        const auto plate = inside(*city).buttons_scene()->find("quest -n");
        const auto face = inside(*city).buttons_scene()->find("quest -f");
        ASSERT_TRUE(plate && face);
        const auto picture = golden.application().window()->render_to_image(city);
        ASSERT_TRUE(picture);
        const int w = picture->width(), h = picture->height();
        const auto& m = plate->world_transform();
        const int left = int(m(3, 0)), top = int(m(3, 1));
        const int right = left + int(plate->size().x), bottom = top + int(plate->size().y);
        const int from = int(face->world_transform()(3, 0) + face->size().x) + 2;
        int ink_right = -1;
        for (int y = top + 50; y < bottom - 6; ++y)
            for (int x = from; x < right - 6; ++x) {
                const uint8_t* p = &picture->pixels()[(size_t(h - 1 - y) * size_t(w) + size_t(x)) * 4];
                if (p[0] + p[1] + p[2] < 120) ink_right = std::max(ink_right, x);
            }
        ASSERT_GE(ink_right, 0) << "no word on the quest plate";
        EXPECT_GE(right - 3 - ink_right, 13) << "\"Quest\" ends at x " << ink_right << ", the rim at " << right - 3;
    }
    city->show_build_menu();
    run(*city, 1.0f);
    expect_golden(city, "build_menu");
    // A row that waits for something shows its building above its plate, large
    // and strong enough to be told apart.
    int waiting = 0;
    size_t many_needs = 0;
    for (const auto& row : inside(*city).build_items()) {
        std::shared_ptr<kx::user_interface::BaseControl> preview, plate;
        for (const auto& layer : row->children()) {
            if (layer->name() == "item_preview -p") preview = layer;
            if (layer->name() == "build_need" && layer->is_visible()) plate = layer;
        }
        // The rows of the tab on view (the others' panels are faded out).
        if (!row->is_visible() || row->world_colour().a < 0.99f || !plate || !preview || preview->children().empty())
            continue;
        ++waiting;
        SCOPED_TRACE(row->building_name);
        const auto& picture = *preview->children().front();
        // Near half its box at the least, under a plate of two lines too: under
        // a tall plate the palace shrank to a speck.
        EXPECT_GE(picture.size().y, std::min(row->picture_size.y, 0.44f * preview->size().y))
            << "the picture is shrunk to " << picture.size().y << " in a box of " << preview->size().y;
        EXPECT_GE(preview->world_colour().a, 0.75f) << "the picture is faded";
        const float covered = control_position(*preview).y + control_position(picture).y + picture.size().y -
                              control_position(*plate).y;
        EXPECT_LE(covered, 0.0f) << "the need plate covers " << covered << " px of the picture's " << picture.size().y;
        EXPECT_LE(control_position(*plate).y + plate->size().y, row->size().y) << "the plate hangs out of its row";
        // Each need is an item of its own, after its bullet, inside the plate's rim,
        // none over the one before it; a line that wraps starts under the first need,
        // or, in a list too wide for the column beside "Needs:", under the word.
        std::shared_ptr<kx::user_interface::BaseControl> lock, title;
        struct Need {
            float x, y, width;
            std::wstring text;
        };
        std::vector<Need> needs;
        for (const auto& box : plate->children()) {
            if (box->name() == "lock") lock = box;
            if (box->name() == "need_title" && box->is_visible()) title = box;
            if (box->name().rfind("need_what", 0) == 0 && !box->children().empty())
                needs.push_back({control_position(*box).x, control_position(*box).y, box->size().x,
                                 static_cast<kx::user_interface::TrueTypeTextControl&>(*box->children().front()).text()});
        }
        ASSERT_TRUE(lock);
        ASSERT_FALSE(needs.empty());
        // In reading order: a short need may fill the room left on a line above.
        std::sort(needs.begin(), needs.end(),
                  [](const Need& a, const Need& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
        many_needs = std::max(many_needs, needs.size());
        EXPECT_TRUE(title || needs.size() == 1) << "a list of needs without \"Needs:\" reads as what the row gives";
        const float margin = control_position(*lock).x;
        float wrapped = -1.0f; // where the wrapped lines start
        for (size_t i = 0; i < needs.size(); ++i) {
            const Need& need = needs[i];
            if (needs.size() > 1) EXPECT_EQ(need.text.rfind(L"\u2022 ", 0), 0u) << "a need runs on from the one before it";
            else EXPECT_NE(need.text.rfind(L"\u2022 ", 0), 0u) << "a need alone is bulleted as a list";
            EXPECT_GE(need.x, margin - 1.0f) << "a need stands left of the lock's margin";
            EXPECT_LE(need.x + need.width, plate->size().x - margin + 1.0f) << "a need runs past the plate's rim";
            if (i == 0) continue;
            const Need& before = needs[i - 1];
            if (need.y > before.y) {
                if (wrapped < 0.0f) wrapped = need.x;
                const bool under_word = title && std::abs(need.x - control_position(*title).x) <= 1.0f;
                EXPECT_TRUE(std::abs(need.x - needs.front().x) <= 1.0f || under_word)
                    << "a wrapped line starts under no need nor \"Needs:\" (at " << need.x << ")";
                EXPECT_NEAR(need.x, wrapped, 1.0f) << "the wrapped lines start at different places";
            } else EXPECT_GE(need.x, before.x + before.width) << "a need stands over the one before it";
        }
    }
    // A row that waits keeps the tab's rows on the menu's sheet, which ends above the road buttons.
    constexpr float kPanelRoom = 482.0f;
    for (const auto& [group, panel] : inside(*city).group_panels()) {
        float bottom = 0.0f;
        for (const auto& row : panel->children())
            if (row->is_visible()) bottom = std::max(bottom, control_position(*row).y + row->size().y);
        EXPECT_LE(bottom, kPanelRoom) << group << "'s rows run off the panel";
    }
    EXPECT_GT(waiting, 0);
    EXPECT_GE(many_needs, 2u) << "no row waits for two things";
}

// Every tab's rows stay on the menu's sheet, whatever need plates they carry
// and however many kinds a tab lists: with an empty purse every row waits for
// something, with a full one few do.
// A row past the sheet covered the road buttons, which the player then could
// neither read nor press. A kind's level board stays whole on the screen too.
TEST_F(CityScreenPictures, EveryTabsRowsStayOnTheSheetAboveTheRoadButtons) {
    struct Area {
        float left, top, right, bottom;
    };
    const auto area_of = [](kx::user_interface::BaseControl& control) {
        const auto& m = control.world_transform();
        return Area{m(3, 0), m(3, 1), m(3, 0) + control.size().x, m(3, 1) + control.size().y};
    };
    const auto meet = [](const Area& a, const Area& b) {
        return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
    };
    // The sheet's rim runs between its last row and the road buttons.
    constexpr float kSheetRim = 4.0f;
    // Last with the statue taken down: the Town tab then lists five kinds.
    for (const uint32_t purse : {0u, 100000u, 1u}) {
        game().hero()->gold = purse;
        game().hero()->silver = purse;
        if (purse == 1u) {
            auto& model = *game().hero()->city;
            std::shared_ptr<BuildingState> statue;
            for (const auto& state : model.buildings())
                if (state->name == "statue") statue = state;
            ASSERT_TRUE(statue);
            model.remove_building(statue);
        }
        auto city = open_city(0.5f);
        city->show_build_menu();
        run(*city, 1.0f);
        const auto& panel_scene = *inside(*city).build_panel_scene();
        const auto road = panel_scene.find("road -n"), unroad = panel_scene.find("unroad -n");
        ASSERT_TRUE(road && unroad);
        const Area road_area = area_of(*road), unroad_area = area_of(*unroad);
        size_t waiting = 0;
        for (const auto& [group, panel] : inside(*city).group_panels()) {
            city->select_build_group(group);
            run(*city, 0.2f);
            const Area sheet = area_of(*panel);
            for (const auto& row : panel->children()) {
                if (!row->is_visible()) continue;
                SCOPED_TRACE(std::to_string(purse) + " " + group + " " + row->name());
                for (const auto& layer : row->children())
                    if (layer->name() == "build_need" && layer->is_visible()) ++waiting;
                const Area at = area_of(*row);
                EXPECT_GE(at.left, sheet.left);
                EXPECT_LE(at.right, sheet.right);
                EXPECT_GE(at.top, sheet.top);
                EXPECT_LE(at.bottom, std::min(road_area.top, unroad_area.top) - kSheetRim)
                    << "the row ends at " << at.bottom << ", past the sheet's foot";
                EXPECT_FALSE(meet(at, road_area)) << "the row covers the road button";
                EXPECT_FALSE(meet(at, unroad_area)) << "the row covers the remove-road button";
            }
        }
        if (purse == 0) {
            EXPECT_GE(waiting, 8u) << "an empty purse leaves rows open";
        }
        for (const auto& [kind, board] : inside(*city).level_selectors()) {
            city->open_level_selector(kind);
            run(*city, 1.0f);
            SCOPED_TRACE(std::to_string(purse) + " levels of " + kind);
            const Area whole = area_of(*board);
            EXPECT_GE(whole.top, 0.0f);
            EXPECT_LE(whole.bottom, city->size().y) << "the level board ends at " << whole.bottom << ", off the screen";
            for (const auto& button : board->children()) {
                if (!dynamic_cast<BuildPanelItemControl*>(button.get())) continue;
                const Area at = area_of(*button);
                EXPECT_GE(at.top, whole.top);
                EXPECT_LE(at.bottom, whole.bottom) << "a level runs off its board";
            }
        }
    }
}

TEST_F(CityScreenPictures, AHoveredPlacementGridAndARoadPreview) {
    auto city = open_city(2.5f);
    look_at_start_city(*city);
    city->show_build_menu();
    city->select_prototype("house", 0);
    ASSERT_TRUE(inside(*city).prototype());
    city->preview_at_cell(kHouse.x, kHouse.y,
                          city->fitting_orientation(*inside(*city).prototype()->description, kHouse));
    run(*city, 0.2f);
    expect_ghost_on_its_footprint(*inside(*city).prototype());
    expect_golden(city, "placement_grid");

    city->hide_build_menu();
    city->show_build_menu();
    city->on_road_button();
    city->on_start_road_point(kRoadStart.x, kRoadStart.y, city->start_road_mask(kRoadStart));
    city->preview_road(kRoadStart.x, kRoadStart.y, kRoadEnd.x, kRoadEnd.y);
    ASSERT_EQ(inside(*city).road_preview_layer()->children().size(), 5u);
    run(*city, 0.2f);
    // The road under the pointer shows in its own colour inside the offered cells' frames: a wash over it
    // drew the planned road grey and the grass beyond teal, two tints that said nothing.
    const auto with = golden.application().window()->render_to_image(city);
    inside(*city).marker_layer()->set_visible(false);
    const auto without = golden.application().window()->render_to_image(city);
    inside(*city).marker_layer()->set_visible(true);
    ASSERT_TRUE(with && without);
    for (const auto& tile : inside(*city).road_preview_layer()->children()) {
        const auto& m = tile->world_transform();
        // Inside the cell, clear of its frame.
        const int x = static_cast<int>(m(3, 0)) + 44, y = static_cast<int>(m(3, 1)) + 8;
        if (x < 0 || y < 0 || x >= with->width() || y >= with->height()) continue;
        const size_t at = static_cast<size_t>(((with->height() - 1 - y) * with->width() + x) * 4);
        for (size_t c = 0; c < 3; ++c)
            EXPECT_LE(std::abs(int(with->pixels()[at + c]) - int(without->pixels()[at + c])), 2)
                << "the offered cell at " << x << ", " << y << " tints the planned road under it";
    }
    expect_golden(city, "road_preview");
}

// Wherever in an offered cell the pointer rests, the ghost stands on that
// cell: a door's arrow took the pointer in the whole box of its cell, which
// reaches half over the next cells, and the ghost went to a neighbour.
TEST_F(CityScreenPictures, TheGhostStandsOnTheCellUnderThePointer) {
    using kx::mathematics::Vector2f;
    auto city = open_city(2.5f);
    look_at_start_city(*city);
    // A door on a long side, a door on a short one, no door, a tree.
    for (const char* kind : {"house", "well", "mine", "tree_olive"}) {
        SCOPED_TRACE(kind);
        city->show_build_menu();
        city->select_prototype(kind, 0);
        ASSERT_TRUE(inside(*city).prototype());
        const auto& markers = inside(*city).marker_layer()->children();
        ASSERT_FALSE(markers.empty());
        // Its offered cells on the screen, clear of the statue.
        city->scroll_ground_to(Vector2f(300, 300) - control_position(*markers[markers.size() / 2]), 0.01f);
        run(*city, 0.2f);
        const auto& g = inside(*city).ground()->world_transform();
        int checked = 0;
        for (const auto& marker : markers) {
            const auto& m = marker->world_transform();
            const Vector2f at(m(3, 0), m(3, 1));
            if (!marker->is_visible() || at.x < 100 || at.x > 650 || at.y < 60 || at.y > 600 || checked++ % 5) continue;
            // The middle and a point towards each corner of the diamond.
            for (const Vector2f inside_cell : {Vector2f(44, 17), Vector2f(16, 17), Vector2f(72, 17), Vector2f(44, 6), Vector2f(44, 28)}) {
                const Vector2f pointer = at + inside_cell;
                city->dispatch_cursor_message(
                    kx::user_interface::Message::at(kx::user_interface::kCursorMove, int(pointer.x), int(pointer.y)),
                    kx::user_interface::kHit);
                run(*city, 0.05f);
                const BuildingState& ghost = *inside(*city).prototype()->state;
                const Vector2f cell = city_cell_position(ghost.x, ghost.y) + Vector2f(g(3, 0), g(3, 1));
                EXPECT_TRUE(std::abs(cell.x - (at.x + 44)) < 1 && std::abs(cell.y - (at.y + 17)) < 1)
                    << "the pointer at " << pointer.x << "," << pointer.y << " in the cell around " << at.x + 44 << ","
                    << at.y + 17 << " puts the ghost on the cell around " << cell.x << "," << cell.y;
            }
        }
        EXPECT_GT(checked, 10) << "too few offered cells on the screen";
        city->on_cancel_road_button();
        city->hide_build_menu();
    }
}

// The player opens the crafts, picks the mill and rests the pointer on its
// second level: the tooltip beside that card lists what the level needs and
// yields, and the hint bubble names the first thing missing.
TEST_F(CityScreenPictures, TheBuyTooltipOfTheMillsSecondLevelOverTheBuildMenu) {
    using kx::user_interface::Message;
    auto city = open_city(2.5f);
    city->show_build_menu();
    run(*city, 1.0f);
    const auto centre = [](kx::user_interface::BaseControl& c) {
        const auto& m = c.world_transform();
        return std::pair<int32_t, int32_t>(static_cast<int32_t>(m(3, 0) + c.size().x / 2),
                                           static_cast<int32_t>(m(3, 1) + c.size().y / 2));
    };
    const auto click = [&](kx::user_interface::BaseControl& c) {
        const auto at = centre(c);
        for (const int32_t kind : {kx::user_interface::kCursorMove, kx::user_interface::kLeftButtonDown,
                                   kx::user_interface::kLeftButtonUp})
            city->dispatch_cursor_message(Message::at(kind, at.first, at.second), kx::user_interface::kHit);
        run(*city, 1.0f);
    };
    const auto tab = inside(*city).group_tabs().find(game().hero()->city->group_of_building("mill"));
    ASSERT_NE(tab, inside(*city).group_tabs().end());
    click(*tab->second);
    std::shared_ptr<BuildPanelItemControl> row, card;
    for (const auto& item : inside(*city).kind_rows())
        if (item->building_name == "mill") row = item;
    ASSERT_TRUE(row && row->is_visible());
    click(*row);
    for (const auto& item : inside(*city).build_items())
        if (item->building_name == "mill" && item->level == 1 && item != row) card = item;
    ASSERT_TRUE(card);
    // The pointer rests on the card's right end, past its price.
    const auto& c = card->world_transform();
    city->dispatch_cursor_message(Message::at(kx::user_interface::kCursorMove,
                                              static_cast<int32_t>(c(3, 0) + card->size().x - 20.0f),
                                              static_cast<int32_t>(c(3, 1) + card->size().y / 2)),
                                  kx::user_interface::kHit);
    run(*city, 1.0f);

    // The one tooltip on view is the hovered card's own, for its level.
    std::vector<std::shared_ptr<BuildingBuyTooltipControl>> shown;
    for (const auto& child : city->tooltips_layer()->children())
        if (auto tip = std::dynamic_pointer_cast<BuildingBuyTooltipControl>(child))
            if (tip->is_visible() && tip->world_colour().a > 0.5f) shown.push_back(tip);
    ASSERT_EQ(shown.size(), 1u);
    auto& tip = *shown.front();
    EXPECT_EQ(tip.name(), card->building_name);
    EXPECT_EQ(tip.level, card->level);
    EXPECT_EQ(std::dynamic_pointer_cast<BuildingBuyTooltipControl>(card->tooltip_control()).get(), &tip);
    // The building it lists as missing is the one the card's own plate names.
    std::wstring plate;
    for (const auto& layer : card->children())
        if (layer->name() == "build_need" && layer->is_visible())
            for (const auto& box : layer->children())
                if (box->name() == "need_what" && !box->children().empty())
                    plate = static_cast<kx::user_interface::TrueTypeTextControl&>(*box->children().front()).text();
    ASSERT_EQ(tip.building_rows().size(), 1u);
    EXPECT_EQ(tip.building_rows().front().label->text(), plate);
    EXPECT_FALSE(plate.empty());
    // The row's cross follows its text as the count's tick follows its count:
    // standing off in the tooltip's corner it read as the tooltip's close button.
    {
        const auto& need = tip.building_rows().front();
        const auto count = tip.layers->find("peoples_count"), tick = tip.layers->find("peoples -yes");
        ASSERT_TRUE(count && tick && need.no && need.label->font);
        const float count_gap = control_position(*tick).x - control_position(*count).x - count->size().x;
        const float text_end = control_position(*need.label).x + need.label->font->text_width(need.label->text());
        EXPECT_NEAR(control_position(*need.no).x - text_end, count_gap, 1.5f)
            << "the cross stands " << control_position(*need.no).x - text_end << " px after its text";
    }
    // Beside the card: level with it and clear of it.
    const auto& t = tip.world_transform();
    EXPECT_GE(t(3, 0), c(3, 0) + card->size().x) << "the tooltip covers its card";
    EXPECT_LT(t(3, 1), c(3, 1) + card->size().y) << "the tooltip stands below its card";
    EXPECT_GT(t(3, 1) + tip.size().y, c(3, 1)) << "the tooltip stands above its card";
    // The bubble naming what is missing hangs from the tooltip it explains, its
    // point at the tooltip's edge: left where the position file put it, it
    // floated at the bottom of the screen, no one could tell whose it was.
    ASSERT_TRUE(tip.hint_control);
    ASSERT_FALSE(tip.hint_control->children().empty());
    for (const auto& child : tip.hint_control->children()) {
        auto* bubble = dynamic_cast<kx::cells_game::BuildingTooltipHint*>(child.get());
        ASSERT_TRUE(bubble);
        const auto& b = bubble->world_transform();
        const auto page = bubble->page_size();
        EXPECT_LT(b(3, 0), t(3, 0) + tip.size().x) << "the bubble stands off to the side of the tooltip";
        EXPECT_GT(b(3, 0) + page.x, t(3, 0)) << "the bubble stands off to the side of the tooltip";
        EXPECT_GE(b(3, 1), t(3, 1) + tip.size().y) << "the bubble covers the tooltip";
        EXPECT_LE(b(3, 1), t(3, 1) + tip.size().y + 24.0f) << "the bubble floats apart from the tooltip";
        std::shared_ptr<kx::user_interface::BaseControl> point;
        for (const auto& part : bubble->children())
            if (part->name() == "tail_up" && part->is_visible()) point = part;
        ASSERT_TRUE(point) << "nothing points from the bubble at the tooltip";
        const auto& p = point->world_transform();
        EXPECT_NEAR(p(3, 1), t(3, 1) + tip.size().y - 3.0f, 3.0f) << "the point does not reach the tooltip";
        EXPECT_GE(p(3, 0), t(3, 0));
        EXPECT_LE(p(3, 0) + point->size().x, t(3, 0) + tip.size().x);
    }
    // A margin from the labels of the bar at the top: touching, the two read as one.
    for (const auto& label : inside(*city).stats_scene()->controls()) {
        if (!label->is_visible()) continue;
        const auto& l = label->world_transform();
        const bool beside = t(3, 0) >= l(3, 0) + label->size().x || t(3, 0) + tip.size().x <= l(3, 0);
        if (!beside) {
            EXPECT_GE(t(3, 1), l(3, 1) + label->size().y + 4.0f) << "the tooltip touches " << label->name();
        }
    }
    // Every level board ends a margin below its last level, as it starts a margin above its first.
    for (const auto& [kind, selector] : inside(*city).level_selectors()) {
        float rows_top = 1e9f, rows_bottom = 0.0f, board_bottom = 0.0f;
        for (const auto& part : selector->children()) {
            const float top = control_position(*part).y, bottom = top + part->size().y;
            if (dynamic_cast<BuildPanelItemControl*>(part.get())) {
                rows_top = std::min(rows_top, top);
                rows_bottom = std::max(rows_bottom, bottom);
            } else if (part->is_visible() && part->renderable()) {
                board_bottom = std::max(board_bottom, bottom);
            }
        }
        EXPECT_LE(board_bottom - rows_bottom, rows_top + 1.0f) << kind << ": an empty band under the levels";
        EXPECT_GE(board_bottom, rows_bottom) << kind << ": the board ends above its last level";
    }
    // And as drawn: the mill's board's ground shows as wide a margin above,
    // beside and below its levels (a picture drawn past its box is shrunk,
    // and its rim ran under the levels).
    {
        const auto board = inside(*city).level_selectors().at("mill");
        std::vector<std::shared_ptr<kx::user_interface::BaseControl>> ground;
        float rows_top = 1e9f, rows_bottom = 0.0f, rows_right = 0.0f;
        for (const auto& part : board->children()) {
            if (part->name().rfind("back", 0) == 0 && part->is_visible()) ground.push_back(part);
            if (!dynamic_cast<BuildPanelItemControl*>(part.get())) continue;
            const auto& m = part->world_transform();
            rows_top = std::min(rows_top, m(3, 1));
            rows_bottom = std::max(rows_bottom, m(3, 1) + part->size().y);
            rows_right = std::max(rows_right, m(3, 0) + part->size().x);
        }
        ASSERT_FALSE(ground.empty());
        const auto with = golden.application().window()->render_to_image(city);
        for (const auto& part : ground) part->set_visible(false);
        const auto without = golden.application().window()->render_to_image(city);
        for (const auto& part : ground) part->set_visible(true);
        ASSERT_TRUE(with && without);
        const int w = with->width(), h = with->height();
        int top = h, bottom = -1, right = -1;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const size_t at = static_cast<size_t>(((h - 1 - y) * w + x) * 4);
                bool differs = false;
                for (size_t c = 0; c < 3; ++c)
                    differs = differs || std::abs(int(with->pixels()[at + c]) - int(without->pixels()[at + c])) > 8;
                if (!differs) continue;
                top = std::min(top, y), bottom = std::max(bottom, y + 1), right = std::max(right, x + 1);
            }
        const float margins[] = {rows_top - static_cast<float>(top), static_cast<float>(bottom) - rows_bottom,
                                 static_cast<float>(right) - rows_right};
        const auto [least, most] = std::minmax_element(std::begin(margins), std::end(margins));
        SCOPED_TRACE("the board's ground above, below and beside its levels: " + std::to_string(margins[0]) + ", " +
                     std::to_string(margins[1]) + ", " + std::to_string(margins[2]) + " px");
        EXPECT_GE(*least, 8.0f);
        EXPECT_LE(*most - *least, 2.0f);
    }
    // Every name of the menu's rows and boards at its own size, none shrunk to fit: a long one takes two lines.
    const auto fonts = kx::render_system::fonts_manager();
    ASSERT_TRUE(fonts);
    int names = 0;
    for (const auto& item : inside(*city).build_items()) {
        for (const auto& layer : item->children()) {
            if (layer->name() != "item_name -p" || layer->children().empty()) continue;
            const auto& label = static_cast<kx::user_interface::TrueTypeTextControl&>(*layer->children().front());
            SCOPED_TRACE(kx::system_tools::to_utf8(label.text()));
            ++names;
            const auto font = fonts->get_font("Lithos Pro", panel_name_font_size(label.text()), false);
            EXPECT_EQ(label.font.get(), font.get())
                << "the name is not at its list size " << panel_name_font_size(label.text());
            ASSERT_TRUE(label.font);
            const auto lines = kx::user_interface::split_text_lines(
                label.text(), label.size().x, label.word_wrap,
                [&](const std::wstring& line) { return label.font->text_width(line); });
            for (const auto& line : lines) EXPECT_LE(label.font->text_width(line), label.size().x) << "runs off its box";
            EXPECT_LE(static_cast<float>(lines.size()) * label.font->line_height(), label.size().y + 1.0f);
        }
    }
    EXPECT_GT(names, 4);
    // A row that waits for something keeps its name readable on its plate:
    // the name's ink stands out 4.5:1 from the plate around it.
    int locked = 0;
    for (const auto& item : inside(*city).build_items()) {
        std::shared_ptr<kx::user_interface::BaseControl> name, plate;
        for (const auto& layer : item->children()) {
            if (layer->name() == "item_name -p" && !layer->children().empty()) name = layer->children().front();
            if (layer->name() == "build_need" && layer->is_visible()) plate = layer;
        }
        bool shown = name && plate && item->world_colour().a > 0.99f;
        for (const kx::user_interface::BaseControl* p = item.get(); shown && p; p = p->parent()) shown = p->is_visible();
        if (!shown) continue;
        SCOPED_TRACE(kx::system_tools::to_utf8(static_cast<kx::user_interface::TrueTypeTextControl&>(*name).text()));
        const float ratio = kx::test_support::drawn_text_contrast(*golden.application().window(), city, *name);
        EXPECT_GE(ratio, kx::test_support::kReadableContrast) << "the name reads " << ratio << ":1 on its plate";
        ++locked;
    }
    EXPECT_GE(locked, 2);
    expect_golden(city, "buy_tooltip");
}

// Under the cursor every row keeps its arrow: lit where the purse pays, as
// dim as at rest where it cannot; the row left again shows it as before.
// The arrow's face fades under the cursor, and with nothing beneath it a
// hovered row lost its button, and a dim row left again came back bright.
TEST_F(CityScreenPictures, AHoveredBuildRowKeepsItsArrow) {
    for (const uint32_t purse : {0u, 100000u}) {
        game().hero()->gold = purse;
        game().hero()->silver = purse;
        auto city = open_city(0.5f);
        city->show_build_menu();
        run(*city, 1.0f);
        // How strongly the row's arrow is drawn: its most opaque arrow picture.
        const auto arrow = [](const BuildPanelItemControl& row) {
            float strongest = 0.0f;
            for (const auto& layer : row.children())
                if (layer->is_visible() && (layer->name() == "button-over" || layer->name() == "button-lit"))
                    strongest = std::max(strongest, layer->colour().a);
            return strongest;
        };
        size_t dim = 0, open = 0;
        for (const auto& row : inside(*city).kind_rows()) {
            if (!row->is_visible()) continue;
            SCOPED_TRACE(std::to_string(purse) + " " + row->building_name);
            const bool payable = city->can_build(row->building_name, 0);
            (payable ? open : dim) += 1;
            const float resting = arrow(*row);
            EXPECT_GE(resting, payable ? 0.99f : 0.45f);
            ASSERT_TRUE(row->cursor_enter_callback && row->cursor_leave_callback);
            row->cursor_enter_callback();
            run(*city, 0.5f);
            EXPECT_GE(arrow(*row), payable ? 0.99f : 0.45f) << "hovered, the row shows its arrow at " << arrow(*row);
            row->cursor_leave_callback();
            run(*city, 0.5f);
            EXPECT_NEAR(arrow(*row), resting, 0.02f) << "left, the arrow is not as it was at rest";
        }
        EXPECT_GT(purse == 0 ? dim : open, 0u);
    }
}

// Each chapter's word is spelled a letter a star, dark on the star's gold: a
// letter that runs up to the star's edge smudges into its rim. Every letter of
// every chapter, lit as when its level is won, keeps a clear margin of gold
// around all its ink.
// A row the purse cannot pay (or that waits for a building) shows its bubbles
// beside it: hung under or over the row they lay on the next row's name and
// price. The first, the middle and the last row of the crafts.
TEST_F(CityScreenPictures, ABuildRowsBubbleCoversNoOtherRowsNameOrPrice) {
    using kx::mathematics::Vector2f;
    using kx::user_interface::BaseControl;
    using kx::user_interface::Message;
    game().hero()->gold = 0;
    game().hero()->silver = 0;
    auto city = open_city(2.5f);
    city->show_build_menu();
    run(*city, 1.0f);
    struct Box {
        Vector2f from, to;
        bool meets(const Box& o) const { return from.x < o.to.x && o.from.x < to.x && from.y < o.to.y && o.from.y < to.y; }
    };
    const auto box_of = [](BaseControl& c, Vector2f size) {
        const auto& m = c.world_transform();
        return Box{Vector2f(m(3, 0), m(3, 1)), Vector2f(m(3, 0), m(3, 1)) + size};
    };
    const auto tab = inside(*city).group_tabs().find(game().hero()->city->group_of_building("mill"));
    ASSERT_NE(tab, inside(*city).group_tabs().end());
    {
        const Box t = box_of(*tab->second, tab->second->size());
        for (const int32_t kind : {kx::user_interface::kCursorMove, kx::user_interface::kLeftButtonDown,
                                   kx::user_interface::kLeftButtonUp})
            city->dispatch_cursor_message(Message::at(kind, int32_t((t.from.x + t.to.x) / 2), int32_t((t.from.y + t.to.y) / 2)),
                                          kx::user_interface::kHit);
        run(*city, 1.0f);
    }
    std::vector<std::shared_ptr<BuildPanelItemControl>> rows;
    for (const auto& row : inside(*city).kind_rows())
        if (row->is_visible() && row->world_colour().a > 0.99f && row->parent() && row->parent()->is_visible()) rows.push_back(row);
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a->world_transform()(3, 1) < b->world_transform()(3, 1); });
    ASSERT_GE(rows.size(), 3u) << "the crafts show no first, middle and last row";
    // What a row says: its name, its price and the price's coin.
    const auto words_of = [&](BaseControl& row) {
        std::vector<std::pair<std::string, Box>> words;
        for (const auto& layer : row.children())
            if (layer->is_visible() && (layer->name() == "item_name -p" || layer->name() == "item_price -p" ||
                                        layer->name().find("price_sign") != std::string::npos))
                words.push_back({layer->name(), box_of(*layer, layer->size())});
        return words;
    };
    for (const size_t index : {size_t(0), rows.size() / 2, rows.size() - 1}) {
        auto& row = *rows[index];
        SCOPED_TRACE(row.building_name);
        const Box r = box_of(row, row.size());
        city->dispatch_cursor_message(Message::at(kx::user_interface::kCursorMove, int32_t(r.from.x + 60.0f),
                                                  int32_t((r.from.y + r.to.y) / 2)),
                                      kx::user_interface::kHit);
        run(*city, 1.0f);
        const auto tip = std::dynamic_pointer_cast<BuildingNeedsTooltip>(row.tooltip_control());
        ASSERT_TRUE(tip && tip->hint_control);
        std::vector<BuildingTooltipHint*> bubbles;
        for (const auto& child : tip->hint_control->children())
            if (auto* bubble = dynamic_cast<BuildingTooltipHint*>(child.get()); bubble && !bubble->at_panel_item())
                bubbles.push_back(bubble);
        ASSERT_FALSE(bubbles.empty()) << "the row the purse cannot pay says nothing";
        ASSERT_GT(tip->hint_control->world_colour().a, 0.5f) << "its bubbles are not on view";
        bool pointing = false;
        for (auto* bubble : bubbles) {
            const Box b = box_of(*bubble, bubble->page_size());
            EXPECT_GE(b.from.x, 0.0f);
            EXPECT_GE(b.from.y, 0.0f);
            EXPECT_LE(b.to.x, city->size().x);
            EXPECT_LE(b.to.y, city->size().y);
            for (const auto& other : rows) {
                if (other.get() == &row) continue;
                for (const auto& [what, word] : words_of(*other))
                    EXPECT_FALSE(b.meets(word)) << "the bubble covers the " << other->building_name << " row's " << what;
            }
            for (const auto& part : bubble->children())
                if (part->is_visible() && part->name().rfind("tail_", 0) == 0) {
                    const Box p = box_of(*part, part->size());
                    pointing = pointing || (p.from.x <= r.to.x + 4.0f && p.to.x >= r.from.x && p.from.y < r.to.y && p.to.y > r.from.y);
                }
        }
        EXPECT_TRUE(pointing) << "no bubble points at the row";
    }
}

// A bubble naming a missing building of the same tab hangs over that building's row: bare, it read as a
// caption of the rows it lies on. It points at the row it names.
TEST_F(CityScreenPictures, ABubbleAtABuildRowPointsAtThatRow) {
    using kx::user_interface::BaseControl;
    using kx::user_interface::Message;
    auto city = open_city(2.5f);
    // The bubble finds its row through the city the game keeps.
    game().kept_city_screen = city;
    city->show_build_menu();
    run(*city, 1.0f);
    std::shared_ptr<BuildPanelItemControl> market, well;
    for (const auto& row : inside(*city).kind_rows()) {
        if (row->building_name == "market" && row->level == 0) market = row;
        if (row->building_name == "well" && row->level == 0) well = row;
    }
    ASSERT_TRUE(market && well);
    ASSERT_TRUE(market->is_visible() && well->is_visible()) << "the town tab is not the one open";
    const auto& m = market->world_transform();
    city->dispatch_cursor_message(Message::at(kx::user_interface::kCursorMove, int32_t(m(3, 0) + 60.0f),
                                              int32_t(m(3, 1) + market->size().y / 2)),
                                  kx::user_interface::kHit);
    run(*city, 1.0f);
    const auto tip = std::dynamic_pointer_cast<BuildingNeedsTooltip>(market->tooltip_control());
    ASSERT_TRUE(tip && tip->hint_control);
    const auto& w = well->world_transform();
    const float left = w(3, 0), top = w(3, 1), right = left + well->size().x, bottom = top + well->size().y;
    bool hung = false, pointing = false;
    for (const auto& child : tip->hint_control->children()) {
        auto* bubble = dynamic_cast<BuildingTooltipHint*>(child.get());
        if (!bubble || !bubble->at_panel_item()) continue;
        hung = true;
        for (const auto& part : bubble->children()) {
            if (!part->is_visible() || part->name().rfind("tail_", 0) != 0) continue;
            const auto& p = part->world_transform();
            pointing = pointing || (p(3, 0) < right && p(3, 0) + part->size().x > left && p(3, 1) < bottom &&
                                    p(3, 1) + part->size().y > top);
        }
    }
    game().kept_city_screen.reset();
    ASSERT_TRUE(hung) << "no bubble hangs at the well's row";
    EXPECT_TRUE(pointing) << "the bubble at the well's row does not point at it";
}

TEST_F(CityScreenPictures, EveryChaptersLettersStandClearInsideTheirStars) {
    constexpr float kMargin = 4.0f;
    auto city = open_city(2.5f);
    const auto& signs = inside(*city).level_progress_sign_controls();
    ASSERT_EQ(signs.size(), 10u);
    for (int chapter = 1; chapter <= 10; ++chapter) {
        SCOPED_TRACE("chapter " + std::to_string(chapter));
        city->build_progress_signs(std::to_string(chapter), "star", "chapter_word_" + std::to_string(chapter));
        for (const auto& sign : signs)
            if (sign->animation_instance) sign->animation_instance->apply_at(sign->animation_instance->animation->length());
        for (size_t i = 0; i < signs.size(); ++i) {
            std::shared_ptr<kx::user_interface::BaseControl> letter;
            for (const auto& child : signs[i]->children())
                if (child->name() == "text") letter = child;
            ASSERT_TRUE(letter) << "sign " << i << " has no letter";
            const std::string shown = kx::system_tools::to_utf8(static_cast<kx::user_interface::TrueTypeTextControl&>(*letter).text());
            const auto with = golden.application().window()->render_to_image(city);
            letter->set_visible(false);
            const auto without = golden.application().window()->render_to_image(city);
            letter->set_visible(true);
            ASSERT_TRUE(with && without);
            const int w = with->width(), h = with->height();
            const auto pixel = [&](const kx::image::Image& picture, int x, int y) {
                return &picture.pixels()[static_cast<size_t>(((h - 1 - y) * w + x) * 4)];
            };
            // The star's flat gold, whichever way round red and blue are read;
            // its rim and the dark round it are not.
            const auto gold = [&](int x, int y) {
                const uint8_t* p = pixel(*without, x, y);
                return std::max(p[0], p[2]) >= 200 && p[1] >= 170 && std::min(p[0], p[2]) <= 140;
            };
            const auto& m = signs[i]->world_transform();
            const int x0 = std::max(0, static_cast<int>(m(3, 0)) - 2), y0 = std::max(0, static_cast<int>(m(3, 1)) - 2);
            const int x1 = std::min(w, x0 + static_cast<int>(signs[i]->size().x) + 4);
            const int y1 = std::min(h, y0 + static_cast<int>(signs[i]->size().y) + 4);
            float margin = 1e9f;
            int ink = 0;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) {
                    const uint8_t *a = pixel(*with, x, y), *b = pixel(*without, x, y);
                    if (std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])}) < 24) continue;
                    ++ink;
                    for (int v = y0; v < y1; ++v)
                        for (int u = x0; u < x1; ++u)
                            if (!gold(u, v)) margin = std::min(margin, std::hypot(float(u - x), float(v - y)));
                }
            EXPECT_GT(ink, 10) << "letter " << i << " '" << shown << "' draws nothing";
            EXPECT_GE(margin, kMargin) << "letter " << i << " '" << shown << "' comes within " << margin
                                       << " px of its star's edge";
        }
    }
}

// Every tooltip the city opens points at what it explains: the tip of its
// point stands by that control, outside the plate, wherever the plate goes
// (above the menu, or beside it when the menu stands at the screen's top).
TEST_F(CityScreenPictures, EveryCityTooltipPointsAtWhatItExplains) {
    using kx::user_interface::BaseControl;
    using kx::user_interface::Message;
    auto city = open_city(2.5f);
    place_house(*city);
    const std::shared_ptr<Building> house = house_of(*city);
    ASSERT_TRUE(house);
    // At its last level the house's upgrade is off, and says so.
    while (house->state->level + 1 < house->description->levels) {
        const int32_t was = house->state->level;
        city->on_upgrade_confirmed(1, house);
        ASSERT_EQ(house->state->level, was + 1);
    }
    run(*city, 2.0f);
    const auto box = [](BaseControl& c, kx::mathematics::Vector2f& from, kx::mathematics::Vector2f& to) {
        const auto& m = c.world_transform();
        from = kx::mathematics::Vector2f(m(3, 0), m(3, 1));
        to = from + c.size();
    };
    const auto hover = [&](BaseControl& c) {
        kx::mathematics::Vector2f from, to;
        box(c, from, to);
        city->dispatch_cursor_message(Message::at(kx::user_interface::kCursorMove, static_cast<int32_t>((from.x + to.x) / 2),
                                                  static_cast<int32_t>((from.y + to.y) / 2)),
                                      kx::user_interface::kHit);
        run(*city, 0.5f);
    };
    int checked = 0;
    const auto expect_pointing = [&](TooltipHolderControl& holder, kx::mathematics::Vector2f from,
                                     kx::mathematics::Vector2f to) {
        SCOPED_TRACE(holder.name());
        const auto tip = holder.tooltip_control();
        ASSERT_TRUE(tip && tip->is_visible());
        kx::mathematics::Vector2f point, plate_from, plate_to;
        ASSERT_TRUE(tooltip_tail_tip(*tip, point)) << "the tooltip points at nothing";
        box(*tip, plate_from, plate_to);
        const float dx = std::max({from.x - point.x, 0.0f, point.x - to.x});
        const float dy = std::max({from.y - point.y, 0.0f, point.y - to.y});
        EXPECT_LE(std::max(dx, dy), 16.0f) << "the point's tip stands " << dx << "," << dy << " px off what it explains";
        EXPECT_TRUE(point.x <= plate_from.x || point.x >= plate_to.x || point.y <= plate_from.y || point.y >= plate_to.y)
            << "the point is inside its own plate";
        ++checked;
    };
    // The menu mid-screen, then high up, where its tooltips go beside it.
    for (const float lower : {0.0f, 330.0f}) {
        SCOPED_TRACE("the view " + std::to_string(lower) + " px lower");
        city->scroll_to(city_cell_position(kHouse.x, kHouse.y) + kx::mathematics::Vector2f(0.0f, lower), 0.01f);
        run(*city, 1.0f);
        city->on_building_clicked(house);
        const auto menu = inside(*city).open_context_menu();
        ASSERT_TRUE(menu);
        run(*city, 1.0f);
        for (const auto& child : std::vector<std::shared_ptr<BaseControl>>(menu->children()))
            if (auto holder = std::dynamic_pointer_cast<TooltipHolderControl>(child)) {
                hover(*holder);
                kx::mathematics::Vector2f from, to;
                box(*holder, from, to);
                expect_pointing(*holder, from, to);
            }
        city->close_context_menu();
        run(*city, 0.5f);
    }
    // The wardrobe's and the trophies' buttons, and a building under the cursor.
    std::vector<std::shared_ptr<TooltipHolderControl>> others;
    for (const auto& layer : inside(*city).buttons_scene()->controls())
        for (const auto& child : layer->children())
            if (auto holder = std::dynamic_pointer_cast<TooltipHolderControl>(child)) others.push_back(holder);
    ASSERT_TRUE(house->diffuse_layer);
    for (const auto& child : house->diffuse_layer->children())
        if (auto holder = std::dynamic_pointer_cast<TooltipHolderControl>(child)) others.push_back(holder);
    for (const auto& holder : others) {
        hover(*holder);
        kx::mathematics::Vector2f from, to;
        box(*holder, from, to);
        auto& layer = *house->diffuse_layer;
        if (holder->parent() == &layer && !layer.frames().empty()) {
            // A building's tooltip explains the drawing, not the bare box its frames take.
            const auto& frame = layer.frames()[std::min(layer.shown_frame(), layer.frames().size() - 1)];
            to = from + frame.offset + frame.size;
            from = from + frame.offset;
        }
        expect_pointing(*holder, from, to);
    }
    EXPECT_GE(checked, 5);
}

// The house's menu open over it: its three buttons and the next level's price.
TEST_F(CityScreenPictures, TheBuildingMenuOverAHouse) {
    auto city = open_city(2.5f);
    place_house(*city);
    look_at_start_city(*city);
    const std::shared_ptr<Building> house = house_of(*city);
    ASSERT_TRUE(house);
    city->on_building_clicked(house);
    ASSERT_TRUE(inside(*city).open_context_menu());
    run(*city, 1.0f);
    expect_golden(city, "context_menu");
    // The tail is of the bubble's own cream: in its middle it is drawn as the
    // plate is beside the buttons.
    const auto menu = city->find_scenario_layers("context_menu");
    ASSERT_TRUE(menu);
    const auto tail = menu->find("tail"), plate = menu->find("back");
    ASSERT_TRUE(tail && plate);
    const auto picture = golden.application().window()->render_to_image(city);
    ASSERT_TRUE(picture);
    const auto drawn_at = [&](kx::user_interface::BaseControl& c, float dx, float dy) {
        const auto& m = c.world_transform();
        const int x = int(m(3, 0) + dx), y = int(m(3, 1) + dy);
        const uint8_t* p = &picture->pixels()[(size_t(picture->height() - 1 - y) * size_t(picture->width()) + size_t(x)) * 4];
        return std::vector<int>{p[0], p[1], p[2]};
    };
    // Below the buttons' row, right of the price tag, on the plate; high in the tail.
    const auto on_plate = drawn_at(*plate, plate->size().x * 0.5f + 40.0f, plate->size().y - 8.0f);
    const auto on_tail = drawn_at(*tail, tail->size().x * 0.5f, tail->size().y * 0.3f);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(on_tail[k], on_plate[k], 3) << "channel " << k << ": the tail is another colour than its bubble";
}

// What a placed house cost rises from it in a label the player reads over the
// grass, as it fades too: it goes only in the last moments of its rise.
TEST_F(CityScreenPictures, TheCostOfAPlacedHouseReadsOverTheGrassWhileItRises) {
    auto city = open_city(2.5f);
    look_at_start_city(*city);
    place_house(*city);
    for (int step = 1; step <= 6; ++step) {
        run(*city, 0.15f);
        SCOPED_TRACE("after " + std::to_string(0.15f * static_cast<float>(step)) + " s");
        bool shown = false;
        for (const auto& child : city->children()) shown = shown || child->name() == "money effect";
        ASSERT_TRUE(shown) << "no cost label rising";
        EXPECT_EQ(kx::test_support::unreadable_texts(*golden.application().window(), city, true),
                  std::vector<std::string>());
    }
}

// The city's dialogs of a character (the architect's prize, an offered game, a
// new building, missing trees) stand clear of every button the city shows:
// none lies half under a dialog's frame.
TEST_F(CityScreenPictures, CharacterDialogsStandClearOfTheCityButtons) {
    auto city = open_city(2.5f);
    struct Box {
        std::string name;
        float x0, y0, x1, y1;
    };
    const auto box_of = [](kx::user_interface::BaseControl& c) {
        const auto& m = c.world_transform();
        return Box{c.name(), m(3, 0), m(3, 1), m(3, 0) + c.size().x, m(3, 1) + c.size().y};
    };
    std::vector<Box> buttons;
    std::function<void(kx::user_interface::BaseControl&)> find_buttons = [&](kx::user_interface::BaseControl& c) {
        if (!c.is_visible()) return;
        const std::string& name = c.name();
        if (name.size() > 3 && name.compare(name.size() - 3, 3, " -n") == 0 && c.renderable()) buttons.push_back(box_of(c));
        for (const auto& child : c.children()) find_buttons(*child);
    };
    find_buttons(*city);
    ASSERT_TRUE(std::any_of(buttons.begin(), buttons.end(), [](const Box& b) { return b.name == "quest -n"; }));
    BuildingLevelCost two_palms;
    two_palms.silver = 10;
    auto need = std::make_shared<NeedBuildResourcesDialog>(&game(), "architect_trees", nullptr);
    need->show_price(two_palms);
    const std::shared_ptr<CharacterDialog> dialogs[] = {
        std::make_shared<ArchitectDialog>(&game(), std::vector<ArchitectDialog::BonusIcon>{{2, "gold"}, {1, "paint"}},
                                          "architect_reward", nullptr),
        std::make_shared<StartMinigameDialog>(&game(), "puzzle", "face5", 0, nullptr), need};
    for (const auto& dialog : dialogs) {
        SCOPED_TRACE(dialog->name());
        std::vector<Box> parts;
        std::function<void(kx::user_interface::BaseControl&)> find_parts = [&](kx::user_interface::BaseControl& c) {
            if (!c.is_visible()) return;
            // The shade over the whole screen is meant to lie over everything.
            if (c.renderable() && c.size().x < dialog->size().x) parts.push_back(box_of(c));
            for (const auto& child : c.children()) find_parts(*child);
        };
        find_parts(*dialog);
        ASSERT_FALSE(parts.empty());
        for (const Box& part : parts)
            for (const Box& button : buttons) {
                EXPECT_FALSE(part.x0 < button.x1 && button.x0 < part.x1 && part.y0 < button.y1 && button.y0 < part.y1)
                    << "\"" << part.name << "\" [" << part.x0 << "," << part.y0 << " - " << part.x1 << "," << part.y1
                    << "] lies over the button \"" << button.name << "\" [" << button.x0 << "," << button.y0 << " - "
                    << button.x1 << "," << button.y1 << "]";
            }
    }
}

// The houses the architect built round the statue, the view on the statue
// and the two beside it whole (the third stands far up the road, off the view).
TEST_F(CityScreenPictures, TheArchitectsHousesByTheStatue) {
    auto city = open_city(2.5f);
    const size_t before = game().hero()->city->buildings().size();
    city->architect_build(true, "architect_workers", 12);
    ASSERT_GT(game().hero()->city->buildings().size(), before) << "the architect built nothing";
    // Three houses wider apart than the view: each house's price shows over
    // it, whole on the screen, the view coming to the houses in turn.
    using kx::mathematics::Vector2f;
    std::vector<const kx::user_interface::BaseControl*> prices;
    for (float t = 0.0f; t < 8.0f; t += 1.0f / 30.0f) {
        city->update(1.0f / 30.0f);
        const Vector2f ground = control_position(*inside(*city).ground());
        for (const auto& child : city->children()) {
            if (child->name() != "money effect" ||
                std::find(prices.begin(), prices.end(), child.get()) != prices.end())
                continue;
            prices.push_back(child.get());
            const Vector2f low = control_position(*child), high = low + child->size();
            EXPECT_TRUE(low.x >= 0.0f && low.y >= 0.0f && high.x <= 1024.0f && high.y <= 768.0f)
                << "a price off the screen at " << low.x << "," << low.y;
            bool over_a_house = false;
            const auto& views = inside(*city).building_views();
            for (size_t i = views.size() - (game().hero()->city->buildings().size() - before); i < views.size(); ++i) {
                const kx::cells_game::CityItemLayer& layer = *views[i]->diffuse_layer;
                const Vector2f at = layer.anchor + layer.picture_offset + ground;
                for (const auto& frame : layer.frames())
                    over_a_house = over_a_house || (low.x < at.x + frame.offset.x + frame.size.x &&
                                                    at.x + frame.offset.x < high.x &&
                                                    low.y < at.y + frame.offset.y + frame.size.y &&
                                                    at.y + frame.offset.y < high.y);
            }
            EXPECT_TRUE(over_a_house) << "a price over no new house at " << low.x << "," << low.y;
        }
    }
    EXPECT_EQ(prices.size(), game().hero()->city->buildings().size() - before) << "one price for each house";
    ASSERT_EQ(inside(*city).held_payments(), 0u);
    std::shared_ptr<Building> statue;
    for (const auto& view : inside(*city).building_views())
        if (view->state->name == "statue") statue = view;
    ASSERT_TRUE(statue && statue->diffuse_layer);
    const auto& m = statue->diffuse_layer->local_transform();
    city->scroll_to(kx::mathematics::Vector2f(m(3, 0) - 70.0f, m(3, 1) - 60.0f), 0.5f);
    run(*city, 1.5f);
    expect_golden(city, "architect_houses");
}

// The house and the road saved with the hero and read back into a fresh game stand where they were.
TEST_F(CityScreenPictures, TheCityRebuiltFromTheSavedProfile) {
    {
        auto city = open_city(0.1f);
        place_house(*city);
        lay_road(*city);
    }
    auto saved = std::make_shared<kx::xml_parser::XMLNode>("game");
    game().save_game_data(saved);
    std::string text;
    kx::xml_parser::write_xml(text, *saved);
    const size_t roads = game().hero()->city->roads().size();
    game().hero()->reset();
    ASSERT_FALSE(game().hero()->city->has_building("house"));
    game().load_game_data(kx::xml_parser::read_xml(text));
    ASSERT_TRUE(game().hero()->city->has_building("house"));
    ASSERT_EQ(game().hero()->city->roads().size(), roads);

    auto city = open_city(2.5f);
    look_at_start_city(*city);
    expect_golden(city, "after_restart");
}

} // namespace


// A building's menu points at what the building draws, whatever its size:
// hung above it, the tip of its tail rests on the roof (centred on the
// building, it ended in the sky over a low one); hung below it, as under the
// bar at the top, the tip touches the building's foot. Either way the tail's
// sides cover none of the building.
TEST_F(CityScreenPictures, AMenuAboveOrBelowAnyBuildingPointsAtItsPicture) {
    std::vector<std::shared_ptr<BuildingState>> placed;
    {
        const auto kinds = open_city(0.1f)->city().building_kinds();
        game().hero()->reset();
        for (const auto& kind : kinds)
            for (int32_t level = 0; level < std::max(kind.description->levels, 1); ++level) {
                if (kind.name == "statue") continue;
                auto state = std::make_shared<BuildingState>(kind.name);
                state->level = level;
                // Apart from each other: each is clicked alone; low enough on the
                // ground that it can be scrolled to the middle of the screen.
                state->x = 24 + 6 * static_cast<int32_t>(placed.size() % 6);
                state->y = 20 + 6 * static_cast<int32_t>(placed.size() / 6);
                game().hero()->city->buildings().push_back(state);
                placed.push_back(state);
            }
    }
    auto city = open_city(0.5f);
    const struct {
        bool below;
        float middle_y;
    } sides[] = {{false, 450.0f}, {true, 120.0f}};
    for (const auto& side : sides)
        for (const auto& view : inside(*city).building_views()) {
            if (std::find(placed.begin(), placed.end(), view->state) == placed.end()) continue;
            SCOPED_TRACE(view->state->name + " at level " + std::to_string(view->state->level) + (side.below ? " below" : " above"));
            auto& picture = *view->diffuse_layer;
            const auto& frame = picture.frames()[picture.shown_frame()];
            const auto middle = control_position(picture) + frame.offset + frame.size * 0.5f;
            city->scroll_ground_to(kx::mathematics::Vector2f(512.0f, side.middle_y) - middle, 0.01f);
            run(*city, 0.2f);
            city->on_building_clicked(view);
            const auto menu = city->find_scenario_layers("context_menu");
            ASSERT_TRUE(menu);
            const auto tail = menu->find(side.below ? "tail_up" : "tail");
            ASSERT_TRUE(tail && tail->is_visible()) << "the menu is hung on the other side";
            // The building's picture and the tail's tip in the coordinates of the picture's parent.
            const auto& m = tail->world_transform();
            const auto& p = picture.parent()->world_transform();
            const float tip_x = m(3, 0) - p(3, 0) + tail->size().x * 0.5f;
            const float tip_y = m(3, 1) - p(3, 1) + (side.below ? 0.0f : tail->size().y);
            const auto edge = [&](float left, float right) {
                return side.below ? view->drawn_foot(left, right) : view->drawn_top(left, right);
            };
            const auto drawn = edge(tip_x - 1.0f, tip_x + 1.0f);
            ASSERT_TRUE(drawn) << "the tail points beside the building, its tip at " << tip_x << "," << tip_y;
            EXPECT_NEAR(tip_y, *drawn, 3.0f) << "the tip stands " << tip_y - *drawn << " px off the building's picture";
            const float half = tail->size().x * 0.5f;
            for (float dx = -half; dx <= half; dx += 1.0f) {
                const auto at = edge(tip_x + dx - 0.5f, tip_x + dx + 0.5f);
                if (!at) continue;
                const float rise = std::abs(dx) * tail->size().y / half;
                if (side.below) {
                    EXPECT_GE(tip_y + rise, *at - 2.0f) << "the tail's side covers the building " << dx << " px from its tip";
                } else {
                    EXPECT_LE(tip_y - rise, *at + 2.0f) << "the tail's side covers the building " << dx << " px from its tip";
                }
            }
            city->close_context_menu();
        }
}

// The bubbles of an upgrade the town cannot have yet go where they hide none
// of the menu's buttons, its house or the tooltip they explain, stay on the
// screen and point at the tooltip, also when they stand beside it: with the
// menu mid-screen, lower down, near the edges and hung below the house under
// the bar at the top.
TEST_F(CityScreenPictures, TheUpgradeHintsLeaveTheMenuAndItsHouseInSight) {
    using kx::mathematics::Vector2f;
    auto city = open_city(2.5f);
    place_house(*city);
    const std::shared_ptr<Building> house = house_of(*city);
    ASSERT_TRUE(house);
    struct Box {
        float left, top, right, bottom;
        bool meets(const Box& o) const { return left < o.right && o.left < right && top < o.bottom && o.top < bottom; }
    };
    const auto box = [](kx::user_interface::BaseControl& c, Vector2f from, Vector2f size) {
        const auto& m = c.world_transform();
        return Box{m(3, 0) + from.x, m(3, 1) + from.y, m(3, 0) + from.x + size.x, m(3, 1) + from.y + size.y};
    };
    auto& picture = *house->diffuse_layer;
    const struct {
        const char* where;
        Vector2f house;
    } cases[] = {{"mid-screen", {512.0f, 420.0f}}, {"lower down", {512.0f, 560.0f}}, {"under the fixed spot", {520.0f, 470.0f}},
                 {"at the left", {150.0f, 420.0f}}, {"at the right", {880.0f, 420.0f}}, {"under the bar", {512.0f, 110.0f}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        const auto& frame = picture.frames()[picture.shown_frame()];
        city->scroll_ground_to(c.house - (control_position(picture) + frame.offset + frame.size * 0.5f), 0.01f);
        run(*city, 0.5f);
        city->on_building_clicked(house);
        run(*city, 0.5f);
        const auto menu = city->find_scenario_layers("context_menu");
        ASSERT_TRUE(menu);
        const Box upgrade = box(*menu->find("upgrade -n"), {}, menu->find("upgrade -n")->size());
        city->dispatch_cursor_message(
            kx::user_interface::Message::at(kx::user_interface::kCursorMove, int(upgrade.left + 30.0f), int(upgrade.top + 30.0f)),
            kx::user_interface::kHit);
        run(*city, 0.5f);
        std::shared_ptr<kx::user_interface::BaseControl> tip;
        for (const auto& child : inside(*city).open_context_menu()->children())
            if (auto holder = std::dynamic_pointer_cast<TooltipHolderControl>(child))
                if (holder->name() == "building_upgrade_tooltip") tip = holder->tooltip_control();
        ASSERT_TRUE(tip && tip->is_visible());
        // The tooltip itself keeps a rim to the bar at the top.
        const Box tooltip = box(*tip, {-4.0f, -4.0f}, tip->size() + Vector2f(8.0f, 8.0f));
        for (const auto& plate : city->hud_top_plates())
            EXPECT_FALSE(tooltip.meets({plate.at.x, plate.at.y, plate.at.x + plate.size.x, plate.at.y + plate.size.y}))
                << "the tooltip at " << tooltip.left + 4.0f << "," << tooltip.top + 4.0f << " touches the bar at the top";
        std::vector<std::pair<std::string, Box>> kept = {{"the tooltip", box(*tip, {}, tip->size())},
                                                          {"the house", box(picture, frame.offset, frame.size)}};
        for (const char* button : {"upgrade -n", "move -n", "destroy -n", "close -n"})
            kept.push_back({button, box(*menu->find(button), {}, menu->find(button)->size())});
        int bubbles = 0, points = 0;
        ASSERT_TRUE(inside(*city).context_menu_hint());
        for (const auto& bubble : inside(*city).context_menu_hint()->children()) {
            auto* page = dynamic_cast<BuildingTooltipHint*>(bubble.get());
            if (!page) continue;
            ++bubbles;
            const Box b = box(*page, {}, page->page_size());
            for (const auto& [what, area] : kept)
                EXPECT_FALSE(b.meets(area)) << "a bubble at " << b.left << "," << b.top << " hides " << what;
            EXPECT_TRUE(b.left >= 0.0f && b.top >= 0.0f && b.right <= 1024.0f && b.bottom <= 768.0f)
                << "a bubble off the screen at " << b.left << "," << b.top;
            for (const auto& tail : page->children()) {
                const std::string& name = tail->name();
                if (!tail->is_visible() || name.rfind("tail_", 0) != 0) continue;
                ++points;
                const Box t = box(*tail, {}, tail->size());
                const Vector2f tip(name == "tail_left" ? t.left + 1.0f : name == "tail_right" ? t.right - 1.0f : (t.left + t.right) * 0.5f,
                                   name == "tail_up" ? t.top + 1.0f : name == "tail_down" ? t.bottom - 1.0f : (t.top + t.bottom) * 0.5f);
                const Box& plate = kept.front().second;
                const float out = std::max({plate.left - tip.x, tip.x - plate.right, plate.top - tip.y, tip.y - plate.bottom});
                EXPECT_LE(std::abs(out), 4.0f) << "the " << name << " point's tip at " << tip.x << "," << tip.y
                                               << " stands " << out << " px off the tooltip's outline";
            }
        }
        EXPECT_EQ(bubbles, 1) << "the missing well";
        EXPECT_EQ(points, 1) << "the column of bubbles has " << points << " points, not one at the tooltip";
        if (std::string(c.where) == "mid-screen") expect_golden(city, "context_menu_upgrade_hint");
        city->close_context_menu();
        run(*city, 0.5f);
    }
}
