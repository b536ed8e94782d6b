// The hexagon level screen on the program's own data: the first level built
// as the game builds it, played, restarted, won; its dialogs and commands.
#include "ProgramBody.h"
#include "WindowApplication.h"
#include "../../../kx/kx/system_tools/support/EnvironmentGuard.h"
#include "../../player/support/art_sources.h"

#include "cells_game/cells_level/BaseCellsLevelScreen.h"
#include "cells_game/cells_level/BonusesControl.h"
#include "cells_game/screen_kit/CellMoveController.h"
#include "cells_game/cells_level/CellsLevelResultDialog.h"
#include "cells_game/screen_kit/GoalsListControl.h"
#include "cells_game/rules/cells_level/CellsLevelRules.h"
#include "cells_game/rules/cells_level/TempleKind.h"
#include "cells_game/player/GameConfig.h"
#include "cells_game/game_flow/GameScreen.h"
#include "cells_game/player/Hero.h"
#include "cells_game/player/LevelsManager.h"
#include "cells_game/screen_kit/NumericTextControl.h"
#include "cells_game/screen_kit/layered_buttons.h"
#include "kx/base_game/AnimatedControl.h"
#include "kx/base_game/Animation.h"
#include "kx/base_game/AnimationInstance.h"
#include "kx/base_game/BaseScreensManager.h"
#include "kx/base_game/ClickDialogScreen.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/MaskedControl.h"
#include "kx/file_system/FileSystemManager.h"
#include "kx/file_system_pc/PCFileSystem.h"
#include "kx/resource_manager/ResourceContextManager.h"
#include "kx/user_interface/CursorManager.h"
#include "kx/user_interface/Message.h"
#include "kx/user_interface/UserInterfaceContext.h"
#include "kx/xml_parser/XMLNode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>

namespace {

namespace fs = std::filesystem;
using kx::cells_game::BaseCellsLevelScreen;
using kx::cells_game::CellsLevelResultDialog;
using kx::cells_game::Vector2l;
using kx::cells_game_application::WindowApplication;

class CellsLevelScreen : public ::testing::Test {
protected:
    // Gone after TearDown: the per-user folder is the test's only.
    kx::test_support::EnvironmentGuard environment_{"XDG_DATA_HOME"};
    void SetUp() override {
        const fs::path home = fs::path(KX_TEST_OUTPUT_DIR) / "cells_level_screen" /
                              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(home);
        fs::create_directories(home);
        setenv("XDG_DATA_HOME", home.c_str(), 1);
        kx::file_system::FileSystemManager::instance().set_file_system(L"file",
            std::make_shared<kx::file_system_pc::PCFileSystem>());
        application = std::make_unique<WindowApplication>(L"TARVO", 1024, 768);
        ASSERT_TRUE(application->init(nullptr));
        application->set_fullscreen(false);
        kx::resource_manager::set_missing_resource_reporter(
            [this](const kx::resource_manager::ResourceId& id) { missing.push_back(id.name); });
        game = application->game_screen();
        game->levels_manager()->set_current_index(0);
    }
    void TearDown() override {
        screen.reset();
        kx::resource_manager::set_missing_resource_reporter(nullptr);
        game.reset();
        application.reset();
        kx::cells_game_application::release_process_services();
    }

    void build() {
        screen = std::make_shared<BaseCellsLevelScreen>(game->levels_manager()->current_level(), game.get());
        screen->end_scenario();
    }
    // Clicks a cell and runs frames until the move, if one started, has ended.
    void click(long x, long y) {
        screen->on_cell_click(Vector2l(x, y));
        for (int i = 0; i < 100 && screen->current_move(); ++i) screen->update(0.05f);
    }
    static std::shared_ptr<kx::xml_parser::XMLNode> element(const std::string& name, int x = -1, int y = -1) {
        auto node = std::make_shared<kx::xml_parser::XMLNode>(name);
        if (x >= 0) node->add_attribute_int("x", x);
        if (y >= 0) node->add_attribute_int("y", y);
        return node;
    }

