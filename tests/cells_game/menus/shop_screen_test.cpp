/*
 * Opens the shop on synthetic scenes and animations, and checks what the rules alone cannot show:
 * rows, prices, shades, the dressed figure, the face editor, trophies, tooltips and the release of
 * resources. SetUp writes the assets and resets the hero first; open then picks a level, pushes
 * the shop and lets its opening pass. Tests call the shop's handlers directly and read the
 * controls. A second fixture at the end builds the purchase question and the hint bubble on their
 * own, with scenes whose sizes make the centring easy to work out.
 */
#include "support/MenuFixture.h"

#include "cells_game/city_dialogs/TooltipHolderControl.h"
#include "cells_game/screen_kit/YesNoCancelDialog.h"
#include "cells_game/player/LevelsManager.h"
#include "cells_game/player/WearItem.h"
#include "cells_game/menus/ShopScreen.h"
#include "cells_game/city_dialogs/ShopTooltipHint.h"
#include "cells_game/menus/WearBuyConfirmation.h"
#include "kx/base_game/AnimatedControl.h"
#include "kx/base_game/Animation.h"
#include "kx/base_game/AnimationInstance.h"
#include "kx/mathematics/Matrix4x4.h"
#include "kx/resource_manager/ResourceContextManager.h"
#include "kx/resource_manager/ResourceType.h"
#include "kx/user_interface/TrueTypeTextControl.h"

#include <gtest/gtest.h>

#include <set>

namespace kx {
namespace cells_game {
namespace {

using test_support::Layer;

// The position relative to the parent, taken from the translation row of the local matrix. Use the
// world transform to compare controls under different parents.
mathematics::Vector2f at(const user_interface::BaseControl& control) {
    return mathematics::Vector2f(control.local_transform()(3, 0), control.local_transform()(3, 1));
}

// Looks at direct children only and gives null for a name that is absent, so tests can also use it
// to prove that something was not added.
user_interface::BaseControl::Pointer child_named(const user_interface::BaseControl& host, const std::string& name) {
    for (const auto& child : host.children()) {
        if (child->name() == name) return child;
    }
    return nullptr;
}

// Returns the first text among the direct children. The question mark stands for no text at all
// and so cannot be mistaken for an empty one.
std::wstring text_in(const user_interface::BaseControl& host) {
    for (const auto& child : host.children()) {
        if (auto text = std::dynamic_pointer_cast<user_interface::TrueTypeTextControl>(child)) return text->text();
    }
    return L"?";
}

class ShopScreenTest : public test_support::MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        // Sizes and places are free choices, except where a test reads them back. The names are
        // what the shop looks its layers up by.
        std::vector<Layer> base = {{"back -n", 40, 712, 140, 46},   {"trophies -n", 200, 712, 140, 46},
                                   {"edit_face -n", 360, 712, 140, 46}, {"silver", 830, 96, 180, 44},
                                   {"dummy_custom", 50, 180, 400, 360}, {"custom_male", 20, 50, 180, 200, true},
                                   {"custom_male_face", 40, 40, 140, 140, true}, {"custom_female", 20, 50, 180, 200, true},
                                   {"custom_female_face", 40, 40, 140, 140, true}, {"custom_done -n", 270, 300, 110, 40}};
        for (const char* part : {"eyes", "nose", "mouth"}) {
            base.push_back({std::string("custom_") + part + "_left -n", 226, 60, 32, 40});
            base.push_back({std::string("custom_") + part + "_right -n", 354, 60, 32, 40});
        }
        put_scene("base_shop", base);
        std::vector<Layer> wardrobe = {{"hero -c", 150, 210, 200, 400}};
        for (const char* group : {"hats", "shirts", "shoes", "accessories", "skirts"}) {
            // Each group button has three layers, one per state, at the same place. The tests rely
            // on the disabled, normal and selected ones being told apart by their endings.
            wardrobe.push_back({std::string(group) + " -d", 520, 200, 94, 40});
            wardrobe.push_back({std::string(group) + " -n", 520, 200, 94, 40});
            wardrobe.push_back({std::string(group) + " -s", 520, 200, 94, 40, true});
        }
        put_scene("male_shop", wardrobe);
        put_scene("female_shop", wardrobe);
        // One figure scene serves both sexes, so it holds the wears of both.
        std::vector<Layer> figure = {{"body", 0, 0, 200, 400}, {"face", 74, 26, 52, 52}};
        for (const char* wear : {"cap", "shirt", "hat", "boots", "cane", "bonnet", "skirt"})
            figure.push_back({wear, 0, 0, 200, 400, true});
        put_scene("tarvo", figure, 200, 400);
        put_scene("tarvina", figure, 200, 400);
        put_scene("shop_item_back", {{"under", 0, 0, 234, 39}, {"back", 0, 0, 234, 39}, {"item_name", 8, 2, 150, 35}, {"item_price", 160, 2, 44, 35},
                                     {"owned_label", 160, 2, 44, 35}, {"gold", 204, 8, 22, 22, true}, {"silver", 204, 8, 22, 22, true}},
                  234, 39);
        put_scene("shop_item_new", {{"new", 190, 0, 40, 18}}, 234, 39);
        put_scene("shop_locked_item_back", {{"back", 0, 0, 234, 39}}, 234, 39);
        std::vector<Layer> trophies = {{"back", 0, 0, 1024, 768}};
        // One numbered layer per trophy, set 100 apart.
        for (int n = 1; n <= 4; ++n) trophies.push_back({std::to_string(n), 100 * n, 200, 120, 140, true});
        put_scene("trophies", trophies);
        put_scene("trophies_base", {{"dress -n", 200, 712, 140, 46}, {"back -n", 40, 712, 140, 46}});
        put_scene("msg_buy_item_confirmation", {{"yes -n", 300, 400, 80, 30}, {"no -n", 400, 400, 80, 30},
                                                {"cancel -n", 500, 400, 80, 30}, {"item_price", 400, 340, 80, 30},
                                                {"gold", 480, 340, 22, 22, true}, {"silver", 480, 340, 22, 22, true}});
        // The alpha stays at 1 for the whole animation, so it cannot disturb the checks of the
        // shade. The times of its three labels, 0.3, 0.6 and 0.9, are what the tests recognise a
        // row's state by.
        put_animation("shop_item", test_support::fade_animation_bytes("back", {{0.0f, 1.0f}, {0.9f, 1.0f}},
                                                                      {{"buy", 0.3f}, {"undress", 0.6f}, {"dress", 0.9f}}));
        put_animation("button", test_support::fade_animation_bytes("control", {{0.0f, 1.0f}, {0.2f, 0.0f}},
                                                                   {{"default_end", 0.2f}}));
        put_animation("city_building", test_support::fade_animation_bytes("control", {{0.0f, 0.0f}, {0.5f, 1.0f}},
                                                                          {{"appear", 0.5f}}));
        // Starts every test from the same hero, who then owns access to the second chapter's
        // wears. The reset has to come first, as it would take the unlocked collection away again.
        hero().reset();
        hero().unlock_collection("chapter_2");
        // Chapters 3 and 4 in the catalogue.
        for (const char* name : {"3_1", "4_1"}) {
            LevelRecord record;
            record.name = name;
            game->levels_manager()->levels.push_back(record);
        }
    }

