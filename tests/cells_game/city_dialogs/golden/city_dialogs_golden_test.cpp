// The city's dialogs and tooltips as the player sees them, drawn through the
// real plug-in from the program's data, against reference pictures.
#include "cells_game/city_dialogs/BuildingTooltipHint.h"
#include "cells_game/city_dialogs/BuildingTooltips.h"
#include "cells_game/city_dialogs/CharacterDialogs.h"
#include "cells_game/city_dialogs/CityQuestions.h"
#include "cells_game/city_dialogs/InfoDialogs.h"
#include "cells_game/city_model/Building.h"
#include "cells_game/city_model/BuildingLevelCost.h"
#include "cells_game/city_model/BuildingState.h"
#include "cells_game/city_model/City.h"
#include "cells_game/game_flow/GameScreen.h"
#include "cells_game/player/Hero.h"
#include "cells_game/city_dialogs/TooltipHolderControl.h"
#include "cells_game/screen_kit/money_effect.h"
#include "kx/base_game/Dictionary.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/MaskedControl.h"
#include "kx/base_game/UISceneDescription.h"
#include "kx/image/Image.h"
#include "kx/render_system/TrueTypeFont.h"
#include "kx/user_interface/TrueTypeTextControl.h"
#include "kx/user_interface_pc/Window.h"

#include "../../menus/golden/golden_application.h"
#include "../../menus/golden/text_contrast.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <tuple>

namespace {

using namespace kx::cells_game;
using Control = std::shared_ptr<kx::base_game::BaseScreenControl>;

void expect_golden(const std::shared_ptr<kx::image::Image>& picture, const std::string& name) {
    kx::test_support::expect_golden_picture(
        picture, std::string(KX_TEST_SOURCE_DIR) + "/cells_game/city_dialogs/golden/data/city_" + name + ".png",
        std::string(KX_TEST_OUTPUT_DIR) + "/city_" + name + ".png");
}

// Shown at full colour with its fades played out, as the player sees it once
// it has settled.
void settle(kx::base_game::BaseScreenControl& control) {
    control.on_will_appear();
    control.set_colour(kx::image::Color4f(1, 1, 1, 1));
    control.update_world_colours();
    for (int step = 0; step < 4; ++step) control.update(1.0f);
    control.on_did_appear();
    control.update(0.0f);
}

class CityDialogsGolden : public ::testing::Test {
protected:
    // A folder of its own: ctest runs the cases side by side.
    kx::test_support::GoldenApplication golden{std::string("city_dialogs_golden_") +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name()};