    std::unique_ptr<WindowApplication> application;
    std::shared_ptr<kx::cells_game::GameScreen> game;
    std::shared_ptr<BaseCellsLevelScreen> screen;
    std::vector<std::string> missing;
};

TEST_F(CellsLevelScreen, TheFirstLevelBuildsItsBoardAndHudWithoutAMissingResource) {
    build();
    EXPECT_EQ(missing, std::vector<std::string>());
    EXPECT_EQ(screen->cell_controls().size(), 169u);
    EXPECT_EQ(screen->cell_views().size(), 12u); // two columns of five and their sixth cells
    EXPECT_EQ(screen->goals_list()->goals().size(), 2u);
    EXPECT_EQ(screen->colour_templates()->controls().size(), 8u);
    EXPECT_EQ(screen->background_name().substr(0, 5), "back_");
    EXPECT_TRUE(screen->gold_counter());
    EXPECT_EQ(screen->gold_counter()->target_value(), game->hero()->gold);
    const struct {
        long x, y;
        float px, py;
    } positions[] = {{0, 0, 284, 137}, {1, 0, 322, 115}, {12, 12, 740, 665}};
    for (const auto& p : positions) {
        EXPECT_EQ(BaseCellsLevelScreen::cell_position(p.x, p.y), kx::mathematics::Vector2f(p.px, p.py));
    }
}

// A hole is no cell at all: the board's floor shows there. A gated cell is a
// cell shut away for now, and keeps its outline (under its gate's bars) until
// its gate opens.
TEST_F(CellsLevelScreen, AHoleShowsTheFloorWhereAGatedCellKeepsItsOutline) {
    size_t holes = 0, gated = 0;
    // Gate Hill's first board and the Misty Marsh's board with holes in its corners.
    for (const auto& [level, index] : {std::make_pair("4_1", 30), std::make_pair("5_5", 44)}) {
        game->levels_manager()->set_current_index(index);
        ASSERT_EQ(game->levels_manager()->current_level().name, level);
        build();
        const auto& board = screen->rules().board();
        for (const auto& [at, control] : screen->cell_controls()) {
            const auto& cell = board.at(at);
            holes += cell.type == kx::cells_game::cell_type::no_cell;
            gated += cell.blocked != 0;
            EXPECT_EQ(control->is_visible(), cell.type != kx::cells_game::cell_type::no_cell) << level << " cell " << at;
        }
    }
    EXPECT_GT(holes, 0u);
    EXPECT_GT(gated, 0u);
}

// The group's count stands beside the group: no pixel of its plate lies on a
// cell of the group (a hexagon with corners 23 px out and its 1 px outline),
// or it hides one of the cells the player is counting. It keeps on the screen
// and next to the group, so it reads as the group's. Hovered as the first
// board's tutorial asks: the six of a column, whose top cell the count hid.
// Nor does it stand on the move's path or its origin: empty on the board,
// they show the dots and the faded cell the player follows. Nor does it crowd
// any other thing on the board (the paint bonus lying by the column): a plate
// a few pixels off a cell reads as one clump with it.
TEST_F(CellsLevelScreen, AGroupsCountStandsBesideTheGroupOffItsCellsAndTheMovesPath) {
    using kx::mathematics::Vector2f;
    build();
    click(5, 10);
    screen->on_cell_hover(Vector2l(5, 7));
    ASSERT_TRUE(screen->group_label());
    std::shared_ptr<kx::user_interface::BaseControl> plate;
    for (const auto& child : screen->group_label()->children())
        if (child->name() == "plate") plate = child;
    ASSERT_TRUE(plate) << "the count stands on no plate";
    const Vector2f at = kx::cells_game::control_position(*plate), size = plate->size();
    std::vector<Vector2f> cells;
    for (const auto& control : screen->group_highlights()) cells.push_back(kx::cells_game::control_position(*control));
    ASSERT_EQ(cells.size(), 6u);
    const auto on_hexagon = [](const Vector2f& p, const Vector2f& centre, float r = 24.0f) {
        const float dx = std::fabs(p.x - centre.x), dy = std::fabs(p.y - centre.y);
        return dy <= r * 0.8660254f && dx <= r - dy * 0.57735027f;
    };
    // The plate as its picture draws it, grown by a rim: its first shape, a
    // rounded box or a hexagon, with half its outline.
    const auto recipes = kx::test_support::recipes_by_texture();
    const auto recipe = recipes.find("cells/group_count.png");
    ASSERT_NE(recipe, recipes.end());
    ASSERT_FALSE(recipe->second->children().empty());
    const auto shape = recipe->second->children().front();
    const float scale = size.x / recipe->second->attribute_float("width", 1.0f), line = shape->attribute_float("line", 0.0f) / 2;
    const auto on_plate = [&](const Vector2f& p, float rim) {
        if (shape->name() == "circle") {
            const Vector2f d(p.x - at.x - shape->attribute_float("cx", 0.0f) * scale,
                             p.y - at.y - shape->attribute_float("cy", 0.0f) * scale);
            const float r = (shape->attribute_float("r", 0.0f) + line) * scale + rim;
            return d.x * d.x + d.y * d.y <= r * r;
        }
        if (shape->name() == "hexagon") {
            const Vector2f centre(at.x + shape->attribute_float("cx", 0.0f) * scale, at.y + shape->attribute_float("cy", 0.0f) * scale);
            // Growing a hexagon by a rim moves its sides out by the rim: its corners by rim / cos 30.
            return on_hexagon(p, centre, (shape->attribute_float("r", 0.0f) + line) * scale + rim / 0.8660254f);
        }
        const float x = at.x + (shape->attribute_float("x", 0.0f) - line) * scale - rim;
        const float y = at.y + (shape->attribute_float("y", 0.0f) - line) * scale - rim;
        const float w = (shape->attribute_float("w", 0.0f) + 2 * line) * scale + 2 * rim;
        const float h = (shape->attribute_float("h", 0.0f) + 2 * line) * scale + 2 * rim;
        const float round = shape->attribute_float("radius", 0.0f) * scale + rim;
        if (p.x < x || p.y < y || p.x > x + w || p.y > y + h) return false;
        const float cx = std::clamp(p.x, x + round, x + w - round), cy = std::clamp(p.y, y + round, y + h - round);
        return (p.x - cx) * (p.x - cx) + (p.y - cy) * (p.y - cy) <= round * round;
    };
    // Pixels of the count's plate, grown by the rim, that lie on the cells centred at these points.
    const auto plate_on = [&](const std::vector<Vector2f>& centres, float rim = 0.0f) {
        int on = 0;
        for (float y = at.y - 10.5f; y < at.y + size.y + 10.0f; y += 1.0f)
            for (float x = at.x - 10.5f; x < at.x + size.x + 10.0f; x += 1.0f)
                for (const Vector2f& centre : centres)
                    on += on_plate(Vector2f(x, y), rim) && on_hexagon(Vector2f(x, y), centre) ? 1 : 0;
        return on;
    };
    const int covered = plate_on(cells);
    EXPECT_EQ(covered, 0) << "the count's plate at (" << at.x << ", " << at.y << ") covers " << covered
                          << " px of the group's cells";
    std::vector<Vector2f> path{BaseCellsLevelScreen::cell_position(5, 10)};
    for (const auto& ghost : screen->path_ghosts())
        if (ghost->parent()) path.push_back(kx::cells_game::control_position(*ghost->parent()));
    ASSERT_EQ(path.size(), 4u);
    const int on_path = plate_on(path);
    EXPECT_EQ(on_path, 0) << "the count's plate at (" << at.x << ", " << at.y << ") covers " << on_path
                          << " px of the move's path";
    std::vector<Vector2f> things;
    const auto& board = screen->rules().board();
    for (long y = 0; y < 13; ++y)
        for (long x = 0; x < 13; ++x) {
            const int32_t type = board.at(Vector2l(x, y)).type;
            if (type != kx::cells_game::cell_type::no_cell && type != kx::cells_game::cell_type::empty)
                things.push_back(BaseCellsLevelScreen::cell_position(x, y));
        }
    ASSERT_GT(things.size(), 6u);
    const int crowded = plate_on(things, 4.0f);
    EXPECT_EQ(crowded, 0) << "the count's plate at (" << at.x << ", " << at.y << ") stands less than 4 px from a cell ("
                          << crowded << " px)";
    EXPECT_TRUE(at.x >= 0 && at.y >= 0 && at.x + size.x <= 1024 && at.y + size.y <= 768) << "off the screen";
    float nearest = 1e9f;
    for (const Vector2f& centre : cells) {
        const Vector2f d = at + size * 0.5f - centre;
        nearest = std::min(nearest, std::sqrt(d.x * d.x + d.y * d.y));
    }
    EXPECT_LE(nearest, 46.0f) << "the count stands away from its group";
    // The count's ring wears the moving cell's colour and no other: on a plain plate in an empty spot it read
    // as a strange piece.
    const auto& rules = screen->rules();
    const std::vector<std::string> expected{"ring_" + rules.colour_name(rules.board().at(Vector2l(5, 10)).colour)};
    std::vector<std::string> rings;
    for (const auto& child : screen->group_label()->children())
        if (child->name().rfind("ring_", 0) == 0 && child->is_visible()) rings.push_back(child->name());
    EXPECT_EQ(rings, expected);
}

TEST_F(CellsLevelScreen, TwoChainMovesWinTheFirstLevelAndPayOnce) {
    const int32_t gold = game->hero()->gold;
    const int32_t reward = game->levels_manager()->current_level().gold;
    game->progress().is_quest_completed = true; // this level's quest, already won
    build();
    click(5, 10);
    EXPECT_EQ(screen->rules().selected(), Vector2l(5, 10));
    screen->on_cell_hover(Vector2l(5, 7));
    EXPECT_EQ(screen->path_ghosts().size(), 3u); // (5,7), (5,8), (5,9)
    EXPECT_TRUE(screen->group_label());
    click(5, 7);
    EXPECT_TRUE(screen->path_ghosts().empty());
    EXPECT_EQ(screen->rules().counters().moves, 1);
    EXPECT_EQ(screen->goals_list()->goals().size(), 1u);
    EXPECT_FALSE(screen->level_completed);
    click(11, 10);
    click(11, 7);
    EXPECT_TRUE(screen->level_completed);
    EXPECT_EQ(game->progress().phase(), kx::cells_game::GamePhase::level_out);
    // The level has not moved on yet: its quest's prize is not offered again.
    EXPECT_TRUE(game->progress().is_quest_completed);
    // The reward and any coins the chains dropped, once.
    const int32_t paid = game->hero()->gold;
    EXPECT_GE(paid, gold + reward);
    EXPECT_EQ(screen->rules().counters().collected_gold, 0); // handed to the result
    screen->check_level_complete();
    EXPECT_EQ(game->hero()->gold, paid);
    for (int i = 0; i < 40; ++i) screen->update(0.05f);
    EXPECT_EQ(screen->effect_count(), 0u); // the chains' effects played out
    EXPECT_EQ(missing, std::vector<std::string>());
}

TEST_F(CellsLevelScreen, ARestartMakesANewGoalsListAndPanelAndKeepsThePurse) {
    game->hero()->bonuses["paint"] = 2;
    build();
    ASSERT_EQ(screen->bonuses_panel()->bonuses().size(), 1u);
    const auto goals = screen->goals_list();
    const auto panel = screen->bonuses_panel();
    const int32_t gold = game->hero()->gold;
    click(5, 10);
    click(5, 7);
    screen->restart_level();
    EXPECT_NE(screen->goals_list(), goals);
    EXPECT_NE(screen->bonuses_panel(), panel);
    EXPECT_EQ(goals->parent(), nullptr);
    EXPECT_EQ(screen->goals_list()->goals().size(), 2u);
    EXPECT_EQ(screen->rules().counters().moves, 0);
    EXPECT_EQ(screen->cell_views().size(), 12u);
    EXPECT_EQ(game->hero()->gold, gold);
}

TEST_F(CellsLevelScreen, ScenarioCommandsLimitTheClickableCells) {
    build();
    screen->on_scenario_action(element("disable_all_cells"));
    screen->on_scenario_action(element("enable_cell", 5, 10));
    screen->on_cell_click(Vector2l(11, 10));
    EXPECT_EQ(screen->rules().selected().x, -1);
    screen->on_cell_click(Vector2l(5, 10));
    EXPECT_EQ(screen->rules().selected(), Vector2l(5, 10));
    screen->on_scenario_action(element("disable_all_cells"));
    EXPECT_TRUE(screen->enabled_cells().empty());
    screen->on_scenario_action(element("enable_all_cells"));
    EXPECT_FALSE(screen->input_disabled());
    screen->on_cell_click(Vector2l(11, 10));
    EXPECT_EQ(screen->rules().selected(), Vector2l(11, 10));
    EXPECT_TRUE(screen->on_scenario_action(element("no_such_command")));
}

// The page about restless cells opens over one trembling: the command starts
// the tremble of a cell that can move, once, and of nothing else.
TEST_F(CellsLevelScreen, TheRestlessCommandMakesOnlyACellThatCanMoveTremble) {
    build();
    const struct {
        int x, y;
        size_t trembling;
    } cases[] = {
        {7, 0, 0},   // an empty cell
        {-1, -1, 0}, // no cell named
        {20, 3, 0},  // off the board
        {5, 2, 1},   // a red cell
        {5, 2, 1},   // the same again: one tremble
        {11, 3, 2},  // a blue one
    };
    for (const auto& c : cases) {
        screen->on_scenario_action(element("make_cell_nervous", c.x, c.y));
        EXPECT_EQ(screen->nervous_count(), c.trembling) << c.x << "," << c.y;
        EXPECT_EQ(screen->rules().nervous_cells().size(), c.trembling) << c.x << "," << c.y;
    }
    // It trembles where it stands until a move calms it.
    const auto& view = screen->cell_views().at(5 + 2 * 13);
    const float x = view->local_transform()(3, 0), y = view->local_transform()(3, 1);
    float moved = 0.0f;
    for (int i = 0; i < 20; ++i) {
        screen->update(0.05f);
        const auto& m = view->local_transform();
        moved = std::max(moved, std::hypot(m(3, 0) - x, m(3, 1) - y));
    }
    EXPECT_GT(moved, 0.5f);
    EXPECT_LE(moved, 5.0f * std::sqrt(2.0f) + 0.01f);
    // Between its trembles it would look like any other piece: a restless one
    // wears its mark until it calms, whether it jumps or is stopped.
    const auto marked = [&] {
        std::set<int32_t> cells;
        for (const auto& [at, piece] : screen->cell_views())
            for (const auto& child : piece->children())
                if (child->name() == "mark" && child->is_visible()) cells.insert(at);
        return cells;
    };
    EXPECT_EQ(marked(), (std::set<int32_t>{5 + 2 * 13, 11 + 3 * 13}));
    screen->rules().stop_nervous_cell(Vector2l(11, 3));
    EXPECT_EQ(marked(), std::set<int32_t>{5 + 2 * 13});
    screen->rules().calm_nervous_cells();
    for (int i = 0; i < 40 && screen->nervous_count() + screen->flight_count() > 0; ++i) screen->update(0.05f);
    EXPECT_EQ(screen->nervous_count(), 0u);
    EXPECT_EQ(marked(), std::set<int32_t>());
    EXPECT_EQ(missing, std::vector<std::string>());
}

// A board's cells behind a closed gate wear its bars over their outline, on
// top of anything they hold; opening the gate takes the bars away.
TEST_F(CellsLevelScreen, GatedCellsWearTheirGatesBarsUntilTheGateOpens) {
    game->levels_manager()->set_current_index(30);
    ASSERT_EQ(game->levels_manager()->current_level().name, "4_1");
    build();
    const auto& board = screen->rules().board();
    Vector2l temple(-1, 0);
    size_t gated = 0;
    for (const auto& [at, control] : screen->cell_controls()) {
        const auto& cell = board.at(at);
        const Vector2l c = board.cell_of(at);
        if (cell.type == kx::cells_game::cell_type::temple && cell.colour == kx::cells_game::gate_temple(1)) temple = c;
        const auto gate = screen->gate_views().find(at);
        ASSERT_EQ(gate != screen->gate_views().end(), cell.blocked != 0) << "cell " << c.x << "," << c.y;
        if (cell.blocked == 0) continue;
        ++gated;
        EXPECT_TRUE(gate->second->is_visible() && gate->second->parent()) << "cell " << c.x << "," << c.y;
        const auto& m = gate->second->local_transform();
        EXPECT_EQ(kx::mathematics::Vector2f(m(3, 0), m(3, 1)), BaseCellsLevelScreen::cell_position(c.x, c.y));
        // Drawn above the board's other layers, the temples' the topmost of them.
        const auto& layers = screen->temple_layer()->parent()->children();
        const auto at_layer = [&](const kx::user_interface::BaseControl* layer) {
            return std::find_if(layers.begin(), layers.end(), [&](const auto& l) { return l.get() == layer; }) - layers.begin();
        };
        EXPECT_GT(at_layer(gate->second->parent()), at_layer(screen->temple_layer().get()));
    }
    ASSERT_GT(gated, 0u);
    ASSERT_GE(temple.x, 0);
    std::vector<std::shared_ptr<kx::user_interface::BaseControl>> bars;
    for (const auto& entry : screen->gate_views()) bars.push_back(entry.second);
    screen->rules().open_gate(1, temple);
    EXPECT_TRUE(screen->gate_views().empty());
    for (int i = 0; i < 20; ++i) screen->update(0.05f);
    for (const auto& gate : bars) EXPECT_FALSE(gate->parent()) << "a gate's bars stay after it opened";
    EXPECT_EQ(missing, std::vector<std::string>());
}

TEST_F(CellsLevelScreen, TheDeveloperShortcutWinsWithThePricesOfTheGoalsLeft) {
    build();
    const int32_t gold = game->hero()->gold;
    const int32_t reward = game->levels_manager()->current_level().gold;
    screen->complete_goals_cheat();
    screen->check_level_complete();
    EXPECT_TRUE(screen->level_completed);
    EXPECT_EQ(game->hero()->gold, gold + reward + 2); // two goals at a gold price of 1
}

TEST_F(CellsLevelScreen, TheResultDialogShowsItsVariantFiresWorksAndClosesOnce) {
    int closed = 0;
    CellsLevelResultDialog plain([&] { ++closed; }, nullptr, {1024, 768}, -1, 10, 60, 7, 2, 3);
    auto layer = [](const CellsLevelResultDialog& dialog, const std::string& name) {
        for (const auto& child : dialog.children()) {
            if (child->name() == name) return child;
        }
        return kx::user_interface::BaseControl::Pointer();
    };
    ASSERT_TRUE(layer(plain, "res_1"));
    EXPECT_TRUE(layer(plain, "res_1")->is_visible());
    EXPECT_FALSE(layer(plain, "res_0")->is_visible());
    EXPECT_TRUE(layer(plain, "gold_1")->is_visible());
    EXPECT_TRUE(layer(plain, "artefact")->children().empty());

    CellsLevelResultDialog chapter(nullptr, nullptr, {1024, 768}, 3, 0, 0, 0, 0, 0);
    EXPECT_TRUE(layer(chapter, "res_0")->is_visible());
    EXPECT_TRUE(layer(chapter, "gold_0")->is_visible());
    EXPECT_EQ(layer(chapter, "artefact")->children().size(), 2u); // the sign and its sparkles

    for (int i = 0; i < 5; ++i) plain.update(0.0f);
    EXPECT_TRUE(plain.fireworks_layer()->children().empty());
    plain.update(5.0f);
    EXPECT_EQ(plain.fireworks_layer()->children().size(), 1u);
    EXPECT_GE(plain.countdown(), 0.25f);
    EXPECT_LE(plain.countdown(), 0.5f);

    kx::user_interface::Message release;
    release.kind = kx::user_interface::kLeftButtonUp;
    kx::user_interface::Message press;
    press.kind = kx::user_interface::kLeftButtonDown;
    plain.on_cursor_message(release, kx::user_interface::kHit); // still fading in
    EXPECT_EQ(closed, 0);
    plain.complete_show();
    plain.on_cursor_message(press, kx::user_interface::kHit);
    EXPECT_EQ(closed, 0);
    plain.on_cursor_message(release, kx::user_interface::kHit);
    plain.on_cursor_message(release, kx::user_interface::kHit);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(missing, std::vector<std::string>());
}


// The result's fireworks burst at random places and moments, so the player
// may catch one at any frame, over any plate: every frame reads as a burst
// (sparks of more than one colour, the first round a white-hot heart), never
// as a lone ring of one colour, and no spark is cut at the picture's edge.
TEST(ResultFireworks, EveryFrameReadsAsABurst) {
    namespace ts = kx::test_support;
    const auto recipes = ts::recipes_by_texture();
    for (const char* list : {"fw40/fw40", "fw30/fw30"}) {
        const auto frames = ts::read_source(ts::data_sources() / "framelists" / (std::string(list) + ".xml"));
        ASSERT_TRUE(frames && frames->child("animation")) << list;
        const auto animation = frames->child("animation");
        const int count = animation->attribute_int("frames", 0);
        ASSERT_GT(count, 1) << list;
        for (int i = 0; i < count; ++i) {
            char number[16];
            std::snprintf(number, sizeof number, "%03d", i);
            const std::string name = animation->attribute_string("file", "") + number + ".png";
            const auto recipe = recipes.find(name);
            ASSERT_NE(recipe, recipes.end()) << name;
            const float w = recipe->second->attribute_float("width", 0.0f), h = recipe->second->attribute_float("height", 0.0f);
            std::set<int> hues;
            bool white_hot = false;
            for (const auto& shape : recipe->second->children()) {
                for (const char* paint : {"fill", "stroke"}) {
                    const std::string colour = shape->attribute_string(paint, "");
                    if (colour.size() < 7) continue;
                    const int r = std::stoi(colour.substr(1, 2), nullptr, 16), g = std::stoi(colour.substr(3, 2), nullptr, 16),
                              b = std::stoi(colour.substr(5, 2), nullptr, 16);
                    const int high = std::max({r, g, b}), low = std::min({r, g, b});
                    white_hot = white_hot || low >= 0xd0;
                    if (high - low < 0x60) continue;
                    // The hue in sixths of the wheel: red and gold are two, two reds one.
                    const float hue = high == r ? std::fmod((g - b) / float(high - low) + 6.0f, 6.0f)
                                      : high == g ? (b - r) / float(high - low) + 2.0f
                                                  : (r - g) / float(high - low) + 4.0f;
                    hues.insert(static_cast<int>(std::lround(hue * 2.0f)) % 12);
                }
                const ts::ArtArea area = ts::area_of_shape(*shape);
                const double rim = shape->attribute_float("line", 0.0f) / 2.0;
                EXPECT_TRUE(area.left - rim >= 0.0 && area.top - rim >= 0.0 && area.right + rim <= w &&
                            area.bottom + rim <= h)
                    << name << ": a " << shape->name() << " runs off the picture";
            }
            EXPECT_GE(hues.size(), 2u) << name << ": sparks of one colour read as a ring, not a burst";
            if (i == 0) {
                EXPECT_TRUE(white_hot) << name << ": the burst opens without a white-hot heart";
            }
        }
    }
}

// The hero's stock decides which panel paper shows.
// The result dialog is built after the screen's resource group closed: at a
// chapter's tenth level its chapter-end look must already be loaded.
TEST_F(CellsLevelScreen, TheChapterEndResultDialogLoadsNothingNewAtTheTenthLevel) {
    const auto& levels = game->levels_manager();
    int32_t tenth = -1;
    for (int32_t i = 0; i < levels->level_count() && tenth < 0; ++i) {
        levels->set_current_index(i);
        if (levels->current_level_number() == 10) tenth = i;
    }
    ASSERT_GE(tenth, 0);
    build();
    const auto manager = kx::resource_manager::resource_context_manager();
    const auto group = manager->push_group("after the screen", nullptr);
    screen->show_result();
    manager->close_group(group);
    std::vector<std::string> loaded;
    for (const auto& closed : manager->closed_groups()) {
        if (closed.name != "after the screen") continue;
        for (const auto& id : closed.ids) loaded.push_back(id.name);
    }
    EXPECT_EQ(loaded, std::vector<std::string>());
}

TEST_F(CellsLevelScreen, FlightsTakeTheirOwnTimesAndAChainsTempleFlightsLeaveLongestFirst) {
    build();
    const auto& flights = screen->flights();
    const size_t first = flights.size();
    auto line = [](long x, long from_y, long to_y) {
        std::vector<Vector2l> path;
        for (long y = from_y; y <= to_y; ++y) path.push_back(Vector2l(x, y));
        return path;
    };
    // One chain's temple at (6, 2) flies three placements: paths of 3, 5 and 2 cells.
    screen->fly_placement(Vector2l(6, 4), Vector2l(6, 2), 1, 0, line(6, 2, 4));
    screen->fly_placement(Vector2l(6, 6), Vector2l(6, 2), 1, 1, line(6, 2, 6));
    screen->fly_placement(Vector2l(6, 3), Vector2l(6, 2), 4, 1, line(6, 2, 3));
    screen->order_flights();
    ASSERT_EQ(flights.size(), first + 3);
    const struct {
        float duration, wait;
    } expected[] = {{0.3f, 0.2f}, {0.5f, 0.0f}, {0.2f, 0.4f}};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const auto& flight = flights[first + i];
        EXPECT_FLOAT_EQ(flight->duration(), expected[i].duration);
        EXPECT_FLOAT_EQ(flight->elapsed(), -expected[i].wait);
        const auto* view = dynamic_cast<kx::base_game::AnimatedControl*>(flight->control().get());
        ASSERT_TRUE(view && view->animation_instance);
        EXPECT_FLOAT_EQ(view->animation_instance->start_delay, expected[i].wait);
    }
    // The next chain times its own flights only.
    screen->fly_placement(Vector2l(8, 4), Vector2l(8, 2), 1, 0, line(8, 2, 4));
    screen->order_flights();
    EXPECT_FLOAT_EQ(flights.back()->elapsed(), 0.0f);
    EXPECT_FLOAT_EQ(flights[first + 2]->elapsed(), -0.4f);