    Hero& hero() { return *game->hero(); }

    // Picks the level before the shop is built, because the shop works out its trophies from the
    // current chapter. A level name that is not in the list leaves the current index as it was.
    std::shared_ptr<ShopScreen> open(bool trophies_tab, const std::string& level = "1_1") {
        for (size_t i = 0; i < game->levels_manager()->levels.size(); ++i) {
            if (game->levels_manager()->levels[i].name == level) game->levels_manager()->set_current_index(int32_t(i));
        }
        auto shop = std::make_shared<ShopScreen>(game.get(), trophies_tab);
        screens->push_screen(shop);
        // Longer than the 0.5 seconds of the city_building animation set up above.
        run(0.6f);
        return shop;
    }

    static std::shared_ptr<WearItem> wear(const Hero& hero, const std::string& name) { return hero.find_wear(name); }
};

TEST_F(ShopScreenTest, GroupsItemsPricesAndDimming) {
    // Set before the shop opens, so the rows are shaded for this purse from the start.
    hero().silver = 150;
    auto shop = open(false);
    ASSERT_EQ(shop->group_pages().size(), 3u); // the accessories are all locked
    EXPECT_TRUE(shop->group_pages().count("hats") && shop->group_pages().count("shirts") && shop->group_pages().count("shoes"));
    // A group in which everything is locked gets no page, and its button has to be disabled to
    // match.
    EXPECT_FALSE(shop->wardrobe_layers()->find("accessories -n")->is_enabled());
    EXPECT_TRUE(shop->wardrobe_layers()->find("hats -n")->is_enabled());
    EXPECT_FALSE(shop->wardrobe_layers()->find("hats -d")->is_visible());

    const auto& page = *shop->group_pages().at("hats");
    ASSERT_EQ(page.children().size(), 2u);
    EXPECT_EQ(page.children()[0]->name(), "cap");
    EXPECT_EQ(page.children()[1]->name(), "hat");
    // The second slot of a column: 2 + 41 = 43.
    EXPECT_FLOAT_EQ(at(*page.children()[1]).y, 43.0f);
    EXPECT_FLOAT_EQ(at(page).x, 523.0f);

    const auto hat = shop->item_controls("hat").front();
    const auto price = child_named(*hat, "item_price");
    ASSERT_TRUE(price);
    // The hat costs both coins, and the tag shows the gold alone.
    EXPECT_EQ(text_in(*price), L"30");
    EXPECT_TRUE(child_named(*price, "gold") && child_named(*price, "gold")->is_visible());
    EXPECT_FALSE(child_named(*price, "silver")->is_visible());
    // The shade comes from the silver all the same, although the tag names only gold.
    EXPECT_FLOAT_EQ(hat->colour().a, 0.7f); // 150 silver of 200
    // Dimmed, the row's plate and coin fade; its words and the plate beneath stay whole.
    const auto drawn_alpha = [&hat, &price](const char* what) {
        if (std::string(what) == "under") return child_named(*hat, "under")->world_colour().a;
        if (std::string(what) == "gold") return child_named(*price, "gold")->world_colour().a;
        for (const auto& word : price->children())
            if (dynamic_cast<user_interface::TrueTypeTextControl*>(word.get())) return word->world_colour().a;
        return -1.0f;
    };
    EXPECT_NEAR(drawn_alpha("under"), 1.0f, 1e-5f);
    EXPECT_NEAR(drawn_alpha("words"), 1.0f, 1e-5f);
    EXPECT_NEAR(drawn_alpha("gold"), 0.7f, 1e-5f);
    EXPECT_FLOAT_EQ(shop->item_controls("cap").front()->colour().a, 1.0f);
    EXPECT_FALSE(shop->dims_with_silver(*shop->item_controls("cap").front()));
    hero().silver = 200;
    // Changing the hero does not reach the screen by itself; the rows are shaded again only on
    // this call.
    shop->refresh_item_colours();
    EXPECT_FLOAT_EQ(hat->colour().a, 1.0f);
    for (const char* what : {"under", "words", "gold"}) EXPECT_NEAR(drawn_alpha(what), 1.0f, 1e-5f) << what;
    // Still the amount from the opening: refreshing the colours leaves the silver counter alone.
    EXPECT_EQ(text_in(*shop->shop_layers()->find("silver")), L"150");

    // No "body" page here, so the catalogue's new flags wait for a page shown;
    // the items keep their marks.
    EXPECT_TRUE(child_named(*hat, "new"));
    EXPECT_TRUE(wear(hero(), "hat")->is_new);
    shop->show_group("hats");
    EXPECT_FALSE(wear(hero(), "hat")->is_new);
    // Showing the page clears the flag in the catalogue, but the mark made from it stays on the
    // row for this visit.
    EXPECT_TRUE(child_named(*hat, "new"));
    int shown = 0;
    for (const auto& entry : shop->group_pages()) shown += entry.second->is_visible() ? 1 : 0;
    // Showing a group has to hide the page shown before it.
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(shop->wardrobe_layers()->find("hats -s")->is_visible());
}

// A bubble far from the row it speaks of leaves the player guessing which
// wear wants more silver: each row's bubble stands where that row stands.
TEST_F(ShopScreenTest, EachRowsHintBubbleStandsAtThatRow) {
    auto shop = open(false);
    const auto world = [](user_interface::BaseControl& control) {
        const auto& m = control.world_transform();
        return std::make_pair(m(3, 0), m(3, 1));
    };
    // Multisets, because rows on different pages can share a place. A plain set would merge them
    // and hide a missing bubble.
    std::multiset<std::pair<float, float>> rows, hints;
    for (const auto& [group, page] : shop->group_pages()) {
        page->set_visible(true);
        // Locked rows have no bubble.
        for (const auto& item : page->children())
            if (!shop->item_controls(item->name()).empty()) rows.insert(world(*item));
    }
    for (const auto& hint : shop->hints_layer()->children()) hints.insert(world(*hint));
    // Guards the comparison below, which two empty sets would pass as well.
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(hints, rows);
}

// "New" is news of a wear that came while the player was away: never on what
// the hero has on, whether worn when the shop opens or put on in it.
TEST_F(ShopScreenTest, TheNewMarkLeavesWhatTheHeroWears) {
    // Put on before the shop opens, to cover a wear that is already worn when the rows are made.
    hero().dress_wear("cap");
    auto shop = open(false);
    // A mark that was never made and one that is hidden both count as no mark.
    auto mark = [&](const char* name) {
        const auto item = shop->item_controls(name).front();
        const auto found = child_named(*item, "new");
        return found && found->is_visible();
    };
    EXPECT_FALSE(mark("cap"));
    EXPECT_TRUE(mark("hat"));
    EXPECT_TRUE(mark("boots"));
    const auto hat = wear(hero(), "hat");
    // Yes buys the hat and puts it on in place of the cap. The hat loses its mark, and the cap,
    // now off, must not gain one.
    shop->on_buy_answer(hat, 1);
    EXPECT_FALSE(mark("hat"));
    EXPECT_FALSE(mark("cap"));
    shop->take_off_wear(hat);
    // Taking the hat off does not bring its mark back, while the boots, left alone, keep theirs.
    EXPECT_FALSE(mark("hat"));
    EXPECT_TRUE(mark("boots"));
}

TEST_F(ShopScreenTest, LockedWearsFollowTheOfferedOnesAndTheLastIsMadeFirst) {
    // Drops the collection that SetUp unlocked.
    hero().reset(); // only chapter 1: "hat" is locked, "boots" too
    auto shop = open(false);
    const auto& page = *shop->group_pages().at("hats");
    ASSERT_EQ(page.children().size(), 2u);
    EXPECT_EQ(page.children()[1]->name(), "hat");
    // A locked wear is still listed, below the cap, as long as its group has something to offer,
    // but it takes no input.
    EXPECT_FALSE(page.children()[1]->is_enabled());
    EXPECT_FLOAT_EQ(at(*page.children()[1]).y, 43.0f);
    // The boots were the only shoes on offer, so the whole page goes.
    EXPECT_EQ(shop->group_pages().count("shoes"), 0u);
}

TEST_F(ShopScreenTest, TheFaceEditorTakesTheCustomLayersAndWrapsItsParts) {
    // Fixes the starting nose, so that one step to the left has to cross the lower end.
    hero().nose_index = 0;
    auto shop = open(false);
    // The layers are moved from the scene into a panel of their own and can still be found by
    // name. Being children of that panel, they follow it when the editor is switched on and off.
    EXPECT_EQ(shop->shop_layers()->find("custom_done -n")->parent(), shop->face_editor_panel().get());
    EXPECT_EQ(shop->face_editor_panel()->parent(), shop->shop_panel().get());
    EXPECT_TRUE(shop->shop_layers()->find("custom_male")->is_visible());
    EXPECT_FALSE(shop->shop_layers()->find("custom_female")->is_visible());
    EXPECT_FALSE(shop->face_editor_panel()->is_enabled());
    shop->on_edit_face();
    EXPECT_TRUE(shop->face_editor_panel()->is_enabled());
    shop->on_nose_left();
    // One step below 0 lands on the last index, 2.
    EXPECT_EQ(hero().nose_index, 2); // 3 noses
    shop->on_nose_right();
    shop->on_nose_right();
    // Two steps right: from 2 over the upper end to 0, and then to 1.
    EXPECT_EQ(hero().nose_index, 1);
    shop->on_face_reset();
    EXPECT_EQ(hero().nose_index, 0);
    EXPECT_TRUE(shop->editor_face_layers()->find("noses_0")->is_visible());
    // The editor's portrait and the dressed figure each have a face of their own, and a reset has
    // to reach both.
    EXPECT_TRUE(shop->figure_face_layers()->find("noses_0")->is_visible());
    shop->on_face_done();
    EXPECT_FALSE(shop->face_editor_panel()->is_enabled());
}

TEST_F(ShopScreenTest, AHeroineGetsHerScenesAndCounts) {
    // The sex is set before the reset, so that the reset prepares a heroine, and both come before
    // the shop chooses its scenes.
    hero().is_male = false;
    hero().reset();
    auto shop = open(false);
    EXPECT_TRUE(shop->shop_layers()->find("custom_female")->is_visible());
    EXPECT_FALSE(shop->shop_layers()->find("custom_male")->is_visible());
    EXPECT_EQ(shop->face_part_counts().nose, 5u);
    EXPECT_EQ(shop->face_part_counts().mouth, 0u);
    EXPECT_EQ(shop->face_part_counts().eyes, 10u);
    // With a count of 0 there is nothing to wrap around, so the step must not divide by the count
    // or move the index.
    hero().mouth_index = 0;
    shop->on_mouth_left(); // no mouths: stays 0
    EXPECT_EQ(hero().mouth_index, 0);
    EXPECT_TRUE(shop->figure_layers()->find("bonnet"));
}

// The wear page rests in the grey its hover animation starts from; the figure
// drawn through it keeps its true colours (or its skin reads as tan), and
// fades with the page.
TEST_F(ShopScreenTest, TheFigureKeepsItsTrueColoursOnTheGreyedPage) {
    auto shop = open(false);
    const auto page = child_named(*shop, "shop_background");
    ASSERT_TRUE(page);
    ASSERT_FALSE(shop->figure_layers()->controls().empty());
    const auto figure = shop->figure_layers()->controls().front();
    // The face editor's portrait too.
    const auto portrait = shop->shop_layers()->find(hero().is_male ? "custom_male_face" : "custom_female_face");
    ASSERT_TRUE(portrait);
    for (const float grey : {224.0f / 255.0f, 240.0f / 255.0f, 1.0f}) {
        // Sets the page's colour as its hover animation would. The alpha of 0.5 is there for the
        // last check.
        page->set_colour(image::Color4f(grey, grey, grey, 0.5f));
        // One short step, so that the shop can adjust the figure to the page's new colour.
        run(0.02f);
        for (const auto& [what, control] : {std::pair{"figure", figure}, std::pair{"portrait", portrait}}) {
            const image::Color4f shown = control->world_colour();
            // Without a correction the page's grey would pass down: 224 / 255 is about 0.878, and
            // the figure would be drawn that much darker. The colour that arrives has to be 1.
            EXPECT_NEAR(shown.r, 1.0f, 1e-5f) << what << ", grey " << grey;
            EXPECT_NEAR(shown.g, 1.0f, 1e-5f) << what << ", grey " << grey;
            EXPECT_NEAR(shown.b, 1.0f, 1e-5f) << what << ", grey " << grey;
        }
        // Only the grey is cancelled. The page's alpha has to come through unchanged.
        EXPECT_FLOAT_EQ(figure->world_colour().a, 0.5f) << "the figure stays when the page fades";
    }
}

TEST_F(ShopScreenTest, PreviewBuyingAndDressingMoveTheFigureAndTheItems) {
    auto shop = open(false);
    hero().dress_wear("cap");
    // The hero was changed behind the screen's back, so the figure has to be told.
    shop->refresh_hero_figure();
    const auto hat = wear(hero(), "hat");
    // Hovering previews the hat on the figure and takes the cap off there, since the two cannot be
    // worn together. The hero keeps wearing the cap, and leaving the row restores the picture.
    shop->on_wear_enter(hat, nullptr);
    EXPECT_TRUE(shop->figure_layers()->find("hat")->is_visible());
    EXPECT_FALSE(shop->figure_layers()->find("cap")->is_visible());
    EXPECT_TRUE(hero().is_wear_dressed("cap"));
    shop->on_wear_leave(hat, nullptr);
    EXPECT_TRUE(shop->figure_layers()->find("cap")->is_visible());
    EXPECT_FALSE(shop->figure_layers()->find("hat")->is_visible());

    shop->on_buy_answer(hat, 1);
    // The hat costs 30 gold and 200 silver, so 70 and 300 are left of 100 and 500.
    EXPECT_EQ(hero().gold, 70);
    EXPECT_EQ(hero().silver, 300);
    EXPECT_TRUE(shop->figure_layers()->find("hat")->is_visible());
    EXPECT_FALSE(shop->figure_layers()->find("cap")->is_visible());
    const auto& state = *shop->item_controls("hat").front()->animation_instance;
    // The row plays forward to the "dress" label at 0.9, the state of a worn wear.
    EXPECT_FLOAT_EQ(state.end_time, 0.9f);
    EXPECT_FALSE(state.reverse);
    run(1.0f);
    // A whole second has passed, and the time must have stopped at the label.
    EXPECT_FLOAT_EQ(state.time, 0.9f);
    shop->take_off_wear(hat);
    // Owned but not worn is the "undress" label at 0.6. It lies before 0.9, so the animation has
    // to run backwards to reach it.
    EXPECT_TRUE(shop->item_controls("hat").front()->animation_instance->reverse);
    EXPECT_EQ(text_in(*shop->shop_layers()->find("silver")), L"300");
}

// A bought row shows no price; its place says in words that the wear is the
// hero's, on every row, for the state animation to show when it is bought.
TEST_F(ShopScreenTest, EveryRowCarriesTheWordForAnOwnedWear) {
    auto shop = open(false);
    for (const char* name : {"cap", "hat"}) {
        const auto word = child_named(*shop->item_controls(name).front(), "owned_label");
        // Neither wear has been bought, so the word must be there from the start, before it is
        // needed.
        ASSERT_TRUE(word) << name;
        // The key itself is shown, as the test has no dictionary.
        EXPECT_EQ(text_in(*word), L"wardrobe_owned") << name;
    }
}

TEST_F(ShopScreenTest, AClickOnAnAffordableWearOpensThePurchaseDialog) {
    auto shop = open(false);
    shop->on_wear_click(wear(hero(), "boots"));
    run(0.6f);
    EXPECT_EQ(top_name(), "msg_buy_item_confirmation");
    auto dialog = std::dynamic_pointer_cast<YesNoCancelDialog>(top_overlay());
    ASSERT_TRUE(dialog);
    // The coin in the dialog follows the price: the boots are paid for in gold.
    EXPECT_TRUE(dialog->layers()->find("gold")->is_visible());
    EXPECT_FALSE(dialog->layers()->find("silver")->is_visible());
    // In this dialog no does not refuse the purchase; it buys the wear without putting it on. The
    // boots cost 40, which leaves 60 of 100 gold.
    dialog->on_no();
    run(0.6f);
    EXPECT_TRUE(hero().is_wear_bought("boots"));
    EXPECT_FALSE(hero().is_wear_dressed("boots"));
    EXPECT_EQ(hero().gold, 60);
}

TEST_F(ShopScreenTest, TrophiesByChapter) {
    {
        auto shop = open(true, "1_1");
        EXPECT_FALSE(shop->shop_panel()->is_enabled());
        EXPECT_TRUE(shop->trophies_panel()->is_enabled());
        // In the first chapter no chapter has been finished yet, so there is no trophy to record.
        EXPECT_TRUE(game->progress().artifacts.empty());
    }
    {
        auto shop = open(true, "3_1");
        // A level of chapter 3 means that chapters 1 and 2 are done. Opened on the trophies tab,
        // the shop records both at once, and nothing is left to reveal.
        EXPECT_EQ(game->progress().artifacts, (std::vector<std::string>{"artifact_1", "artifact_2"}));
        EXPECT_TRUE(shop->new_artefacts().empty());
        EXPECT_FALSE(shop->reveals_waiting());
    }
    // Chapter 4 with 1 and 2 known, opened on the wear page: 3 waits for the tab.
    auto shop = open(false, "4_1");
    ASSERT_EQ(shop->new_artefacts(), (std::vector<std::string>{"artifact_3"}));
    // The progress carries over from the shop opened before, so only the third trophy is new, and
    // it is not recorded until its tab is seen.
    EXPECT_EQ(game->progress().artifacts.size(), 2u);
    EXPECT_TRUE(shop->reveals_waiting());
    shop->on_trophies_tab();
    EXPECT_EQ(game->progress().artifacts.back(), "artifact_3");
    // The entry has to exist as well as be false, because at() does not create a missing one.
    EXPECT_FALSE(game->progress().new_items.at("city_trophies"));
    EXPECT_TRUE(shop->trophies_panel()->is_enabled());
    EXPECT_FALSE(shop->shop_panel()->is_enabled());
    shop->on_dress_tab();
    shop->on_trophies_tab();
    // Coming back to the tab must not record the same trophy a second time.
    EXPECT_EQ(game->progress().artifacts.size(), 3u);
    EXPECT_FALSE(game->progress().new_items.at("city_shop"));
}

// What the shop loaded into its group is gone from the caches once it goes.
TEST_F(ShopScreenTest, TheShopGroupLeavesNothingCached) {
    // Only a weak reference survives the block, so it shows whether anything still holds the shop.
    std::weak_ptr<ShopScreen> gone;
    {
        auto shop = open(false);
        gone = shop;
        screens->pop_screen();
    }
    // Gives the popped screen time to fade out and be released. The caches are worth checking only
    // after that, as a living shop may keep its resources.
    run(2.0f);
    ASSERT_TRUE(gone.expired());
    size_t ids = 0;
    for (const auto& group : manager->closed_groups()) {
        if (group.name != "shop_screen") continue;
        for (const auto& id : group.ids) {
            // Counted so that the test cannot pass on an empty group, or on one that was never
            // closed under this name.
            ++ids;
            const auto context = manager->context_for(id);
            // No context for the id is fine too; what must not happen is a context that still
            // contains it.
            EXPECT_FALSE(context && context->contains(id)) << id.name;
        }
    }
    EXPECT_GT(ids, 0u);
}

// The trophy's tooltip fades in and out through the city's holder, and goes
// with the shop.
TEST_F(ShopScreenTest, TrophyTooltipsFadeThroughTheCityHolder) {
    // Both assets have to be in place before the shop is opened and builds its tooltips.
    put_animation("tooltip_control", test_support::fade_animation_bytes("control", {{0.0f, 0.0f}, {0.25f, 1.0f}}));
    put_scene("trophy_tooltip", {{"back", 0, 0, 160, 40}}, 160, 40);
    auto shop = open(true, "3_1");
    std::vector<std::shared_ptr<TooltipHolderControl>> holders;
    std::vector<const user_interface::BaseControl*> pending{shop->trophies_panel().get()};
    // Walks the whole tree below the panel with a list instead of recursion, and finds the holders
    // by type. The plain pointers stay valid because the tree does not change meanwhile.
    while (!pending.empty()) {
        const user_interface::BaseControl* control = pending.back();
        pending.pop_back();
        for (const auto& child : control->children()) {
            if (const auto holder = std::dynamic_pointer_cast<TooltipHolderControl>(child)) holders.push_back(holder);
            pending.push_back(child.get());
        }
    }
    // Chapter 3 shows two trophies, and each has a holder.
    ASSERT_EQ(holders.size(), 2u);
    const auto holder = holders.front();
    EXPECT_EQ(holder->name(), "building_tooltip");
    const auto tip = std::dynamic_pointer_cast<TrophyTooltipControl>(holder->tooltip_control());
    ASSERT_NE(tip, nullptr);
    // The tooltip hangs in the shop's tooltip layer and not under its holder.
    EXPECT_EQ(tip->parent(), shop->tooltips_layer().get());
    EXPECT_FALSE(tip->is_visible());
    holder->on_tooltip_shown();
    // 0.1 of the 0.25 seconds: already visible, but not yet at full strength. The next 0.3 seconds
    // carry it past the end, where the alpha stops at exactly 1.
    shop->update(0.1f);
    EXPECT_TRUE(tip->is_visible());
    EXPECT_LT(tip->colour().a, 1.0f);
    shop->update(0.3f);
    EXPECT_EQ(tip->colour().a, 1.0f);
    holder->on_tooltip_hidden();
    // Hidden only once the fade-out is over; half a second is twice its length.
    shop->update(0.5f);
    EXPECT_FALSE(tip->is_visible());
    screens->pop_screen();
    // The test's own references have to go before the shop can. The first holder and its tooltip
    // are kept on purpose, so neither of them may keep the shop alive.
    holders.clear();
    std::weak_ptr<ShopScreen> gone = shop;
    shop.reset();
    run(2.0f);
    ASSERT_TRUE(gone.expired());
    // The tooltip outlives the shop here and must no longer point to the layer that is gone.
    EXPECT_EQ(tip->parent(), nullptr);
}

} // namespace
} // namespace cells_game
} // namespace kx

