// The hexagon level as the player sees it, drawn through the real plug-in from
// the program's data: the first level at its start against a reference picture,
// and the eight cell pictures told apart by their symbols alone.
#include "cells_game/cells_level/BaseCellsLevelScreen.h"
#include "cells_game/cells_level/BonusesControl.h"
#include "cells_game/game_flow/GameScreen.h"
#include "cells_game/player/CellsLevelDescription.h"
#include "cells_game/player/game_resources.h"
#include "cells_game/player/Hero.h"
#include "cells_game/player/LevelsManager.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/UISceneDescription.h"
#include "kx/image/Image.h"
#include "kx/system_tools/random.h"
#include "kx/user_interface_pc/Window.h"

#include "../../menus/golden/golden_application.h"
#include "../../menus/golden/text_contrast.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using kx::cells_game::BaseCellsLevelScreen;

// Which pixels of a drawn cell picture carry its symbol: those near the centre
// that stand apart from the cell's own fill, by colour or by lightness alone.
struct SymbolMask {
    std::string name;
    std::vector<bool> colour;
    std::vector<bool> grey;
    float fill_lightness = 0.0f;
};

float lightness(const uint8_t* p) { return 0.2126f * p[0] + 0.7152f * p[1] + 0.0722f * p[2]; }

SymbolMask symbol_mask(const kx::image::Image& picture, const std::string& name) {
    const int w = picture.width();
    const int h = picture.height();
    const int cx = w / 2;
    const int cy = h / 2;
    auto at = [&](int x, int y) { return &picture.pixels()[static_cast<size_t>(((h - 1 - y) * w + x) * 4)]; };
    // Inside the hexagon, above the symbol.
    const uint8_t* fill = at(cx, cy - 16);
    SymbolMask mask{name, std::vector<bool>(static_cast<size_t>(w * h)), std::vector<bool>(static_cast<size_t>(w * h)),
                    lightness(fill)};
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) > 13 * 13) continue;
            const uint8_t* p = at(x, y);
            int apart = 0;
            for (int c = 0; c < 3; ++c) apart = std::max(apart, std::abs(int(p[c]) - int(fill[c])));
            mask.colour[static_cast<size_t>(y * w + x)] = apart > 48;
            mask.grey[static_cast<size_t>(y * w + x)] = std::fabs(lightness(p) - lightness(fill)) > 24.0f;
        }
    }
    return mask;
}

size_t count(const std::vector<bool>& mask) {
    size_t n = 0;
    for (bool b : mask) n += b ? 1 : 0;
    return n;
}

// The share of the two symbols' union that only one of them covers.
float apartness(const std::vector<bool>& a, const std::vector<bool>& b) {
    size_t either = 0, one = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        either += (a[i] || b[i]) ? 1 : 0;
        one += (a[i] != b[i]) ? 1 : 0;
    }
    return either ? static_cast<float>(one) / static_cast<float>(either) : 0.0f;
}

TEST(CellsLevelGolden, TheEightCellSymbolsDifferPairwiseInColourAndInGrey) {
    kx::test_support::GoldenApplication golden("cells_level_golden_symbols");
    ASSERT_TRUE(golden.started());
    auto game = golden.application().game_screen();
    kx::base_game::LayeredControls cells(game->context(), nullptr, kx::base_game::get_ui_scene_description("cells"));
    ASSERT_EQ(cells.controls().size(), 8u);
    std::vector<SymbolMask> masks;
    for (const auto& item : cells.controls()) {
        auto picture = item->clone();
        picture->set_position(kx::mathematics::Vector2f());
        picture->set_visible(true);
        const auto drawn = golden.application().window()->render_to_image(picture);
        ASSERT_TRUE(drawn);
        masks.push_back(symbol_mask(*drawn, item->name()));
        EXPECT_GE(count(masks.back().colour), 40u) << item->name();
        EXPECT_GE(count(masks.back().grey), 40u) << item->name() << " has no symbol in grey";
    }
    for (size_t i = 0; i < masks.size(); ++i) {
        for (size_t j = i + 1; j < masks.size(); ++j) {
            const SymbolMask& a = masks[i];
            const SymbolMask& b = masks[j];
            EXPECT_GE(apartness(a.colour, b.colour), 0.15f) << a.name << " and " << b.name;
            EXPECT_GE(apartness(a.grey, b.grey), 0.15f) << a.name << " and " << b.name << " in grey";
            // Without colour the cells' own lightness tells them apart too.
            EXPECT_GE(std::fabs(a.fill_lightness - b.fill_lightness), 15.0f) << a.name << " and " << b.name;
        }
    }
}

