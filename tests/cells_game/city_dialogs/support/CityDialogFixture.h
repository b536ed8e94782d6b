/*
 * Sets up a small city game for the dialog and tooltip tests: layered scenes, XML documents and a
 * city are put into the menu fixture's in-memory resources, and helpers read back what a dialog
 * shows. SetUp runs before each test, so a test can overwrite a scene, a document or the city,
 * then build its dialog and inspect it with texts_under and descendant. The coordinates given here
 * are the ones the tests' expected positions are worked out from, so moving a layer changes those
 * expectations too. The fixture is a template over the base screen; its base class then depends on
 * the parameter, which is why the inherited members are named in using declarations.
 */
#pragma once

#include "../../menus/support/MenuFixture.h"

#include "cells_game/city_model/City.h"
#include "kx/user_interface/TrueTypeTextControl.h"
#include "kx/xml_parser/XMLFileResourceContext.h"

#include <string>
#include <vector>

namespace kx {
namespace test_support {

// The city dialogs' scenes, documents and the rule tests' city over a base
// screen under a screens manager.
template <class BaseScreen>
class CityDialogFixtureOn : public MenuFixtureOn<BaseScreen> {
protected:
    using Menu = MenuFixtureOn<BaseScreen>;
    using Menu::files;
    using Menu::game;
    using Menu::manager;
    using Menu::put_animation;
    using Menu::put_document;
    using Menu::put_scene;
    using Menu::run;
    using Menu::screens;

    // The base class goes first because every later line works through its members. Overrides in
    // derived fixtures must likewise call this one before they touch the city or build a control.
    void SetUp() override {
        Menu::SetUp();
        manager->set_context(resource_manager::LocalizedXml,
                             std::make_shared<xml_parser::XMLFileResourceContext>(files));
        // Two steps share the name puzzle_0, and some texts carry no resource attribute, so
        // repeated names and bare texts are both part of the data.
        files->put(resource_manager::LocalizedXml, "scenario_rtd.xml",
                     "<root><step name='default'><text/></step>"
                     "<step name='puzzle_0'><text resource='offer'/><text/></step>"
                     "<step name='puzzle_0'><text resource='second'/></step>"
                     "<step name='available_mill'><text/></step></root>");
        // The entries differ in their attributes: none at all on mill, both face and resource on
        // farm, an empty face on architect_workers. The face5 that farm names is a layer of
        // faces_full below.
        put_document("available_buildings.xml",
                     "<root><mill/><farm face='face5' resource='farm_text'/><architect_trees/>"
                     "<architect_workers face=''/></root>");
        // x and y place a hint page; ox and oy scale the shift it gets in a window larger than
        // 1024 x 768. In 1280 x 1024, more_gold lands at 100 + 1 * 256 / 2 = 228 and 50 + 0.5 *
        // 256 / 2 = 114. A missing y reads as 0, as the page at (9, 0) for more_building_well_rev
        // shows, and a building without an entry has its page at (0, 0).
        put_document("tooltip_hints.xml",
                     "<root><more_gold x='100' y='50' ox='1' oy='0.5'/><more_silver x='7'/>"
                     "<more_building_well x='3' y='4'/><more_building_well_rev x='9'/>"
                     "<more_building_upgrade x='11'/><more_peoples_res x='1'/><more_trees_res x='2'/>"
                     "<more_building_house x='5'/></root>");
        // The hero's shared pointer owns the city, and a new one is made for each test, which lets
        // tests place buildings or rewrite bonus steps.
        game->hero()->city = std::shared_ptr<cells_game::City>(cells_game::test::make_city(cells_game::test::rules_city()));
        put_dialog_scenes();
    }