namespace kx {
namespace cells_game {
namespace {

class WearDialogs : public test_support::MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        // A fuller scene than the shop's own test uses, with places for the name, the bonus and
        // the picture. The exact positions matter, since the texts are matched to layers by them.
        put_scene("msg_buy_item_confirmation",
                  {{"yes -n", 300, 400, 80, 30}, {"no -n", 400, 400, 80, 30}, {"cancel -n", 500, 400, 80, 30},
                   {"item_name", 300, 300, 200, 30}, {"item_price", 400, 340, 80, 30}, {"gold", 480, 340, 22, 22, true},
                   {"silver", 480, 340, 22, 22, true}, {"bonus_0", 300, 380, 60, 36}, {"bonus_1", 360, 380, 36, 36},
                   {"bonus_2", 400, 380, 200, 36}, {"bonus_name", 340, 416, 80, 18},
                   {"item_picture", 180, 300, 100, 100}});
        put_scene("shop_bonus_icons", {{"paint", 0, 0, 20, 24}}, 32, 32);
        // The hat is drawn only for him and the skirt only for her, which gives the picture test a
        // wear without a picture.
        put_scene("male_wear_pictures", {{"hat", 0, 0, 60, 40}}, 88, 88);
        put_scene("female_wear_pictures", {{"skirt", 0, 0, 60, 40}}, 88, 88);
        hero().reset();
    }
    Hero& hero() { return *game->hero(); }

