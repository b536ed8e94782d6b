/*
 * Plays the first jigsaw and the first differences picture through simulated mouse drags and
 * checks that the result dialog leaves the finished pictures in sight. The drags are not scripted:
 * before each one the walk asks the live screen which group or object is still out of place and
 * works out where to press and release. Each step first checks what the drag of the step before it
 * achieved, so the wait of several turns between steps is needed. Geometry is worked out in screen
 * coordinates, because positions inside the playfield are relative to its own corner.
 */
#include "support/city_walk_steps.h"
#include "support/tutorial_walk_steps.h"
#include "support/walk_steps.h"

#include "../cells_game/menus/golden/text_fit.h"

#include "DemoScene.h"
#include "WindowApplication.h"

#include "cells_game/game_flow/GameScreen.h"
#include "cells_game/screen_kit/layered_buttons.h"
#include "cells_game/minigames/BaseDifferencesLevelScreen.h"
#include "cells_game/minigames/BasePuzzleLevelScreen.h"
#include "cells_game/minigames/MinigameResultDialog.h"
#include "cells_game/minigames/minigame_support.h"
#include "kx/base_game/DraggingControl.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/MaskedControl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>

using namespace walk;
using kx::cells_game::BaseDifferencesLevelScreen;
using kx::cells_game::BasePuzzleLevelScreen;
using kx::cells_game::PhotoPiecesLayer;
using kx::mathematics::Vector2f;

