// The cabinet and the chapter map as the player sees them, drawn through the
// real plug-in from the program's data against reference pictures.
#include "cells_game/game_flow/GameScreen.h"
#include "cells_game/player/Hero.h"
#include "cells_game/menus/CabinetScreen.h"
#include "cells_game/player/LevelsManager.h"
#include "cells_game/menus/MapScreen.h"
#include "kx/image/Image.h"
#include "kx/system_tools/random.h"
#include "kx/user_interface_pc/Window.h"

#include "golden_application.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

using namespace kx::cells_game;
using kx::mathematics::Vector2f;

class CabinetGolden : public ::testing::Test {
protected:
    // A folder of its own: ctest runs the cases side by side.
    kx::test_support::GoldenApplication golden{std::string("cabinet_golden_") +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name()};

    GameScreen& game() { return *golden.application().game_screen(); }
    void expect(const std::shared_ptr<kx::user_interface::BaseControl>& control, const std::string& name) {
        kx::test_support::expect_menu_golden(golden.application().window()->render_to_image(control),
                                             "cabinet_" + name, "");
    }
    // Settled at full colour, its fades played out.
    static void settle(kx::base_game::BaseScreenControl& screen) {
        screen.on_will_appear();
        screen.set_colour(kx::image::Color4f(1, 1, 1, 1));
        screen.update_world_colours();
        for (int step = 0; step < 10; ++step) screen.update(0.1f);
        screen.on_did_appear();
        screen.update(0.0f);
    }
};

TEST_F(CabinetGolden, CabinetAndItsStoredCities) {
    ASSERT_TRUE(golden.started());
    game().hero()->reset();
    game().hero()->name = L"Ada";
    game().hero()->set_account_id("golden");
    game().local_time = [] {
        std::tm day{};
        day.tm_year = 111;
        day.tm_mon = 2;
        day.tm_mday = 5;
        return day;
    };
    kx::system_tools::seed_random(9);
    auto empty = std::make_shared<CabinetScreen>(&game());
    settle(*empty);
    expect(empty, "screen");

    game().save_snapshot();
    game().save_snapshot();
    ASSERT_EQ(game().progress().completed_cities.size(), 2u);
    auto cabinet = std::make_shared<CabinetScreen>(&game());
    settle(*cabinet);
    cabinet->on_cities();
    for (int step = 0; step < 10; ++step) cabinet->update(0.1f);
    expect(cabinet, "cities");
    // Only a row that holds a city looks like one: under the last row the
    // panel is bare, each line across the rows' width the panel's own colour
    // as left of the rows (its shading runs top to bottom).
    {
        const auto picture = golden.application().window()->render_to_image(cabinet);
        ASSERT_TRUE(picture && !cabinet->rows().empty());
        const auto corner = [](kx::user_interface::BaseControl& c) {
            const auto& m = c.world_transform();
            return std::make_pair(int(m(3, 0)), int(m(3, 1)));
        };
        auto& last = *cabinet->rows().back();
        const auto [left, top] = corner(last);
        const int right = left + int(last.size().x), below = top + int(last.size().y) + 4;
        const auto frame = cabinet->cities_panel()->children().front();
        const int panel_bottom = corner(*frame).second + int(frame->size().y) - 12;
        const int w = picture->width(), h = picture->height();
        const auto lightness = [&](int x, int y) {
            const uint8_t* p = &picture->pixels()[(size_t(h - 1 - y) * size_t(w) + size_t(x)) * 4];
            return p[0] + p[1] + p[2];
        };
        int plate_pixels = 0;
        for (int y = below; y < panel_bottom; ++y)
            for (int x = left - 4; x < right + 4; ++x) plate_pixels += std::abs(lightness(x, y) - lightness(left - 30, y)) > 6;
        EXPECT_GT(panel_bottom - below, 100);
        EXPECT_EQ(plate_pixels, 0) << "an empty row's plate shows under the cities' rows";
    }

    // The face editor open over the office, as the player edits: nothing of
    // the room shows through its board.
    auto office = std::make_shared<CabinetScreen>(&game());
    settle(*office);
    office->on_edit_face();
    for (int step = 0; step < 10; ++step) office->update(0.1f);
    expect(office, "face_editor");
}

TEST_F(CabinetGolden, ChapterMapAtItsStartAndDragged) {
    ASSERT_TRUE(golden.started());
    kx::system_tools::seed_random(9);
    // Four chapters ended: four artefacts on the map.
    game().levels_manager()->set_current_index(40);
    auto map = std::make_shared<MapScreen>(&game());
    settle(*map);
    expect(map, "map_start");
    map->on_drag_start(Vector2f(600, 400));
    map->on_drag(Vector2f(300, 400), Vector2f(-300, 0));
    map->on_drag_end(Vector2f(300, 400));
    map->update(0.1f);
    expect(map, "map_dragged");
}

} // namespace