    // A layer row holds name, x, y, width and height, with a final true for one that starts
    // hidden; two numbers after the rows give the scene's own size. Positions are in the 1024 x
    // 768 design area, which a 1280 x 1024 window shifts by (128, 128): a close button at (800,
    // 550) is expected at (928, 678).
    void put_dialog_scenes() {
        // The track must be called "control": with another name the tooltip shows and hides at
        // once. It runs from 0 to 1 in a quarter of a second, so an update of 0.125 stops
        // half-way.
        put_animation("tooltip_control", fade_animation_bytes("control", {{0.0f, 0.0f}, {0.25f, 1.0f}}));
        put_scene("common_dialog", {{"frame", 100, 100, 800, 500}});
        put_scene("faces_full", {{"face2", 5, 6, 50, 60, true}, {"face5", 5, 6, 50, 60, true}});
        const std::vector<Layer> character = {{"face", 120, 120, 100, 100}, {"name", 240, 120, 200, 30},
                                              {"base", 240, 160, 400, 200}, {"close -n", 700, 500, 80, 30}};
        // Works on a copy, so the shared character layers stay the same for the next scene.
        auto with = [&](std::vector<Layer> extra) {
            std::vector<Layer> all = character;
            all.insert(all.end(), extra.begin(), extra.end());
            return all;
        };
        // A build offer's price tag, hidden until the price is written on it.
        const std::vector<Layer> price_tag = {
            {"price_tag", 300, 500, 160, 40, true},        {"price", 370, 506, 50, 28, true},
            {"price_gold_sign", 424, 506, 28, 28, true},   {"price_silver_sign", 424, 506, 28, 28, true},
            {"price_more_tag", 464, 500, 76, 40, true},    {"price_more", 468, 506, 38, 28, true},
            {"price_more_sign", 508, 506, 28, 28, true}};
        // Takes its rows by value and adds the price tag after them; the result is character
        // layers, then the scene's own, then the tag.
        auto priced = [&](std::vector<Layer> extra) {
            extra.insert(extra.end(), price_tag.begin(), price_tag.end());
            return with(extra);
        };
        put_scene("minigame_dialog", with({{"play -n", 600, 500, 80, 30}, {"puzzle", 300, 400, 50, 50, true},
                                           {"hog", 300, 400, 50, 50, true}, {"hog_1", 300, 400, 50, 50, true}}));
        put_scene("architect_dialog", with({{"share -n", 600, 500, 80, 30}, {"fb_sign", 0, 0, 10, 10},
                                            {"vk_sign", 0, 0, 10, 10, true}, {"icons", 200, 400, 500, 60}}));
        put_scene("architect_icons", {{"gold", 0, 5, 40, 40}, {"paint", 0, 5, 40, 40}}, 40, 50);
        put_scene("available_building_dialog",
                  priced({{"build -n", 600, 500, 80, 30}, {"building_name", 300, 100, 300, 40},
                        {"yield_level", 300, 140, 300, 20, true},
                        {"building", 300, 200, 101, 100}, {"item_icon", 450, 200, 50, 50},
                        {"count_plate", 495, 195, 70, 60, true}, {"message_plate", 450, 260, 200, 30, true},
                        {"items_count", 500, 200, 60, 50}, {"items_msg", 450, 260, 200, 30}}));
        put_scene("building_resource_icons", {{"silver", 10, 10, 20, 20}, {"gold", 10, 10, 20, 20}}, 40, 40);
        put_scene("build_resources_dialog", priced({{"build -n", 600, 500, 80, 30},
                                                  {"architect_trees", 300, 400, 50, 50, true},
                                                  {"architect_workers", 300, 400, 50, 50, true},
                                                  {"gain", 260, 455, 300, 24, true}}));
        // Each picture is 60 x 40 inside a 140 x 100 page, away from the page's corner. Centring
        // goes by the picture's box and not the page's: in an 81 x 60 frame it lands at (10, 10).
        std::vector<Layer> previews;
        // A kind left out of this list has no picture. The test for an unknown building relies on
        // that: "palace" leaves its frame empty.
        for (const char* kind : {"house", "well", "mill", "tree_palm", "statue", "farm"}) {
            for (int level = 0; level < 3; ++level)
                previews.push_back({std::string(kind) + " -" + std::to_string(level), 40, 30, 60, 40});
        }
        put_scene("buildings_preview", previews, 140, 100);
        // The same pictures drawn large, as the dialogs that show one big take them.
        std::vector<Layer> portraits;
        // Names stay the same as in the previews, so one kind and level finds either size. In the
        // upgrade dialog's 156 x 140 frame, less 8 a side, 150 x 100 shrinks to the 140 width and
        // a height of 93.
        for (const Layer& preview : previews) portraits.push_back({preview.name, 0, 0, 150, 100});
        put_scene("buildings_portrait", portraits, 150, 100);
        // The height sets how far a city button's tooltip rises above the cursor: at y 60 it
        // stands at 60 - 40 = 20, and at y 20 it is held at 0.
        put_scene("building_tooltip", {{"text", 10, 5, 180, 30}}, 200, 40);
        put_scene("building_tooltip_advanced",
                  {{"text", 10, 5, 180, 30}, {"yield_level", 10, 30, 180, 10, true},
                   {"res_peoples", 10, 40, 60, 40, true}, {"peoples", 80, 40, 30, 30, true},
                   {"res_trees", 10, 40, 60, 40, true}, {"trees", 80, 40, 30, 30, true},
                   {"silver", 80, 40, 30, 30, true}, {"gold", 80, 40, 30, 30, true}, {"res", 10, 40, 60, 40, true},
                   {"levels_count", 120, 40, 30, 30, true}, {"msg_0", 10, 80, 100, 20, true},
                   {"msg_1", 10, 80, 100, 20, true}},
                  200, 100);
        // Tick and cross of a need share one box, as do the yield icons, and all start hidden
        // until the tooltip picks some. The scene has no caption or need icons, so tests about
        // those put their own version. Its width of 160 shows in the flipped offset: -(160 + 32) =
        // -192.
        std::vector<Layer> buy = {{"peoples_count", 10, 10, 40, 30, true}, {"trees_count", 60, 10, 40, 30, true},
                                  {"peoples -yes", 50, 10, 10, 10, true}, {"peoples -no", 50, 10, 10, 10, true},
                                  {"trees -yes", 100, 10, 10, 10, true},  {"trees -no", 100, 10, 10, 10, true},
                                  {"res", 10, 50, 60, 40, true},          {"peoples", 80, 50, 30, 30, true},
                                  {"trees", 80, 50, 30, 30, true},        {"silver", 80, 50, 30, 30, true},
                                  {"gold", 80, 50, 30, 30, true},         {"levels_count", 120, 50, 30, 30, true},
                                  {"msg_0", 10, 90, 100, 20, true},       {"msg_1", 10, 90, 100, 20, true}};
        for (const char* corner : {"t_l", "b_l", "t_r", "b_r"}) buy.push_back({corner, 0, 0, 10, 10, true});
        put_scene("building_buy_tooltip", buy, 160, 120);
        for (const char* page : {"building_tooltip_hints_res", "building_tooltip_hints_trees",
                                 "building_tooltip_hints_trees_upgrade", "building_tooltip_hints_gold",
                                 "building_tooltip_hints_silver"})
            put_scene(page, {{"back", 0, 0, 200, 50}, {"text", 10, 10, 180, 30}}, 200, 50);
        // The frame is 81 wide against a 60 wide picture, so the free width is odd: 21 / 2 is
        // rounded down to 10, leaving the extra pixel on the right.
        for (const char* page : {"building_tooltip_hints_dep", "building_tooltip_hints_dep_rev"})
            put_scene(page, {{"back", 0, 0, 200, 120}, {"building", 10, 10, 81, 60}, {"text", 10, 80, 180, 30}},
                      200, 120);
        // The icon is centred on bonus_1, whose middle is (390, 320): a 20 x 30 hat goes to (380,
        // 305), or (508, 433) once the larger window adds 128 each way.
        put_scene("msg_gift_bonuses", {{"bonus_0", 300, 300, 60, 40}, {"bonus_1", 370, 300, 40, 40},
                                       {"bonus_2", 420, 300, 100, 40}, {"bonus_3", 300, 345, 300, 30}});
        // There is no "crown" here, and a test counts on that to see a gift whose icon is missing.
        put_scene("shop_bonus_icons", {{"hat", 0, 0, 20, 30}, {"silver", 0, 0, 20, 20}, {"gold", 0, 0, 20, 20}}, 40, 40);
        std::vector<Layer> chooser = {{"close -n", 10, 300, 80, 30}};
        for (const char* kind : {"puzzle", "mem", "diff", "mahjong", "hog"}) {
            // The row comes from how many layers exist already, with the close button counted, so
            // each third level drops one row: puzzle_0 and puzzle_1 are at y 10, puzzle_2 and
            // mem_0 at y 50. No two buttons overlap. puzzle_0 covers (15, 15), where the test
            // sends its second click.
            for (int level = 0; level < 3; ++level)
                chooser.push_back({std::string(kind) + "_" + std::to_string(level) + " -n",
                                   10 + 90 * level, 10 + 40 * static_cast<int>(chooser.size() / 3), 80, 30});
        }
        put_scene("all_minigames_dialog", chooser);
        put_scene("credits", {{"page", 0, 0, 1024, 768}, {"close -n", 900, 700, 80, 30}});
        put_scene("artefact_descr_common", {{"frame", 100, 100, 800, 500}, {"close -n", 800, 550, 80, 30}});
        // Pages count from 1 while the dialog's index counts from 0: index 9 shows page_10, and
        // index 10 has no page.
        for (int page = 1; page <= 10; ++page)
            put_scene("artefact_descr_" + std::to_string(page), {{"page_" + std::to_string(page), 150, 150, 700, 400}});
        for (const char* question : {"msg_delete_road", "msg_destroy_building"})
            put_scene(question, {{"yes -n", 300, 400, 80, 30}, {"no -n", 400, 400, 80, 30},
                                 {"cancel -n", 500, 400, 80, 30}});
        // The tests look up the signs, plates and rhythm layers by name and use the result without
        // a null check, so removing or renaming one crashes them instead of failing an
        // expectation.
        put_scene("msg_upgrade_building",
                  {{"yes -n", 300, 400, 80, 30}, {"no -n", 400, 400, 80, 30}, {"cancel -n", 500, 400, 80, 30},
                   {"item_name", 300, 200, 200, 30}, {"yield_level", 300, 230, 200, 10, true},
                   {"item_price", 300, 240, 100, 30},
                   {"gold_sign", 400, 240, 20, 20, true}, {"silver_sign", 400, 240, 20, 20, true},
                   {"people_count", 320, 270, 50, 20, true}, {"people", 380, 270, 20, 20, true},
                   {"count_plate", 335, 295, 70, 50, true},
                   {"silver", 300, 300, 30, 30, true}, {"gold", 300, 300, 30, 30, true},
                   {"special_items_count", 340, 300, 60, 40}, {"specail_items_levels", 420, 300, 40, 40},
                   {"per_level", 470, 300, 60, 20, true}, {"per_levels", 470, 300, 60, 20, true},
                   {"now_label", 250, 260, 40, 30, true}, {"now_plate", 300, 260, 50, 30, true},
                   {"now_count", 300, 260, 50, 30, true}, {"now_bonus", 360, 260, 30, 30, true},
                   {"now_rhythm", 400, 260, 60, 20, true}, {"now_levels", 410, 260, 20, 20, true},
                   {"after_label", 250, 300, 40, 40, true}, {"after_none", 300, 300, 60, 40, true},
                   {"building", 100, 100, 156, 140}});
    }