    // A collected coin flies to its counter in half a second; a nervous cell
    // jumps at 0.05 s a cell.
    screen->create_coin(Vector2l(10, 4), true);
    screen->collect_flight(Vector2l(10, 4), kx::mathematics::Vector2f(29, 17));
    EXPECT_FLOAT_EQ(flights.back()->duration(), 0.5f);
    screen->create_simple_cell(Vector2l(10, 6), 0);
    screen->relocate_nervous_cell(0, line(10, 6, 9));
    EXPECT_FLOAT_EQ(flights.back()->duration(), 0.2f);
}

// A coin taken from the board lands on the coin of its counter's plate, left
// of the number, and the number is drawn over the flight so it stays readable.
TEST_F(CellsLevelScreen, ACollectedCoinLandsOnItsCountersIconAndTheNumberStaysOnTop) {
    using kx::cells_game::control_position;
    build();
    const struct {
        bool gold;
        const char* plate;
        const char* number;
    } metals[] = {{true, "gold_plate", "gold"}, {false, "silver_plate", "silver"}};
    for (const auto& metal : metals) {
        SCOPED_TRACE(metal.number);
        const Vector2l cell(10, 4);
        screen->rules().board().at(cell).type = kx::cells_game::cell_type::coin;
        screen->rules().board().at(cell).colour = metal.gold ? 1 : 0;
        screen->create_coin(cell, metal.gold);
        const size_t before = screen->flights().size();
        screen->rules().collect_coin(cell);
        ASSERT_EQ(screen->flights().size(), before + 1);
        const auto& flight = screen->flights().back();
        const kx::mathematics::Vector2f end = flight->points().back();

        const auto plate = screen->level_scene()->find(metal.plate);
        const auto number = screen->level_scene()->find(metal.number);
        ASSERT_TRUE(plate && number);
        const kx::mathematics::Vector2f at = control_position(*plate);
        // The plate's coin is its left end, a square as tall as the plate.
        EXPECT_GE(end.x, at.x);
        EXPECT_LE(end.x, at.x + plate->size().y) << "the coin lands beside the plate's coin";
        EXPECT_GE(end.y, at.y);
        EXPECT_LE(end.y, at.y + plate->size().y);
        EXPECT_LT(end.x, control_position(*number).x) << "the coin lands in the number's box";

        const auto& layers = plate->parent()->children();
        auto place = [&layers](const kx::user_interface::BaseControl* control) {
            for (size_t i = 0; i < layers.size(); ++i)
                if (layers[i].get() == control) return i;
            return layers.size();
        };
        ASSERT_LT(place(flight->control()->parent()), layers.size());
        EXPECT_GT(place(number.get()), place(flight->control()->parent())) << "the flying coin covers the number";
    }
}

