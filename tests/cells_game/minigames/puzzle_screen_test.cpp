#include "support/MinigameFixture.h"

#include "cells_game/screen_kit/layered_buttons.h"
#include "cells_game/minigames/BasePuzzleLevelScreen.h"
#include "cells_game/minigames/minigame_screens.h"
#include "cells_game/minigames/minigame_support.h"
#include "cells_game/minigames/MinigameResultDialog.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/MaskedControl.h"
#include "kx/system_tools/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace kx {
namespace cells_game {
namespace {

using mathematics::Vector2f;

// "strip": three pieces in a row, each joining the next; "pair": two pieces.
const char* const kOnePicture = "<puzzles><level gold='7' silver='3'><strip/></level></puzzles>";
const char* const kTwoPictures =
    "<puzzles><a/><b/><level item_scores='5'><strip/><pair/></level></puzzles>";

class PuzzleScreen : public test_support::MinigameFixture {
protected:
    void SetUp() override {
        MinigameFixture::SetUp();
        put_scene("puzzle_minigame_back", {{"frame", 0, 0, 1024, 60}});
        put_scene("strip", {{"sky", 0, 0, 300, 100}, {"-1-2", 0, 0, 100, 100}, {"-2-1-3", 100, 0, 100, 100},
                            {"-3-2", 200, 0, 100, 100}, {"whole", 0, 0, 300, 100}},
                  300, 100);
        put_scene("pair", {{"-a-b", 0, 0, 60, 80}, {"-b-a", 60, 0, 60, 80}}, 120, 80);
    }

    std::shared_ptr<BasePuzzleLevelScreen> open(const std::string& file, uint32_t level = 0) {
        put_document("puzzles.xml", file);
        auto screen = std::make_shared<BasePuzzleLevelScreen>("puzzle", game.get(), level);
        screens->switch_screen(screen);
        run(0.6f);
        return screen;
    }