    // Reads the hero's city anew on each call, so it follows a test that swaps the city. A
    // reference kept from before such a swap would dangle if the hero held the last owner.
    cells_game::City& city() { return *game->hero()->city; }

    // The texts under a control, depth first. A solid copy drawn right beneath a
    // label (same words, same box) is part of that label, not a text of its own.
    static std::vector<std::wstring> texts_under(const user_interface::BaseControl& control) {
        std::vector<std::wstring> texts;
        const auto& children = control.children();
        for (size_t i = 0; i < children.size(); ++i) {
            const auto& child = children[i];
            const auto label = std::dynamic_pointer_cast<user_interface::TrueTypeTextControl>(child);
            // Of two matching neighbours the first is skipped and the second kept, so a lead-in,
            // its copy and a name give two texts from three children. The bounds check must come
            // before children[i + 1] is read. Visibility plays no part: a hidden label's text is
            // listed too.
            if (label && !(i + 1 < children.size() && backs(*label, *children[i + 1]))) texts.push_back(label->text());
            const auto deeper = texts_under(*child);
            texts.insert(texts.end(), deeper.begin(), deeper.end());
        }
        return texts;
    }

    // Row 3 of the transform holds the x and y offset. Colour is left out of the comparison, since
    // a copy at full alpha lies under a label at 75 %. When the neighbour is not a text control
    // the cast gives null and the answer is false.
    static bool backs(const user_interface::TrueTypeTextControl& under, const user_interface::BaseControl& over) {
        const auto label = dynamic_cast<const user_interface::TrueTypeTextControl*>(&over);
        const auto& a = under.local_transform();
        return label && label->text() == under.text() && label->local_transform()(3, 0) == a(3, 0) &&
               label->local_transform()(3, 1) == a(3, 1) && label->size() == under.size();
    }

    // The first descendant named so, depth first.
    static user_interface::BaseControl::Pointer descendant(const user_interface::BaseControl& control,
                                                           const std::string& name) {
        // The control itself is not tested, just what lies below it. Names must match in full, so
        // a button is found as "close -n" and not "close". One child's whole subtree is searched
        // before the next child; an empty pointer means nothing matched.
        for (const auto& child : control.children()) {
            if (child->name() == name) return child;
            if (auto found = descendant(*child, name)) return found;
        }
        return {};
    }

    // Pushes the dialog and lets its fade-in end.
    void open(const std::shared_ptr<base_game::BaseScreenControl>& dialog) {
        // A dialog can ignore clicks while it fades in, as the gift dialog does at 0.1 s, so the
        // wait lets a test click straight away. The dialog stays on top until the test closes it.
        screens->push_overlay(dialog);
        run(0.6f);
    }
};

// City dialogs over the stand-in run.
class CityDialogFixture : public CityDialogFixtureOn<FakeGameScreen> {};

} // namespace test_support
} // namespace kx