TEST_F(CellsLevelScreen, BoardEffectsFollowTheirRecipes) {
    using kx::mathematics::Vector2f;
    build();
    const auto& effects = screen->effects();
    auto linear = [](const kx::user_interface::BaseControl& c) {
        const auto& m = c.local_transform();
        return std::vector<float>{m(0, 0), m(1, 0), m(0, 1), m(1, 1)};
    };
    auto expect_linear = [&](const kx::user_interface::BaseControl& c, std::vector<float> expected) {
        const auto got = linear(c);
        for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(got[i], expected[i], 1e-5f) << c.name() << " term " << i;
    };

    // A chain's rings start 0.01 s apart by their index.
    for (uint32_t index : {0u, 3u}) screen->play_chain_effect(Vector2l(4, 4 + index), index, 1.0f);
    ASSERT_EQ(effects.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const auto* effect = dynamic_cast<kx::base_game::AnimatedControl*>(effects[i].get());
        ASSERT_TRUE(effect && effect->animation_instance);
        EXPECT_FLOAT_EQ(effect->animation_instance->start_delay, i == 0 ? 0.0f : 0.03f);
    }

    // A blast is turned by its angle and squashed on the diagonal only.
    const float angle = 1.2f;
    screen->play_explosion_effect(Vector2l(6, 6), angle);
    ASSERT_EQ(effects.size(), 3u);
    // Blasts and bolts play over the coins and temples they strike: on the screen, after the board.
    const auto over_the_board = [&](const kx::user_interface::BaseControl& effect) {
        const auto& children = screen->children();
        const auto at = [&](const kx::user_interface::BaseControl* c) {
            return std::find_if(children.begin(), children.end(), [&](const auto& child) { return child.get() == c; }) -
                   children.begin();
        };
        return effect.parent() == screen.get() && at(&effect) > at(screen->temple_layer()->parent());
    };
    EXPECT_TRUE(over_the_board(*effects.back()));
    EXPECT_FALSE(over_the_board(*effects.front())) << "a chain's rings stay under the pieces";
    EXPECT_EQ(kx::cells_game::control_position(*effects.back()), BaseCellsLevelScreen::cell_position(6, 6));
    expect_linear(*effects.back(), {0.5f * std::cos(angle), -std::sin(angle), std::sin(angle), 0.5f * std::cos(angle)});

    // A bolt is stretched between the two cells and turned onto their line.
    const Vector2l from(2, 3), to(8, 6);
    screen->complete_show();
    screen->play_lightning_effect(from, to, 0.0f);
    screen->update(0.01f);
    ASSERT_EQ(effects.size(), 4u);
    const auto& bolt = *effects.back();
    EXPECT_TRUE(over_the_board(bolt));
    const Vector2f a = BaseCellsLevelScreen::cell_position(from.x, from.y);
    const Vector2f b = BaseCellsLevelScreen::cell_position(to.x, to.y);
    EXPECT_EQ(kx::cells_game::control_position(bolt), (a + b) * 0.5f);
    const float turn = std::atan2(b.y - a.y, b.x - a.x);
    expect_linear(bolt, {std::cos(turn), -std::sin(turn), std::sin(turn), std::cos(turn)});
    ASSERT_FALSE(bolt.children().empty());
    const auto& picture = *bolt.children().front();
    const float length = std::hypot(b.x - a.x, b.y - a.y);
    EXPECT_NEAR(linear(picture)[0] * picture.size().x, length, 1e-3f);
    EXPECT_NEAR(kx::cells_game::control_position(picture).x, -length / 2.0f, 1e-3f);

    // A firing temple plays on from its standing pose.
    const Vector2l temple(10, 2);
    screen->make_temple_view(temple, 0);
    const auto view = screen->object_views().at(temple.y * 13 + temple.x);
    ASSERT_TRUE(view && view->animation_instance && view->animation_instance->animation);
    screen->replay_object_view(temple);
    const auto& instance = *view->animation_instance;
    EXPECT_FLOAT_EQ(instance.time, instance.animation->marker_time("did_appear"));
    EXPECT_TRUE(instance.playing);
    EXPECT_LT(instance.end_time, 0.0f);
}

