/*
 * Drives the town screen through a building's context menu and what follows from it: upgrading,
 * demolishing, moving, and the stories that wait for or react to these. The fixture prepares
 * scenes, scenario and town model first, because the screen is built from them, and then a test
 * either calls the screen directly or pushes it on a screens manager and lets time pass. Results
 * are read from the model (purse, buildings, progress), from the building views and from the
 * visibility of buttons. Model and views differ for a while: a demolished building leaves the
 * model at once, its view only when its animation ends.
 */
#include "support/city_screen_access.h"
#include "support/city_screen_fixture.h"

#include "cells_game/city_dialogs/CharacterDialogs.h"
#include "cells_game/city_dialogs/TooltipHolderControl.h"
#include "cells_game/screen_kit/ScenarioDialogControl.h"
#include "cells_game/screen_kit/YesNoCancelDialog.h"
#include "cells_game/city_model/Building.h"
#include "cells_game/city_model/BuildingState.h"
#include "cells_game/city_model/CityItemLayer.h"
#include "cells_game/city_model/ZOrderingControlsContainer.h"
#include "cells_game/city_model/city_cell_position.h"
#include "cells_game/city_screen/CityBuildRules.h"
#include "kx/base_game/AnimationInstance.h"
#include "kx/base_game/AnimationResourceContext.h"
#include "kx/base_game/BaseScreensManager.h"
#include "kx/base_game/ProfilesManager.h"
#include "kx/base_game/ProfilesManagerProvider.h"
#include "kx/user_interface/TrueTypeTextControl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace kx {
namespace cells_game {
namespace {

// The fixture's city with a statue, a tower that costs gold and silver at
// its upper levels, and a shed that needs the well.
test::CityText menu_city() {
    // The base town's list of kinds is extended, but its descriptions are replaced as a whole, so
    // a kind placed by these tests has to be described below. The numbers matter to the sums
    // checked later: a house costs 100 gold and holds 4 residents, the mill wants 20 workers, and
    // a tree costs 10 silver and counts as 2 trees.
    test::CityText text = screen_city();
    text.buildings +=
        "<b name='statue' group='group_2'/><b name='tower2' group='group_1'/><b name='mill' group='group_1'/>"
        "<b name='tree_kush_palm1' group='group_2'/>";
    text.building_descs =
        "<house orientations='1'><layers resource='test_house' has_shadow='true'/><level_0 gold='100' peoples='4'/>"
        "<orientation_0 dimensions_x='1' dimensions_y='1'><bind x='0' y='1'/></orientation_0></house>"
        "<palace count='1' is_single='true'><level_0 silver='30'/><orientation_0/></palace>"
        "<tower levels='3'><level_0 gold='100'/><level_1 gold='50' silver='20'/><level_2 gold='30' silver='5'/>"
        "<orientation_0/></tower>"
        "<well><level_0/><orientation_0/></well>"
        "<shed><level_0><r name='well' level='0' count='1'/></level_0><orientation_0/></shed>"
        "<statue destroyable='false'><level_0/><orientation_0/></statue>"
        "<tower2 levels='2'><level_0 silver='40'/><level_1 silver='60'/><orientation_0/></tower2>"
        "<mill><level_0 workers='20'/><orientation_0/></mill>"
        "<tree_kush_palm1><level_0 silver='10' trees='2'/><orientation_0/></tree_kush_palm1>";
    return text;
}

// A string literal, so that it joins the neighbouring literals of the scenario when the macro is
// expanded. It serves the three after-win stories and is undefined right after them.
#define KX_STORY_HIDES_PLAY                                                                                       \
    "<default><set_button_state layers='buttons' name='play' visible='false'/>"                                    \
    "<set_button_state layers='buttons' name='main_menu' visible='false'/></default>"

// In the first four stories the block of "play" comes after the step under test, so play_blocked()
// turning true tells a test that the story got past its wait or check. Story "s" goes on only when
// all five of its events have been fired. The three "out_" stories have no such block; they are
// followed by the mini-game check and then end.
const char* const kMenuScenario =
    "<root><scenarios><s><phases><a>"
    "<add_event name='on_select_tower_0'/><add_event name='upgrade_building_tower'/>"
    "<add_event name='destroy_building_tower'/><add_event name='on_move'/><add_event name='on_move_house_0'/>"
    "<wait_for_events/><block name='play'/>"
    "</a></phases></s>"
    "<checks><phases><a><check_for_resources/><block name='play'/></a></phases></checks>"
    "<available><phases><a><check_for_available_buildings/><block name='play'/></a></phases></available>"
    "<architect><phases><a><check_for_architect building='statue' resource='architect_house'>"
    "<p name='paint' count='2'/></check_for_architect><block name='play'/></a></phases></architect>"
    // After-win stories: Play and Menu are the story's until it ends; the
    // mini-game offer comes last.
    "<out_available>" KX_STORY_HIDES_PLAY "<phases><a><check_for_available_buildings/></a>"
    "<m><check_for_minigame/></m></phases></out_available>"
    "<out_resources>" KX_STORY_HIDES_PLAY "<phases><a><check_for_resources/></a>"
    "<m><check_for_minigame/></m></phases></out_resources>"
    "<out_player>" KX_STORY_HIDES_PLAY "<phases><a><add_event name='on_hide_button'/><wait_for_events/></a>"
    "<m><check_for_minigame/></m></phases></out_player>"
    "</scenarios></root>";
#undef KX_STORY_HIDES_PLAY

// Fixture for the menu tests. It puts the menu scenes, the scenario and the town in place, and
// offers two ways to a screen: the inherited make_city() for tests that call the screen directly,
// and make_shown_city() for those that need dialogs, cursor messages or passing time. The static
// helpers read the state through inside(), so they work with both. A test that watches saving must
// also call start_profiles().
class CityContextMenuTest : public CityScreenTest {
protected:
    // Everything here is stored before any screen exists. A test that wants another scenario,
    // scene or town replaces it before it makes its city, as the later tests do.
    CityContextMenuTest() {
        manager->set_context(resource_manager::Animation, std::make_shared<base_game::AnimationResourceContext>(files));
        files->put(resource_manager::CommonXml, "scenario.xml", kMenuScenario);
        const std::vector<Layer> menu{{"back", 0, 0, 240, 130},      {"upgrade -n", 14, 14, 64, 64},
                                      {"move -n", 80, 14, 64, 64},   {"destroy -n", 146, 14, 64, 64},
                                      {"close -n", 208, 2, 30, 30},  {"price_back", 50, 88, 110, 32},
                                      {"price", 50, 88, 110, 32},
                                      {"gold", 164, 88, 28, 28, true}, {"silver", 164, 88, 28, 28, true}};
        scene("building_context_menu", 240, 130, menu);
        std::vector<Layer> special = menu;
        // Index 2 is "move -n". Without it this is the scene for a building that can't be moved,
        // and the missing control is how a test recognises it.
        special.erase(special.begin() + 2);
        scene("building_context_menu_special", 240, 130, special);
        game->hero()->city = test::make_city(menu_city());
        game->hero()->city->reset();
        test::place(*game->hero()->city, "statue", 0, 7, 3);
    }