namespace {

// Null for another class or a screen not yet shown. Under the result dialog the game's own screen
// is no longer the one on view, so this gives null there as well.
template <typename Screen>
std::shared_ptr<Screen> on_view(const Turn& t) {
    auto screen = std::dynamic_pointer_cast<Screen>(t.screen_on_view());
    return screen && screen->is_shown() ? screen : nullptr;
}

// Shown: it takes clicks.
bool result_shown(const Turn& t) {
    auto dialog = std::dynamic_pointer_cast<kx::cells_game::MinigameResultDialog>(t.screen_on_view());
    return dialog && dialog->is_shown();
}

// Rounds to the nearest whole pixel, halves away from zero: 10.5 becomes 11.
kx::mathematics::Vector2l at(const Vector2f& point) {
    return kx::mathematics::Vector2l(std::lround(point.x), std::lround(point.y));
}

// A drag as a player makes it: press, move there in steps, release.
void drag(const Vector2f& from, const Vector2f& to) {
    // The pointer is brought to the start before the button goes down. The four moves then cover a
    // quarter of the way each: from x 100 to x 180 they stop at 120, 140, 160 and 180, so the
    // pointer is already on the target at release.
    window_demo::push_mouse_move(at(from));
    window_demo::push_left_button(at(from), true);
    for (int i = 1; i <= 4; ++i) window_demo::push_mouse_move(at(from + (to - from) * (static_cast<float>(i) / 4.0f)));
    window_demo::push_left_button(at(to), false);
}

// The smallest upright box round the controls given to take. It starts inside out, with left far
// above right, so the first control sets all four edges.
struct PictureBox {
    float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
    // Works from centre and half size: a centre of (100, 100) with a half of (20, 10) widens the
    // box to reach from 80 to 120 across and from 90 to 110 down.
    void take(const Vector2f& centre, const Vector2f& half) {
        left = std::min(left, centre.x - half.x), top = std::min(top, centre.y - half.y);
        right = std::max(right, centre.x + half.x), bottom = std::max(bottom, centre.y + half.y);
    }
};

// The share of a picture's box that the result's plate hides.
float share_under_result(const PictureBox& picture, const kx::cells_game::MinigameResultDialog& dialog) {
    float hidden = 0.0f;
    // The plate exists in three lengths, and only the visible ones can hide anything. A name that
    // is absent from the scene is passed over.
    for (const char* name : {"panel", "panel_short", "panel_shortest"}) {
        const auto plate = dialog.scene()->find(name);
        if (!plate || !plate->is_visible()) continue;
        const Vector2f centre = kx::cells_game::centre_in(*plate, &dialog), half = plate->size() * 0.5f;
        // The overlap on one axis is the nearer far edge less the farther near edge, and it is
        // negative when the two stand apart.
        const float w = std::min(picture.right, centre.x + half.x) - std::max(picture.left, centre.x - half.x);
        const float h = std::min(picture.bottom, centre.y + half.y) - std::max(picture.top, centre.y - half.y);
        // Both sides must be positive: a plate off to the side and also below would give two
        // negative lengths, whose product would look like an overlap.
        if (w > 0.0f && h > 0.0f) hidden += w * h;
    }
    // For a picture 400 by 400 with a 100 by 200 overlap, 20000 / 160000 gives 0.125. A flat box
    // counts as wholly hidden, so a caller that wants no overlap fails.
    const float area = (picture.right - picture.left) * (picture.bottom - picture.top);
    return area > 0.0f ? hidden / area : 1.0f;
}

// Whether the result's plate runs across the rim of the board the pieces lie
// on (minigames/board.png's frame, from y 80 to 680 with its 6 px line).
bool plate_crosses_board_rim(const kx::cells_game::MinigameResultDialog& dialog) {
    // The outer edges of the rim's line: half of its 6 px added outside 80 and 680 gives 77 and
    // 683.
    constexpr float kRimTop = 77.0f, kRimBottom = 683.0f;
    for (const char* name : {"panel", "panel_short", "panel_shortest"}) {
        const auto plate = dialog.scene()->find(name);
        if (!plate || !plate->is_visible()) continue;
        // Top and bottom are derived from the centre. A plate from 600 to 700 crosses 683 and
        // counts; one from 690 to 750 lies wholly below the rim and does not.
        const float top = kx::cells_game::centre_in(*plate, &dialog).y - plate->size().y * 0.5f;
        const float bottom = top + plate->size().y;
        for (float rim : {kRimTop, kRimBottom})
            if (top < rim && bottom > rim) return true;
    }
    return false;
}

// The share of the finished picture's box that the result's plate hides.
float picture_share_under_result(const BasePuzzleLevelScreen& screen, const kx::cells_game::MinigameResultDialog& dialog) {
    // The box is gathered over the pieces of all groups of the picture, so it is the box of the
    // finished picture only once the pieces are joined.
    PictureBox picture;
    for (const auto& group : screen.groups("puzzle_farm"))
        for (const auto& piece : group->pieces)
            if (piece->control)
                picture.take(kx::cells_game::centre_in(*piece->control, &screen), piece->control->size() * 0.5f);
    return share_under_result(picture, dialog);
}

// The share of the finished picture's pixels that the result's shade darkens:
// those that change when the shade is hidden.
float picture_share_dimmed(const Turn& t, const BasePuzzleLevelScreen& screen,
                           const kx::cells_game::MinigameResultDialog& dialog) {
    PictureBox picture;
    for (const auto& group : screen.groups("puzzle_farm"))
        for (const auto& piece : group->pieces)
            if (piece->control)
                picture.take(kx::cells_game::centre_in(*piece->control, &screen), piece->control->size() * 0.5f);
    // The game is drawn twice with nothing changed but the shade, so each pixel that differs is
    // one the shade darkened.
    auto* window = t.application().window();
    std::shared_ptr<kx::user_interface::BaseControl> shade;
    for (const auto& child : dialog.children())
        if (child->name() == "background") shade = child;
    // The failing cases here answer 1.0, the worst share, so a missing window, shade or image
    // cannot pass for an undimmed picture.
    if (!window || !shade) return 1.0f;
    const auto shaded = window->render_to_image(window->client_control());
    shade->set_visible(false);
    const auto bare = window->render_to_image(window->client_control());
    // Shown again before the images are checked, so that an early return does not leave the dialog
    // without its shade for the steps that follow.
    shade->set_visible(true);
    if (!shaded || !bare) return 1.0f;
    // Clear of the edge, which the picture's outline may round either way.
    const kx::test_support::ScreenBox inside{picture.left + 2.0f, picture.top + 2.0f, picture.right - 2.0f,
                                             picture.bottom - 2.0f};
    // Taking 2 px off each side can use up a tiny box; this also keeps the division below from a
    // box without area.
    if (inside.empty()) return 1.0f;
    // Changed pixels inside the box over its area: 200 of them in a box of 100 by 100 give 0.02,
    // the most the result step accepts.
    return static_cast<float>(kx::test_support::PixelDifference(*shaded, *bare).count(inside)) / inside.area();
}

// The same for the two pictures of the differences, whole and copy.
float differences_share_under_result(const BaseDifferencesLevelScreen& screen, const kx::cells_game::MinigameResultDialog& dialog) {
    // One box takes in both pictures and the gap between them, so a plate that stands only in the
    // gap counts as hiding them too.
    PictureBox pictures;
    if (screen.plane())
        for (const auto& child : screen.plane()->children())
            if (child->name() == "whole" || child->name() == "copy")
                pictures.take(kx::cells_game::centre_in(*child, &screen), child->size() * 0.5f);
    return share_under_result(pictures, dialog);
}

// Keeps the pointer 8 px away from the edges of a 1024 by 768 area, limits included. Press and
// release points are both held to it.
bool inside_design(const Vector2f& p) { return p.x >= 8.0f && p.y >= 8.0f && p.x <= 1016.0f && p.y <= 760.0f; }

// The next join: a group fitting another, pressed on one of its pieces where
// nothing lies in front, dropped where it fits.
bool next_join(const BasePuzzleLevelScreen& screen, Vector2f* from, Vector2f* to, bool* joins) {
    *joins = true;
    const auto& plane = *screen.plane();
    // The top left corner of the playfield on the screen. Positions of groups and pieces count
    // from there, while the mouse needs screen points, so it is added to each of them.
    const Vector2f origin = kx::cells_game::centre_in(plane, &screen) - plane.size() * 0.5f;
    // Groups are compared only with groups of the same picture. Both orders of a pair come up, so
    // if one group cannot be moved to the other, the reverse is tried as well.
    for (const auto& picture : screen.board().pictures()) {
        const auto groups = screen.groups(picture.first);
        for (const auto& moving : groups) {
            for (const auto& still : groups) {
                if (moving == still || !BasePuzzleLevelScreen::group_fits(*moving, *still)) continue;
                // Two fitting groups are joined when their positions agree, so the difference is
                // the whole drag. A group at (300, 400) fitting one at (120, 340) shifts by (-180,
                // -60); pressed at (350, 450), it is released at (170, 390).
                const Vector2f shift = kx::cells_game::control_position(*still) - kx::cells_game::control_position(*moving);
                // Any piece can carry its group, so if one is covered or too near the edge, the
                // next is tried.
                for (const auto& piece : moving->pieces) {
                    // The centre of the piece, counted from its group's position; the line below
                    // turns it into a screen point.
                    const Vector2f local = kx::cells_game::control_position(*piece->control) + piece->control->size() * 0.5f;
                    const Vector2f press = origin + kx::cells_game::control_position(*moving) + local;
                    bool covered = false;
                    bool behind = true;
                    // Later children lie in front of earlier ones. Everything up to the moving
                    // group is skipped, and only what follows it can take the press away: in the
                    // order A, moving, B, only B is tested.
                    for (const auto& child : plane.children()) {
                        if (child == moving) {
                            behind = false;
                            continue;
                        }
                        if (behind || !child->is_visible()) continue;
                        // The hit test works in the child's own coordinates, so the child's
                        // position is taken off the point as well.
                        const Vector2f in_child = press - origin - kx::cells_game::control_position(*child);
                        // A hit test and not a box test, so a neighbour whose box reaches over the
                        // point covers it only if it would take the click there.
                        covered |= child->hit_test(in_child);
                    }
                    if (covered || !inside_design(press) || !inside_design(press + shift)) continue;
                    // Dropped where all of it lies on the playfield, or the screen would hold it back.
                    const Vector2f low = kx::cells_game::control_position(*still) + Vector2f(moving->min_x, moving->min_y);
                    const Vector2f high = kx::cells_game::control_position(*still) + Vector2f(moving->max_x, moving->max_y);
                    // The group's extents are set against the place it would take after the join.
                    // With the still group at x 100 and a min_x of -120 the left edge would come
                    // to -20, so this pair is ruled out, whichever piece is pressed.
                    if (low.x < 0.0f || low.y < 0.0f || high.x > plane.size().x || high.y > plane.size().y) continue;
                    *from = press;
                    *to = press + shift;
                    return true;
                }
            }
        }
    }
    // No join fits there: the biggest group moves to where the whole picture lies in the middle.
    *joins = false;
    for (const auto& picture : screen.board().pictures()) {
        std::shared_ptr<kx::cells_game::PhotoPiecesLayer> biggest;
        // Strictly greater, so among groups of equal size the first one found stays.
        for (const auto& group : screen.groups(picture.first))
            if (!biggest || group->pieces.size() > biggest->pieces.size()) biggest = group;
        if (!biggest) continue;
        // Brings the group's position to the middle of the playfield: with a field of 1000 by 600
        // and the group at (320, 200) the shift is (180, 100). There the remaining pieces have
        // room to be dropped against it.
        const Vector2f shift = plane.size() * 0.5f - kx::cells_game::control_position(*biggest);
        for (const auto& piece : biggest->pieces) {
            const Vector2f press = origin + kx::cells_game::control_position(*biggest) +
                                   kx::cells_game::control_position(*piece->control) + piece->control->size() * 0.5f;
            if (!inside_design(press) || !inside_design(press + shift)) continue;
            *from = press;
            *to = press + shift;
            return true;
        }
    }
    // Neither a join nor a move could be made from points inside the design area; the caller
    // reports this as a failure. The two points are then left unset.
    return false;
}

// The next object not yet placed, from its place to its target.
bool next_object(const BaseDifferencesLevelScreen& screen, Vector2f* from, Vector2f* to) {
    const auto& plane = *screen.plane();
    const Vector2f origin = kx::cells_game::centre_in(plane, &screen) - plane.size() * 0.5f;
    for (const auto& child : plane.children()) {
        // The playfield also holds children that are no objects, such as the two pictures; the
        // board has no item under their names, and they are skipped.
        const auto* item = screen.board().item(child->name());
        if (!item || item->placed || !child->is_enabled()) continue;
        // Positions and targets are both corners, so half the size is added to each and the object
        // is held by its centre. An object of 60 by 40 at (40, 600) with target (300, 200) is
        // dragged from (70, 620) to (330, 220), counted from the playfield's corner.
        const Vector2f half = child->size() * 0.5f;
        *from = origin + kx::cells_game::control_position(*child) + half;
        *to = origin + Vector2f(item->target.x, item->target.y) + half;
        return true;
    }
    // All objects are placed, or those left are disabled.
    return false;
}

} // namespace