TEST_F(CellsLevelScreen, ThePanelPaperFollowsTheNumberOfBonusKinds) {
    build();
    const char* const kinds[] = {"paint", "change_two", "big_explosion", "missile_explosion", "destroy_stones"};
    const struct {
        size_t kinds;
        bool back, small, big;
    } cases[] = {{0, false, false, false}, {1, true, true, false}, {4, true, true, false}, {5, true, false, true}};
    for (const auto& c : cases) {
        game->hero()->bonuses.clear();
        for (size_t i = 0; i < c.kinds; ++i) game->hero()->bonuses[kinds[i]] = 2;
        screen->restart_level();
        const auto& scene = *screen->level_scene();
        EXPECT_EQ(scene.find("bonus_text")->is_visible(), c.back) << c.kinds;
        EXPECT_EQ(scene.find("bonus_back")->is_visible(), c.back) << c.kinds;
        EXPECT_EQ(scene.find("bonus_papyrus")->is_visible(), c.small) << c.kinds;
        EXPECT_EQ(scene.find("bonus_papyrus_big")->is_visible(), c.big) << c.kinds;
    }
}

TEST_F(CellsLevelScreen, AnAimedMissileLightsItsTargetsUntilTheCursorLeaves) {
    game->hero()->bonuses["missile_explosion"] = 1;
    build();
    screen->on_bonus_selected(3);
    screen->on_cell_hover(Vector2l(6, 6));
    EXPECT_EQ(screen->group_highlights().size(), 19u); // rings 0 to 2, all on the board
    screen->on_cell_hover(Vector2l(0, 0));
    EXPECT_LT(screen->group_highlights().size(), 19u);
    EXPECT_GE(screen->group_highlights().size(), 7u);
    screen->on_cell_leave(Vector2l(0, 0));
    EXPECT_TRUE(screen->group_highlights().empty());
}

