// The shop as the player sees it, drawn through the real plug-in from the
// program's data against reference pictures: the wear page, the bubble of a
// wear the purse cannot pay, the purchase question and the trophies revealed.
#include "cells_game/city_dialogs/ShopTooltipHint.h"
#include "cells_game/game_flow/GameScreen.h"
#include "cells_game/player/Hero.h"
#include "cells_game/player/LevelsManager.h"
#include "cells_game/player/WearItem.h"
#include "cells_game/menus/ShopScreen.h"
#include "cells_game/menus/WearBuyConfirmation.h"
#include "cells_game/menus/shop_rules.h"
#include "cells_game/screen_kit/ScenarioDialogControl.h"
#include "cells_game/screen_kit/layered_buttons.h"
#include "kx/base_game/AnimatedControl.h"
#include "kx/base_game/Animation.h"
#include "kx/base_game/AnimationInstance.h"
#include "kx/base_game/Dictionary.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/ProfilesManager.h"
#include "kx/base_game/ProfilesManagerProvider.h"
#include "kx/image/Image.h"
#include "kx/system_tools/random.h"
#include "kx/render_system/TrueTypeFont.h"
#include "kx/user_interface/TrueTypeTextControl.h"
#include "kx/user_interface_pc/Window.h"
#include "kx/xml_parser/XMLFile.h"
#include "kx/xml_parser/XMLNode.h"

#include "golden_application.h"
#include "text_contrast.h"
#include "../../../walk/support/page_pointers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace kx::cells_game;

class ShopGolden : public ::testing::Test {
protected:
    // A folder of its own: ctest runs the cases side by side.
    kx::test_support::GoldenApplication golden{std::string("shop_golden_") +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name()};

    GameScreen& game() { return *golden.application().game_screen(); }
    void expect(const std::shared_ptr<kx::user_interface::BaseControl>& control, const std::string& name) {
        kx::test_support::expect_menu_golden(golden.application().window()->render_to_image(control), "shop_" + name,
                                             "");
    }
    // Built on a seeded generator and settled at full colour, its fades played out.
    // A player of that name, as a player sees the greeting; made before the tests set the hero up.
    void SetUp() override {
        if (golden.started()) kx::base_game::ProfilesManagerProvider::instance()->manager()->add_profile(L"Ada");
    }
    std::shared_ptr<ShopScreen> open(bool trophies_tab) {
        game().hero()->name = L"Ada";
        kx::system_tools::seed_random(3);
        auto shop = std::make_shared<ShopScreen>(&game(), trophies_tab);
        settle(*shop);
        return shop;
    }
    static std::shared_ptr<kx::user_interface::BaseControl> row_layer(const kx::user_interface::BaseControl& row,
                                                                      const std::string& name) {
        for (const auto& child : row.children())
            if (child->name() == name) return child;
        return nullptr;
    }
    // The welcome closed as its button closes it, and faded out.
    static void close_welcome(ShopScreen& shop) {
        const auto dialogs = shop.dialogs();
        for (const auto& dialog : dialogs)
            if (dialog.second->is_visible()) dialog.second->on_button_clicked(false);
        for (int step = 0; step < 20; ++step) shop.update(0.1f);
    }
    // What a new hero's figure wears is wears of the list, each row in its
    // worn look; taken off, the figure shows it gone.
    void expect_starting_clothes_listed_as_worn(const std::shared_ptr<ShopScreen>& shown) {
        ShopScreen& shop = *shown;
        const auto figure_panel = [&] {
            const auto picture = golden.application().window()->render_to_image(shown);
            std::vector<uint8_t> pixels;
            if (!picture) return pixels;
            // The figure's panel: left of x 472.
            for (int y = 0; y < picture->height(); ++y)
                for (int x = 0; x < 472; ++x)
                    for (int k = 0; k < 3; ++k)
                        pixels.push_back(picture->pixels()[(size_t(y) * size_t(picture->width()) + size_t(x)) * 4 + size_t(k)]);
            return pixels;
        };
        Hero& hero = *game().hero();
        std::vector<std::shared_ptr<WearItem>> worn;
        for (const auto& wear : hero.wears) {
            const auto layer = shop.figure_layers() ? shop.figure_layers()->find(wear->name) : nullptr;
            if (layer && layer->is_visible()) worn.push_back(wear);
        }
        ASSERT_FALSE(worn.empty()) << "the new hero's figure wears no wear of the list";
        for (const auto& wear : worn) {
            SCOPED_TRACE(wear->name);
            EXPECT_TRUE(hero.is_wear_dressed(wear->name));
            const auto& items = shop.item_controls(wear->name);
            ASSERT_FALSE(items.empty());
            const auto& state = items.front()->animation_instance;
            ASSERT_TRUE(state && state->animation);
            EXPECT_FLOAT_EQ(state->time, state->animation->marker_time("dress")) << "its row does not look worn";
            const auto dressed = figure_panel();
            shop.on_wear_click(wear);
            for (int step = 0; step < 10; ++step) shop.update(0.1f);
            EXPECT_FALSE(hero.is_wear_dressed(wear->name));
            const auto undressed = figure_panel();
            size_t changed = 0;
            for (size_t i = 0; i < std::min(dressed.size(), undressed.size()); ++i) changed += dressed[i] != undressed[i];
            EXPECT_GT(changed, 1000u) << "taken off, it still shows on the figure";
            shop.on_wear_click(wear);
            for (int step = 0; step < 10; ++step) shop.update(0.1f);
            EXPECT_TRUE(hero.is_wear_dressed(wear->name));
        }
    }
    static void settle(kx::base_game::BaseScreenControl& screen) {
        screen.on_will_appear();
        screen.set_colour(kx::image::Color4f(1, 1, 1, 1));
        screen.update_world_colours();
        for (int step = 0; step < 20; ++step) screen.update(0.1f);
        screen.on_did_appear();
        screen.update(0.0f);
    }
};