    // Builds the screen, pushes it and runs one second, so that a test starts from a settled town.
    // The movers are emptied first: later checks count them to find the money effects, and ones
    // left from the start would spoil the count. The town and its buildings must be placed before
    // this call.
    std::shared_ptr<CityScreen> make_shown_city() {
        auto city = make_city();
        inside(*city).movers().clear();
        make_manager();
        screens->push_screen(city);
        run(1.0f);
        return city;
    }
    // Time passes in steps of 0.05 seconds, as frames would bring it, and not in one jump.
    // run(0.05f) makes a single step, which some tests use to look at the state right after an
    // answer.
    void run(float seconds) {
        for (float t = 0.0f; t < seconds; t += 0.05f) screens->update(0.05f);
    }
    // Gives the first view of the kind, or null. With several houses in town it isn't defined by
    // cell, so tests that care about a particular one compare the coordinates themselves. A view
    // on its way out may still be found here.
    static std::shared_ptr<Building> view_of(const CityScreen& city, const std::string& kind) {
        for (const auto& view : inside(city).building_views())
            if (view->state->name == kind) return view;
        return nullptr;
    }
    // Null when something else is on view, so one call tells both whether the upgrade or
    // demolition question is up and gives access to its answers.
    std::shared_ptr<YesNoCancelDialog> question() const {
        return std::dynamic_pointer_cast<YesNoCancelDialog>(screens->screen_on_view());
    }
    // Null while no menu is open. Tests that use the result without checking it rely on the menu
    // having opened just before, and crash instead of failing when it hasn't.
    std::shared_ptr<base_game::LayeredControls> menu_layers(const CityScreen& city) const {
        return inside(city).open_context_menu() ? city.find_scenario_layers("context_menu") : nullptr;
    }
    static bool has_holder(const CityScreen& city, const std::string& name) {
        if (!inside(city).open_context_menu()) return false;
        const auto& children = inside(city).open_context_menu()->children();
        return std::any_of(children.begin(), children.end(), [&](const auto& child) { return child->name() == name; });
    }
    // "?" stands for a missing control or one that holds no text, and differs from "", which means
    // that the text is there but empty. A kind with no further level must give "". Copying the
    // characters one by one into a narrow string is enough for digits.
    static std::string price_text(const base_game::LayeredControls& layers) {
        const auto price = layers.find("price");
        if (!price || price->children().empty()) return "?";
        const auto text = std::dynamic_pointer_cast<user_interface::TrueTypeTextControl>(price->children()[0]);
        return text ? std::string(text->text().begin(), text->text().end()) : "?";
    }
    // A profile whose saving is on, as after the start-up.
    // A new profile starts a new game: the test's buildings and purse are put back.
    void start_profiles() {
        // The list is copied, not referenced, because adding the profile resets the town this list
        // belongs to. Saving is then switched on, since a move is expected to switch it off and on
        // again; with it off from the start the tests could not see that.
        const auto buildings = game->hero()->city->buildings();
        const auto provider = base_game::ProfilesManagerProvider::create(game.get());
        provider->manager()->add_profile(L"Ann");
        provider->manager()->set_save_enabled(true);
        game->hero()->city->buildings() = buildings;
        game->hero()->gold = 1000;
        game->hero()->silver = 1000;
    }
    // The provider is shared by the whole process, so it is destroyed after each test, whether or
    // not the test created one. Otherwise the next test would find this one's profile.
    ~CityContextMenuTest() override { base_game::ProfilesManagerProvider::destroy(); }
    // A shown town with a house, and a story whose page at the top, from 100
    // to 340 down, waits only for its Close.
    std::shared_ptr<CityScreen> house_under_story_page() {
        scene("scenario_panel", 1024, 768,
              {{"frame", 200, 100, 620, 240}, {"close -p", 680, 280, 100, 40}, {"close -n", 680, 280, 100, 40}});
        // Replaces the fixture's own scenario file. Nothing in the helper fires "later", so the
        // story stays at its page for as long as the test needs it.
        files->put(resource_manager::CommonXml, "scenario.xml",
                   "<root><scenarios><s><phases><a><show_dialog name='story'><page name='p' resource='x'/></show_dialog>"
                   "<add_event name='later'/><wait_for_events/></a></phases></s></scenarios></root>");
        test::place(*game->hero()->city, "house", 0, 5, 9);
        auto city = make_shown_city();
        city->start_scenario("s", true);
        run(0.5f);
        return city;
    }
    // The frame of the story's page on the screen; none while it is not shown.
    static std::shared_ptr<user_interface::BaseControl> story_page(const CityScreen& city) {
        // Null covers three cases: the dialog was never made, its scene has no frame, or the frame
        // is hidden. Callers therefore assert on the result before they measure it.
        const auto found = city.dialogs().find("story");
        const auto page = found == city.dialogs().end() ? nullptr : found->second->panel_layers()->find("frame");
        return page && page->is_visible() ? page : nullptr;
    }
    // Also false when no provider exists, so "not saving" proves something only after
    // start_profiles().
    static bool saving_on() {
        const auto provider = base_game::ProfilesManagerProvider::instance();
        return provider && provider->manager()->save_enabled();
    }
};

// Clicks one building of each sort and compares the whole menu with a table. The rows cover the
// reasons for a difference: the statue can't be destroyed and gets no menu, the house and tower2
// stand at their last level, the palace is single and has the scene without a move, and the well
// can't go while the shed needs it. The tower is the one kind that can still rise, so it alone
// shows a price, 50 gold with the gold sign, although level 1 costs silver as well.
TEST_F(CityContextMenuTest, EachKindGetsItsMenu) {
    test::place(*game->hero()->city, "house", 0, 5, 9);
    test::place(*game->hero()->city, "tower", 0, 20, 20);
    test::place(*game->hero()->city, "tower2", 1, 24, 20);
    test::place(*game->hero()->city, "palace", 0, 30, 30);
    test::place(*game->hero()->city, "well", 0, 40, 40);
    test::place(*game->hero()->city, "shed", 0, 44, 40);
    auto city = make_city();
    // Taken before any menu is open, so the count afterwards shows exactly what a menu added to
    // the hint layer, and that the previous menu took its hint away.
    const size_t hints = inside(*city).hint_layer()->children().size();
    struct Case {
        const char* kind;
        bool menu;
        bool has_move;
        bool upgrade;
        bool destroy;
        const char* price;
        const char* sign; // the visible purse sign, "" for none
        std::vector<const char*> holders;
    };
    const Case cases[] = {
        {"statue", false, false, false, false, "", "", {}},
        {"house", true, true, false, true, "", "", {"building_upgrade_tooltip_max"}},
        {"tower", true, true, true, true, "50", "gold", {"building_upgrade_tooltip"}},
        {"tower2", true, true, false, true, "", "", {"building_upgrade_tooltip_max"}},
        {"palace", true, false, false, true, "", "", {"building_upgrade_tooltip_max"}},
        {"well", true, true, false, false, "", "",
         {"building_destroy_tooltip", "building_upgrade_tooltip_max"}},
        {"shed", true, true, false, true, "", "", {"building_upgrade_tooltip_max"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // The menu of the previous row is left open on purpose: the next click has to close it,
        // which the count of the layer's children confirms below.
        city->on_building_clicked(view_of(*city, c.kind));
        ASSERT_EQ(static_cast<bool>(inside(*city).open_context_menu()), c.menu);
        EXPECT_EQ(inside(*city).context_menu_layer()->is_enabled(), c.menu) << "the layer catches clicks beside the menu";
        if (!c.menu) continue;
        const auto layers = menu_layers(*city);
        ASSERT_TRUE(layers);
        EXPECT_EQ(static_cast<bool>(layers->find("move -n")), c.has_move) << "the palace's own scene";
        EXPECT_EQ(is_button_enabled(*layers, "upgrade"), c.upgrade);
        EXPECT_EQ(is_button_enabled(*layers, "destroy"), c.destroy);
        // A button that cannot act looks off, as a build row the purse cannot pay.
        for (const std::string button : {"upgrade", "destroy"})
            EXPECT_EQ(layers->find(button + " -n")->world_colour().a,
                      is_button_enabled(*layers, button) ? 1.0f : 0.5f) << button;
        if (c.has_move) {
            EXPECT_TRUE(is_button_enabled(*layers, "move"));
            EXPECT_EQ(layers->find("move -n")->world_colour().a, 1.0f);
        }
        EXPECT_TRUE(is_button_enabled(*layers, "close"));
        EXPECT_EQ(price_text(*layers), c.price);
        EXPECT_EQ(layers->find("price_back")->is_visible(), std::string(c.price) != "") << "a plate only under a price";
        EXPECT_EQ(layers->find("gold")->is_visible(), std::string(c.sign) == "gold");
        EXPECT_EQ(layers->find("silver")->is_visible(), std::string(c.sign) == "silver");
        // All four holders are looked for in every row with a menu, so one that appears where it
        // isn't wanted fails as well as one that is missing. The busy tooltip belongs to no row,
        // as no other editing mode is open here.
        for (const char* holder : {"building_destroy_tooltip", "building_upgrade_tooltip_max",
                                   "building_upgrade_tooltip", "building_move_tooltip_busy"}) {
            const bool wanted = std::find_if(c.holders.begin(), c.holders.end(), [&](const char* h) {
                                    return std::string(h) == holder;
                                }) != c.holders.end();
            EXPECT_EQ(has_holder(*city, holder), wanted) << holder;
        }
        // Only one menu at a time, with one upgrade hint at the most.
        EXPECT_EQ(inside(*city).context_menu_layer()->children().size(), 1u);
        EXPECT_EQ(inside(*city).hint_layer()->children().size(), hints + (c.upgrade ? 1u : 0u));
    }
    // A silver-only next level shows its silver.
    view_of(*city, "tower2")->state->level = 0;
    // The price is that of the level to be reached, not of the one that stands: with level 0
    // written into the state, the menu shows level 1's 60 silver, not the 40 that level 0 cost.
    city->on_building_clicked(view_of(*city, "tower2"));
    EXPECT_EQ(price_text(*menu_layers(*city)), "60");
    EXPECT_TRUE(menu_layers(*city)->find("silver")->is_visible());
}

// One screen goes through all the conditions in turn, so the steps depend on their order: each
// part leaves its flags as the next one needs them. The callbacks are called directly and no
// dialog is opened, so no screens manager is made.
TEST_F(CityContextMenuTest, RestrictionsDragAndHeldOpen) {
    test::place(*game->hero()->city, "house", 0, 5, 9);
    test::place(*game->hero()->city, "tower", 0, 20, 20);
    auto city = make_city();
    const auto house = view_of(*city, "house");
    const auto tower = view_of(*city, "tower");

    inside(*city).dragged() = true;
    city->on_building_clicked(house);
    EXPECT_FALSE(inside(*city).open_context_menu()) << "a click that ends a drag opens nothing";
    inside(*city).dragged() = false;

    // A refused click must leave the restriction in place, an accepted one removes it. That is why
    // the house is tried before the tower and once more after it, when it opens its menu.
    city->set_allowed_building("tower");
    city->on_building_clicked(house);
    EXPECT_FALSE(inside(*city).open_context_menu());
    EXPECT_EQ(inside(*city).allowed_building(), "tower");
    city->on_building_clicked(tower);
    EXPECT_TRUE(inside(*city).open_context_menu());
    EXPECT_EQ(inside(*city).allowed_building(), "") << "the restriction is used up";
    city->on_building_clicked(house);
    ASSERT_TRUE(inside(*city).open_context_menu());
    EXPECT_EQ(inside(*city).context_menu_layer()->children().size(), 1u) << "the earlier menu closed first";

    // Cleared first, so that the following result comes from the setter and not from an earlier
    // value. The layer's callback stands for a click beside the menu.
    inside(*city).context_menu_held_open() = false;
    city->set_context_menu_held_open(true);
    inside(*city).context_menu_layer()->click_callback();
    EXPECT_TRUE(inside(*city).open_context_menu()) << "held open: a click beside stays";
    // The local pointer keeps these layers alive while their own Close callback takes the menu
    // down.
    const auto layers = menu_layers(*city);
    layers->find("close -n")->click_callback();
    EXPECT_FALSE(inside(*city).open_context_menu()) << "\"close\" still closes";
    EXPECT_FALSE(inside(*city).context_menu_layer()->is_enabled());

    // The hold was set for the previous menu and wasn't taken back by the test, so a false value
    // here comes from the opening itself. If it stayed, a click beside the next menu would no
    // longer close it.
    city->on_building_clicked(house);
    EXPECT_FALSE(inside(*city).context_menu_held_open()) << "an opening clears the hold";
    inside(*city).context_menu_layer()->click_callback();
    EXPECT_FALSE(inside(*city).open_context_menu());
    city->on_building_clicked(house);
    city->on_scenario_action(xml_parser::read_xml("<hide_build_menu/>"));
    EXPECT_FALSE(inside(*city).open_context_menu()) << "the scenario's hide closes it";
}

// The demolition dust flying over the ground.
size_t demolition_dust(CityScreen& city) {
    // The dust is recognised by the effect's name alone, which has to match the string below
    // letter for letter, or the count would stay 0 and the checks for "no dust" would pass for
    // nothing.
    const auto& effects = inside(city).effects_layer()->children();
    return static_cast<size_t>(std::count_if(effects.begin(), effects.end(), [](const auto& effect) {
        return effect->name() == "building destroy partcle";
    }));
}

// Follows one tower through its whole life and keeps account of the purse. Two upgrades take 50 +
// 30 gold and 20 + 5 silver, leaving 920 and 975. The demolition gives back what all three levels
// cost, the building price of 100 included: 180 gold and 25 silver. The purse therefore ends at
// 1100 gold, above the 1000 it was set to, because this tower was placed by the test and never
// paid for.
TEST_F(CityContextMenuTest, UpgradePaysTheLevelAndDestroyRefundsTheSum) {
    test::place(*game->hero()->city, "tower", 0, 20, 20);
    auto city = make_shown_city();
    auto tower = view_of(*city, "tower");
    ASSERT_TRUE(tower);

    // Too dear: the button reacts, no dialog.
    game->hero()->gold = 40;
    city->on_building_clicked(tower);
    // Raised by hand so that the click has something to change: with 40 gold against a price of 50
    // the button opens no question, and the dropped hold is the sign that it reacted at all.
    inside(*city).context_menu_held_open() = true;
    menu_layers(*city)->find("upgrade -n")->click_callback();
    EXPECT_FALSE(inside(*city).context_menu_held_open());
    EXPECT_FALSE(question());

    game->hero()->gold = 1000;
    menu_layers(*city)->find("upgrade -n")->click_callback();
    ASSERT_TRUE(question());
    question()->on_no();
    EXPECT_EQ(tower->state->level, 0);
    EXPECT_TRUE(inside(*city).open_context_menu()) << "a declined upgrade leaves the menu";
    // Gives the declined question time to leave the screen. Were it still on view, the next ASSERT
    // on question() could be satisfied by the old dialog.
    run(1.0f);

    // 0 -> 1 costs level 1's own 50 gold and 20 silver; 1 -> 2 its 30 and 5.
    for (int32_t level = 1; level <= 2; ++level) {
        city->on_building_clicked(tower);
        menu_layers(*city)->find("upgrade -n")->click_callback();
        ASSERT_TRUE(question());
        question()->on_yes();
        // The payment has two currencies but makes one effect. The second pass expects 1 again, so
        // the effect of the first has to be over within the second that is run below.
        EXPECT_EQ(inside(*city).movers().size(), 1u) << "a money effect";
        run(1.0f);
        EXPECT_EQ(tower->state->level, level);
        EXPECT_FALSE(inside(*city).open_context_menu());
    }
    EXPECT_EQ(game->hero()->gold, 1000 - 50 - 30);
    EXPECT_EQ(game->hero()->silver, 1000 - 20 - 5);
    // Calls the confirmation directly, as no button leads here any more. The tower has levels 0 to
    // 2, so at 2 the call must neither raise the level nor take money.
    city->on_upgrade_confirmed(1, tower);
    EXPECT_EQ(tower->state->level, 2) << "past the last level nothing more";

    // The demolition refunds levels 0..2: 180 gold and 25 silver.
    inside(*city).movers().clear();
    // The movers were emptied just before, so the count after the demolition shows its own effect
    // and not the last upgrade's.
    city->on_building_clicked(tower);
    menu_layers(*city)->find("destroy -n")->click_callback();
    ASSERT_TRUE(question());
    question()->on_yes();
    EXPECT_EQ(game->hero()->gold, 920 + 180);
    EXPECT_EQ(game->hero()->silver, 975 + 25);
    EXPECT_EQ(inside(*city).movers().size(), 1u) << "one effect, the gold";
    EXPECT_TRUE(game->hero()->city->buildings().size() == 1u) << "only the statue stands";
    EXPECT_FALSE(inside(*city).open_context_menu());
    // A second confirmation (another dialog, a late click) changes nothing.
    city->on_destroy_confirmed(1, tower);
    // The tower has left the town, but the local pointer keeps its view alive, just as a late
    // dialog could. Both confirmations have to notice this, or the refund would be paid twice or
    // gold taken for a building that is gone.
    city->on_upgrade_confirmed(1, tower);
    EXPECT_EQ(game->hero()->gold, 1100);
    EXPECT_EQ(game->hero()->silver, 1000);
}

// Building pictures stand up and left of their cell (a negative offset in
// their scene); a click on the middle of the drawn picture, sent through the
// screens as the cursor's messages, opens the menu.
TEST_F(CityContextMenuTest, AClickOnTheDrawnPictureOpensTheMenu) {
    scene("test_house", 1024, 768, {{"0_0", -44, -67, 132, 102}, {"0_0 -sh", -44, -67, 152, 102}});
    // A cell in the middle of the unscrolled view.
    test::place(*game->hero()->city, "house", 0, 17, 17);
    auto city = make_shown_city();
    const auto house = view_of(*city, "house");
    ASSERT_TRUE(house && house->diffuse_layer && !house->diffuse_layer->frames().empty());
    const auto& frame = house->diffuse_layer->frames()[0];
    // Makes sure the scene's offset reached the frame. Without it the picture would start at the
    // cell itself and the clicks below would not test the case.
    ASSERT_LT(frame.offset.y, 0.0f);
    // Elements (3, 0) and (3, 1) hold the layer's origin on the screen; offset and size lead from
    // there to a point of the picture. For a frame at (-44, -67) of 132 by 102 the middle is the
    // origin plus (22, -16), so even the middle of the picture lies above the origin.
    const auto& m = house->diffuse_layer->world_transform();
    // Sends the three messages a real click consists of, in their order, through the screens
    // manager. This way the hit test decides which control is meant, which a direct call of the
    // callback would skip.
    const auto click = [&](float x, float y) {
        for (int32_t kind : {user_interface::kCursorMove, user_interface::kLeftButtonDown, user_interface::kLeftButtonUp})
            screens->dispatch_cursor_message(
                user_interface::Message::at(kind, static_cast<int32_t>(x), static_cast<int32_t>(y)), user_interface::kHit);
        run(0.1f);
    };
    // Beside the picture (left of it): no menu.
    click(m(3, 0) + frame.offset.x - 30.0f, m(3, 1) + frame.offset.y + frame.size.y * 0.5f);
    EXPECT_FALSE(inside(*city).open_context_menu());
    // The top of the picture, above the house's cell.
    click(m(3, 0) + frame.offset.x + frame.size.x * 0.5f, m(3, 1) + frame.offset.y + 10.0f);
    EXPECT_TRUE(inside(*city).open_context_menu()) << "the drawn picture takes the click";
    // Closed before the next click, as an open menu would make the second check pass without the
    // click having done anything.
    city->close_context_menu();
    click(m(3, 0) + frame.offset.x + frame.size.x * 0.5f, m(3, 1) + frame.offset.y + frame.size.y * 0.5f);
    EXPECT_TRUE(inside(*city).open_context_menu()) << "its middle";
}

TEST_F(CityContextMenuTest, AVanishingViewTakesNoClicksAndLeavesAtItsEnd) {
    // The animation has three parts in time: it appears until 0.4, where the marker stands, and
    // plays on to 0.8 for the hover. The file has to be stored before the city is made, so that
    // the house's layer gets its instance from it.
    files->put(resource_manager::Animation, "city_building", test_support::fade_animation_bytes("control", {{0.0f, 0.0f}, {0.4f, 1.0f}, {0.8f, 0.5f}},
                                                                      {{"appear", 0.4f}}));
    test::place(*game->hero()->city, "house", 0, 5, 9);
    auto city = make_shown_city();
    const auto house = view_of(*city, "house");
    ASSERT_TRUE(house && house->diffuse_layer && house->diffuse_layer->animation_instance);
    // The pointer's coming plays forward from the standing pose; its leaving plays backward and
    // has to stop at 0.4. Running on to 0 would fade the house away, since the first key is fully
    // transparent.
    const auto& hover = house->diffuse_layer->animation_instance;
    house->diffuse_layer->cursor_enter_callback();
    EXPECT_TRUE(hover->playing);
    EXPECT_FALSE(hover->reverse);
    house->diffuse_layer->cursor_leave_callback();
    EXPECT_TRUE(hover->reverse);
    EXPECT_FLOAT_EQ(hover->end_time, 0.4f) << "back to the standing pose";

    city->on_building_clicked(house);
    city->on_destroy_confirmed(1, house);
    // Two views are the statue and the house. The model has already lost the house, so the view
    // must refuse clicks from this moment, or a menu could open for a building that no longer
    // exists.
    EXPECT_EQ(inside(*city).building_views().size(), 2u) << "still playing its way out";
    EXPECT_FALSE(house->diffuse_layer->click_callback);
    EXPECT_FALSE(house->diffuse_layer->is_enabled());
    // Longer than the whole 0.8 seconds of the animation. The local pointer keeps the view alive
    // after its removal, so its layer can still be asked for a parent.
    run(1.5f);
    EXPECT_EQ(inside(*city).building_views().size(), 1u) << "gone at the end of its animation";
    EXPECT_EQ(house->diffuse_layer->parent(), nullptr);
}

// Goes through the three ways a move can end: placed on a new cell, cancelled by the button, and
// ended by the scenario. After each one the house must be in the town exactly once, with saving
// switched on. The purse stays at 1000, and the dust count stays 0 until the real demolition at
// the end.
TEST_F(CityContextMenuTest, MovesEndByPlacingOrByCancelling) {
    test::place(*game->hero()->city, "house", 0, 5, 9);
    start_profiles();
    auto city = make_shown_city();
    auto house = view_of(*city, "house");
    // Two values that a move treats differently: the count of active bonuses travels with the
    // lifted building, while the step index starts again at 0. Both are set away from 0 so that a
    // lost or a kept value can be told apart.
    house->state->active_bonuses_count = 3;
    house->state->step_index = 5;

    // Move and place elsewhere: the house is lifted, not demolished, and throws no dust.
    city->on_building_clicked(house);
    menu_layers(*city)->find("move -n")->click_callback();
    EXPECT_TRUE(inside(*city).moving_building());
    EXPECT_EQ(demolition_dust(*city), 0u) << "a lifted building throws demolition dust";
    EXPECT_FALSE(saving_on());
    EXPECT_TRUE(shown(*city, "cancel_move"));
    EXPECT_FALSE(inside(*city).open_context_menu());
    // The one building left is the statue. Saving has to be off in this state, as a save made now
    // would store a town without the house.
    EXPECT_EQ(game->hero()->city->buildings().size(), 1u) << "lifted out of the City";
    ASSERT_TRUE(inside(*city).prototype());
    EXPECT_EQ(inside(*city).prototype()->state->active_bonuses_count, 3);
    EXPECT_EQ(inside(*city).prototype()->state->step_index, 0);
    EXPECT_GT(markers(*city), 0u);
    EXPECT_FALSE(shown(*city, "play"));
    city->commit_placement(8, 9, 0, false);
    EXPECT_FALSE(inside(*city).moving_building());
    EXPECT_EQ(demolition_dust(*city), 0u) << "a placed building throws demolition dust";
    EXPECT_TRUE(saving_on());
    EXPECT_EQ(game->hero()->gold, 1000) << "a move pays nothing";
    EXPECT_FALSE(inside(*city).editing());
    for (const char* button : {"play", "main_menu", "build"}) EXPECT_TRUE(shown(*city, button)) << button;
    const auto& digits = inside(*city).level_digits()->controls();
    EXPECT_TRUE(std::any_of(digits.begin(), digits.end(), [](const auto& digit) { return digit->is_visible(); }))
        << "the level number is back";
    // Looked up again, because the view that was clicked belongs to the old cell. The run below
    // lets that one go, after which the statue and the house make two views.
    house = view_of(*city, "house");
    ASSERT_TRUE(house);
    EXPECT_EQ(house->state->x, 8);
    run(0.5f);
    EXPECT_EQ(inside(*city).building_views().size(), 2u);

    // Move, then cancel while the drag flag is set and the scenario holds
    // another cell: the building goes back to its cell.
    city->on_building_clicked(house);
    menu_layers(*city)->find("move -n")->click_callback();
    // Two conditions that would stop an ordinary placement, a drag and a cell reserved by the
    // scenario. Putting the house back has to succeed in spite of both, and must leave the
    // reserved cell as it was.
    inside(*city).dragged() = true;
    inside(*city).exclusive_cell() = Cell(1, 1);
    ASSERT_TRUE(inside(*city).buttons_scene()->find("cancel_move -n"));
    inside(*city).buttons_scene()->find("cancel_move -n")->click_callback();
    EXPECT_FALSE(inside(*city).moving_building());
    EXPECT_TRUE(saving_on());
    house = view_of(*city, "house");
    run(0.5f);
    ASSERT_EQ(game->hero()->city->buildings().size(), 2u);
    // A building put back is added at the end of the list, so back() is the house, again at the x
    // of 8 it was moved to before.
    EXPECT_EQ(game->hero()->city->buildings().back()->x, 8);
    EXPECT_EQ(inside(*city).exclusive_cell(), Cell(1, 1)) << "the scenario's cell stays";
    EXPECT_EQ(game->hero()->gold, 1000);
    EXPECT_FALSE(inside(*city).editing());
    EXPECT_TRUE(shown(*city, "play")) << "the buttons are back after a cancelled move";

    // The scenario's "hide_build_menu" during a move puts the building back too.
    inside(*city).dragged() = false;
    city->on_building_clicked(house);
    menu_layers(*city)->find("move -n")->click_callback();
    ASSERT_TRUE(inside(*city).moving_building());
    EXPECT_TRUE(city->on_scenario_action(xml_parser::read_xml("<hide_build_menu/>")));
    EXPECT_FALSE(inside(*city).moving_building());
    EXPECT_TRUE(saving_on());
    ASSERT_EQ(game->hero()->city->buildings().size(), 2u);
    EXPECT_EQ(game->hero()->city->buildings().back()->x, 8);

    // Taking the house down is what throws the dust.
    EXPECT_EQ(demolition_dust(*city), 0u) << "a move put back throws demolition dust";
    // The contrast to the checks above: the same counter reaches 1 now, which proves that the
    // zeros weren't due to a name that never matches.
    city->on_destroy_confirmed(1, view_of(*city, "house"));
    EXPECT_EQ(demolition_dust(*city), 1u) << "the house comes down in its dust";
}

// Where the control comes in the drawing of the tree under the root, back to
// front; the end for none.
size_t drawing_place(const user_interface::BaseControl& root, const user_interface::BaseControl* control) {
    // Walks the tree depth first, a parent before its children and the children in order, and
    // counts the controls passed before the wanted one. For a root with children A and B, where A
    // holds a, the places are root 0, A 1, a 2, B 3. A larger place is drawn later and so lies on
    // top. The walk stops at the match, which keeps the count from running on. std::function is
    // used because the lambda has to call itself.
    size_t place = 0;
    const std::function<bool(const user_interface::BaseControl&)> walk = [&](const user_interface::BaseControl& node) {
        if (&node == control) return true;
        ++place;
        for (const auto& child : node.children())
            if (walk(*child)) return true;
        return false;
    };
    return walk(root) ? place : std::numeric_limits<size_t>::max();
}

// A lifted building keeps its place in the depth order of the town: the house
// standing in front of where its ghost is drawn covers it, and it covers the
// one behind, whether it is still over its own cell, held under the pointer
// or shown on another cell. Half see-through, it reads as held, and a click on
// it reaches the cell's mark under it.
TEST_F(CityContextMenuTest, ALiftedBuildingKeepsItsDepthAmongTheTown) {
    scene("test_house", 1024, 768, {{"0_0", -44, -67, 132, 102}, {"0_0 -sh", -44, -67, 152, 102}});
    test::place(*game->hero()->city, "house", 0, 4, 9);
    test::place(*game->hero()->city, "house", 0, 5, 9);
    test::place(*game->hero()->city, "house", 0, 6, 9);
    auto city = make_shown_city();
    std::shared_ptr<Building> behind, lifted, in_front;
    // Sorts the views by x: 4 is behind, 5 is lifted, and all others go to in_front. The statue at
    // 7 lands there as well, so the house at 6, placed after it, has to come later in the list.
    for (const auto& view : inside(*city).building_views())
        (view->state->x == 4 ? behind : view->state->x == 5 ? lifted : in_front) = view;
    ASSERT_TRUE(behind && lifted && in_front);
    city->on_building_clicked(lifted);
    menu_layers(*city)->find("move -n")->click_callback();
    const auto ghost = inside(*city).prototype();
    ASSERT_TRUE(ghost && ghost->diffuse_layer);

    const auto& ground = *inside(*city).ground();
    // The rows share one ghost and run in this order. The empty functions of the first two leave
    // it where the lifting put it; later rows move it either by a pointer position or by a cell,
    // as the screen has a path for each.
    const struct {
        const char* where;
        std::function<void()> put;
        std::shared_ptr<Building> neighbour;
        bool ghost_in_front;
    } cases[] = {
        {"lifted, over its own cell", [] {}, in_front, false},
        {"lifted, over its own cell", [] {}, behind, true},
        {"held at its own cell", [&] { city->follow_pointer(city_cell_position(5, 9)); }, in_front, false},
        {"held in front of the row", [&] { city->follow_pointer(city_cell_position(7, 9)); }, in_front, true},
        {"shown behind the row", [&] { city->preview_at_cell(3, 9, 0); }, behind, false},
        {"shown back on its cell", [&] { city->preview_at_cell(5, 9, 0); }, in_front, false},
    };
    for (const auto& c : cases) {
        c.put();
        run(0.1f);
        const size_t at = drawing_place(ground, ghost->diffuse_layer.get());
        const size_t other = drawing_place(ground, c.neighbour->diffuse_layer.get());
        // The largest value means that a control isn't under the ground at all. It would still
        // compare as "in front", so it has to be ruled out before the two places are compared.
        ASSERT_LT(std::max(at, other), std::numeric_limits<size_t>::max()) << c.where;
        EXPECT_EQ(at > other, c.ghost_in_front)
            << c.where << ": the ghost is drawn " << (at > other ? "over" : "under") << " the house "
            << (c.neighbour == in_front ? "in front of it" : "behind it");
        EXPECT_LT(ghost->diffuse_layer->world_colour().a, 1.0f) << c.where << ": the ghost looks built";
    }

    // A click on the ghost lands on the mark of the cell under it: the house is put down there.
    city->preview_at_cell(9, 9, 0);
    // The clicked cell must be in view to receive a cursor message. The scroll takes 0.05 seconds,
    // and the longer run leaves it finished before the ground's position is read.
    city->scroll_to(city_cell_position(9, 9), 0.05f);
    run(0.5f);
    // Cell positions are measured on the ground, cursor messages on the screen, so the ground's
    // own position is added.
    const Vector2f cell = control_position(ground) + city_cell_position(9, 9) - Vector2f(10.0f, 0.0f);
    for (int32_t kind : {user_interface::kCursorMove, user_interface::kLeftButtonDown, user_interface::kLeftButtonUp})
        screens->dispatch_cursor_message(
            user_interface::Message::at(kind, static_cast<int32_t>(cell.x), static_cast<int32_t>(cell.y)), user_interface::kHit);
    EXPECT_FALSE(inside(*city).moving_building()) << "the ghost took the click meant for the mark under it";
    ASSERT_EQ(game->hero()->city->buildings().size(), 4u) << "three houses and the statue";
    EXPECT_EQ(game->hero()->city->buildings().back()->x, 9);
    EXPECT_EQ(ghost->diffuse_layer->world_colour().a, 1.0f) << "the house put down wears its own colours";
    EXPECT_TRUE(ghost->diffuse_layer->is_enabled()) << "and takes its clicks";
}

// Counts the model's buildings, not the views, because the view of a building that has been taken
// away can remain until its animation ends.
int32_t count_of(const City& city, const std::string& kind) {
    return static_cast<int32_t>(std::count_if(city.buildings().begin(), city.buildings().end(),
                                              [&](const auto& state) { return state->name == kind; }));
}

// One editing mode at a time: a building's menu takes the open build menu's
// place, a move is refused while a road mode is open, and opening one of them
// during a move puts the lifted building back first. Nothing is free, nothing is lost, saving comes back.
TEST_F(CityContextMenuTest, AMoveAndAnotherEditingModeNeverOverlap) {
    // The mode is opened through a pointer to a member function, so the same steps run for all
    // three. The build menu takes a different first part, since it gives way to a building's menu
    // while the road modes don't.
    struct Mode {
        const char* name;
        void (CityScreen::*open)();
    };
    for (const Mode& mode : {Mode{"build menu", &CityScreen::show_build_menu}, Mode{"road", &CityScreen::on_road_button},
                             Mode{"unroad", &CityScreen::on_unroad_button}}) {
        SCOPED_TRACE(mode.name);
        // Each pass needs its own profile, town and purse. The provider is destroyed before
        // start_profiles() creates it again, and the buildings are placed before that call,
        // because it is what carries them over the start of the new game.
        base_game::ProfilesManagerProvider::destroy();
        game->hero()->city = test::make_city(menu_city());
        game->hero()->city->reset();
        test::place(*game->hero()->city, "statue", 0, 7, 3);
        test::place(*game->hero()->city, "house", 0, 5, 9);
        game->hero()->gold = 1000;
        start_profiles();
        auto city = make_shown_city();
        const auto house = view_of(*city, "house");

        city->show_build_menu();
        if (mode.open == &CityScreen::show_build_menu) {
            // One menu at a time: the house's menu takes the build menu's place and offers its move.
            city->on_building_clicked(house);
            ASSERT_TRUE(menu_layers(*city));
            EXPECT_FALSE(inside(*city).build_menu()->is_enabled());
            EXPECT_FALSE(inside(*city).editing());
            EXPECT_TRUE(is_button_enabled(*menu_layers(*city), "move"));
            EXPECT_EQ(menu_layers(*city)->find("move -n")->world_colour().a, 1.0f);
            city->close_context_menu();
            city->show_build_menu();
        } else {
            // The road mode first: the house's menu offers no move and a move asked for anyway is refused.
            (city.get()->*mode.open)();
            city->on_building_clicked(house);
            ASSERT_TRUE(menu_layers(*city));
            EXPECT_FALSE(is_button_enabled(*menu_layers(*city), "move"));
            // It looks off, as a build row the purse cannot pay, and its tooltip says why.
            EXPECT_EQ(menu_layers(*city)->find("move -n")->world_colour().a, 0.5f);
            EXPECT_TRUE(has_holder(*city, "building_move_tooltip_busy"));
            // Calls the handler past the disabled button. The refusal has to come from the screen
            // itself, before the building is lifted and before saving is switched off.
            city->on_move_clicked(house);
            EXPECT_FALSE(inside(*city).moving_building());
            EXPECT_TRUE(saving_on());
            city->close_context_menu();
        }
        // A kind chosen now is a new building and is paid; the house stays.
        city->select_prototype("house", 0);
        city->commit_placement(8, 9, 0, false);
        // One house at 100 gold, from 1000 to 900. Were the chosen kind taken for a moved
        // building, it would be free, and the count of two shows that the first house wasn't used
        // up for it.
        EXPECT_EQ(game->hero()->gold, 900);
        EXPECT_EQ(count_of(*game->hero()->city, "house"), 2);
        city->hide_build_menu();
        EXPECT_TRUE(shown(*city, "play"));

        // The move first: opening the mode puts the house back at its cell.
        city->on_building_clicked(house);
        menu_layers(*city)->find("move -n")->click_callback();
        ASSERT_TRUE(inside(*city).moving_building());
        (city.get()->*mode.open)();
        // Opening the mode has to finish the move first. The count stays 2 and one house is at (5,
        // 9) again, so the lifted building was neither lost nor doubled.
        EXPECT_FALSE(inside(*city).moving_building());
        EXPECT_TRUE(saving_on());
        ASSERT_EQ(count_of(*game->hero()->city, "house"), 2);
        const auto& states = game->hero()->city->buildings();
        EXPECT_TRUE(std::any_of(states.begin(), states.end(), [](const auto& s) { return s->x == 5 && s->y == 9; }));
        // A kind is chosen right after the interrupted move, when a leftover of the moving state
        // would make it free. It costs its 100 gold instead, which brings the purse to 800.
        city->select_prototype("house", 0);
        city->commit_placement(10, 9, 0, false);
        EXPECT_EQ(game->hero()->gold, 800) << "the kind chosen after the move is paid";
        EXPECT_EQ(count_of(*game->hero()->city, "house"), 3);
        // "hide" ends every mode; a later move is not refused.
        city->hide_build_menu();
        EXPECT_FALSE(inside(*city).editing());
        city->on_building_clicked(view_of(*city, "house"));
        menu_layers(*city)->find("move -n")->click_callback();
        EXPECT_TRUE(inside(*city).moving_building());
        // This time the move is ended by hiding, with no other mode involved. Three houses in the
        // town mean that the lifted one went back.
        city->hide_build_menu();
        EXPECT_FALSE(inside(*city).moving_building());
        EXPECT_EQ(count_of(*game->hero()->city, "house"), 3);
        EXPECT_TRUE(saving_on());
        // Drops the manager and with it the screen it shows, before the next pass replaces the
        // town that the screen works on.
        screens.reset();
    }
}

// A menu button's tooltip never covers the menu, whose bubble and tail point
// at the building, and stands by the button it explains: above it, or beside
// the menu on the button's side when the menu is near the top.
TEST_F(CityContextMenuTest, AMenuTooltipLeavesTheMenuBubbleClear) {
    // Gives the tooltip a known size. Its height of 44 decides below whether there is room for it
    // above the menu.
    scene("building_upgrade_tooltip_max", 220, 44, {{"back", 0, 0, 220, 44}});
    test::place(*game->hero()->city, "house", 0, 5, 9);
    auto city = make_shown_city();
    city->on_building_clicked(view_of(*city, "house"));
    const auto& menu = inside(*city).open_context_menu();
    ASSERT_TRUE(menu);
    std::shared_ptr<user_interface::BaseControl> holder;
    for (const auto& child : menu->children())
        if (child->name() == "building_upgrade_tooltip_max") holder = child;
    ASSERT_TRUE(holder);
    const auto tip = std::static_pointer_cast<TooltipHolderControl>(holder)->tooltip_control();
    // Left, top, right and bottom on the screen, in this order; the comparisons below use the
    // indices 0 to 3 accordingly.
    const auto screen_box = [](user_interface::BaseControl& control) {
        const auto& m = control.world_transform();
        return std::array<float, 4>{m(3, 0), m(3, 1), m(3, 0) + control.size().x, m(3, 1) + control.size().y};
    };
    // With the menu's top at 300 a tooltip 44 high fits above it. At 10 it would have to start at
    // -34 or higher, off the screen, so it must go to the side.
    for (const float menu_top : {300.0f, 10.0f}) {
        SCOPED_TRACE(menu_top);
        menu->set_position(Vector2f(400.0f, menu_top));
        // Measured after the menu has been moved, since the button moves with it. The cursor
        // message then aims 20 units inside the button's corner.
        const auto button = screen_box(*holder);
        screens->dispatch_cursor_message(
            user_interface::Message::at(user_interface::kCursorMove, static_cast<int32_t>(button[0] + 20.0f),
                                        static_cast<int32_t>(button[1] + 20.0f)),
            user_interface::kHit);
        const auto m = screen_box(*menu), t = screen_box(*tip);
        // Two boxes are clear of each other when one lies wholly to the left, right, above or
        // below the other, so one of the four comparisons is enough. Touching edges are allowed.
        EXPECT_TRUE(t[2] <= m[0] || t[0] >= m[2] || t[3] <= m[1] || t[1] >= m[3])
            << "tooltip " << t[0] << "," << t[1] << " - " << t[2] << "," << t[3] << " over the menu " << m[0] << ","
            << m[1] << " - " << m[2] << "," << m[3];
        EXPECT_GE(t[1], 0.0f) << "off the top";
        const float middle = (button[0] + button[2]) / 2.0f;
        // The place the tooltip took decides what is asked of it. Above the menu, it has to span
        // the middle of its button. Beside the menu, it goes to the left, because the upgrade
        // button stands in the left half, from 14 to 78 of 240, and it has to overlap the button's
        // height.
        if (t[3] <= m[1]) {
            EXPECT_TRUE(t[0] <= middle && middle <= t[2]) << "above the button at " << middle;
        } else {
            EXPECT_LE(t[2], m[0]) << "beside the menu on the button's side";
            EXPECT_TRUE(t[1] < button[3] && t[3] > button[1]) << "level with the button";
        }
    }
}

// A story page at the top waits only for its Close: a building clicked just
// under it opens its menu below itself, tail up, with every button in sight;
// one lower down keeps its menu above it, pointing at it.
TEST_F(CityContextMenuTest, AMenuStaysClearOfAStoryPage) {
    // This scene replaces the fixture's flat one. It has two tails, one for a menu above its
    // building and one for a menu below, and the buttons lie within the bubble, so the test can
    // tell which way the menu was turned.
    scene("building_context_menu", 240, 480,
          {{"back", 0, 26, 240, 92}, {"tail", 100, 114, 40, 44}, {"tail_up", 100, 114, 40, 44, true},
           {"upgrade -n", 8, 40, 64, 64}, {"move -n", 74, 40, 64, 64}, {"destroy -n", 140, 40, 64, 64},
           {"close -n", 209, 27, 30, 30}, {"price_back", 4, 104, 72, 42}, {"price", 9, 116, 40, 26}});
    auto city = house_under_story_page();
    const auto page = story_page(*city);
    ASSERT_TRUE(page);
    const auto box = [](user_interface::BaseControl& control) {
        const auto& m = control.world_transform();
        return std::array<float, 4>{m(3, 0), m(3, 1), m(3, 0) + control.size().x, m(3, 1) + control.size().y};
    };
    const auto house = view_of(*city, "house");
    const auto& main = *house->diffuse_layer;
    // The house's centre measured within the ground. It is taken once, before the loop, and stays
    // valid when the ground moves, so subtracting it from a screen point gives the ground position
    // that brings the house there.
    const Vector2f middle = control_position(main) + main.size() * 0.5f;
    const auto p = box(*page);
    // The page reaches down to 340. At 380 and 430 a menu above the house would run into it; at
    // 600 there is room, and the exact place of the menu is checked as well.
    for (const float house_y : {380.0f, 430.0f, 600.0f}) {
        SCOPED_TRACE(house_y);
        city->close_context_menu();
        inside(*city).ground()->set_position(Vector2f(512.0f, house_y) - middle);
        city->on_building_clicked(house);
        const auto& menu = inside(*city).open_context_menu();
        ASSERT_TRUE(menu);
        const auto layers = menu_layers(*city);
        for (const char* name : {"upgrade -n", "move -n", "destroy -n", "close -n"}) {
            const auto b = box(*layers->find(name));
            // Only the buttons have to be clear of the page, since they must remain clickable. The
            // four comparisons name the sides on which a button may lie.
            EXPECT_TRUE(b[3] <= p[1] || b[1] >= p[3] || b[2] <= p[0] || b[0] >= p[2])
                << name << " at " << b[0] << "," << b[1] << " under the page, whose foot is at " << p[3];
            EXPECT_TRUE(b[1] >= 0.0f && b[3] <= 768.0f) << name << " off the screen at " << b[1];
        }
        const auto m = box(*menu);
        if (house_y == 600.0f) {
            // Nothing in the way: across, centred on the house; its tail's tip on the house's top.
            EXPECT_EQ((m[0] + m[2]) / 2, 512.0f);
            // The wide range takes in the whole width of the picture. The result is the height of
            // the topmost drawn point within the ground, so the ground's own top is added to get
            // to the screen.
            const auto top = house->drawn_top(-1e9f, 1e9f);
            ASSERT_TRUE(top);
            const auto t = box(*layers->find("tail"));
            // The box's lower edge is one past the last row of the tail, hence the 1 taken off
            // before the tip is compared with the roof.
            EXPECT_NEAR(t[3] - 1.0f, box(*inside(*city).ground())[1] + *top, 0.5f) << "the tail ends off the house";
        }
        // The tail shown still points at the house.
        for (const char* name : {"tail", "tail_up"}) {
            const auto tail = layers->find(name);
            // Of the two tails only the shown one counts. "tail" has to end at or above the
            // house's centre, "tail_up" has to begin at or below it.
            if (!tail->is_visible()) continue;
            const auto t = box(*tail);
            EXPECT_TRUE(std::string(name) == "tail" ? t[3] <= house_y : t[1] >= house_y) << name << " points away";
        }
    }
}

// A building's tooltip stands above it, unless the story page there would be
// drawn over it: then it goes below the building.
TEST_F(CityContextMenuTest, ABuildingsTooltipGoesBelowItClearOfAStoryPage) {
    // Both scenes are stored before the helper builds the town, so that the house and its tooltip
    // are made with these sizes: a picture 102 high and a tooltip 60 high.
    scene("test_house", 1024, 768, {{"0_0", -44, -67, 132, 102}, {"0_0 -sh", -44, -67, 152, 102}});
    scene("building_tooltip_advanced", 200, 60, {{"back", 0, 0, 200, 60}});
    auto city = house_under_story_page();
    const auto page = story_page(*city);
    ASSERT_TRUE(page);
    const auto& p = page->world_transform();
    const float page_foot = p(3, 1) + page->size().y;
    auto& picture = *view_of(*city, "house")->diffuse_layer;
    const auto& frame = picture.frames()[0];
    std::shared_ptr<TooltipHolderControl> holder;
    for (const auto& child : picture.children())
        if (child->name() == "building_tooltip") holder = std::dynamic_pointer_cast<TooltipHolderControl>(child);
    ASSERT_TRUE(holder);
    // Just under the page's foot, room above it lies under the page; further down it is free.
    for (const bool near_page : {true, false}) {
        SCOPED_TRACE(near_page ? "just under the page" : "far below it");
        // With a picture 102 high, a centre 60 below the page's foot puts the roof only 9 below
        // it, too little for a tooltip of 60. A centre 300 below leaves 249, and the tooltip can
        // keep its usual place.
        const Vector2f middle(512.0f, page_foot + (near_page ? 60.0f : 300.0f));
        // The bracket is the centre of the drawn picture within the ground. Subtracting it moves
        // the ground so that this centre falls on the chosen point of the screen.
        inside(*city).ground()->set_position(middle - (control_position(picture) + frame.offset + frame.size * 0.5f));
        // The pointer comes onto the house.
        holder->dispatch_cursor_message(user_interface::Message::at(user_interface::kCursorMove, 40, 15), user_interface::kHit);
        holder->update(0.1f);
        const auto tip = holder->tooltip_control();
        ASSERT_TRUE(tip && tip->is_visible());
        const float top = tip->world_transform()(3, 1), bottom = top + tip->size().y;
        const float roof = middle.y - frame.size.y * 0.5f, foot = middle.y + frame.size.y * 0.5f;
        if (near_page) {
            EXPECT_GE(top, foot) << "the tooltip at " << top << " stands above the house, under the page's foot at " << page_foot;
        } else {
            EXPECT_LE(bottom, roof) << "the tooltip leaves its place above the house with no page there";
        }
        // Holds in both passes: the tooltip may change sides, but it never reaches up under the
        // page.
        EXPECT_TRUE(top >= page_foot) << "the page covers the tooltip at " << top;
    }
}

// The ghost of the kind being placed stands under the pointer wherever the
// ground was scrolled to.
TEST_F(CityContextMenuTest, ThePlacementGhostFollowsThePointerOverAScrolledGround) {
    auto city = make_shown_city();
    city->scroll_to(Vector2f(2000, 1000), 0.1f);
    run(0.5f);
    const Vector2f ground = control_position(*inside(*city).ground());
    // With the ground at the origin, screen and ground coordinates would be the same and a
    // forgotten conversion would go unnoticed.
    ASSERT_NE(ground, Vector2f(0, 0));
    city->show_build_menu();
    city->select_prototype("house", 0);
    ASSERT_TRUE(inside(*city).prototype() && inside(*city).prototype()->diffuse_layer);
    screens->dispatch_cursor_message(user_interface::Message::at(user_interface::kCursorMove, 600, 300),
                                     user_interface::kHit);
    const auto& seen = inside(*city).prototype()->diffuse_layer->local_transform();
    // Copied into a value, because the reference would show the new transform as soon as the ghost
    // is placed again. The ghost is then set by hand to the pointer's (600, 300) less the ground's
    // position, and both places must agree.
    const Vector2f at(seen(3, 0), seen(3, 1));
    inside(*city).prototype()->set_screen_position(Vector2f(600, 300) - ground);
    const auto& expected = inside(*city).prototype()->diffuse_layer->local_transform();
    EXPECT_EQ(at, Vector2f(expected(3, 0), expected(3, 1)));
    EXPECT_EQ(inside(*city).prototype()->diffuse_layer->colour().b, 1.0f) << "between cells the ghost is tinted blue";
}

// Plays through the menu and counts on the five events the story waits for: the selection of a
// tower at level 0, its upgrade, its demolition, and the general and the house's own move event.
// They needn't arrive together; the story goes on when the last of them is in.
TEST_F(CityContextMenuTest, MenuEventsReleaseAWaitingScenario) {
    test::place(*game->hero()->city, "house", 0, 5, 9);
    test::place(*game->hero()->city, "tower", 0, 20, 20);
    auto city = make_shown_city();
    city->start_scenario("s", false);
    ASSERT_EQ(city->awaited_events().size(), 5u);
    const auto tower = view_of(*city, "tower");
    city->on_building_clicked(tower);
    menu_layers(*city)->find("upgrade -n")->click_callback();
    question()->on_yes();
    run(0.5f);
    // The tower stands at level 1 now. The awaited selection names level 0, so the first click,
    // made before the upgrade, was the one that counted.
    city->on_building_clicked(tower);
    menu_layers(*city)->find("destroy -n")->click_callback();
    question()->on_yes();
    run(0.5f);
    city->on_building_clicked(view_of(*city, "house"));
    menu_layers(*city)->find("move -n")->click_callback();
    city->commit_pending_placement();
    EXPECT_TRUE(city->awaited_events().empty());
    EXPECT_TRUE(inside(*city).play_blocked()) << "the scenario went on";
}

// The available mill wants 20 workers and 14 are free, so 6 are missing, which takes two houses of
// 4. The purse pays 200 gold for them. A move is begun while the dialog is up, to see that the
// lifted house isn't lost and that its cell isn't given away.
TEST_F(CityContextMenuTest, MissingResidentsBuildHousesAfterTheMoveEnds) {
    files->put(resource_manager::CommonXml, "available_buildings.xml", "<root><mill/></root>");
    test::place(*game->hero()->city, "house", 0, 5, 9);
    start_profiles();
    auto city = make_shown_city();
    city->start_scenario("checks", false);
    EXPECT_FALSE(inside(*city).play_blocked()) << "the check waits for its dialog";
    run(0.5f);
    const auto dialog = std::dynamic_pointer_cast<NeedBuildResourcesDialog>(screens->screen_on_view());
    ASSERT_TRUE(dialog);
    // A move begun meanwhile ends before the architect takes cells.
    city->on_building_clicked(view_of(*city, "house"));
    menu_layers(*city)->find("move -n")->click_callback();
    ASSERT_TRUE(inside(*city).moving_building());
    // The answer is given with the house still lifted. It has to go back to its cell first, or
    // that cell would look free to the search for new places.
    dialog->on_accept();
    run(0.5f);
    EXPECT_FALSE(inside(*city).moving_building());
    // 20 workers wanted, 14 free: two houses of 4 residents.
    const City& model = *game->hero()->city;
    EXPECT_EQ(count_of(model, "house"), 3);
    EXPECT_EQ(game->hero()->gold, 800);
    EXPECT_TRUE(saving_on());
    std::vector<Cell> cells;
    for (const auto& state : model.buildings()) cells.push_back(Cell(state->x, state->y));
    // Sorted by x and then y, so that equal cells come to stand side by side; adjacent_find sees
    // only neighbours.
    std::sort(cells.begin(), cells.end(), [](const Cell& a, const Cell& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    EXPECT_EQ(std::adjacent_find(cells.begin(), cells.end()), cells.end()) << "each on its own cell";
    EXPECT_TRUE(std::find(cells.begin(), cells.end(), Cell(5, 9)) != cells.end()) << "the moved house is back";
    EXPECT_TRUE(inside(*city).play_blocked()) << "the scenario went on";
}

// Calls the architect's answer directly, without a dialog. A yes builds as many as are needed,
// rounded up: 5 residents at 4 a house give two houses, 3 trees at 2 each give two trees. A no
// builds nothing and instead marks the build button as new and opens the panel of the group in
// question.
TEST_F(CityContextMenuTest, TheArchitectsAnswerBuildsOrPointsToTheKind) {
    struct Case {
        const char* key;
        bool build;
        const char* group; // shown after a "close"
        bool house_new;
        int32_t houses, trees;
    };
    const Case cases[] = {{"architect_workers", false, "group_0", true, 0, 0},
                          {"architect_trees", false, "group_2", false, 0, 0},
                          {"architect_trees", true, "", false, 0, 2},
                          {"architect_workers", true, "", false, 2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + (c.build ? " build" : " close"));
        game->hero()->city = test::make_city(menu_city());
        game->hero()->city->reset();
        test::place(*game->hero()->city, "statue", 0, 7, 3);
        // Marks of the previous row would otherwise remain and make a later check pass or fail
        // wrongly. Asking for a missing key below simply gives false.
        game->progress().new_items.clear();
        auto city = make_city();
        // 3 trees or 5 residents missing: trees of 2, houses of 4.
        city->architect_build(c.build, c.key, c.trees ? 3 : 5);
        EXPECT_EQ(count_of(*game->hero()->city, "house"), c.houses);
        EXPECT_EQ(count_of(*game->hero()->city, "tree_kush_palm1"), c.trees);
        EXPECT_EQ(game->progress().new_items["city_build"], !c.build);
        EXPECT_EQ(game->progress().new_items["house"], c.house_new);
        if (!c.build) {
            EXPECT_TRUE(inside(*city).group_panels().at(c.group)->is_visible());
        }
    }
}

// The same story is answered both ways. A yes places the tower and takes its 100 gold, while a no
// leaves the purse alone and marks the kind and the build button as new. In both cases the story
// goes on to its block.
TEST_F(CityContextMenuTest, AnAnnouncedBuildingIsBuiltOrShownInTheMenu) {
    files->put(resource_manager::CommonXml, "available_buildings.xml", "<root><tower/></root>");
    for (const bool build : {true, false}) {
        SCOPED_TRACE(build);
        game->hero()->city = test::make_city(menu_city());
        game->hero()->city->reset();
        test::place(*game->hero()->city, "statue", 0, 7, 3);
        game->progress().new_items.clear();
        game->hero()->gold = 1000;
        auto city = make_shown_city();
        city->start_scenario("available", false);
        run(0.5f);
        const auto dialog = std::dynamic_pointer_cast<AvailableBuildingDialog>(screens->screen_on_view());
        ASSERT_TRUE(dialog);
        if (build) dialog->on_accept();
        else dialog->on_close();
        run(0.5f);
        EXPECT_EQ(count_of(*game->hero()->city, "tower"), build ? 1 : 0);
        EXPECT_EQ(game->hero()->gold, build ? 900 : 1000);
        EXPECT_EQ(game->progress().new_items["tower"], !build);
        EXPECT_EQ(game->progress().new_items["city_build"], !build);
        if (!build) {
            EXPECT_TRUE(inside(*city).group_panels().at("group_1")->is_visible()) << "the tower group is shown";
        }
        EXPECT_TRUE(inside(*city).play_blocked());
        screens.reset();
    }
}

// Play and Menu belong to an after-win story from its "default" to its end:
// no building the story or the player places, no closing of the build menu
// and no quest's way back shows them under the story's last page, the
// mini-game offer. They come back when the story ends, unless the build
// menu is open then: its "hide" brings them.
TEST_F(CityContextMenuTest, PlayAndMenuStayWithAnAfterWinStoryUntilItEnds) {
    // Ties the mini-game to a house, so the offer at the end of a story comes only when one stands
    // in the town. The last part of the test uses this to let a story end without an offer.
    files->put(resource_manager::CommonXml, "minigames.xml", "<root><m building='house' name='mahjong' face='face3'/></root>");
    enum class Way { StoryBuilds, ArchitectsHouses, PlayerBuilds, QuestReturns };
    struct Case {
        const char* name;
        const char* story;
        Way way;
    };
    const Case cases[] = {{"an announced building placed by the story", "out_available", Way::StoryBuilds},
                          {"the architect's houses", "out_resources", Way::ArchitectsHouses},
                          {"a house the player places, then hide", "out_player", Way::PlayerBuilds},
                          {"a quest's way back", "out_player", Way::QuestReturns}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game->hero()->city = test::make_city(menu_city());
        game->hero()->city->reset();
        test::place(*game->hero()->city, "statue", 0, 7, 3);
        // The two ways that build a house themselves start without one. In the other two it is
        // placed beforehand, so that the mini-game can be offered at the end.
        if (c.way != Way::ArchitectsHouses && c.way != Way::PlayerBuilds) test::place(*game->hero()->city, "house", 0, 5, 9);
        game->hero()->gold = 1000;
        // Forgets the progress of the previous round, so that the offer is due again in this one.
        game->progress().minigame_progress.clear();
        // The story announces a tower, or misses the mill's workers.
        files->put(resource_manager::CommonXml, "available_buildings.xml",
                   c.way == Way::StoryBuilds ? "<root><tower/></root>" : "<root><mill/></root>");
        auto city = make_shown_city();
        ASSERT_TRUE(shown(*city, "play"));
        city->start_scenario(c.story, true);
        run(0.5f);
        const auto hidden = [&](const char* when) {
            EXPECT_FALSE(shown(*city, "play")) << when;
            EXPECT_FALSE(shown(*city, "main_menu")) << when;
        };
        hidden("the story began");
        if (c.way == Way::StoryBuilds) {
            const auto dialog = std::dynamic_pointer_cast<AvailableBuildingDialog>(screens->screen_on_view());
            ASSERT_TRUE(dialog);
            dialog->on_accept();
            // A single step, so that the buttons are looked at right after the building was
            // placed, before the story has moved on to its offer.
            run(0.05f);
            EXPECT_EQ(count_of(*game->hero()->city, "tower"), 1);
        } else if (c.way == Way::ArchitectsHouses) {
            const auto dialog = std::dynamic_pointer_cast<NeedBuildResourcesDialog>(screens->screen_on_view());
            ASSERT_TRUE(dialog);
            dialog->on_accept();
            run(0.05f);
            EXPECT_GT(count_of(*game->hero()->city, "house"), 0);
        } else if (c.way == Way::PlayerBuilds) {
            city->show_build_menu();
            city->select_prototype("house", 0);
            city->commit_placement(5, 9, 0, false);
            ASSERT_EQ(count_of(*game->hero()->city, "house"), 1);
            hidden("the house stands, the build menu open");
            // Hiding the menu would normally bring Play and Menu back. Here it also releases the
            // story, which waits for "on_hide_button"; the test doesn't fire the event itself on
            // this path.
            city->hide_build_menu();
        } else {
            // An unchecked cast, which relies on the fixture's make_city() giving a
            // KeptCityScreen. The refresh stands for the return from a quest and must not show the
            // buttons while the story holds them.
            static_cast<KeptCityScreen&>(*city).refresh_buttons();
            city->fire_event("on_hide_button");
        }
        hidden("the story's building stands");
        run(0.5f);
        ASSERT_TRUE(std::dynamic_pointer_cast<StartMinigameDialog>(screens->screen_on_view())) << "the offer is up";
        hidden("under the mini-game offer");
        // Turning down the offer ends the story's last phase. Only after this may the two buttons
        // come back.
        std::dynamic_pointer_cast<StartMinigameDialog>(screens->screen_on_view())->on_close();
        run(0.5f);
        EXPECT_FALSE(city->scenario());
        EXPECT_TRUE(shown(*city, "play")) << "the story ended";
        EXPECT_TRUE(shown(*city, "main_menu")) << "the story ended";
        screens.reset();
    }

    // The story ends while the player has the build menu open, and the next
    // level's greeting follows: the menu keeps the buttons off until it closes.
    game->levels_manager()->current_index = 0;
    game->hero()->city = test::make_city(menu_city());
    game->hero()->city->reset();
    // Only the statue is placed. With no house there is nothing to offer, so the event fired
    // below, while the build menu is still open, ends the story outright.
    test::place(*game->hero()->city, "statue", 0, 7, 3);
    auto city = make_shown_city();
    city->start_scenario("out_player", true);
    run(0.5f);
    city->show_build_menu();
    city->fire_event("on_hide_button");
    run(0.5f);
    ASSERT_FALSE(city->scenario()) << "no house, no offer: the story ended";
    // The level's greeting comes after the story's end and is one more occasion on which the
    // buttons could appear too early.
    city->on_level_in();
    run(0.5f);
    EXPECT_FALSE(shown(*city, "play")) << "the build menu is open";
    EXPECT_FALSE(shown(*city, "main_menu")) << "the build menu is open";
    city->hide_build_menu();
    EXPECT_TRUE(shown(*city, "play"));
    EXPECT_TRUE(shown(*city, "main_menu"));
}

// The place for the tree is chosen by the screen, so no particular cell is expected. The test asks
// the build rules instead whether the tree's footprint comes near a building.
TEST_F(CityContextMenuTest, AnAnnouncedTreeStandsClearOfTheBuildings) {
    files->put(resource_manager::CommonXml, "available_buildings.xml", "<root><tree_kush_palm1/></root>");
    auto city = make_shown_city();
    city->start_scenario("available", false);
    run(0.5f);
    const auto dialog = std::dynamic_pointer_cast<AvailableBuildingDialog>(screens->screen_on_view());
    ASSERT_TRUE(dialog);
    dialog->on_accept();
    run(0.5f);
    const auto tree = view_of(*city, "tree_kush_palm1");
    ASSERT_TRUE(tree);
    // Near the statue at (7, 3) would be (6, 2), (7, 2) or (6, 3).
    EXPECT_FALSE(CityBuildRules::footprint_near_building(tree->state->orientation, *tree->description,
                                                         Cell(tree->state->x, tree->state->y),
                                                         game->hero()->city->buildings(), *game->hero()->city));
}

// The prize is credited even when the dialog is merely closed, and the level it was given for, 0,
// is noted under the building's name. That note is what lets the second start pass over the
// dialog.
TEST_F(CityContextMenuTest, TheArchitectsPrizeIsGivenOncePerLevel) {
    auto city = make_shown_city();
    city->start_scenario("architect", false);
    run(0.5f);
    const auto dialog = std::dynamic_pointer_cast<ArchitectDialog>(screens->screen_on_view());
    ASSERT_TRUE(dialog);
    dialog->on_close();
    EXPECT_EQ(game->hero()->bonus_count("paint"), 2) << "credited whatever the answer";
    EXPECT_EQ(game->progress().architect_prizes.at("statue"), 0);
    EXPECT_TRUE(inside(*city).play_blocked());
    // Taken back by hand, because the first run left it set. Only then does a true value after the
    // second start show that the story reached its block again, and it must do so without any time
    // passing.
    inside(*city).play_blocked() = false;
    city->start_scenario("architect", true);
    EXPECT_TRUE(inside(*city).play_blocked()) << "given already: the scenario goes straight on";
    run(0.5f);
    EXPECT_FALSE(std::dynamic_pointer_cast<ArchitectDialog>(screens->screen_on_view()));
}

} // namespace
} // namespace cells_game
} // namespace kx