const uint32_t kBrownFloorSeed = 8;

// The first level built and played in for two seconds, without the statues'
// flares, which restart after random pauses.
std::shared_ptr<BaseCellsLevelScreen> first_level(kx::cells_game::GameScreen& game) {
    game.levels_manager()->set_current_index(0);
    // The background is drawn from the thread's sequence: seeded for the brown
    // floor the game's first board stands on.
    kx::system_tools::seed_random(kBrownFloorSeed);
    auto screen = std::make_shared<BaseCellsLevelScreen>(game.levels_manager()->current_level(), &game);
    EXPECT_EQ(screen->background_name(), "back_4");
    screen->end_scenario();
    screen->running_animations.erase("flares");
    for (int i = 0; i < 40; ++i) screen->update(0.05f);
    return screen;
}

// Where a control's box ends on the screen.
float drawn_bottom(const kx::user_interface::BaseControl& control) {
    return const_cast<kx::user_interface::BaseControl&>(control).world_transform()(3, 1) + control.size().y;
}

void expect_golden(kx::test_support::GoldenApplication& golden, const std::shared_ptr<BaseCellsLevelScreen>& screen,
                   const std::string& name) {
    kx::test_support::expect_golden_picture(
        golden.application().window()->render_to_image(screen),
        std::string(KX_TEST_SOURCE_DIR) + "/cells_game/cells_level/golden/data/" + name + ".png",
        std::string(KX_TEST_OUTPUT_DIR) + "/cells_" + name + ".png");
}

TEST(CellsLevelGolden, TheFirstLevelAtItsStart) {
    kx::test_support::GoldenApplication golden("cells_level_golden_start");
    ASSERT_TRUE(golden.started());
    auto game = golden.application().game_screen();
    const auto screen = first_level(*game);
    expect_golden(golden, screen, "level_1_1_start");
    EXPECT_EQ(kx::test_support::unreadable_texts(*golden.application().window(), screen), std::vector<std::string>());
}

TEST(CellsLevelGolden, ThePaintPanelOpenWithAColourHovered) {
    kx::test_support::GoldenApplication golden("cells_level_golden_paint");
    ASSERT_TRUE(golden.started());
    auto game = golden.application().game_screen();
    game->hero()->bonuses["paint"] = 1;
    auto screen = first_level(*game);
    screen->on_bonus_selected(1);
    screen->on_cell_click(kx::cells_game::Vector2l(5, 10));
    ASSERT_TRUE(screen->paint_panel());
    // The second slot holds "blue".
    for (const auto& slot : screen->paint_panel()->children()) {
        if (slot->name() != "1" || slot->children().empty()) continue;
        auto item = std::dynamic_pointer_cast<kx::base_game::AnimatedControl>(slot->children().front());
        ASSERT_TRUE(item && item->cursor_enter_callback);
        item->cursor_enter_callback();
    }
    for (int i = 0; i < 10; ++i) screen->update(0.05f);
    expect_golden(golden, screen, "level_1_1_paint_panel");
    // The bonus panel's counts and timers too.
    EXPECT_EQ(kx::test_support::unreadable_texts(*golden.application().window(), screen), std::vector<std::string>());
    // The papers end just below the last bonus held: no empty slot under it.
    float rows_bottom = 0.0f;
    for (const auto& entry : screen->bonuses_panel()->bonuses())
        rows_bottom = std::max(rows_bottom, drawn_bottom(*entry.second.button));
    ASSERT_GT(rows_bottom, 0.0f);
    for (const char* name : {"bonus_back", "bonus_papyrus", "bonus_papyrus_big"}) {
        const auto paper = screen->level_scene()->find(name);
        if (!paper || !paper->is_visible()) continue;
        float bottom = drawn_bottom(*paper);
        for (const auto& child : paper->children()) bottom = std::max(bottom, drawn_bottom(*child));
        EXPECT_LE(bottom, rows_bottom + 20.0f) << name << " runs on below the last bonus";
    }
}

