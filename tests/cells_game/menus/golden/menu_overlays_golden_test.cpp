// The menu's still overlays as the player sees them, drawn through the real
// plug-in from the program's data, against reference pictures.
#include "cells_game/screen_kit/YesNoCancelDialog.h"
#include "cells_game/game_flow/GameScreen.h"
#include "cells_game/menus/CreateProfileDialog.h"
#include "cells_game/menus/OptionsScreen.h"
#include "cells_game/menus/ProfilesScreen.h"
#include "kx/base_game/ClickDialogScreen.h"
#include "kx/base_game/ProfilesManager.h"
#include "kx/base_game/ProfilesManagerProvider.h"
#include "kx/image/Image.h"
#include "kx/render_system/TrueTypeFont.h"
#include "kx/user_interface/BaseSliderControl.h"
#include "kx/user_interface/CheckboxControl.h"
#include "kx/user_interface/EditControl.h"
#include "kx/user_interface/RectanglePrimitive.h"
#include "kx/user_interface/SimpleCheckBoxRenderable.h"
#include "kx/user_interface/TextBox.h"
#include "kx/user_interface_pc/Window.h"

#include "golden_application.h"
#include "text_contrast.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>


namespace {

void expect_golden(const std::shared_ptr<kx::image::Image>& picture, const std::string& name) {
    kx::test_support::expect_menu_golden(picture, "menu_" + name, "");
}

// Drawn at full colour, as the screens manager leaves a screen once shown.
void settle(const std::shared_ptr<kx::base_game::BaseScreenControl>& screen) {
    screen->on_will_appear();
    screen->set_colour(kx::image::Color4f(1, 1, 1, 1));
    screen->update_world_colours();
    screen->update(0.0f);
}

TEST(MenuOverlaysGolden, ProfilesQuestionsOptionsAndCreateDialog) {
    kx::test_support::GoldenApplication golden("menu_overlays_golden");
    ASSERT_TRUE(golden.started());
    auto* window = golden.application().window();
    auto game = golden.application().game_screen();
    auto profiles = kx::base_game::ProfilesManagerProvider::instance()->manager();
    profiles->add_profile(L"Bea");
    profiles->add_profile(L"Ada");

    auto list = std::make_shared<kx::cells_game::ProfilesScreen>(game.get());
    settle(list);
    ASSERT_EQ(list->rows().size(), 2u);
    const auto rows_drawn = window->render_to_image(list);
    expect_golden(rows_drawn, "profiles");
    // A row's buttons sit inside its strip: above and below each the row's own
    // colour shows, so neither reaches the strip's rim.
    ASSERT_TRUE(rows_drawn);
    auto pixel_at = [](const kx::image::Image& picture, int x, int y) {
        const uint8_t* p = &picture.pixels()[static_cast<size_t>(((picture.height() - 1 - y) * picture.width() + x) * 4)];
        return std::vector<int>{p[0], p[1], p[2]};
    };
    for (size_t row = 0; row < list->rows().size(); ++row) {
        const int top = int(kx::cells_game::ProfilesScreen::kFirstRowY + kx::cells_game::ProfilesScreen::kRowPitch * float(row));
        const int strip_x = int(kx::cells_game::ProfilesScreen::kRowX) + 150;
        const std::vector<int> strip = pixel_at(*rows_drawn, strip_x, top + 18);
        for (const int button_x : {61, 554}) {
            const int x = int(kx::cells_game::ProfilesScreen::kRowX) + button_x;
            for (const int y : {top + 2, top + 4, top + 32, top + 34})
                EXPECT_EQ(pixel_at(*rows_drawn, x, y), strip) << "row " << row << ": a button reaches the strip's rim at (" << x << ", " << y << ")";
        }
    }

    // Only a row that holds a player looks like one: under the last row the panel is bare, each line of it
    // the panel's own colour, as left of the rows.
    auto lightness = [&](const kx::image::Image& picture, int x, int y) {
        const std::vector<int> p = pixel_at(picture, x, y);
        return p[0] + p[1] + p[2];
    };
    const int below_rows = int(kx::cells_game::ProfilesScreen::kFirstRowY +
                               kx::cells_game::ProfilesScreen::kRowPitch * float(list->rows().size())) - 4;
    int plate_pixels = 0;
    for (int y = below_rows; y < 622; ++y) {
        const int panel = lightness(*rows_drawn, int(kx::cells_game::ProfilesScreen::kRowX) - 20, y);
        for (int x = int(kx::cells_game::ProfilesScreen::kRowX) - 4; x < int(kx::cells_game::ProfilesScreen::kRowX) + 604; ++x)
            plate_pixels += std::abs(lightness(*rows_drawn, x, y) - panel) > 6;
    }
    EXPECT_EQ(plate_pixels, 0) << "an empty row's plate or frame shows under the players' rows";

    auto question = list->delete_question(1);
    settle(question);
    expect_golden(window->render_to_image(question), "delete_question");

    auto same = std::make_shared<kx::base_game::ClickDialogScreen>(game->context(), "msg_same_profile", list->size(),
                                                                   kx::mathematics::Vector2f());
    settle(same);
    expect_golden(window->render_to_image(same), "same_profile");

    // The main menu's question while a game is under way: the town's plate, three answers.
    auto new_game = std::make_shared<kx::cells_game::YesNoCancelDialog>(game->context(), "new_game_dialog", list->size(),
                                                                        kx::mathematics::Vector2f());
    settle(new_game);
    expect_golden(window->render_to_image(new_game), "new_game_question");

    // With nobody left no row is the current player's: no gold frame stands round the empty first row.
    const std::vector<std::wstring> players = profiles->names();
    profiles->names().clear();
    settle(list);
    ASSERT_TRUE(list->rows().empty());
    const auto nobody = window->render_to_image(list);
    ASSERT_TRUE(nobody);
    int gold = 0;
    for (int y = int(kx::cells_game::ProfilesScreen::kFirstRowY) - 9; y < int(kx::cells_game::ProfilesScreen::kFirstRowY) + 46; ++y) {
        for (int x = int(kx::cells_game::ProfilesScreen::kRowX) - 9; x < int(kx::cells_game::ProfilesScreen::kRowX) + 609; ++x) {
            const std::vector<int> p = pixel_at(*nobody, x, y);
            gold += p[0] > 200 && p[1] > 170 && p[2] < 120;
        }
    }
    EXPECT_EQ(gold, 0) << "a selection frame round an empty row";
    // Each row's plate stands in its frame with one rim all round: a plate set
    // low shows a band of frame under it and none above. The plate's edges left
    // of Play, right of the bin and above and below its middle. Every row has
    // the same frame of its own; the first is read past, as the current
    // player's gold frame lies over it.
    for (size_t row = 1; row < players.size(); ++row) {
        const int top = int(kx::cells_game::ProfilesScreen::kFirstRowY + kx::cells_game::ProfilesScreen::kRowPitch * float(row));
        const int left = int(kx::cells_game::ProfilesScreen::kRowX), mid_x = left + 150, mid_y = top + 18;
        auto light = [&](int x, int y) { return lightness(*rows_drawn, x, y); };
        const std::vector<int> plate = pixel_at(*rows_drawn, mid_x, mid_y);
        auto on_plate = [&](int x, int y) {
            if (x < 20 || y < 20 || x >= rows_drawn->width() - 20 || y >= rows_drawn->height() - 20) return false;
            const std::vector<int> p = pixel_at(*rows_drawn, x, y);
            return std::abs(p[0] - plate[0]) <= 12 && std::abs(p[1] - plate[1]) <= 12 && std::abs(p[2] - plate[2]) <= 12;
        };
        // From the plate's middle out past its edge to the frame's line: the first
        // pixel clearly lighter than the frame's ground next to the plate, at its lightest.
        auto rim = [&](int x, int y, int dx, int dy) {
            while (on_plate(x + dx, y + dy)) x += dx, y += dy;
            const int ground = light(x + dx, y + dy);
            int step = 1;
            while (step < 20 && light(x + dx * step, y + dy * step) <= ground + 30) ++step;
            while (step < 20 && light(x + dx * (step + 1), y + dy * (step + 1)) > light(x + dx * step, y + dy * step)) ++step;
            return step - 1;
        };
        const std::vector<int> rims = {rim(mid_x, mid_y, 0, -1), rim(mid_x, mid_y, 0, 1), rim(left + 20, mid_y, -1, 0),
                                       rim(left + 580, mid_y, 1, 0)};
        const auto [least, most] = std::minmax_element(rims.begin(), rims.end());
        EXPECT_LE(*most - *least, 1) << "row " << row << ": frame above, below, left, right of the plate: " << rims[0]
                                     << ", " << rims[1] << ", " << rims[2] << ", " << rims[3];
    }
    profiles->names() = players;

    auto options = std::make_shared<kx::cells_game::OptionsScreen>(game.get());
    settle(options);
    const auto options_drawn = window->render_to_image(options);
    expect_golden(options_drawn, "options");
    // Each volume's knob sits on the middle of its bar, so no edge of the bar shows under it: the bar read
    // left of the knob, the knob's light middle down its centre column.
    ASSERT_TRUE(options_drawn);
    for (const auto& child : options->children()) {
        auto* slider = dynamic_cast<kx::user_interface::BaseSliderControl*>(child.get());
        if (!slider) continue;
        const auto& t = slider->world_transform();
        const int x = int(t(3, 0)), y = int(t(3, 1)), w = int(slider->size().x);
        const int knob_x = x + int((w - 20) * slider->value() - 10 + 16.5f);
        const int panel = lightness(*options_drawn, x - 40, y - 20);
        auto middle = [&](int column, auto&& is_part) {
            int top = -1, bottom = -1;
            for (int row = y - 10; row < y + int(slider->size().y) + 6; ++row)
                if (is_part(lightness(*options_drawn, column, row))) bottom = row, top = top < 0 ? row : top;
            return (top + bottom) / 2.0f;
        };
        const float bar = middle(knob_x < x + w / 2 ? x + w - 30 : x + 30, [&](int l) { return std::abs(l - panel) > 40; });
        const float knob = middle(knob_x, [](int l) { return l > 600; });
        EXPECT_NEAR(knob, bar, 1.0f) << "the knob's middle against its bar's, slider at " << x << ", " << y;
    }

    auto create = std::make_shared<kx::cells_game::CreateProfileDialog>(game.get());
    settle(create);
    const auto dialog = window->render_to_image(create);
    expect_golden(dialog, "create_dialog");
    // Heroine or hero, never both: the pair reads as one choice of two, round marks whose corners show the
    // dialog as beside them (a square tick box has its frame there), the chosen one with a dot in its middle.
    ASSERT_TRUE(dialog && create->female_check() && create->male_check());
    auto shade = [&](int x, int y) {
        const std::vector<int> p = pixel_at(*dialog, x, y);
        return p[0] + p[1] + p[2];
    };
    int middles[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        const auto& mark = i == 0 ? create->female_check() : create->male_check();
        const auto& t = mark->world_transform();
        // The picture is drawn at its own size from the control's corner.
        auto* look = dynamic_cast<kx::user_interface::SimpleCheckBoxRenderable*>(mark->renderable().get());
        ASSERT_TRUE(look);
        const int x = int(t(3, 0)), y = int(t(3, 1));
        const int w = int(look->unchecked_picture().size.x), h = int(look->unchecked_picture().size.y);
        for (const auto& [cx, cy] : {std::pair<int, int>{5, 5}, {w - 6, 5}, {5, h - 6}, {w - 6, h - 6}}) {
            const int beside = shade(cx < w / 2 ? x - 4 : x + w + 3, y + cy);
            EXPECT_LE(std::abs(shade(x + cx, y + cy) - beside), 24)
                << (i == 0 ? "heroine" : "hero") << ": a corner of a square box at " << cx << ", " << cy;
        }
        middles[i] = shade(x + w / 2, y + h / 2);
    }
    EXPECT_GT(std::abs(middles[0] - middles[1]), 120) << "the chosen mark and the other look alike in their middles";
    // The empty name field reads as empty: its hint stands in the field's middle, not begun from it, and the
    // caret just before the hint, where the name goes. The caret is the one column dark nearly all its height.
    {
        ASSERT_TRUE(create->name_edit());
        // The field's light plate lies inside the edit control's box, on the dark dialog.
        const auto& box = create->name_edit()->world_transform();
        const int box_left = int(box(3, 0)), box_right = int(box(3, 0) + create->name_edit()->size().x) - 1;
        const int middle = int(box(3, 1) + create->name_edit()->size().y / 2);
        int left = box_right, right = box_left;
        for (int x = box_left; x <= box_right; ++x)
            if (shade(x, middle) > 500) left = std::min(left, x), right = std::max(right, x);
        int top = middle, bottom = middle;
        while (shade(left + 10, top - 1) > 500) --top;
        while (shade(left + 10, bottom + 1) > 500) ++bottom;
        const int ground = shade(left + 10, middle);
        left += 3, right -= 3, top += 2, bottom -= 2;
        int caret = -1, ink_left = right, ink_right = left;
        for (int x = left; x <= right; ++x) {
            int marked = 0;
            for (int y = top; y <= bottom; ++y) marked += std::abs(shade(x, y) - ground) > 60;
            if (marked >= 18) caret = x;
            else if (marked > 0) ink_left = std::min(ink_left, x), ink_right = std::max(ink_right, x);
        }
        ASSERT_GE(caret, 0) << "no caret in the empty name field";
        ASSERT_LT(ink_left, ink_right) << "no hint in the empty name field";
        EXPECT_LE(std::abs((ink_left - left) - (right - ink_right)), 6)
            << "the hint is off the field's middle: " << ink_left - left << " px clear on its left, "
            << right - ink_right << " on its right";
        EXPECT_TRUE(caret < ink_left && ink_left - caret <= 8)
            << "the caret at " << caret << " is not just before the hint, which starts at " << ink_left;
    }
    // The typed name is black: the field it is typed in must be light enough to read it on.
    const auto& m = create->name_edit()->world_transform();
    std::vector<uint8_t> channels[3];
    for (int y = int(m(3, 1)) + 4; y < int(m(3, 1) + create->name_edit()->size().y) - 4; ++y) {
        for (int x = int(m(3, 0)) + 4; x < int(m(3, 0) + create->name_edit()->size().x) - 4; ++x) {
            const uint8_t* p = &dialog->pixels()[static_cast<size_t>(((dialog->height() - 1 - y) * dialog->width() + x) * 4)];
            for (int c = 0; c < 3; ++c) channels[c].push_back(p[c]);
        }
    }
    ASSERT_FALSE(channels[0].empty());
    float median[3];
    for (int c = 0; c < 3; ++c) {
        std::nth_element(channels[c].begin(), channels[c].begin() + long(channels[c].size() / 2), channels[c].end());
        median[c] = channels[c][channels[c].size() / 2] / 255.0f;
    }
    const float field = kx::test_support::relative_luminance(median[0], median[1], median[2]);
    EXPECT_GE(kx::test_support::contrast_ratio(kx::test_support::relative_luminance(0, 0, 0), field),
              kx::test_support::kReadableContrast);
    // The longest name the dialog takes, ten of the widest letters, stays
    // inside its field: the text is centred and nothing clips it.
    const auto& font = create->name_edit()->text_box()->font();
    ASSERT_TRUE(font);
    for (const wchar_t* longest : {L"WWWWWWWWWW", L"MMMMMMMMMM", L"\u00c6\u00c6\u00c6\u00c6\u00c6\u00c6\u00c6\u00c6\u00c6\u00c6"})
        EXPECT_LE(font->text_width(longest) + 2 * 8.0f, create->name_edit()->size().x)
            << "the name field is too narrow for a name of ten wide letters";
}

} // namespace