    GameScreen& game() { return *golden.application().game_screen(); }
    void expect(const Control& control, const std::string& name) {
        settle(*control);
        expect_golden(golden.application().window()->render_to_image(control), name);
    }
    std::shared_ptr<kx::base_game::LayeredControls> previews() {
        return std::make_shared<kx::base_game::LayeredControls>(
            game().context(), nullptr, kx::base_game::get_ui_scene_description("buildings_preview"));
    }
    // A plain screen of the window's size holding a tooltip at a point.
    Control stage(const std::shared_ptr<kx::user_interface::BaseControl>& tooltip, float x, float y) {
        auto owner = std::make_shared<kx::base_game::BaseScreenControl>(game().context(), "stage");
        owner->set_size(game().size());
        tooltip->set_position(kx::mathematics::Vector2f(x, y));
        tooltip->set_visible(true);
        owner->add_child(tooltip);
        return owner;
    }
};

TEST_F(CityDialogsGolden, CharacterDialogs) {
    ASSERT_TRUE(golden.started());
    auto* g = &game();
    expect(std::make_shared<StartMinigameDialog>(g, "puzzle", "face5", 0, nullptr), "start_minigame");
    // The last memory level's deal, not the first's.
    expect(std::make_shared<StartMinigameDialog>(g, "memory", "face1", 2, nullptr), "start_minigame_memory_3");
    // The street of the second differences level, whole on the right as the level lays it.
    expect(std::make_shared<StartMinigameDialog>(g, "differences", "face2", 1, nullptr), "start_minigame_differences_2");
    expect(std::make_shared<ArchitectDialog>(
               g, std::vector<ArchitectDialog::BonusIcon>{{2, "gold"}, {1, "paint"}}, "architect_reward", nullptr),
           "architect");
    auto pictures = previews();
    expect(std::make_shared<AvailableBuildingDialog>(g, *pictures, "mill", nullptr), "available_building");
    auto need = std::make_shared<NeedBuildResourcesDialog>(g, "architect_trees", nullptr);
    // What the city would quote for two palms.
    BuildingLevelCost two_palms;
    two_palms.silver = 10;
    need->show_price(two_palms);
    need->show_gain("architect_trees", 4);
    expect(need, "need_resources");
}

// The offered building is the dialog's subject: it takes the body's height
// under the text, its price under it, the room between them shared evenly.
TEST_F(CityDialogsGolden, TheOfferedBuildingFillsTheBodyUnderItsText) {
    ASSERT_TRUE(golden.started());
    auto pictures = previews();
    auto dialog = std::make_shared<AvailableBuildingDialog>(&game(), *pictures, "mill", nullptr);
    settle(*dialog);
    std::function<kx::user_interface::BaseControl*(kx::user_interface::BaseControl&, const std::string&)> find =
        [&](kx::user_interface::BaseControl& c, const std::string& name) -> kx::user_interface::BaseControl* {
        if (c.name() == name) return &c;
        for (const auto& child : c.children())
            if (auto* found = find(*child, name)) return found;
        return nullptr;
    };
    const auto top = [](kx::user_interface::BaseControl& c) { return c.world_transform()(3, 1); };
    auto* base = find(*dialog, "base");
    auto* name = find(*dialog, "building_name");
    auto* holder = find(*dialog, "building");
    auto* button = find(*dialog, "build -n");
    ASSERT_TRUE(base && name && holder && button && !holder->children().empty());
    float text_bottom = 0.0f;
    std::function<void(kx::user_interface::BaseControl&)> lines = [&](kx::user_interface::BaseControl& c) {
        if (auto* label = dynamic_cast<kx::user_interface::TrueTypeTextControl*>(&c); label && label->font &&
                                                                                      !label->text().empty())
            text_bottom = std::max(text_bottom, top(c) + label->font->line_height());
        for (const auto& child : c.children()) lines(*child);
    };
    lines(*base);
    ASSERT_GT(text_bottom, 0.0f);
    auto& picture = *holder->children().back();
    // The price is the building's: under its picture, centred on it, the room shared out evenly.
    auto* tag = find(*dialog, "price_tag");
    ASSERT_TRUE(tag && tag->is_visible());
    const float above = top(*name) - text_bottom, below = top(*tag) - (top(picture) + picture.size().y),
                foot = top(*button) - (top(*tag) + tag->size().y);
    EXPECT_NEAR(above, foot, 2.0f) << "uneven space: " << above << " px over the name, " << foot << " under the price";
    EXPECT_GE(below, 0.0f) << "the price stands over the picture";
    const float middle = picture.world_transform()(3, 0) + picture.size().x * 0.5f;
    EXPECT_NEAR(tag->world_transform()(3, 0) + tag->size().x * 0.5f, middle, 2.0f) << "the price stands off its building";
    EXPECT_GE(picture.size().y, 0.5f * (top(*button) - top(*name))) << "the building is " << picture.size().y << " px high";
}

// The plate a dialog stands on: its frame, or a question's panel.
kx::user_interface::BaseControl* dialog_plate(kx::user_interface::BaseControl& c) {
    if ((c.name() == "frame" || c.name() == "panel") && c.is_visible()) return &c;
    for (const auto& child : c.children())
        if (auto* found = dialog_plate(*child)) return found;
    return nullptr;
}

// Every dialog of the town stands in the middle of the window, however wide
// the window: no dialog steps aside for the buttons it covers.
TEST_F(CityDialogsGolden, EveryDialogsPlateIsCentredOnTheWindow) {
    ASSERT_TRUE(golden.started());
    auto* g = &game();
    auto pictures = previews();
    auto state = std::make_shared<BuildingState>("mill");
    Building view(g->context(), g->hero()->city->building_description_by_name("mill").description, state);
    const std::vector<std::pair<const char*, std::function<Control()>>> dialogs = {
        {"mini-game offer", [&] { return std::make_shared<StartMinigameDialog>(g, "puzzle", "face5", 0, nullptr); }},
        {"architect",
         [&] {
             return std::make_shared<ArchitectDialog>(g, std::vector<ArchitectDialog::BonusIcon>{{2, "gold"}},
                                                      "architect_reward", nullptr);
         }},
        {"new building", [&] { return std::make_shared<AvailableBuildingDialog>(g, *pictures, "mill", nullptr); }},
        {"missing trees", [&] { return std::make_shared<NeedBuildResourcesDialog>(g, "architect_trees", nullptr); }},
        {"gift", [&] { return std::make_shared<GiftBonusDialog>(g, std::vector<std::string>{"3 paint"}); }},
        {"upgrade question", [&] { return std::make_shared<BuildingUpgradeDialog>(g, &view); }},
        {"road question", [&] { return std::make_shared<RoadDeleteDialog>(g); }},
        {"destroy question", [&] { return std::make_shared<BuildingDestroyDialog>(g); }}};
    const kx::mathematics::Vector2f original = g->size();
    for (const auto& window : {kx::mathematics::Vector2f(1024, 768), kx::mathematics::Vector2f(1280, 768),
                               kx::mathematics::Vector2f(1280, 1024)}) {
        g->set_size(window);
        for (const auto& [what, make] : dialogs) {
            const Control dialog = make();
            settle(*dialog);
            auto* plate = dialog_plate(*dialog);
            ASSERT_NE(plate, nullptr) << what;
            const float middle = plate->world_transform()(3, 0) - dialog->world_transform()(3, 0) + plate->size().x * 0.5f;
            EXPECT_NEAR(middle, window.x * 0.5f, 2.0f)
                << what << " at " << window.x << "x" << window.y << ": its plate's middle stands at x " << middle;
        }
    }
    g->set_size(original);
}

TEST_F(CityDialogsGolden, InfoDialogsAndQuestions) {
    ASSERT_TRUE(golden.started());
    auto* g = &game();
    expect(std::make_shared<GiftBonusDialog>(g, std::vector<std::string>{"3 paint"}), "gift_bonus");
    expect(std::make_shared<MinigamesDialog>([](const std::string&, uint32_t) {}, g), "minigame_chooser");
    expect(std::make_shared<CreditsDialog>(g->context(), g->size()), "credits");
    expect(std::make_shared<ArtefactDescriptionDialog>(g, 9, false), "artefact_10");
    auto state = std::make_shared<BuildingState>("mill");
    Building view(g->context(), g->hero()->city->building_description_by_name("mill").description, state);
    expect(std::make_shared<BuildingUpgradeDialog>(g, &view), "upgrade_question");
    // A house yields nothing now or after: its question stands on the short plate.
    auto house = std::make_shared<BuildingState>("house");
    Building house_view(g->context(), g->hero()->city->building_description_by_name("house").description, house);
    expect(std::make_shared<BuildingUpgradeDialog>(g, &house_view), "upgrade_question_plain");
    // Every few boards, now and after: each step's number on its own plate.
    auto alchemist = std::make_shared<BuildingState>("alchemist");
    alchemist->level = 1;
    Building alchemist_view(g->context(), g->hero()->city->building_description_by_name("alchemist").description,
                            alchemist);
    expect(std::make_shared<BuildingUpgradeDialog>(g, &alchemist_view), "upgrade_question_every");
    expect(std::make_shared<RoadDeleteDialog>(g), "road_question");
    expect(std::make_shared<BuildingDestroyDialog>(g), "destroy_question");
}

TEST_F(CityDialogsGolden, Tooltips) {
    ASSERT_TRUE(golden.started());
    auto* g = &game();
    auto state = std::make_shared<BuildingState>("mill");
    state->level = 1;
    Building view(g->context(), g->hero()->city->building_description_by_name("mill").description, state);
    expect(stage(std::make_shared<BuildingTooltipControl>(view, g->context()), 400, 300), "building_tooltip");
    // The buy tooltip is drawn over the open build menu, with the city screen's pictures.
}

// What a picture shows inside a plate: the box of the plate's own colour and,
// within it, the box of what is drawn on it. Rows near the plate's rounded
// corners are left out, where its border shows.
struct PlateInk {
    int left = 0, top = 0, right = -1, bottom = -1;           // the plate
    int ink_left = 0, ink_top = 0, ink_right = -1, ink_bottom = -1;
    bool found() const { return right >= left && ink_right >= ink_left; }
    int left_margin() const { return ink_left - left; }
    int right_margin() const { return right - ink_right; }
    int top_margin() const { return ink_top - top; }
    int bottom_margin() const { return bottom - ink_bottom; }
};

using PixelTest = std::function<bool(int r, int g, int b)>;

PlateInk plate_and_ink(const kx::image::Image& picture, const PixelTest& plate, const PixelTest& ink, int corner,
                       int from_x = 0, int from_y = 0, int to_x = 1 << 20, int to_y = 1 << 20) {
    PlateInk found;
    found.left = found.top = 1 << 20;
    const int depth = picture.depth();
    const auto at = [&](int x, int y, const PixelTest& test) {
        const size_t i = (static_cast<size_t>(y) * picture.width() + x) * depth;
        return test(picture.pixels()[i], picture.pixels()[i + 1], picture.pixels()[i + 2]);
    };
    to_x = std::min(to_x, picture.width() - 1);
    to_y = std::min(to_y, picture.height() - 1);
    for (int y = from_y; y <= to_y; ++y)
        for (int x = from_x; x <= to_x; ++x)
            if (at(x, y, plate)) {
                found.left = std::min(found.left, x), found.right = std::max(found.right, x);
                found.top = std::min(found.top, y), found.bottom = std::max(found.bottom, y);
            }
    found.ink_left = found.ink_top = 1 << 20;
    for (int y = found.top + corner; y <= found.bottom - corner; ++y)
        for (int x = found.left + 1; x < found.right; ++x)
            if (at(x, y, ink)) {
                found.ink_left = std::min(found.ink_left, x), found.ink_right = std::max(found.ink_right, x);
                found.ink_top = std::min(found.ink_top, y), found.ink_bottom = std::max(found.ink_bottom, y);
            }
    return found;
}

bool near_colour(int r, int g, int b, int R, int G, int B, int by) {
    return std::abs(r - R) <= by && std::abs(g - G) <= by && std::abs(b - B) <= by;
}

// A text, number or mark sits inside its plate with a margin, as far from the
// plate's left edge as from its right one; a number on a yield plate has room
// above and below it.
TEST_F(CityDialogsGolden, TextsAndNumbersSitInTheirPlatesWithEvenMargins) {
    ASSERT_TRUE(golden.started());
    auto* g = &game();
    const auto render = [&](const Control& control) {
        settle(*control);
        return golden.application().window()->render_to_image(control);
    };
    const auto cream = [](int r, int gr, int b) { return near_colour(r, gr, b, 251, 238, 200, 6); };
    const auto not_cream = [](int r, int gr, int b) { return !near_colour(r, gr, b, 251, 238, 200, 40); };
    const auto expect_even = [](const PlateInk& found, int least, const char* what) {
        ASSERT_TRUE(found.found()) << what;
        EXPECT_GE(std::min(found.left_margin(), found.right_margin()), least)
            << what << ": margins " << found.left_margin() << " and " << found.right_margin();
        // Within the letters' own side bearings.
        EXPECT_LE(std::abs(found.left_margin() - found.right_margin()), 4)
            << what << ": left margin " << found.left_margin() << ", right " << found.right_margin();
    };

    // The money labels of the town: a cost, a gain and the largest price of a building.
    for (const int32_t amount : {-4, 35, -120}) {
        auto owner = std::make_shared<kx::base_game::BaseScreenControl>(g->context(), "stage");
        owner->set_size(g->size());
        RunningMovers movers;
        spawn_money_effect(*owner, movers, amount, amount < 0 ? "gold" : "silver", kx::mathematics::Vector2f(512, 384));
        const auto picture = golden.application().window()->render_to_image(owner);
        const auto navy = [](int r, int gr, int b) { return near_colour(r, gr, b, 14, 28, 48, 8); };
        const auto drawn = [](int r, int gr, int b) { return !near_colour(r, gr, b, 14, 28, 48, 40); };
        const std::string what = "money label " + std::to_string(amount);
        expect_even(plate_and_ink(*picture, navy, drawn, 12), 4, what.c_str());
        end_running_movers(movers);
    }

    // A gift's row on its band, the band in the dialog's middle whatever the
    // count and the words: room round the count and the words on every side
    // (the words' p hangs below them), as much before the count as after the words.
    {
        const auto plate = [](int r, int gr, int b) { return near_colour(r, gr, b, 251, 243, 225, 4); };
        const auto ink = [](int r, int, int) { return r < 160; };
        kx::base_game::DictionaryEntry per_board;
        const bool known = kx::base_game::global_dictionary().find("per level", per_board);
        // The longest words of the kind the dictionary has.
        kx::base_game::DictionaryEntry longer;
        ASSERT_TRUE(kx::base_game::global_dictionary().find("available_building_pre", longer));
        const struct {
            const char* entry;
            bool longer_words;
        } gifts[] = {{"3 paint", false}, {"10 paint", false}, {"1000 paint", false}, {"3 paint", true}};
        for (const auto& gift : gifts) {
            if (gift.longer_words) kx::base_game::global_dictionary().store("per level", longer);
            const auto picture = render(std::make_shared<GiftBonusDialog>(g, std::vector<std::string>{gift.entry}));
            if (gift.longer_words && known) kx::base_game::global_dictionary().store("per level", per_board);
            const std::string what = std::string("gift \"") + gift.entry + (gift.longer_words ? "\", longer words" : "\"");
            const PlateInk band = plate_and_ink(*picture, plate, ink, 0, 300, 340, 724, 410);
            ASSERT_TRUE(band.found()) << what;
            EXPECT_NEAR((band.left + band.right) / 2.0, 511.5, 2.0)
                << what << ": the band stands from x " << band.left << " to " << band.right;
            // The count and the words, told from the icon between them by the gaps.
            std::vector<std::pair<int, int>> runs;
            for (int x = band.left + 1; x < band.right; ++x) {
                bool inked = false;
                for (int y = band.top; y <= band.bottom && !inked; ++y) {
                    const size_t i = (static_cast<size_t>(y) * picture->width() + x) * picture->depth();
                    inked = ink(picture->pixels()[i], picture->pixels()[i + 1], picture->pixels()[i + 2]);
                }
                if (!inked) continue;
                if (runs.empty() || x - runs.back().second > 10) runs.emplace_back(x, x);
                runs.back().second = x;
            }
            ASSERT_GE(runs.size(), 3u) << what;
            const PlateInk count = plate_and_ink(*picture, plate, ink, 0, band.left - 1, 340, runs.front().second + 2, 410);
            const PlateInk words = plate_and_ink(*picture, plate, ink, 0, runs.back().first - 2, 340, band.right + 1, 410);
            ASSERT_TRUE(count.found() && words.found()) << what;
            for (const auto& [part, found] :
                 {std::pair<const char*, const PlateInk&>{"count", count}, {"words", words}})
                EXPECT_GE(std::min(found.top_margin(), found.bottom_margin()), 6)
                    << what << ", " << part << ": " << found.top_margin() << " px on one side of the letters, "
                    << found.bottom_margin() << " on the other";
            const int before = runs.front().first - band.left, after = band.right - runs.back().second;
            EXPECT_GE(std::min(before, after), 6) << what << ": " << before << " px before the count, " << after
                                                  << " after the words";
            EXPECT_LE(std::abs(before - after), 4)
                << what << ": " << before << " px before the count, " << after << " after the words";
        }
        // What each bonus does, as every chapter's gifts show it, stays on the plate.
        const auto icons = kx::base_game::get_ui_scene_description("shop_bonus_icons");
        ASSERT_TRUE(icons);
        for (const auto& item : icons->items()) {
            const auto dialog = std::make_shared<GiftBonusDialog>(g, std::vector<std::string>{"1 " + item.name});
            settle(*dialog);
            for (const std::string& fault : kx::test_support::misfit_texts(*golden.application().window(), dialog))
                ADD_FAILURE() << "the gift of " << item.name << ": " << fault;
        }
    }

    // The counters' tooltip, whose text is longer than the plate's scene.
    {
        auto tip = std::make_shared<CityButtonTooltipControl>(g->context(), L"Free people: not at work");
        const auto picture = render(stage(tip, 400, 300));
        expect_even(plate_and_ink(*picture, cream,
                                  [](int r, int, int) { return r < 200; }, 12),
                    8, "people tooltip");
    }

    // The buy tooltip: the caption on the left; a need's mark follows its own
    // text (in the right corner a cross read as the close button), so its
    // right side keeps only a margin, not one as even as the left.
    auto state = std::make_shared<BuildingState>("mill");
    state->level = 1;
    Building view(g->context(), g->hero()->city->building_description_by_name("mill").description, state);
    BuildingTooltipHint loader(g);
    BuildingTooltipHint::load(loader);
    auto hint = make_hint_control(g->context());
    auto buy = std::make_shared<BuildingBuyTooltipControl>("mill", previews(), g, 1, hint, false);
    buy->refresh();
    {
        const PlateInk found = plate_and_ink(*render(stage(buy, 400, 300)), cream, not_cream, 12);
        ASSERT_TRUE(found.found());
        EXPECT_GE(std::min(found.left_margin(), found.right_margin()), 8)
            << "buy tooltip: margins " << found.left_margin() << " and " << found.right_margin();
    }

    // The green yield on its dark plate, in the tooltips and the upgrade question.
    const auto dark = [](int r, int gr, int b) { return std::max({r, gr, b}) < 30 && (r > 0 || gr > 0 || b > 0); };
    const auto green = [](int r, int gr, int b) { return gr > r + 40 && gr > b + 40 && gr > 90; };
    const auto expect_room = [&](const std::shared_ptr<kx::image::Image>& picture, const char* what) {
        // The digits first, then the plate round them: other dark strokes lie elsewhere.
        const PlateInk digits = plate_and_ink(*picture, green, green, 0);
        ASSERT_GE(digits.right, digits.left) << what;
        const PlateInk found = plate_and_ink(*picture, dark, green, 3, digits.left - 30, digits.top - 30,
                                             digits.right + 30, digits.bottom + 30);
        ASSERT_TRUE(found.found()) << what;
        EXPECT_GE(std::min(found.top_margin(), found.bottom_margin()), 9)
            << what << ": " << found.top_margin() << " px above the digits, " << found.bottom_margin() << " below";
    };
    expect_room(render(stage(std::make_shared<BuildingTooltipControl>(view, g->context()), 400, 300)),
                "building tooltip");
    auto again = std::make_shared<BuildingBuyTooltipControl>("mill", previews(), g, 1, hint, false);
    again->refresh();
    expect_room(render(stage(again, 400, 300)), "buy tooltip");
    auto upgrade_state = std::make_shared<BuildingState>("mill");
    Building upgraded(g->context(), g->hero()->city->building_description_by_name("mill").description, upgrade_state);
    expect_room(render(std::make_shared<BuildingUpgradeDialog>(g, &upgraded)), "upgrade question");
}

// A question's plate holds its content with no empty band across it, with a
// yield to show or without: a band where a yield would stand reads as a part
// that failed to draw.
TEST_F(CityDialogsGolden, TheUpgradeQuestionShowsNoEmptyBand) {
    ASSERT_TRUE(golden.started());
    constexpr int kWidestBand = 40, kBorder = 8;
    const struct {
        const char* kind;
        int32_t level;
    } upgrades[] = {{"house", 0}, {"house", 1}, {"mill", 0}, {"alchemist", 1}};
    for (const auto& upgrade : upgrades) {
        SCOPED_TRACE(std::string(upgrade.kind) + " " + std::to_string(upgrade.level));
        const std::string what = std::string(upgrade.kind) + " at stored level " + std::to_string(upgrade.level);
        auto state = std::make_shared<BuildingState>(upgrade.kind);
        state->level = upgrade.level;
        Building view(game().context(), game().hero()->city->building_description_by_name(upgrade.kind).description,
                      state);
        const auto dialog = std::make_shared<BuildingUpgradeDialog>(&game(), &view);
        settle(*dialog);
        std::shared_ptr<kx::base_game::MaskedControl> plate;
        for (const char* name : {"panel", "panel_short"})
            if (const auto layer = dialog->layers()->find(name); layer && layer->is_visible()) plate = layer;
        ASSERT_TRUE(plate) << what << ": no plate shown";
        const auto picture = golden.application().window()->render_to_image(dialog);
        const auto& m = plate->world_transform();
        const int left = int(m(3, 0)) + kBorder, right = int(m(3, 0) + plate->size().x) - kBorder;
        const int top = int(m(3, 1)) + kBorder, bottom = int(m(3, 1) + plate->size().y) - kBorder;
        // The plate's ground shades from top to foot: a row of one colour is
        // empty. The picture's rows run from the foot up.
        const auto empty_row = [&](int y) {
            const size_t from_foot = static_cast<size_t>(picture->height() - 1 - y);
            const uint8_t* row = picture->pixels().data() + from_foot * picture->width() * picture->depth();
            const uint8_t* first = row + static_cast<size_t>(left) * picture->depth();
            for (int x = left + 1; x < right; ++x) {
                const uint8_t* p = row + static_cast<size_t>(x) * picture->depth();
                if (std::abs(p[0] - first[0]) + std::abs(p[1] - first[1]) + std::abs(p[2] - first[2]) > 12) return false;
            }
            return true;
        };
        int widest = 0, widest_from = top, run = 0;
        for (int y = top; y < bottom; ++y) {
            run = empty_row(y) ? run + 1 : 0;
            if (run > widest) widest = run, widest_from = y - run + 1;
        }
        EXPECT_LE(widest, kWidestBand) << what << ": " << widest << " px empty across the plate from y " << widest_from;
    }
}

// The line naming the levels ("level 1 \u2192 level 2") is small: drawn thin,
// its strokes read paler than its colour. As drawn it stands out 4.5:1 from
// the plate, in the upgrade question and in a building's tooltip.
TEST_F(CityDialogsGolden, TheLevelLineReadsOnItsPlate) {
    ASSERT_TRUE(golden.started());
    auto* g = &game();
    std::function<kx::user_interface::BaseControl*(kx::user_interface::BaseControl&)> level_words =
        [&](kx::user_interface::BaseControl& c) -> kx::user_interface::BaseControl* {
        if (c.name() == "yield_level" && c.is_visible())
            for (const auto& child : c.children())
                if (dynamic_cast<kx::user_interface::TrueTypeTextControl*>(child.get())) return child.get();
        for (const auto& child : c.children())
            if (auto* found = level_words(*child)) return found;
        return nullptr;
    };
    const struct {
        const char* kind;
        int32_t level;
        bool question;
    } cases[] = {{"mill", 0, true}, {"house", 0, true}, {"alchemist", 1, true}, {"mill", 1, false}};
    for (const auto& c : cases) {
        const std::string what = std::string(c.kind) + " at level " + std::to_string(c.level) +
                                 (c.question ? ", upgrade question" : ", tooltip");
        auto state = std::make_shared<BuildingState>(c.kind);
        state->level = c.level;
        Building view(g->context(), g->hero()->city->building_description_by_name(c.kind).description, state);
        const Control shown = c.question ? Control(std::make_shared<BuildingUpgradeDialog>(g, &view))
                                         : stage(std::make_shared<BuildingTooltipControl>(view, g->context()), 400, 300);
        settle(*shown);
        auto* words = level_words(*shown);
        ASSERT_NE(words, nullptr) << what;
        const float ratio = kx::test_support::drawn_text_contrast(*golden.application().window(), shown, *words);
        EXPECT_GE(ratio, kx::test_support::kReadableContrast) << what << ": the level line reads " << ratio << ":1";
    }
}

// The offer centred on a larger window.
TEST(CityDialogsGoldenLarge, OfferCentredOnALargerWindow) {
    kx::test_support::GoldenApplication golden("city_dialogs_golden_large", 1280, 1024);
    ASSERT_TRUE(golden.started());
    GameScreen& game = *golden.application().game_screen();
    game.set_size(kx::mathematics::Vector2f(1280, 1024));
    auto dialog = std::make_shared<StartMinigameDialog>(&game, "hog", "face2", 1, nullptr);
    settle(*dialog);
    expect_golden(golden.application().window()->render_to_image(dialog), "start_minigame_1280");
}

// The road question on a wide window, where the screens manager puts an overlay.
TEST(CityDialogsGoldenWide, RoadQuestionInTheDesignArea) {
    kx::test_support::GoldenApplication golden("city_dialogs_golden_wide", 1280, 768);
    ASSERT_TRUE(golden.started());
    GameScreen& game = *golden.application().game_screen();
    game.set_size(kx::mathematics::Vector2f(1280, 768));
    auto dialog = std::make_shared<RoadDeleteDialog>(&game);
    dialog->set_position(kx::mathematics::Vector2f());
    settle(*dialog);
    expect_golden(golden.application().window()->render_to_image(dialog), "road_question_1280");
}

} // namespace