// The first jigsaw and the first differences picture from the game flow: the
// tutorial page closed, the pieces joined and the objects put back by drags (the last one by the hint)
// until each result shows, then the city and the menu.
TEST_F(WalkTest, PuzzleAndDifferencesArePlayedByDragsToTheResultAndBack) {
    Settings settings;
    settings.folder = folder();
    settings.output = folder() + "/screenshots";
    // Starts from an empty folder, so no stored player or progress can change which screens come
    // up. The screenshots of earlier runs lie inside it and go too.
    std::filesystem::remove_all(settings.folder);
    std::vector<Step> steps = start_up_steps();
    const std::vector<Step> player = create_player_steps();
    steps.insert(steps.end(), player.begin(), player.end());
    // Skips the city and asks the game screen for the first puzzle directly, once the created
    // player is on the menu.
    steps.push_back({"puzzle from the game flow", [](const Turn& t) { return menu_on_view(t) != nullptr; },
                     [](const Turn& t) { t.application().game_screen()->go_to_minigame("puzzle", 0); }});
    steps.push_back(close_tutorial_page<BasePuzzleLevelScreen>("puzzle_tutorial"));
    // The puzzle under its result, for the result's step.
    auto puzzle = std::make_shared<std::weak_ptr<BasePuzzleLevelScreen>>();
    steps.push_back({"puzzle shown",
                     [](const Turn& t) { return on_view<BasePuzzleLevelScreen>(t) && t.settled(); },
                     [puzzle](const Turn& t) {
                         // Kept for the result step, where the dialog is on view and this screen
                         // can no longer be reached through the turn. The pointer is weak, so the
                         // walk does not keep a closed screen alive.
                         auto screen = on_view<BasePuzzleLevelScreen>(t);
                         *puzzle = screen;
                         // Twelve groups mean that no two pieces are joined yet. The count of
                         // groups_left below starts from the same number, so the two must be
                         // changed together.
                         if (!screen->error().empty() || screen->groups("puzzle_farm").size() != 12) {
                             t.application().fail(L"the first jigsaw was not cut into 12 pieces");
                         }
                         if (!tutorial_over<BasePuzzleLevelScreen>(t)) t.application().fail(L"the jigsaw tutorial did not end");
                         t.screenshot("puzzle_start");
                     }});
    // Eleven joins and a move or two of the growing picture to the middle;
    // the steps after the last find the result on view and wait.
    auto groups_left = std::make_shared<size_t>(12);
    // Twelve pieces take eleven joins, so fourteen steps leave three for moves to the middle. A
    // jigsaw with more pieces needs a higher limit here.
    for (int move = 0; move < 14; ++move) {
        steps.push_back({"puzzle drag " + std::to_string(move),
                         [](const Turn& t) {
                             // The result counts as ready too, because the last join can bring it
                             // up while drag steps are still to come.
                             return (on_view<BasePuzzleLevelScreen>(t) || result_shown(t)) && t.settled() && t.turns_in_step() > 8 /* the drag and the join */;
                         },
                         [groups_left](const Turn& t) {
                             auto screen = on_view<BasePuzzleLevelScreen>(t);
                             // Nothing is left to drag once one group is expected, so the spare
                             // steps pass without touching the mouse.
                             if (!screen || *groups_left == 1) return;
                             // Judges the previous step's drag. If that one was meant as the first
                             // join, 11 groups are expected; 12 found here means that the drop did
                             // not take.
                             if (screen->groups("puzzle_farm").size() != *groups_left) {
                                 t.application().fail(L"a drag did not join its group");
                                 return;
                             }
                             Vector2f from, to;
                             bool joins = true;
                             if (!next_join(*screen, &from, &to, &joins)) {
                                 t.application().fail(L"no group to drag where it fits");
                                 return;
                             }
                             // Lowered when the join is planned, before the drag has been played.
                             // A move to the middle leaves it as it is, since the number of groups
                             // stays the same. The last join is proved by the result that the next
                             // step waits for.
                             if (joins) --*groups_left;
                             drag(from, to);
                         }});
    }
    steps.push_back({"puzzle result", [](const Turn& t) { return result_shown(t) && t.settled(); },
                     [puzzle](const Turn& t) {
                         t.screenshot("puzzle_result");
                         // The player sees the picture made whole, the result beside it on the board.
                         const auto dialog = std::dynamic_pointer_cast<kx::cells_game::MinigameResultDialog>(t.screen_on_view());
                         const auto screen = puzzle->lock();
                         // The least overlap fails, and so does a puzzle screen that is already
                         // gone, since lock then gives null and nothing could be measured.
                         if (!screen || picture_share_under_result(*screen, *dialog) > 0.0f)
                             t.application().fail(L"the result covers part of the finished picture");
                         if (plate_crosses_board_rim(*dialog))
                             t.application().fail(L"the result's plate runs across the board's rim");
                         // The shade dims the screen round the result, not the picture it rewards.
                         if (!screen || picture_share_dimmed(t, *screen, *dialog) > 0.02f)
                             t.application().fail(L"the finished picture stays dimmed under the result");
                         // Leaves the result for the city, where the next steps begin.
                         t.click(512, 700);
                     }});
    // The walk returns to the menu between the two games, so the second one starts from the same
    // place as the first.
    for (const Step& step : city_to_menu_steps("city after the puzzle")) steps.push_back(step);
    steps.push_back({"differences from the game flow",
                     [](const Turn& t) { return menu_on_view(t) && t.settled(); },
                     [](const Turn& t) { t.application().game_screen()->go_to_minigame("differences", 0); }});
    steps.push_back(close_tutorial_page<BaseDifferencesLevelScreen>("differences_tutorial"));
    auto differences = std::make_shared<std::weak_ptr<BaseDifferencesLevelScreen>>();
    steps.push_back({"differences shown",
                     [](const Turn& t) { return on_view<BaseDifferencesLevelScreen>(t) && t.settled(); },
                     [differences](const Turn& t) {
                         auto screen = on_view<BaseDifferencesLevelScreen>(t);
                         // Six objects at the start are what the drag steps count down from: one
                         // missed drag, five that place, and one object for the hint.
                         if (!screen->error().empty() || screen->board().remaining() != 6) {
                             t.application().fail(L"the first differences picture has not its six objects");
                         }
                         if (!tutorial_over<BaseDifferencesLevelScreen>(t)) {
                             t.application().fail(L"the differences tutorial did not end");
                         }
                         t.screenshot("differences_start");
                         *differences = screen;
                     }});
    // One drag that misses goes back to the tray.
    steps.push_back({"differences missed drag",
                     [](const Turn& t) { return on_view<BaseDifferencesLevelScreen>(t) && t.settled() && t.turns_in_step() > 5 /* the drag */; },
                     [](const Turn& t) {
                         auto screen = on_view<BaseDifferencesLevelScreen>(t);
                         Vector2f from, to;
                         // Released 60 px under the true target, so the object must not be placed.
                         // The first drag step below checks this by still finding six.
                         if (next_object(*screen, &from, &to)) drag(from, to + Vector2f(0.0f, 60.0f));
                     }});
    // Five of the six objects go by drags; the last is left for the hint.
    for (int object = 0; object < 5; ++object) {
        steps.push_back({"differences drag " + std::to_string(object),
                         [](const Turn& t) { return on_view<BaseDifferencesLevelScreen>(t) && t.settled() && t.turns_in_step() > 8 /* the drag and the placing */; },
                         [object](const Turn& t) {
                             auto screen = on_view<BaseDifferencesLevelScreen>(t);
                             // Drag 0 expects 6 left and drag 4 expects 2, so each step proves the
                             // one before it. The fifth placing is checked by the hint step, which
                             // expects 1.
                             if (screen->board().remaining() != 6 - object) {
                                 t.application().fail(L"a drag onto its outline did not place the object");
                                 return;
                             }
                             Vector2f from, to;
                             // The object is chosen anew from the board each time, so the order in
                             // which the screen lists its children does not matter.
                             if (!next_object(*screen, &from, &to)) {
                                 t.application().fail(L"no object left to drag");
                                 return;
                             }
                             drag(from, to);
                         }});
    }
    steps.push_back({"differences hint",
                     [](const Turn& t) {
                         auto screen = on_view<BaseDifferencesLevelScreen>(t);
                         // The drags are over by now, so the wait is for the hint alone; a click
                         // before it is available would not place the last object.
                         return screen && screen->hint_available();
                     },
                     [](const Turn& t) {
                         auto screen = on_view<BaseDifferencesLevelScreen>(t);
                         if (screen->board().remaining() != 1) t.application().fail(L"the drags left not one object");
                         t.screenshot("differences_hint");
                         const auto button = screen->panel()->find("hint -n");
                         // The button's place is read from the panel and not fixed in the test, so
                         // the click follows the layout.
                         const Vector2f centre = kx::cells_game::centre_in(*button, screen.get());
                         t.click(static_cast<int>(centre.x), static_cast<int>(centre.y));
                     },
                     4000});
    steps.push_back({"differences result", [](const Turn& t) { return result_shown(t) && t.settled(); },
                     [differences](const Turn& t) {
                         t.screenshot("differences_result");
                         // The player compares the two pictures made alike: the result hides none of them.
                         const auto screen = differences->lock();
                         auto dialog = std::dynamic_pointer_cast<kx::cells_game::MinigameResultDialog>(t.screen_on_view());
                         // By now all six objects are in place. A share above zero fails, and so
                         // does a screen that no longer exists.
                         if (!screen || differences_share_under_result(*screen, *dialog) > 0.0f)
                             t.application().fail(L"the result covers the pictures of the differences");
                         t.click(512, 700);
                     }});
    for (const Step& step : city_to_menu_steps("city after the differences")) steps.push_back(step);
    steps.push_back({"menu after the picture games",
                     [](const Turn& t) { return menu_on_view(t) && t.settled(); },
                     [](const Turn& t) { t.click(kQuitX, kQuitY); }});
    // Both games are played in a single run, so a failure reported in either of them fails the
    // test here.
    expect_clean(run(settings, steps));
}