TEST_F(CellsLevelScreen, AnExchangeIsPreviewedWhileHoveredAndDoneOnceByTheClick) {
    game->hero()->bonuses["change_two"] = 1;
    build();
    const auto& board = screen->rules().board();
    auto view_name = [&](long x, long y) {
        const auto found = screen->cell_views().find(static_cast<int32_t>(x + y * 13));
        return found == screen->cell_views().end() ? std::string() : found->second->name();
    };
    screen->on_bonus_selected(0);
    click(5, 10); // red
    EXPECT_EQ(screen->rules().selected(), Vector2l(5, 10));
    // A trembling cell shown exchanged trembles at its shown place.
    screen->make_cell_nervous(1, Vector2l(11, 6), {{2.0f, 0.0f}, {0.0f, 2.0f}});
    screen->on_cell_hover(Vector2l(11, 6)); // blue
    EXPECT_EQ(screen->swap_preview_cell(), Vector2l(11, 6));
    screen->update(0.5f);
    const auto& shown = screen->cell_views().at(5 + 10 * 13)->local_transform();
    EXPECT_NEAR(shown(3, 0), BaseCellsLevelScreen::cell_position(5, 10).x, 3.0f);
    EXPECT_NEAR(shown(3, 1), BaseCellsLevelScreen::cell_position(5, 10).y, 3.0f);
    EXPECT_EQ(board.at(Vector2l(5, 10)).colour, 2);
    EXPECT_EQ(view_name(5, 10), "blue");
    screen->on_cell_leave(Vector2l(11, 6));
    EXPECT_EQ(screen->swap_preview_cell().x, -1);
    EXPECT_EQ(board.at(Vector2l(5, 10)).colour, 0);
    EXPECT_EQ(view_name(5, 10), "red");
    EXPECT_EQ(view_name(11, 6), "blue");

    screen->on_cell_hover(Vector2l(11, 6));
    click(11, 6);
    EXPECT_EQ(board.at(Vector2l(5, 10)).colour, 2);
    EXPECT_EQ(board.at(Vector2l(11, 6)).colour, 0);
    EXPECT_EQ(view_name(5, 10), "blue");
    EXPECT_EQ(view_name(11, 6), "red");
    EXPECT_EQ(screen->rules().bonus_mode(), -1);
    EXPECT_EQ(screen->rules().bonuses_used().at("change_two"), 1);
    // A leave after the click finds no preview to put back.
    screen->on_cell_leave(Vector2l(11, 6));
    EXPECT_EQ(view_name(11, 6), "red");
    EXPECT_EQ(missing, std::vector<std::string>());
}

// An aimed bonus waits for the player's cell: its button stays pressed in
// until the bonus is spent or given up, so more than the cursor tells what
// the next click on the board does. A bonus that acts at once never shows it.
TEST_F(CellsLevelScreen, AnAimedBonusesButtonStaysPressedUntilItIsSpentOrGivenUp) {
    for (const char* name : {"change_two", "paint", "missile_explosion", "destroy_stones"}) game->hero()->bonuses[name] = 2;
    build();
    const auto armed = [&] {
        std::vector<long> ids;
        for (const auto& [id, record] : screen->bonuses_panel()->bonuses())
            for (const auto& child : record.button->children())
                if (child->name() == "armed" && child->is_visible()) ids.push_back(id);
        return ids;
    };
    using Ids = std::vector<long>;
    screen->on_bonus_selected(0);
    EXPECT_EQ(armed(), Ids{0});
    click(5, 10);
    EXPECT_EQ(armed(), Ids{0}) << "the exchange's first cell chosen, its second still to come";
    click(11, 6);
    EXPECT_EQ(armed(), Ids{}) << "the exchange done";
    screen->on_bonus_selected(1);
    EXPECT_EQ(armed(), Ids{1});
    screen->on_bonus_selected(3);
    EXPECT_EQ(armed(), Ids{3}) << "another bonus aimed in its place";
    click(6, 6);
    EXPECT_EQ(armed(), Ids{}) << "the missile fired";
    screen->on_bonus_selected(1);
    click(5, 10);
    ASSERT_TRUE(screen->paint_panel());
    screen->paint_panel()->click_callback();
    EXPECT_EQ(armed(), Ids{}) << "the paint given up beside its colours";
    screen->on_bonus_selected(4);
    EXPECT_EQ(armed(), Ids{}) << "the lightning struck at once";
}

// The colour items of an open paint panel, in slot order.
std::vector<kx::base_game::AnimatedControl*> paint_items(const kx::base_game::AnimatedControl& panel) {
    std::vector<kx::base_game::AnimatedControl*> items;
    for (const char* slot : {"0", "1", "2", "3", "4", "5"}) {
        for (const auto& layer : panel.children()) {
            if (layer->name() != slot) continue;
            for (const auto& child : layer->children()) {
                if (auto item = dynamic_cast<kx::base_game::AnimatedControl*>(child.get())) items.push_back(item);
            }
        }
    }
    return items;
}

TEST_F(CellsLevelScreen, ThePaintPanelPreviewsAColourAndABesideClickCancelsTheBonus) {
    game->hero()->bonuses["paint"] = 1;
    build();
    auto view_name = [&] { return screen->cell_views().at(5 + 10 * 13)->name(); };
    screen->on_bonus_selected(1);
    click(5, 10); // red; the level also has green, blue and yellow
    ASSERT_TRUE(screen->paint_panel());
    EXPECT_EQ(screen->paint_panel()->parent(), screen->children().front().get()); // the background plane
    const auto items = paint_items(*screen->paint_panel());
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[1]->name(), "blue");
    items[1]->cursor_enter_callback();
    EXPECT_EQ(view_name(), "blue");
    EXPECT_EQ(screen->rules().board().at(Vector2l(5, 10)).colour, 0); // only shown
    items[1]->cursor_leave_callback();
    screen->paint_panel()->cursor_enter_callback();
    EXPECT_EQ(view_name(), "red");

    items[1]->cursor_enter_callback();
    const auto panel = screen->paint_panel();
    panel->click_callback();
    EXPECT_FALSE(screen->paint_panel());
    EXPECT_EQ(view_name(), "red");
    EXPECT_EQ(screen->rules().bonus_mode(), -1);
    EXPECT_TRUE(screen->rules().bonuses_used().empty());
    EXPECT_EQ(screen->bonuses_panel()->bonuses().begin()->second.quantity, 1);
    // The panel fades out, then goes.
    EXPECT_TRUE(panel->parent());
    for (int i = 0; i < 20; ++i) screen->update(0.05f);
    EXPECT_FALSE(panel->parent());
    EXPECT_EQ(missing, std::vector<std::string>());
}