// The bubble stands inside the hovered row, clear of what the player weighs
// while it shows: drawn once more without it, the row's price and coin, its
// NEW mark, the figure's whole panel and the rows above and below come out
// the same.
void expect_bubble_clear_of_price_and_figure(kx::user_interface_pc::Window& window,
                                             const std::shared_ptr<kx::user_interface::BaseControl>& shop,
                                             const kx::image::Image& hovered, kx::user_interface::BaseControl& bubble,
                                             kx::user_interface::BaseControl& row,
                                             kx::user_interface::BaseControl& price,
                                             kx::user_interface::BaseControl* mark) {
    bubble.set_visible(false);
    const auto without = window.render_to_image(shop);
    bubble.set_visible(true);
    ASSERT_TRUE(without && without->pixels().size() == hovered.pixels().size());
    const int w = hovered.width(), h = hovered.height();
    const auto origin = [](kx::user_interface::BaseControl& control) {
        const auto& m = control.world_transform();
        return std::make_pair(static_cast<int>(m(3, 0)), static_cast<int>(m(3, 1)));
    };
    const auto [row_x, row_y] = origin(row);
    const int price_x = origin(price).first;
    const auto [mark_x, mark_y] = mark ? origin(*mark) : std::make_pair(0, 0);
    const int mark_w = mark ? static_cast<int>(mark->size().x) : 0, mark_h = mark ? static_cast<int>(mark->size().y) : 0;
    struct Area {
        const char* what;
        int x0, y0, x1, y1;
    };
    // The figure's panel ends at x 472.
    const int row_bottom = row_y + static_cast<int>(row.size().y);
    const Area areas[] = {{"the row's price and coin", price_x, row_y, row_x + static_cast<int>(row.size().x),
                           row_bottom},
                          {"the row's NEW mark", mark_x, mark_y, mark_x + mark_w, mark_y + mark_h},
                          {"the figure", 0, 0, 472, h},
                          {"the rows above", 0, 0, w, row_y},
                          {"the rows below", 0, row_bottom, w, h}};
    for (const Area& area : areas) {
        int changed = 0;
        for (int y = std::max(area.y0, 0); y < std::min(area.y1, h); ++y)
            for (int x = std::max(area.x0, 0); x < std::min(area.x1, w); ++x) {
                const size_t at = (static_cast<size_t>(h - 1 - y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
                for (int k = 0; k < 3; ++k)
                    if (hovered.pixels()[at + k] != without->pixels()[at + k]) {
                        ++changed;
                        break;
                    }
            }
        EXPECT_EQ(changed, 0) << "the bubble covers " << area.what;
    }
}

// The brightest pixel the parts add to the picture: a glyph's full colour
// as drawn (found by drawing once more with the parts hidden).
std::vector<int> drawn_colour(kx::user_interface_pc::Window& window,
                              const std::shared_ptr<kx::user_interface::BaseControl>& root, const kx::image::Image& picture,
                              const std::vector<kx::user_interface::BaseControl*>& parts) {
    for (auto* part : parts) part->set_visible(false);
    const auto without = window.render_to_image(root);
    for (auto* part : parts) part->set_visible(true);
    std::vector<int> best(3, 0);
    if (!without || without->pixels().size() != picture.pixels().size()) return best;
    for (size_t i = 0; i + 3 < picture.pixels().size(); i += 4) {
        const uint8_t* p = &picture.pixels()[i];
        const uint8_t* q = &without->pixels()[i];
        if ((p[0] != q[0] || p[1] != q[1] || p[2] != q[2]) && p[0] + p[1] + p[2] > best[0] + best[1] + best[2])
            best = {p[0], p[1], p[2]};
    }
    return best;
}

// The bubble on view (rows keep theirs hidden).
kx::user_interface::BaseControl* find_shop_hint(kx::user_interface::BaseControl& control) {
    if (!control.is_visible() || control.colour().a <= 0.0f) return nullptr;
    if (dynamic_cast<ShopTooltipHint*>(&control)) return &control;
    for (const auto& child : control.children())
        if (const auto found = find_shop_hint(*child)) return found;
    return nullptr;
}

// The line's lead-in (kept at 75 %) and its rest read in one tone over the
// bubble: the lead-in as drawn is as bright as the rest.
void expect_bubble_line_in_one_tone(kx::user_interface_pc::Window& window,
                                    const std::shared_ptr<kx::user_interface::BaseControl>& shop,
                                    const kx::image::Image& picture) {
    const auto hint = find_shop_hint(*shop);
    ASSERT_TRUE(hint) << "no bubble";
    kx::user_interface::BaseControl* line = nullptr;
    for (const auto& child : hint->children())
        if (child->name() == "text") line = child.get();
    ASSERT_TRUE(line && line->children().size() >= 2u);
    std::vector<kx::user_interface::BaseControl*> lead;
    for (const auto& part : line->children()) lead.push_back(part.get());
    lead.pop_back();
    const auto lead_colour = drawn_colour(window, shop, picture, lead);
    const auto rest_colour = drawn_colour(window, shop, picture, {line->children().back().get()});
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(lead_colour[k], rest_colour[k], 8)
            << "channel " << k << ": the lead-in reads in another tone than the rest";
}


// The rows of the wears that are dimmed for want of silver, each of whose words
// reads less than 4.5:1: as for the captions drawn into pictures, the
// strongest tenth of its glyph pixels (those the word changes, against the
// same pixel drawn without it) must reach that; the thin edges of a 14 px
// font never do.
std::vector<std::string> dimmed_row_faults(kx::user_interface_pc::Window& window,
                                           const std::shared_ptr<ShopScreen>& shop,
                                           const std::vector<std::shared_ptr<WearItem>>& wears) {
    using kx::test_support::relative_luminance;
    const auto luminance = [](const uint8_t* p) { return relative_luminance(p[2] / 255.0f, p[1] / 255.0f, p[0] / 255.0f); };
    std::vector<std::string> faults;
    size_t dimmed = 0;
    for (const auto& wear : wears) {
        for (const auto& row : shop->item_controls(wear->name)) {
            if (row->colour().a >= 1.0f) continue;
            ++dimmed;
            for (const auto& layer : row->children()) {
                if (layer->name() != "item_name" && layer->name() != "item_price") continue;
                for (const auto& word : layer->children()) {
                    if (!dynamic_cast<kx::user_interface::TrueTypeTextControl*>(word.get())) continue;
                    const auto shown = window.render_to_image(shop);
                    word->set_visible(false);
                    const auto under = window.render_to_image(shop);
                    word->set_visible(true);
                    if (!shown || !under || shown->pixels().size() != under->pixels().size()) return {"not drawn"};
                    std::vector<float> ratios;
                    for (size_t i = 0; i + 3 < shown->pixels().size(); i += 4) {
                        const uint8_t* a = &shown->pixels()[i];
                        const uint8_t* b = &under->pixels()[i];
                        if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 12)
                            ratios.push_back(kx::test_support::contrast_ratio(luminance(a), luminance(b)));
                    }
                    if (ratios.empty()) continue;
                    const auto strong = ratios.begin() + static_cast<long>(ratios.size() * 9 / 10);
                    std::nth_element(ratios.begin(), strong, ratios.end());
                    if (*strong < kx::test_support::kReadableContrast)
                        faults.push_back(wear->name + " " + layer->name() + ": " + std::to_string(*strong) + ":1");
                }
            }
        }
    }
    if (dimmed == 0) faults.push_back("no row is dimmed");
    return faults;
}

// A row the purse cannot pay reads as such at a glance: where its plate shows
// bare (the median of the band between the name's start and the NEW mark) it
// is at least this much darker than a payable row's. Rows dimmed only to
// alpha 0.7 over a light plate come out 1.5:1, a shade a player reads past.
constexpr float kDimmedRowContrast = 1.8f;

float bare_plate_luminance(const kx::image::Image& picture, kx::user_interface::BaseControl& row) {
    const auto& m = row.world_transform();
    const int x0 = static_cast<int>(m(3, 0)), y0 = static_cast<int>(m(3, 1));
    const int w = picture.width(), h = picture.height();
    std::vector<float> seen;
    for (int y = y0 + 8; y < y0 + 31; ++y)
        for (int x = x0 + 12; x < x0 + 340; ++x) {
            if (x < 0 || y < 0 || x >= w || y >= h) continue;
            const uint8_t* p = &picture.pixels()[(static_cast<size_t>(h - 1 - y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
            seen.push_back(kx::test_support::relative_luminance(p[2] / 255.0f, p[1] / 255.0f, p[0] / 255.0f));
        }
    if (seen.empty()) return 0.0f;
    std::nth_element(seen.begin(), seen.begin() + static_cast<long>(seen.size() / 2), seen.end());
    return seen[seen.size() / 2];
}

TEST_F(ShopGolden, WearPageBubbleAndPurchaseQuestion) {
    ASSERT_TRUE(golden.started());
    // A new game (its "market_0" dialog shows) with the later collections on sale.
    game().hero()->reset();
    for (const char* chapter : {"chapter_2", "chapter_3"}) game().hero()->unlock_collection(chapter);
    auto shop = open(false);
    expect(shop, "wear_page");
    // The welcome's arrow at the group tabs it speaks of; the page leaves the figure and the list in view.
    EXPECT_EQ(walk::page_pointer_faults(*shop), std::vector<std::string>());
    close_welcome(*shop);
    // The rows the purse cannot pay (the tops at 400 with 300 silver): their
    // words, as the font draws them, stand out from their plates.
    EXPECT_EQ(dimmed_row_faults(*golden.application().window(), shop, shop->offered_wears().at("body")),
              std::vector<std::string>());
    {
        const auto page = golden.application().window()->render_to_image(shop);
        ASSERT_TRUE(page);
        // The darkest payable row against the lightest dimmed one.
        float payable = 2.0f, dimmed = -1.0f;
        for (const auto& wear : shop->offered_wears().at("body")) {
            if (game().hero()->is_wear_bought(wear->name)) continue;
            for (const auto& row : shop->item_controls(wear->name)) {
                const float plate = bare_plate_luminance(*page, *row);
                if (row->colour().a >= 1.0f) payable = std::min(payable, plate);
                else dimmed = std::max(dimmed, plate);
            }
        }
        ASSERT_TRUE(payable <= 1.0f && dimmed >= 0.0f) << "the page lacks a payable or a dimmed row";
        EXPECT_GE(kx::test_support::contrast_ratio(payable, dimmed), kDimmedRowContrast)
            << "a row the purse cannot pay reads like one it can";
    }

    // The first wear of the page the purse cannot pay, hovered: its bubble shows.
    std::shared_ptr<WearItem> dear, cheap;
    for (const auto& group : shop->offered_wears())
        for (const auto& wear : group.second) {
            const bool affordable = is_affordable(*game().hero(), *wear);
            if (!affordable && !dear) dear = wear;
            if (affordable && !cheap && !game().hero()->is_wear_bought(wear->name)) cheap = wear;
        }
    ASSERT_TRUE(dear && cheap);
    shop->show_group(dear->group);
    for (int step = 0; step < 10; ++step) shop->update(0.05f);
    // A row the purse cannot pay, faded as it rests, still reads.
    EXPECT_EQ(kx::test_support::unreadable_texts(*golden.application().window(), shop, true),
              std::vector<std::string>());
    const auto& items = shop->item_controls(dear->name);
    ASSERT_FALSE(items.empty());
    items.front()->cursor_enter_callback();
    for (int step = 0; step < 10; ++step) shop->update(0.05f);
    expect(shop, "bubble");
    const auto hovered = golden.application().window()->render_to_image(shop);
    ASSERT_TRUE(hovered);
    expect_bubble_line_in_one_tone(*golden.application().window(), shop, *hovered);
    // The row under the pointer is framed and keeps its price; the figure tries on that very wear.
    const auto hover = row_layer(*items.front(), "hover");
    const auto price = row_layer(*items.front(), "item_price");
    const auto mark = row_layer(*items.front(), "new");
    ASSERT_TRUE(hover && price);
    ASSERT_TRUE(mark && mark->is_visible()) << dear->name << " shows no NEW mark";
    const auto bubble = find_shop_hint(*shop);
    ASSERT_TRUE(bubble);
    expect_bubble_clear_of_price_and_figure(*golden.application().window(), shop, *hovered, *bubble, *items.front(),
                                            *price, mark.get());
    EXPECT_TRUE(hover->is_visible());
    EXPECT_TRUE(price->is_visible());
    EXPECT_FLOAT_EQ(price->colour().a, 1.0f);
    const auto tried = shop->figure_layers() ? shop->figure_layers()->find(dear->name) : nullptr;
    EXPECT_TRUE(tried && tried->is_visible()) << dear->name;
    items.front()->cursor_leave_callback();
    EXPECT_FALSE(hover->is_visible());

    auto question = std::make_shared<WearBuyConfirmation>(&game(), cheap);
    settle(*question);
    expect(question, "buy_question");

    expect_starting_clothes_listed_as_worn(shop);
}

// Every collection on sale and an empty purse: the bubble of the first row
// that has one, of a middle one and of the last keeps inside its row.
TEST_F(ShopGolden, EveryRowsBubbleKeepsInsideItsRow) {
    ASSERT_TRUE(golden.started());
    Hero& hero = *game().hero();
    hero.reset();
    for (int32_t k = 2; k <= 10; ++k) hero.unlock_collection("chapter_" + std::to_string(k));
    hero.silver = 0;
    auto shop = open(false);
    close_welcome(*shop);
    shop->show_group("hats");
    std::vector<std::shared_ptr<WearItem>> dear;
    for (const auto& wear : shop->offered_wears().at("hats"))
        if (!is_affordable(hero, *wear)) dear.push_back(wear);
    ASSERT_EQ(dear.size(), 10u) << "the hats' page has not ten rows the purse cannot pay";
    auto& window = *golden.application().window();
    for (const auto& wear : {dear.front(), dear[dear.size() / 2], dear.back()}) {
        SCOPED_TRACE(wear->name);
        const auto& items = shop->item_controls(wear->name);
        ASSERT_FALSE(items.empty());
        items.front()->cursor_enter_callback();
        for (int step = 0; step < 10; ++step) shop->update(0.05f);
        const auto hovered = window.render_to_image(shop);
        const auto bubble = find_shop_hint(*shop);
        const auto price = row_layer(*items.front(), "item_price");
        ASSERT_TRUE(hovered && bubble && price);
        const auto mark = row_layer(*items.front(), "new");
        expect_bubble_clear_of_price_and_figure(window, shop, *hovered, *bubble, *items.front(), *price,
                                                mark && mark->is_visible() ? mark.get() : nullptr);
        // The mark stepped aside stands clear of every wear's name, the hero's and the heroine's.
        const auto name = row_layer(*items.front(), "item_name");
        ASSERT_TRUE(mark && mark->is_visible()) << "the row shows no NEW mark";
        ASSERT_TRUE(name && !name->children().empty());
        const auto* label = dynamic_cast<kx::user_interface::TrueTypeTextControl*>(name->children().front().get());
        ASSERT_TRUE(label && label->font);
        const float name_x = control_position(*name).x + control_position(*label).x;
        const auto catalogue = kx::xml_parser::common_xml_file("hero.xml");
        ASSERT_TRUE(catalogue && catalogue->root());
        for (const std::string figure : {"male", "female"})
            for (const auto& any : catalogue->root()->child(figure)->child("wears")->children()) {
                const std::wstring text = kx::base_game::localized_text(
                    kx::base_game::global_dictionary(), figure + "_" + any->attribute_string("name", ""), 1);
                EXPECT_LE(name_x + label->font->text_width(text) + 4.0f, control_position(*mark).x)
                    << "the NEW mark beside the bubble stands on the name " << std::string(text.begin(), text.end());
            }
        items.front()->cursor_leave_callback();
        for (int step = 0; step < 10; ++step) shop->update(0.05f);
    }
}

// Every price of the game reads number then coin ("400 [coin]"): the
// purchase question's coin follows the last digit closely, for a short price
// and a long one, a gold price and a silver one.
TEST_F(ShopGolden, ThePurchaseQuestionsCoinFollowsItsPrice) {
    ASSERT_TRUE(golden.started());
    game().hero()->reset();
    auto& window = *golden.application().window();
    const struct {
        int32_t gold, silver;
    } prices[] = {{0, 40}, {0, 5000}, {7, 0}, {1250, 0}};
    const auto shown = game().hero()->wear_at(0);
    ASSERT_TRUE(shown);
    for (const auto& price : prices) {
        auto wear = std::make_shared<WearItem>(*shown);
        wear->bonus.clear();
        wear->gold = price.gold;
        wear->silver = price.silver;
        auto question = std::make_shared<WearBuyConfirmation>(&game(), wear);
        settle(*question);
        const auto coin = question->layers()->find(price.gold ? "gold" : "silver");
        const auto label = question->layers()->find("item_price");
        ASSERT_TRUE(coin && label && coin->is_visible());
        const auto with = window.render_to_image(question);
        coin->set_visible(false);
        const auto without = window.render_to_image(question);
        ASSERT_TRUE(with && without);
        const int w = with->width(), h = with->height();
        const int top = static_cast<int>(label->world_transform()(3, 1)), bottom = top + static_cast<int>(label->size().y);
        int digits_right = -1, coin_left = w;
        for (int y = top; y < bottom; ++y)
            for (int x = 400; x < 700; ++x) {
                const size_t at = (static_cast<size_t>(h - 1 - y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
                const auto& a = with->pixels();
                const auto& b = without->pixels();
                if (a[at] != b[at] || a[at + 1] != b[at + 1] || a[at + 2] != b[at + 2]) coin_left = std::min(coin_left, x);
                else if (x > 462 && x < 560 && b[at] < 100 && b[at + 1] < 100 && b[at + 2] < 100)
                    digits_right = std::max(digits_right, x);
            }
        const std::string what = std::to_string(price.gold ? price.gold : price.silver);
        ASSERT_GE(digits_right, 0) << what << ": no digits drawn";
        EXPECT_GT(coin_left, digits_right) << what << ": the coin stands before the price, at x " << coin_left
                                           << ", the digits ending at " << digits_right;
        EXPECT_LE(coin_left - digits_right, 10) << what << ": the coin stands apart from the price";
    }
}

// Every collection on sale, a later one worn: a page of eleven wears, and a
// figure that shows each piece of the set (hero and heroine).
TEST_F(ShopGolden, LaterCollectionsOnSaleAndWorn) {
    ASSERT_TRUE(golden.started());
    const std::pair<bool, const char*> looks[] = {{true, "chapter_9"}, {false, "chapter_7"}};
    for (const auto& [male, worn] : looks) {
        Hero& hero = *game().hero();
        hero.is_male = male;
        hero.reset();
        for (int32_t k = 2; k <= 10; ++k) hero.unlock_collection("chapter_" + std::to_string(k));
        hero.give_collection(worn);
        // Put on as the wardrobe does: each takes off what it clashes with, the starting shirt too.
        for (const auto& wear : hero.wears)
            if (wear->collection == worn) {
                hero.dress_wear(wear->name);
                for (const WearItem* clash : wear->conflicts) hero.undress_wear(clash->name);
            }
        auto shop = open(false);
        shop->show_group("hats");
        close_welcome(*shop);
        expect(shop, std::string("later_collections_") + (male ? "hero" : "heroine"));
    }
}

TEST_F(ShopGolden, TrophiesRevealTheFirstArtefact) {
    ASSERT_TRUE(golden.started());
    game().hero()->reset();
    auto& levels = *game().levels_manager();
    for (size_t i = 0; i < levels.levels.size(); ++i)
        if (levels.levels[i].name == "2_1") levels.set_current_index(static_cast<int32_t>(i));
    auto shop = open(true);
    expect(shop, "trophies");
    EXPECT_EQ(walk::page_pointer_faults(*shop), std::vector<std::string>());
}

} // namespace