// The first gate level with a temple of every other kind set on its board: each
// temple stands on its own cell, its symbol filling the niche under its roof.
// Three holes in its lower left corner show the board's floor, where the gated
// cells on the right stand shut behind bronze bars.
TEST(CellsLevelGolden, EveryTempleKindAndAGateOnTheirCells) {
    kx::test_support::GoldenApplication golden("cells_level_golden_temples");
    ASSERT_TRUE(golden.started());
    auto game = golden.application().game_screen();
    auto& levels = *game->levels_manager();
    for (size_t i = 0; i < levels.levels.size(); ++i) {
        if (levels.levels[i].name == "4_1") levels.set_current_index(static_cast<int32_t>(i));
    }
    ASSERT_EQ(levels.current_level().name, "4_1");
    const auto description = kx::cells_game::get_cells_level_description("4_1");
    ASSERT_TRUE(description);
    const kx::cells_game::CellsLevelDescription kept = *description;
    // Kinds 0 to 14 in three rows left of the gate; the gate temple (kind 15) is the level's own.
    for (int32_t kind = 0; kind < 15; ++kind) {
        const int32_t column = 1 + 2 * (kind % 5) - (kind % 5 == 4 ? 1 : 0);
        const int32_t row = 2 + 4 * (kind / 5);
        description->cells[static_cast<size_t>(row * description->width + column)] = {5, kind, 0};
    }
    for (const int32_t column : {0, 1, 2})
        description->cells[static_cast<size_t>(12 * description->width + column)] = {-1, 0, 0};
    kx::system_tools::seed_random(kBrownFloorSeed);
    auto screen = std::make_shared<BaseCellsLevelScreen>(levels.current_level(), game.get());
    *description = kept;
    screen->end_scenario();
    screen->running_animations.erase("flares");
    for (int i = 0; i < 40; ++i) screen->update(0.05f);
    expect_golden(golden, screen, "level_4_1_temples");
}

// Each board effect caught in mid-play over the first level.
TEST(CellsLevelGolden, ABoltABlastAndAChainMidEffect) {
    using kx::cells_game::Vector2l;
    kx::test_support::GoldenApplication golden("cells_level_golden_effects");
    ASSERT_TRUE(golden.started());
    auto game = golden.application().game_screen();
    const struct {
        const char* name;
        std::function<void(BaseCellsLevelScreen&)> start;
        float after;
    } effects[] = {
        {"level_1_1_lightning",
         [](BaseCellsLevelScreen& s) {
             s.complete_show();
             s.play_lightning_effect(Vector2l(2, 3), Vector2l(9, 7), 0.0f);
         },
         0.1f},
        {"level_1_1_explosion", [](BaseCellsLevelScreen& s) { s.play_explosion_effect(Vector2l(6, 6), 0.7f); }, 0.1f},
        {"level_1_1_chain",
         [](BaseCellsLevelScreen& s) {
             // Down the red column, each ring on the piece it takes; far apart
             // in the chain, so the rings' fades differ plainly.
             for (uint32_t i = 0; i < 5; ++i) {
                 const Vector2l cell(5, 2 + static_cast<int32_t>(i));
                 EXPECT_FALSE(s.rules().board().is_free(cell)) << "the chain strikes an empty cell " << cell.x << ","
                                                               << cell.y;
                 s.play_chain_effect(cell, 10 * i, 1.0f);
             }
         },
         0.3f},
    };
    for (const auto& effect : effects) {
        SCOPED_TRACE(effect.name);
        auto screen = first_level(*game);
        effect.start(*screen);
        for (float t = 0.0f; t < effect.after; t += 0.01f) screen->update(0.01f);
        expect_golden(golden, screen, effect.name);
    }
}

} // namespace