    // The texts the dialog added, by the layer they stand over.
    static std::map<std::string, std::wstring> texts(const WearBuyConfirmation& dialog) {
        std::map<std::string, std::wstring> out;
        for (const auto& child : dialog.children()) {
            const auto text = std::dynamic_pointer_cast<user_interface::TrueTypeTextControl>(child);
            if (!text) continue;
            for (const auto& layer : dialog.layers()->controls()) {
                // Exact comparison works because a text is put at its layer's own position. A text
                // that stood over two layers would be listed under both names.
                if (at(*layer).x == at(*text).x && at(*layer).y == at(*text).y) out[layer->name()] = text->text();
            }
        }
        return out;
    }
};

TEST_F(WearDialogs, PriceCoinAndBonusOfThePurchaseQuestion) {
    struct Case {
        int32_t gold, silver;
        const char* bonus;
        bool male;
        const wchar_t* price;
        bool gold_shown;
        const wchar_t* count; // empty: no bonus texts
        bool icon;
        const wchar_t* bonus_name; // the key of the bonus's name, shown as is without a dictionary
    };
    // Gold decides the price and the coin when there is any, so 5 gold and 120 silver show 5. A
    // bonus without a number counts as 1. A leading space stays part of the name, so the icon is
    // not found, although the text still appears. The oversized count stops at 2147483647.
    const Case cases[] = {
        {0, 120, "", true, L"120", false, L"", false, L""},
        {5, 120, "3 paint", true, L"5", true, L"+3", true, L"bonus_paint"},
        {0, 10, "paint", false, L"10", false, L"+1", true, L"bonus_paint"},
        {0, 10, " paint", true, L"10", false, L"+1", false, L"bonus_ paint"},
        {0, 10, "99999999999 hat", true, L"10", false, L"+2147483647", false, L"bonus_hat"},
    };
    for (const Case& c : cases) {
        auto wear = std::make_shared<WearItem>();
        wear->name = "hat";
        wear->gold = c.gold;
        wear->silver = c.silver;
        wear->bonus = c.bonus;
        hero().is_male = c.male;
        // Built and never pushed: the texts and icons have to be there after construction alone.
        WearBuyConfirmation dialog(game.get(), wear);
        const auto shown = texts(dialog);
        // Names the row in the message of any failure below.
        SCOPED_TRACE(c.bonus);
        EXPECT_EQ(shown.at("item_name"), c.male ? L"male_hat" : L"female_hat");
        EXPECT_EQ(shown.at("item_price"), c.price);
        EXPECT_EQ(dialog.layers()->find("gold")->is_visible(), c.gold_shown);
        EXPECT_EQ(dialog.layers()->find("silver")->is_visible(), !c.gold_shown);
        EXPECT_EQ(shown.count("bonus_0") ? shown.at("bonus_0") : L"", c.count);
        // The bonus texts come together or not at all, so this one follows the count.
        EXPECT_EQ(shown.count("bonus_2"), std::wstring(c.count).empty() ? 0u : 1u);
        EXPECT_EQ(shown.count("bonus_name") ? shown.at("bonus_name") : L"", c.bonus_name);
        user_interface::BaseControl::Pointer icon = child_named(dialog, "paint");
        EXPECT_EQ(icon != nullptr, c.icon);
        if (icon) {
            // The icon is centred on its layer. It is 20 by 24 on a plate of 36 by 36, which
            // leaves (36 - 20) / 2 = 8 to the side and (36 - 24) / 2 = 6 above.
            EXPECT_FLOAT_EQ(at(*icon).x, 360.0f + 8.0f);
            EXPECT_FLOAT_EQ(at(*icon).y, 380.0f + 6.0f);
        }
    }
}

// The question shows what is bought, centred on its plate; a wear drawn for
// the other sex only leaves no empty plate.
TEST_F(WearDialogs, ThePurchaseQuestionShowsTheWearOnItsPlate) {
    auto wear = std::make_shared<WearItem>();
    wear->name = "hat";
    wear->silver = 10;
    // The same wear serves both rounds; only the hero's sex chooses the picture scene.
    for (const bool male : {true, false}) {
        SCOPED_TRACE(male);
        hero().is_male = male;
        WearBuyConfirmation dialog(game.get(), wear);
        const auto picture = child_named(dialog, "hat");
        const auto plate = dialog.layers()->find("item_picture");
        ASSERT_TRUE(plate);
        // The plate is hidden together with the missing picture.
        EXPECT_EQ(plate->is_visible(), male);
        ASSERT_EQ(picture != nullptr, male);
        if (!picture) continue;
        // A hat of 60 by 40 on a plate of 100 by 100 is set in by (100 - 60) / 2 = 20 and (100 -
        // 40) / 2 = 30.
        EXPECT_FLOAT_EQ(at(*picture).x, 180.0f + 20.0f);
        EXPECT_FLOAT_EQ(at(*picture).y, 300.0f + 30.0f);
        EXPECT_TRUE(picture->is_visible());
    }
}

// The bubble's line: the lead-in over a solid copy of itself (one line, not
// a second text: same words, same place), then the rest.
void expect_line(const ShopTooltipHint& hint, const std::wstring& lead, const std::wstring& rest) {
    const auto text = child_named(hint, "text");
    ASSERT_TRUE(text);
    ASSERT_EQ(text->children().size(), 3u);
    std::shared_ptr<user_interface::TrueTypeTextControl> parts[3];
    for (size_t i = 0; i < 3; ++i) {
        parts[i] = std::dynamic_pointer_cast<user_interface::TrueTypeTextControl>(text->children()[i]);
        ASSERT_TRUE(parts[i]) << i;
    }
    EXPECT_EQ(parts[0]->text(), lead);
    EXPECT_EQ(parts[1]->text(), lead);
    EXPECT_EQ(parts[2]->text(), rest);
    // Equal place and equal width keep the two copies exactly on top of each other.
    EXPECT_EQ(at(*parts[0]).x, at(*parts[1]).x);
    EXPECT_EQ(parts[0]->size().x, parts[1]->size().x);
}

TEST_F(WearDialogs, TheHintBubbleStandsWhereItsEntrySaysWithoutTheCentringOffset) {
    struct Case {
        const char* entry;
        float x, y;
    };
    // A damaged entry ("inf") leaves the bubble on the screen.
    const Case cases[] = {{"x='400' y='300' ox='1' oy='1'", 400.0f, 300.0f}, {"x='inf' y='-inf'", 0.0f, 0.0f}};
    put_scene("building_tooltip_hints_silver", {{"back", 0, 0, 260, 60}, {"text", 14, 12, 236, 28}}, 260, 60);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        // Written anew for each row, before the hint is built and reads it.
        put_document("tooltip_hints.xml", std::string("<root><more_shop_silver ") + c.entry + "/></root>");
        ShopTooltipHint hint(game.get());
        EXPECT_EQ(hint.name(), "building_hint");
        EXPECT_FLOAT_EQ(at(hint).x, c.x);
        EXPECT_FLOAT_EQ(at(hint).y, c.y);
        expect_line(hint, L"building_tooltip_silver_0", L"building_tooltip_silver_1");
    }
    // A wear priced in gold asks for gold.
    expect_line(ShopTooltipHint(game.get(), true), L"building_tooltip_gold_0", L"building_tooltip_gold_1");
}

} // namespace
} // namespace cells_game
} // namespace kx