// A hovered colour keeps its own shade (a paler blue would read as a colour the
// board does not hold) and wears a ring around it instead, which the others do
// not; leaving it takes the ring away.
TEST_F(CellsLevelScreen, AHoveredPaintColourKeepsItsShadeAndWearsARing) {
    game->hero()->bonuses["paint"] = 1;
    build();
    screen->on_bonus_selected(1);
    click(5, 10);
    ASSERT_TRUE(screen->paint_panel());
    const auto items = paint_items(*screen->paint_panel());
    ASSERT_EQ(items.size(), 3u);
    for (int i = 0; i < 10; ++i) screen->update(0.05f);
    const kx::image::Color4f shade = items[1]->world_colour(), added = items[1]->world_additive_colour();
    // How opaque the ring drawn around an item is (0 without one): a picture of
    // its own, wider and taller than the item, centred on it.
    const auto ring_of = [](const kx::base_game::AnimatedControl& item) {
        float shown = 0.0f;
        for (const auto& child : item.children()) {
            const auto at = kx::cells_game::control_position(*child); // within the item
            const bool around = at.x < 0 && at.y < 0 && at.x + child->size().x > item.size().x &&
                                at.y + child->size().y > item.size().y &&
                                std::fabs(at.x * 2 + child->size().x - item.size().x) <= 1.0f &&
                                std::fabs(at.y * 2 + child->size().y - item.size().y) <= 1.0f;
            if (around && child->is_visible() && child->renderable())
                shown = std::max(shown, child->world_colour().a);
        }
        return shown;
    };
    items[1]->cursor_enter_callback();
    for (int i = 0; i < 10; ++i) screen->update(0.05f);
    const auto same = [](const kx::image::Color4f& a, const kx::image::Color4f& b) {
        return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b) + std::fabs(a.a - b.a) < 1e-3f;
    };
    EXPECT_TRUE(same(items[1]->world_colour(), shade)) << "the hovered colour is tinted";
    EXPECT_TRUE(same(items[1]->world_additive_colour(), added)) << "the hovered colour is lightened";
    EXPECT_GT(ring_of(*items[1]), 0.9f) << "the hovered colour wears no ring";
    EXPECT_EQ(ring_of(*items[0]), 0.0f);
    EXPECT_EQ(ring_of(*items[2]), 0.0f);
    items[1]->cursor_leave_callback();
    for (int i = 0; i < 10; ++i) screen->update(0.05f);
    EXPECT_EQ(ring_of(*items[1]), 0.0f) << "the ring outlives the hover";
    EXPECT_EQ(missing, std::vector<std::string>());
}

TEST_F(CellsLevelScreen, AForcedPaintColourLocksThePanelUntilItIsChosen) {
    game->hero()->bonuses["paint"] = 1;
    build();
    screen->on_scenario_action([] {
        auto node = std::make_shared<kx::xml_parser::XMLNode>("set_paint_color");
        node->add_attribute("name", "yellow");
        return node;
    }());
    screen->on_bonus_selected(1);
    click(5, 10);
    ASSERT_TRUE(screen->paint_panel());
    const auto items = paint_items(*screen->paint_panel());
    ASSERT_EQ(items.size(), 3u);
    items[0]->click_callback(); // green
    screen->paint_panel()->click_callback();
    ASSERT_TRUE(screen->paint_panel());
    EXPECT_EQ(screen->rules().board().at(Vector2l(5, 10)).colour, 0);
    items[2]->cursor_enter_callback();
    items[2]->click_callback(); // yellow
    EXPECT_FALSE(screen->paint_panel());
    EXPECT_EQ(screen->rules().board().at(Vector2l(5, 10)).colour, 3);
    EXPECT_EQ(screen->cell_views().at(5 + 10 * 13)->name(), "yellow");
    EXPECT_EQ(screen->paint_preview_cell().x, -1);
    EXPECT_EQ(screen->rules().bonuses_used().at("paint"), 1);
    EXPECT_TRUE(screen->rules().forced_paint_colour().empty());
}

TEST_F(CellsLevelScreen, ThePaintPanelAnswersTheCursorItselfAndThroughItsItems) {
    game->hero()->bonuses["paint"] = 2;
    build();
    auto send = [&](int32_t kind, kx::mathematics::Vector2f at) {
        kx::user_interface::Message message;
        message.kind = kind;
        message.x = static_cast<int32_t>(at.x);
        message.y = static_cast<int32_t>(at.y);
        screen->dispatch_cursor_message(message, kx::user_interface::kHit);
    };
    auto click_at = [&](kx::mathematics::Vector2f at) {
        send(kx::user_interface::kCursorMove, at);
        send(kx::user_interface::kLeftButtonDown, at);
        send(kx::user_interface::kLeftButtonUp, at);
    };
    const kx::mathematics::Vector2f cell = BaseCellsLevelScreen::cell_position(5, 10);
    screen->on_bonus_selected(1);
    click(5, 10);
    ASSERT_TRUE(screen->paint_panel());
    // Beside the items, within the panel's picture: the bonus is dismissed.
    click_at(cell);
    EXPECT_FALSE(screen->paint_panel());
    EXPECT_EQ(screen->rules().bonus_mode(), -1);

    screen->on_bonus_selected(1);
    click(5, 10);
    ASSERT_TRUE(screen->paint_panel());
    const auto items = paint_items(*screen->paint_panel());
    ASSERT_EQ(items.size(), 3u);
    // The centre of the second item ("blue"): its slot's place in the scene moved onto the cell.
    const kx::mathematics::Vector2f blue = kx::cells_game::control_position(*items[1]->parent()) + items[1]->size() * 0.5f;
    send(kx::user_interface::kCursorMove, blue);
    EXPECT_EQ(screen->paint_preview_cell(), Vector2l(5, 10));
    click_at(blue);
    EXPECT_EQ(screen->rules().board().at(Vector2l(5, 10)).colour, 2);
    EXPECT_EQ(screen->rules().bonuses_used().at("paint"), 1);
}

// The usual three colours ring the cell evenly, and at rest each shows its true
// colour: a dimmed one beside the lit one under the cursor looks disabled.
TEST_F(CellsLevelScreen, ThePaintPanelsColoursRingTheCellEvenlyInTheirTrueColours) {
    game->hero()->bonuses["paint"] = 1;
    build();
    screen->on_bonus_selected(1);
    click(5, 10);
    ASSERT_TRUE(screen->paint_panel());
    for (int i = 0; i < 10; ++i) screen->update(0.05f);
    const auto items = paint_items(*screen->paint_panel());
    ASSERT_EQ(items.size(), 3u);
    kx::mathematics::Vector2f middle;
    for (const auto* item : items) {
        middle = middle + kx::cells_game::control_position(*item->parent()) + item->size() * 0.5f;
        EXPECT_EQ(item->colour(), kx::image::Color4f(1.0f, 1.0f, 1.0f, 1.0f)) << item->name() << " is tinted at rest";
        EXPECT_EQ(item->additive_colour, kx::image::Color4f(0.0f, 0.0f, 0.0f, 0.0f)) << item->name() << " is lit at rest";
    }
    middle = middle * (1.0f / 3.0f);
    const kx::mathematics::Vector2f cell = BaseCellsLevelScreen::cell_position(5, 10);
    EXPECT_NEAR(middle.x, cell.x, 3.0f) << "the colours lean to one side of the cell";
    EXPECT_NEAR(middle.y, cell.y, 3.0f) << "the colours lean above or below the cell";
}

TEST_F(CellsLevelScreen, EveryBonusCursorIsACursorFileOfTheData) {
    build();
    screen->context()->set_custom_cursors(true);
    std::vector<std::string> names = {"start_change.cur", "paint.cur", "bomb.cur", "default.cur"};
    for (const auto& colour : screen->colour_templates()->controls()) names.push_back("change_" + colour->name() + ".cur");
    for (const std::string& name : names) screen->set_cursor(name);
    // A file that is absent or unreadable is reported as a miss.
    EXPECT_EQ(missing, std::vector<std::string>());
    // Leaving the level takes an aimed bonus's cursor away.
    const auto& manager = *screen->context()->cursor_manager();
    screen->set_cursor("default.cur");
    const auto arrow = manager.current_cursor();
    screen->on_bonus_selected(3); // the missile's sights
    ASSERT_NE(manager.current_cursor(), arrow);
    screen->on_will_disappear();
    EXPECT_EQ(manager.current_cursor(), arrow);
}