    // Drops the group at the offset from where it fits beside the other.
    static void drop_beside(BasePuzzleLevelScreen& screen, PhotoPiecesLayer& group, const PhotoPiecesLayer& other,
                            const Vector2f& offset) {
        group.set_position(control_position(other) + offset);
        screen.on_piece_dropped(group);
    }
};

TEST_F(PuzzleScreen, PiecesAreCutIntoScatteredGroupsInsideThePlayfield) {
    // Seeded: the scatter otherwise draws from whatever earlier tests left.
    system_tools::seed_random(7);
    auto screen = open(kOnePicture);
    ASSERT_EQ(screen->error(), "");
    const auto groups = screen->groups("strip");
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[1]->name(), "-2-1-3");
    ASSERT_EQ(groups[1]->pieces.size(), 1u);
    EXPECT_EQ(groups[1]->pieces[0]->key, "strip2");
    EXPECT_EQ(groups[1]->pieces[0]->neighbour_keys, (std::vector<std::string>{"strip1", "strip3"}));
    // Each piece keeps its picture place around the group's centred origin,
    // and its group's box is the piece's, left of the origin as well.
    EXPECT_EQ(control_position(*groups[1]->pieces[0]->control), Vector2f(-50.0f, -50.0f));
    for (const auto& group : groups) {
        EXPECT_FLOAT_EQ(group->max_x - group->min_x, 100.0f) << group->name();
        EXPECT_FLOAT_EQ(group->max_y - group->min_y, 100.0f) << group->name();
        ASSERT_TRUE(group->model);
        EXPECT_FLOAT_EQ(group->model->max_x - group->model->min_x, 100.0f) << group->name();
    }
    EXPECT_EQ(groups[1]->pieces[0]->control->parent(), groups[1].get());
    for (const auto& group : groups) {
        EXPECT_EQ(group->parent(), screen->plane().get());
        // The board's open area, as the scatter guarantees it.
        const Vector2f centre = BasePuzzleLevelScreen::group_centre(*group);
        EXPECT_GE(centre.x - 50.0f, 30.0f - 0.01f);
        EXPECT_LE(centre.x + 50.0f, 994.0f + 0.01f);
        EXPECT_GE(centre.y - 50.0f, 86.0f - 0.01f);
        EXPECT_LE(centre.y + 50.0f, 674.0f + 0.01f);
    }
    // The scenery layer stays on the plane.
    bool sky_on_plane = false;
    for (const auto& child : screen->plane()->children()) sky_on_plane |= child->name() == "sky";
    EXPECT_TRUE(sky_on_plane);
}

// The plane reaches under the title and Skip; the pieces start on the board
// drawn below the title and above Skip, whatever the scatter draws, and no
// group lies on another: every piece shows, with board between them, also
// when the first play's page takes a side of the board.
TEST_F(PuzzleScreen, EveryScatterStartsThePiecesOnTheBoardClearOfTheControls) {
    use_shipped_tutorials();
    for (const bool page : {false, true}) {
        for (unsigned seed = 1; seed <= 20; ++seed) {
            SCOPED_TRACE(std::string(page ? "with" : "without") + " the page, seed " + std::to_string(seed));
            game->set_scenario_phase("puzzle", "puzzles_tutorial", page ? "" : "played");
            system_tools::seed_random(seed);
            auto screen = open(kTwoPictures, 2);
            ASSERT_EQ(tutorial_page(*screen) != nullptr, page);
            std::vector<std::shared_ptr<PhotoPiecesLayer>> all;
            for (const char* picture : {"strip", "pair"}) {
                for (const auto& group : screen->groups(picture)) all.push_back(group);
            }
            ASSERT_EQ(all.size(), 5u);
            for (size_t i = 0; i < all.size(); ++i) {
                const PhotoPiecesLayer& group = *all[i];
                const Vector2f at = control_position(group);
                SCOPED_TRACE("group " + group.name());
                EXPECT_GE(at.x + group.min_x, 30.0f);
                EXPECT_GE(at.y + group.min_y, 86.0f);
                EXPECT_LE(at.x + group.max_x, 994.0f);
                EXPECT_LE(at.y + group.max_y, 674.0f);
                for (size_t j = 0; j < i; ++j) {
                    const PhotoPiecesLayer& other = *all[j];
                    const Vector2f there = control_position(other);
                    const bool apart =
                        at.x + group.max_x < there.x + other.min_x || there.x + other.max_x < at.x + group.min_x ||
                        at.y + group.max_y < there.y + other.min_y || there.y + other.max_y < at.y + group.min_y;
                    EXPECT_TRUE(apart) << "lies on " << other.name();
                }
            }
        }
    }
}

TEST_F(PuzzleScreen, JoinsWithinTwentyPixelsMovePiecesAndPayOnceAtTheEnd) {
    auto screen = open(kOnePicture, 5);
    auto groups = screen->groups("strip");
    // 20 pixels off: no join.
    drop_beside(*screen, *groups[0], *groups[1], Vector2f(20.0f, 0.0f));
    EXPECT_EQ(screen->groups("strip").size(), 3u);
    // A non-neighbour never joins, even exactly in place.
    drop_beside(*screen, *groups[2], *groups[0], Vector2f(0.0f, 0.0f));
    EXPECT_EQ(screen->groups("strip").size(), 3u);
    EXPECT_EQ(screen->score(), 0);
    // The middle piece dropped in place beside both: two joins, paid twice.
    groups[2]->set_position(control_position(*groups[0]));
    drop_beside(*screen, *groups[1], *groups[0], Vector2f(19.0f, 0.0f) * 0.7f);
    ASSERT_EQ(screen->groups("strip").size(), 1u);
    EXPECT_EQ(screen->groups("strip")[0], groups[1]);
    EXPECT_EQ(groups[1]->pieces.size(), 3u);
    EXPECT_EQ(groups[0]->parent(), nullptr);
    EXPECT_EQ(groups[1]->pieces[2]->control->parent(), groups[1].get());
    EXPECT_EQ(screen->score(), 4);
    EXPECT_EQ(screen->effect_moves().size(), 2u);
    EXPECT_FLOAT_EQ(groups[1]->max_x - groups[1]->min_x, 300.0f);
    // Skip and drops in the 0.2 s delay pay nothing more.
    screen->on_skip();
    screen->on_piece_dropped(*groups[1]);
    EXPECT_EQ(result(), nullptr);
    screens->update(0.1f);
    screens->update(0.15f);
    ASSERT_NE(result(), nullptr);
    EXPECT_FALSE(test_support::label_left_on(*screen)) << "a join's label rises under the result";
    EXPECT_EQ(result()->dialog_name(), "puzzle_2");
    EXPECT_EQ(game->hero()->gold, gold_before + 4 + 7);
    EXPECT_EQ(game->hero()->silver, silver_before + 3);
    result()->on_close_click();
    run(0.6f);
    EXPECT_EQ(game->hero()->gold, gold_before + 11);
}

TEST_F(PuzzleScreen, TwoPicturesEndOnlyWhenBothAreWhole) {
    auto screen = open(kTwoPictures, 2);
    ASSERT_EQ(screen->error(), "");
    auto pair = screen->groups("pair");
    drop_beside(*screen, *pair[1], *pair[0], Vector2f(0.0f, 12.0f));
    EXPECT_EQ(screen->groups("pair").size(), 1u);
    EXPECT_EQ(screen->score(), 5);
    run(0.5f);
    EXPECT_EQ(result(), nullptr) << "the strip is still in pieces";
    auto strip = screen->groups("strip");
    drop_beside(*screen, *strip[1], *strip[0], Vector2f(0.0f, 0.0f));
    drop_beside(*screen, *strip[2], *strip[1], Vector2f(0.0f, 0.0f));
    EXPECT_EQ(screen->score(), 15);
    run(0.3f);
    ASSERT_NE(result(), nullptr);
    EXPECT_EQ(game->hero()->gold, gold_before + 15 + 10);
}

// Each piece's art carries its cut; the finished picture shows as one,
// its "whole" layer over the pieces where they lie, and not before.
TEST_F(PuzzleScreen, AFinishedPictureShowsWholeWithoutItsSeams) {
    const std::function<std::vector<user_interface::BaseControl*>(user_interface::BaseControl&)> wholes =
        [&wholes](user_interface::BaseControl& control) {
            std::vector<user_interface::BaseControl*> found;
            if (control.name() == "whole" && control.is_visible()) found.push_back(&control);
            for (const auto& child : control.children()) {
                const auto below = wholes(*child);
                found.insert(found.end(), below.begin(), below.end());
            }
            return found;
        };
    auto screen = open(kTwoPictures, 2);
    auto strip = screen->groups("strip");
    drop_beside(*screen, *strip[1], *strip[0], Vector2f(0.0f, 0.0f));
    EXPECT_TRUE(wholes(*screen).empty()) << "the whole picture shows while a piece is still loose";
    drop_beside(*screen, *strip[2], *strip[1], Vector2f(3.0f, -4.0f));
    ASSERT_EQ(screen->groups("strip").size(), 1u);
    const auto shown = wholes(*screen);
    ASSERT_EQ(shown.size(), 1u) << "the finished picture shows its cut pieces";
    const auto group = screen->groups("strip")[0];
    EXPECT_EQ(shown[0]->parent(), group.get());
    EXPECT_EQ(group->children().back().get(), shown[0]) << "the pieces are drawn over the whole picture";
    // From the left piece's top-left corner, as big as the three.
    for (const auto& piece : group->pieces) {
        if (piece->key == "strip1") {
            EXPECT_EQ(control_position(*shown[0]), control_position(*piece->control));
        }
    }
    EXPECT_EQ(shown[0]->size(), Vector2f(300.0f, 100.0f));
    EXPECT_TRUE(shown[0]->hit_transparent);
}

// A picture as tall as the shipped ones, finished in the middle of the board:
// the result's plate (the shipped result scene's) never lies over it, so the
// player sees the whole finished picture with the reward.
TEST_F(PuzzleScreen, TheResultLeavesTheWholeFinishedPictureInView) {
    put_scene("result_level_minigame", {{"panel", 262, 221, 500, 326}, {"panel_short", 262, 221, 500, 270, true},
                                        {"panel_shortest", 262, 221, 500, 206, true},
                                        {"gold", 500, 301, 150, 56, true}, {"silver", 500, 365, 150, 56, true},
                                        {"data_0", 530, 437, 120, 40, true}, {"txt_4", 302, 437, 188, 40}});
    put_scene("tall", {{"-a-b", 0, 0, 240, 360}, {"-b-a", 240, 0, 240, 360}}, 480, 360);
    auto screen = open("<puzzles><level gold='7' silver='3'><tall/></level></puzzles>");
    ASSERT_EQ(screen->error(), "");
    auto halves = screen->groups("tall");
    ASSERT_EQ(halves.size(), 2u);
    halves[0]->set_position(Vector2f(272.0f - halves[0]->min_x, 205.0f - halves[0]->min_y));
    screen->on_piece_dropped(*halves[0]);
    drop_beside(*screen, *halves[1], *halves[0], Vector2f(0.0f, 0.0f));
    run(0.3f);
    ASSERT_NE(result(), nullptr);
    const auto whole = screen->groups("tall");
    ASSERT_EQ(whole.size(), 1u);
    const float top = centre_in(*whole[0], screen.get()).y - whole[0]->size().y / 2.0f + whole[0]->min_y;
    const float bottom = top + (whole[0]->max_y - whole[0]->min_y);
    EXPECT_GE(top, 0.0f);
    const auto plate = result()->scene()->find("panel_short");
    ASSERT_TRUE(plate && plate->is_visible());
    const float plate_top = control_position(*plate).y, plate_bottom = plate_top + plate->size().y;
    EXPECT_TRUE(plate_top >= bottom || plate_bottom <= top)
        << "the plate (" << plate_top << " - " << plate_bottom << ") lies over the picture (" << top << " - " << bottom
        << ")";
    EXPECT_LE(plate_bottom, 768.0f);
    EXPECT_GE(plate_top, 0.0f);
}

// Two pictures finished one over the other are too tall for the plate under
// them: they stand side by side, and pictures and plate stay inside the board.
TEST_F(PuzzleScreen, PicturesFinishedOneOverTheOtherStandSideBySideOverTheResult) {
    put_scene("result_level_minigame", {{"panel", 262, 221, 500, 326}, {"panel_short", 262, 221, 500, 270, true},
                                        {"panel_shortest", 262, 221, 500, 206, true},
                                        {"gold_icon", 656, 301, 56, 56}, {"gold", 500, 301, 150, 56, true},
                                        {"silver_icon", 656, 365, 56, 56}, {"silver", 500, 365, 150, 56, true},
                                        {"data_0", 530, 437, 120, 40, true}, {"txt_4", 302, 437, 188, 40}});
    put_scene("upper", {{"-a-b", 0, 0, 150, 300}, {"-b-a", 150, 0, 150, 300}}, 300, 300);
    put_scene("lower", {{"-c-d", 0, 0, 150, 300}, {"-d-c", 150, 0, 150, 300}}, 300, 300);
    auto screen = open("<puzzles><level gold='7' silver='3'><upper/><lower/></level></puzzles>");
    ASSERT_EQ(screen->error(), "");
    const char* const pictures[] = {"upper", "lower"};
    for (int i = 0; i < 2; ++i) {
        auto halves = screen->groups(pictures[i]);
        ASSERT_EQ(halves.size(), 2u);
        halves[0]->set_position(Vector2f(362.0f - halves[0]->min_x, 90.0f + 320.0f * i - halves[0]->min_y));
        screen->on_piece_dropped(*halves[0]);
        drop_beside(*screen, *halves[1], *halves[0], Vector2f(0.0f, 0.0f));
    }
    run(0.3f);
    ASSERT_NE(result(), nullptr);
    const auto plate = result()->scene()->find("panel_shortest");
    ASSERT_TRUE(plate && plate->is_visible());
    const float plate_top = control_position(*plate).y, plate_bottom = plate_top + plate->size().y;
    const float board_top = 86.0f, board_bottom = 674.0f;
    EXPECT_GE(plate_top, board_top);
    EXPECT_LE(plate_bottom, board_bottom) << "the plate crosses the board's rim";
    std::vector<float> lefts;
    for (const char* picture : pictures) {
        const auto whole = screen->groups(picture);
        ASSERT_EQ(whole.size(), 1u);
        const Vector2f corner = centre_in(*whole[0], screen.get()) - whole[0]->size() * 0.5f +
                                Vector2f(whole[0]->min_x, whole[0]->min_y);
        const float bottom = corner.y + whole[0]->max_y - whole[0]->min_y;
        EXPECT_GE(corner.y, board_top) << picture;
        EXPECT_TRUE(plate_top >= bottom || plate_bottom <= corner.y) << picture << " lies under the plate";
        lefts.push_back(corner.x);
    }
    EXPECT_GE(std::abs(lefts[1] - lefts[0]), 300.0f) << "the pictures still overlap side to side";
}

// The result's backdrop dims the screen; the finished picture the reward is
// for shows over it at full brightness, where it lies, under the plate.
TEST_F(PuzzleScreen, TheFinishedPictureShowsUndimmedOverTheResultsShade) {
    put_scene("result_level_minigame", {{"panel", 262, 221, 500, 326}});
    auto screen = open(kOnePicture);
    auto strip = screen->groups("strip");
    drop_beside(*screen, *strip[1], *strip[0], Vector2f(0.0f, 0.0f));
    drop_beside(*screen, *strip[2], *strip[1], Vector2f(0.0f, 0.0f));
    run(0.3f);
    ASSERT_NE(result(), nullptr);
    const auto& layers = result()->children();
    ASSERT_GE(layers.size(), 3u);
    EXPECT_EQ(layers[0]->name(), "background");
    const auto& lit = layers[1];
    ASSERT_EQ(lit->name(), "whole") << "the finished picture stays under the shade";
    EXPECT_TRUE(lit->is_visible());
    EXPECT_FALSE(lit->is_enabled()) << "a click on the picture must close the result as anywhere else";
    EXPECT_EQ(layers[2]->name(), "panel");
    const auto group = screen->groups("strip")[0];
    const auto whole = std::find_if(group->children().begin(), group->children().end(),
                                    [](const auto& child) { return child->name() == "whole"; });
    ASSERT_NE(whole, group->children().end());
    EXPECT_EQ(centre_in(*lit, result().get()), centre_in(**whole, screen.get()));
    EXPECT_EQ(lit->size(), Vector2f(300.0f, 100.0f));
}

TEST_F(PuzzleScreen, DraggingStopsWithTheWholeGroupOnThePlaneAndPickingUpBringsToFront) {
    auto screen = open(kOnePicture);
    auto groups = screen->groups("strip");
    const Vector2f half = (Vector2f(groups[0]->max_x, groups[0]->max_y) - Vector2f(groups[0]->min_x, groups[0]->min_y)) * 0.5f;
    groups[0]->set_position(Vector2f(-5000.0f, 9000.0f));
    screen->on_group_dragged(*groups[0]);
    const Vector2f centre = BasePuzzleLevelScreen::group_centre(*groups[0]);
    EXPECT_FLOAT_EQ(centre.x, half.x);
    EXPECT_FLOAT_EQ(centre.y, screen->plane()->size().y - half.y);
    screen->on_group_drag_started(*groups[0]);
    EXPECT_EQ(screen->plane()->children().back(), groups[0]);
    screen->on_group_drag_started(*groups[0]);
    EXPECT_EQ(screen->plane()->children().back(), groups[0]);
}

// A join lands the pieces within 20 px of their places; by the plane's edge
// that would leave them hanging past it.
TEST_F(PuzzleScreen, AGroupJoinedByThePlanesEdgeIsMovedWhollyOntoIt) {
    auto screen = open(kOnePicture);
    auto groups = screen->groups("strip");
    // The middle piece with its box starting at the plane's left edge; its left neighbour dropped 12 px left of it.
    groups[1]->set_position(Vector2f(-groups[1]->min_x, 200.0f));
    screen->on_piece_dropped(*groups[1]);
    drop_beside(*screen, *groups[0], *groups[1], Vector2f(-12.0f, 0.0f));
    ASSERT_EQ(screen->groups("strip").size(), 2u);
    const Vector2f at = control_position(*groups[0]);
    EXPECT_GE(at.x + groups[0]->min_x, 0.0f);
    EXPECT_GE(at.y + groups[0]->min_y, 0.0f);
}

TEST_F(PuzzleScreen, SkipPaysTheScoreOnlyAndBrokenLevelsLeaveOnlySkip) {
    auto screen = open(kOnePicture);
    auto groups = screen->groups("strip");
    drop_beside(*screen, *groups[1], *groups[0], Vector2f(0.0f, 0.0f));
    screen->on_skip();
    ASSERT_NE(result(), nullptr);
    EXPECT_EQ(result()->dialog_name(), "");
    EXPECT_EQ(game->hero()->gold, gold_before + 2);
    EXPECT_EQ(game->hero()->silver, silver_before);
    // A drop after the skip joins nothing.
    drop_beside(*screen, *groups[2], *groups[1], Vector2f(0.0f, 0.0f));
    EXPECT_EQ(screen->score(), 2);
    result()->on_close_click();
    run(0.6f);
    for (const char* file : {"<puzzles/>", "<puzzles><level/></puzzles>", "<puzzles><level><nowhere/></level></puzzles>"}) {
        auto broken = open(file);
        EXPECT_NE(broken->error(), "") << file;
        EXPECT_TRUE(broken->groups("nowhere").empty());
        EXPECT_EQ(broken->score(), 0);
        broken->on_skip();
        ASSERT_NE(result(), nullptr);
        result()->on_close_click();
        run(0.6f);
    }
    EXPECT_EQ(game->hero()->gold, gold_before + 2);
}

// The first play shows the page; once a click closes it, a player's drag joins
// pieces; a replay shows no page.
TEST_F(PuzzleScreen, TheTutorialPageShowsOnceAndAfterItsCloseADragJoinsPieces) {
    use_shipped_tutorials();
    auto screen = open(kOnePicture);
    ASSERT_NE(tutorial_page(*screen), nullptr);
    close_tutorial(*screen);
    // The front group, nothing over it, dragged to where it fits a neighbour.
    const auto mover = std::dynamic_pointer_cast<PhotoPiecesLayer>(screen->plane()->children().back());
    ASSERT_NE(mover, nullptr);
    std::shared_ptr<PhotoPiecesLayer> still;
    for (const auto& group : screen->groups("strip")) {
        if (group != mover && BasePuzzleLevelScreen::group_fits(*mover, *group)) still = group;
    }
    ASSERT_NE(still, nullptr);
    const Vector2f from = centre_in(*mover->pieces[0]->control, screen.get());
    drag_between(from, from + control_position(*still) - control_position(*mover));
    EXPECT_EQ(screen->groups("strip").size(), 2u);

    EXPECT_EQ(tutorial_page(*open(kOnePicture)), nullptr);
}

TEST_F(PuzzleScreen, GameFlowBuildsThePuzzleKind) {
    put_document("puzzles.xml", kOnePicture);
    EXPECT_NE(std::dynamic_pointer_cast<BasePuzzleLevelScreen>(build_minigame_screen("puzzle", game.get(), 0)),
              nullptr);
}

} // namespace
} // namespace cells_game
} // namespace kx