TEST_F(CellsLevelScreen, TheLastFreeCellLosesAndTheMessageRestartsTheLevel) {
    build();
    auto* manager = game->manager();
    ASSERT_TRUE(manager);
    manager->push_screen(screen);
    screen->complete_show(); // without waiting for the fade
    // Every free cell but one holds a field picture; the red at (5, 10) steps onto it.
    auto& board = screen->rules().board();
    for (long y = 0; y < 13; ++y) {
        for (long x = 0; x < 13; ++x) {
            if (board.at(Vector2l(x, y)).type == kx::cells_game::cell_type::empty && Vector2l(x, y) != Vector2l(5, 9)) {
                board.at(Vector2l(x, y)) = {kx::cells_game::cell_type::field_bonus, 0, 0};
            }
        }
    }
    click(5, 10);
    click(5, 9);
    EXPECT_TRUE(screen->rules().lost());
    const auto message = std::dynamic_pointer_cast<kx::base_game::ClickDialogScreen>(manager->screen_on_view());
    ASSERT_TRUE(message) << "no restart message over the level";
    ASSERT_TRUE(message->close_callback);
    message->close_callback();
    // The message leaves and the level is on view again.
    manager->pop_overlay();
    screen->complete_show();
    screen->update(0.1f);
    EXPECT_FALSE(screen->rules().lost());
    EXPECT_EQ(screen->goals_list()->goals().size(), 2u);
    EXPECT_EQ(screen->cell_views().size(), 12u);
    EXPECT_EQ(missing, std::vector<std::string>());
}

TEST_F(CellsLevelScreen, TheHerosStockFillsThePanelAndACommandEndsARecharge) {
    game->hero()->bonuses["paint"] = 9;
    game->hero()->bonuses["destroy_locks"] = 1;
    build();
    const auto& bonuses = screen->bonuses_panel()->bonuses();
    ASSERT_EQ(bonuses.size(), 2u);
    const auto& paint = bonuses.at(BaseCellsLevelScreen::bonus_id_by_name("paint"));
    EXPECT_EQ(paint.quantity, 4); // at most four of a kind on a level
    EXPECT_EQ(paint.length, 8.0f); // the configuration's "bonuses/paint@time"
    EXPECT_FALSE(paint.button->is_enabled());
    auto command = std::make_shared<kx::xml_parser::XMLNode>("reset_bonus_timer");
    command->add_attribute("name", "paint");
    screen->on_scenario_action(command);
    EXPECT_EQ(paint.counter, paint.length);
    EXPECT_TRUE(paint.button->is_enabled());
    EXPECT_FALSE(bonuses.at(BaseCellsLevelScreen::bonus_id_by_name("destroy_locks")).button->is_enabled());
}

// A page about a bonus points at its button where the panel stacks it: a hero
// who has used up "change_two" has "paint" in the first slot, not the second
// of a new hero's six; a kind the panel does not hold gets no arrow.
TEST_F(CellsLevelScreen, ABonusPagesArrowFindsTheButtonAsItStands) {
    game->hero()->bonuses.clear();
    game->hero()->bonuses["paint"] = 2;
    game->hero()->bonuses["destroy_locks"] = 1;
    build();
    screen->update(0.05f);
    const auto& paint = screen->bonuses_panel()->bonuses().at(BaseCellsLevelScreen::bonus_id_by_name("paint"));
    const float button_y = BaseCellsLevelScreen::bonuses_panel_position().y +
                           kx::cells_game::control_position(*paint.button).y + paint.button->size().y / 2.0f;
    const struct {
        const char* bonus;
        bool pointed;
        float y;
    } cases[] = {{"paint", true, button_y}, {"change_two", false, 139.0f}, {"", true, 139.0f}};
    for (const auto& c : cases) {
        kx::xml_parser::XMLNode step("show_dialog");
        if (*c.bonus) step.add_attribute("bonus", c.bonus);
        kx::mathematics::Vector2f target(795.0f, 139.0f);
        std::string way = "arrow_right";
        EXPECT_EQ(screen->scenario_pointer_target(step, way, target), c.pointed) << c.bonus;
        EXPECT_EQ(target, kx::mathematics::Vector2f(795.0f, c.y)) << c.bonus;
    }
    EXPECT_LT(button_y, 139.0f) << "paint moved up into the first slot";
}

// A board page's arrow at a cell comes from below where, from above, it would
// lie over a piece standing there (a start cell falls anywhere), and stays
// above where below is no clearer.
TEST_F(CellsLevelScreen, ABoardPagesArrowComesFromTheSideWhereItHidesNoPiece) {
    build();
    auto& board = screen->rules().board();
    const Vector2l pointed(6, 6);
    const auto centre = BaseCellsLevelScreen::cell_position(pointed.x, pointed.y);
    // The cells over and under it, in its column: the arrow lies on one of them.
    Vector2l over(-1, -1), under(-1, -1);
    for (int32_t y = 0; y < board.height(); ++y)
        for (int32_t x = 0; x < board.width(); ++x) {
            const auto c = BaseCellsLevelScreen::cell_position(x, y);
            if (std::abs(c.x - centre.x) < 1.0f && std::abs(c.y - (centre.y - 44.0f)) < 1.0f) over = Vector2l(x, y);
            if (std::abs(c.x - centre.x) < 1.0f && std::abs(c.y - (centre.y + 44.0f)) < 1.0f) under = Vector2l(x, y);
        }
    ASSERT_GE(over.x, 0);
    ASSERT_GE(under.x, 0);
    const kx::mathematics::Vector2f from_above(centre.x, centre.y - 40.0f);
    const struct {
        const char* what;
        bool piece_over, piece_under;
        const char* way;
        float y;
    } cases[] = {{"a clear board", false, false, "arrow_down", centre.y - 40.0f},
                 {"a piece over it", true, false, "arrow_up", centre.y + 40.0f},
                 {"pieces over and under it", true, true, "arrow_down", centre.y - 40.0f}};
    for (const auto& c : cases) {
        for (int32_t y = 0; y < board.height(); ++y)
            for (int32_t x = 0; x < board.width(); ++x)
                if (board.at(Vector2l(x, y)).type != kx::cells_game::cell_type::no_cell)
                    board.at(Vector2l(x, y)) = {kx::cells_game::cell_type::empty, 0, 0};
        if (c.piece_over) board.at(over) = {kx::cells_game::cell_type::simple, 0, 0};
        if (c.piece_under) board.at(under) = {kx::cells_game::cell_type::simple, 0, 0};
        kx::xml_parser::XMLNode step("show_dialog");
        step.add_attribute("cell_x", std::to_string(pointed.x));
        step.add_attribute("cell_y", std::to_string(pointed.y));
        std::string way = "arrow_down";
        kx::mathematics::Vector2f target = from_above;
        EXPECT_TRUE(screen->scenario_pointer_target(step, way, target)) << c.what;
        EXPECT_EQ(way, c.way) << c.what;
        EXPECT_EQ(target, kx::mathematics::Vector2f(centre.x, c.y)) << c.what;
    }
}

// The shipped configuration gives each bonus a recharge and a start count, so a
// new game's hero brings some of each to the first level.
TEST_F(CellsLevelScreen, ANewGamesHeroBringsSomeOfEachBonus) {
    game->reset_game();
    game->levels_manager()->set_current_index(0);
    const auto config = kx::cells_game::GameConfig::instance();
    ASSERT_TRUE(config);
    using kx::cells_game::CellsLevelRules;
    for (int32_t id = 0; id < CellsLevelRules::bonus_count; ++id) {
        const std::string& name = CellsLevelRules::bonus_name(id);
        EXPECT_GT(config->get_float("bonuses/" + name + "@time", 0.0f), 0.0f) << name;
        EXPECT_GT(config->get_int("bonuses/" + name + "@start"), 0) << name;
        EXPECT_GT(game->hero()->bonus_count(name), 0) << name;
        EXPECT_LE(game->hero()->bonus_count(name), kx::cells_game::Hero::kBonusStockCap) << name;
    }
    build();
    EXPECT_EQ(screen->bonuses_panel()->bonuses().size(), size_t(CellsLevelRules::bonus_count));
    EXPECT_EQ(missing, std::vector<std::string>());
}

} // namespace
