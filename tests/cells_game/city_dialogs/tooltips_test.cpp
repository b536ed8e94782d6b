#include "support/CityDialogFixture.h"

#include "cells_game/city_dialogs/BuildingTooltipHint.h"
#include "cells_game/city_dialogs/BuildingTooltips.h"
#include "cells_game/city_dialogs/TooltipHolderControl.h"
#include "cells_game/city_model/Building.h"
#include "cells_game/city_model/BuildingState.h"
#include "cells_game/city_model/CityItemLayer.h"
#include "cells_game/player/Hero.h"
#include "cells_game/screen_kit/KeptCityScreen.h"
#include "cells_game/screen_kit/layered_buttons.h"
#include "kx/base_game/AnimationInstance.h"

#include <cmath>

#include <gtest/gtest.h>

namespace kx {
namespace cells_game {
namespace {

using mathematics::Vector2f;
using user_interface::BaseControl;

// A city screen double: an owner screen with a tooltips layer and panel items.
class PanelCity : public base_game::BaseScreenControl, public KeptCityScreen {
public:
    explicit PanelCity(user_interface::UserInterfaceContext* context) : BaseScreenControl(context, "city") {
        set_size(Vector2f(1024, 768));
        tooltips_layer()->set_size(Vector2f(1024, 768));
    }
    void on_level_in() override {}
    void on_level_out() override {}
    void on_level_retry() override {}
    void rebuild_from_city() override {}
    Vector2f build_panel_item_position(const std::string& kind) const override {
        return kind == "well" ? Vector2f(300, 600) : Vector2f();
    }
};

class Tooltips : public test_support::CityDialogFixture {
protected:
    void SetUp() override {
        CityDialogFixture::SetUp();
        owner = std::make_shared<PanelCity>(&ui);
        game->keep_city(owner);
        area = std::make_shared<base_game::AnimatedControl>(&ui, "area");
        area->set_size(Vector2f(100, 100));
        owner->add_child(area);
        previews = std::make_shared<base_game::LayeredControls>(&ui, nullptr,
                                                                base_game::get_ui_scene_description("buildings_preview"));
    }
    void TearDown() override {
        game->keep_city(nullptr);
        CityDialogFixture::TearDown();
    }
    // The cursor over the owner's area (or off it), through the tree.
    void hover(BaseControl&, int32_t x = 10, int32_t y = 10) {
        owner->dispatch_cursor_message(user_interface::Message::at(6, x, y), 0);
    }
    void leave(BaseControl&) { owner->dispatch_cursor_message(user_interface::Message::at(6, 900, 700), 0); }
    static float alpha(const BaseControl& control) { return control.colour().a; }

    std::vector<std::string> hint_pages(const base_game::AnimatedControl& hint) {
        std::vector<std::string> pages;
        for (const auto& bubble : hint.children()) {
            std::string names;
            for (const auto& child : bubble->children()) names += child->name() + ",";
            pages.push_back(names + std::to_string(static_cast<int>(control_position(*bubble).x)));
        }
        return pages;
    }

    std::shared_ptr<PanelCity> owner;
    std::shared_ptr<base_game::AnimatedControl> area;
    std::shared_ptr<base_game::LayeredControls> previews;
};

TEST_F(Tooltips, HolderStatesOnAnInjectedClock) {
    auto tip = std::make_shared<base_game::BaseTooltipControl>(&ui, "tip");
    tip->set_visible(true);
    auto holder = attach_tooltip_holder(area, "holder", owner.get(), tip);
    // Setting a visible tooltip hides it.
    EXPECT_FALSE(tip->is_visible());
    EXPECT_EQ(tip->parent(), owner->tooltips_layer().get());
    EXPECT_TRUE(holder->hit_transparent);

    hover(*holder);
    owner->update(0.0f);
    EXPECT_TRUE(tip->is_visible());
    EXPECT_EQ(alpha(*tip), 0.0f);
    owner->update(0.125f);
    EXPECT_TRUE(holder->fade()->playing);
    // Leaving half-way runs the fade back from there; hidden only at 0.
    leave(*holder);
    owner->update(0.05f);
    EXPECT_TRUE(tip->is_visible());
    EXPECT_TRUE(holder->fade()->reverse);
    // Entering again cancels the pending hide.
    hover(*holder);
    owner->update(0.0f);
    EXPECT_FALSE(holder->fade()->reverse);
    EXPECT_FALSE(holder->fade()->end_callback);
    owner->update(0.5f);
    EXPECT_EQ(alpha(*tip), 1.0f);
    EXPECT_FALSE(holder->fade()->playing);
    leave(*holder);
    owner->update(0.1f);
    EXPECT_TRUE(tip->is_visible());
    owner->update(0.3f);
    EXPECT_FALSE(tip->is_visible());
}

TEST_F(Tooltips, AFadeWithoutTheTrackShowsAndHidesAtOnce) {
    put_animation("tooltip_control", test_support::fade_animation_bytes("other", {{0.0f, 0.0f}, {0.25f, 1.0f}}));
    auto tip = std::make_shared<base_game::BaseTooltipControl>(&ui, "tip");
    auto holder = attach_tooltip_holder(area, "holder", owner.get(), tip);
    hover(*holder);
    owner->update(0.0f);
    EXPECT_TRUE(tip->is_visible());
    EXPECT_EQ(alpha(*tip), 1.0f);
    leave(*holder);
    owner->update(0.3f);
    EXPECT_FALSE(tip->is_visible());
}

TEST_F(Tooltips, ADyingHolderHidesAndTakesOutItsTooltipAndItsFadeCallsNothing) {
    auto tip = std::make_shared<base_game::BaseTooltipControl>(&ui, "tip");
    auto holder = attach_tooltip_holder(area, "holder", owner.get(), tip);
    hover(*holder);
    owner->update(0.3f);
    leave(*holder);
    const auto fade = holder->fade();
    BaseControl::detach_from_parent(holder.get());
    holder.reset();
    EXPECT_FALSE(tip->is_visible());
    EXPECT_EQ(tip->parent(), nullptr);
    EXPECT_FALSE(fade->end_callback);
    fade->update(1.0f);
}

TEST_F(Tooltips, TheTreeStaysFlatOverManyHoversAndAttachments) {
    base_game::BaseTooltipHolderControl* last = nullptr;
    for (int i = 0; i < 1000; ++i) {
        auto tip = std::make_shared<base_game::BaseTooltipControl>(&ui, "tip");
        auto holder = attach_tooltip_holder(area, "holder", owner.get(), tip);
        hover(*holder);
        owner->update(0.1f);
        leave(*holder);
        owner->update(0.1f);
        BaseControl::detach_from_parent(holder.get());
        last = holder.get();
    }
    (void)last;
    EXPECT_EQ(area->children().size(), 0u);
    EXPECT_EQ(owner->tooltips_layer()->children().size(), 0u);

    auto state = std::make_shared<BuildingState>("house");
    Building building(&ui, city().building_description_by_name("house").description, state);
    const auto node = test::xml_document("<house><layers resource='city_house'/></house>");
    building.description_node = node->root();
    building.rebuild();
    ASSERT_NE(building.diffuse_layer, nullptr);
    for (int i = 0; i < 1000; ++i) building.attach_tooltip(owner.get());
    size_t holders = 0;
    for (const auto& child : building.diffuse_layer->children()) holders += child->name() == "building_tooltip";
    EXPECT_EQ(holders, 1u);
    EXPECT_EQ(owner->tooltips_layer()->children().size(), 1u);
}

TEST_F(Tooltips, CityButtonTooltipSitsAboveTheCursorAndIsClampedAtTheTop) {
    auto tip = std::make_shared<CityButtonTooltipControl>(&ui, L"Shop");
    EXPECT_EQ(tip->size(), Vector2f(200, 40));
    EXPECT_EQ(tip->offset, Vector2f(0, -40));
    EXPECT_EQ(texts_under(*tip), std::vector<std::wstring>{L"Shop"});
    EXPECT_FALSE(tip->flip);
    auto holder = attach_tooltip_holder(area, "city_button_tooltip", owner.get(), tip);
    hover(*holder, 10, 60);
    EXPECT_EQ(control_position(*tip), Vector2f(10, 20));
    hover(*holder, 10, 20);
    EXPECT_EQ(control_position(*tip), Vector2f(10, 0));
}

TEST_F(Tooltips, CityButtonTooltipWithoutTextLayerShowsThePanelAlone) {
    put_scene("building_tooltip", {{"back", 0, 0, 200, 40}}, 200, 40);
    CityButtonTooltipControl tip(&ui, L"Shop");
    EXPECT_TRUE(texts_under(tip).empty());
}

TEST_F(Tooltips, BuildingTooltipNameAndYield) {
    const struct {
        const char* kind;
        int level;
        const char* scene_layer;
        std::vector<std::wstring> texts;
        std::vector<const char*> shown;
    } cases[] = {
        // A yield names the level it is for: the same kind yields other amounts at other levels.
        {"well", 0, "text", {L"well"}, {}},
        {"house", 2, "res_peoples", {L"house", L"build_level 3", L"+10"}, {"peoples"}},
        {"tree_palm", 0, "res_trees", {L"tree_palm", L"build_level 1", L"+2"}, {"trees"}},
        {"mill", 0, "levels_count", {L"mill", L"build_level 1", L"+10", L"3"}, {"silver", "msg_1"}},
        {"mill", 1, "res", {L"mill", L"build_level 2", L"+2"}, {"silver", "msg_0"}},
    };
    for (const auto& c : cases) {
        auto state = std::make_shared<BuildingState>(c.kind);
        state->level = c.level;
        Building building(&ui, city().building_description_by_name(c.kind).description, state);
        BuildingTooltipControl tip(building, &ui);
        EXPECT_EQ(texts_under(tip), c.texts) << c.kind << c.level;
        EXPECT_NE(descendant(tip, c.scene_layer), nullptr) << c.kind;
        for (const char* layer : c.shown) EXPECT_TRUE(descendant(tip, layer)->is_visible()) << c.kind << layer;
        EXPECT_EQ(tip.size(), tip.panel->size());
        EXPECT_EQ(tip.offset, Vector2f(32, 32));
        EXPECT_FALSE(tip.flip);
    }
}

TEST_F(Tooltips, BuyTooltipNeedsYieldAndCorners) {
    auto hint = make_hint_control(&ui);
    // Level 2 of "house" needs the deptrees of levels 0..2 (1) and no workers, which go unlisted,
    // and the wells of levels 1 and 2, each on a row of its own: the first-level well both ask for is one well,
    // as the town checks each level's needs on its own.
    BuildingBuyTooltipControl house(std::string("house"), previews, game.get(), 2, hint, false);
    EXPECT_EQ(texts_under(house),
              (std::vector<std::wstring>{L"1", L"+10", L"well", L"2 \u00d7 well, build_level 2"}));
    EXPECT_TRUE(house.flip);
    EXPECT_EQ(house.offset, Vector2f(32, -192));
    const struct {
        bool right, top;
        Vector2f result;
        const char* corner;
    } corners[] = {{false, false, {0, 0}, "b_l"},
                   {true, false, {-192, 0}, "b_r"},
                   {false, true, {0, 224}, "t_l"},
                   {true, true, {-192, 224}, "t_r"}};
    for (const auto& c : corners) {
        EXPECT_EQ(house.flip_offset(true, c.right, c.top, true), c.result) << c.corner;
        for (const char* corner : {"t_l", "b_l", "t_r", "b_r"})
            EXPECT_EQ(house.layers->find(corner)->is_visible(), std::string(corner) == c.corner) << c.corner;
    }
    BuildingBuyTooltipControl mill(std::string("mill"), previews, game.get(), 0, hint, false);
    EXPECT_EQ(texts_under(mill), (std::vector<std::wstring>{L"4", L"+10", L"3"}));
    EXPECT_TRUE(mill.layers->find("msg_1")->is_visible());
    BuildingBuyTooltipControl empty(std::string("well"), previews, game.get(), 0, hint, true);
    EXPECT_EQ(empty.layers, nullptr);
    EXPECT_EQ(empty.size(), Vector2f());
    EXPECT_EQ(empty.offset, Vector2f(32, 32));
    EXPECT_FALSE(empty.flip);
}

// The buy tooltip's scene with its caption and icons, as the game draws it.
std::vector<test_support::Layer> buy_scene_with_icons() {
    return {
        {"back", 0, 0, 160, 120},               {"needs_caption", 0, 0, 160, 10},
        {"peoples_icon", 0, 10, 10, 10},        {"peoples_count", 10, 10, 40, 30, true},
        {"peoples -yes", 50, 10, 10, 10, true}, {"peoples -no", 50, 10, 10, 10, true},
        {"trees_icon", 60, 10, 10, 10},         {"trees_count", 70, 10, 40, 30, true},
        {"trees -yes", 110, 10, 10, 10, true},  {"trees -no", 110, 10, 10, 10, true},
        {"gives_caption", 0, 60, 10, 20, true}, {"yield_plate", 10, 50, 60, 40, true},
        {"res", 10, 50, 60, 40, true},          {"peoples", 80, 50, 30, 30, true},
        {"trees", 80, 50, 30, 30, true},        {"silver", 80, 50, 30, 30, true},
        {"levels_count", 120, 50, 30, 30, true}, {"msg_0", 10, 90, 100, 20, true},
        {"msg_1", 10, 90, 100, 20, true},       {"t_l", 0, 0, 10, 10, true},
        {"b_l", 0, 110, 10, 10, true},          {"t_r", 150, 0, 10, 10, true},
        {"b_r", 150, 110, 10, 10, true}};
}

// A need of nothing is not listed: no "0" with a tick beside its icon. With no
// need at all the yield takes the needs' row and the tooltip loses its height.
TEST_F(Tooltips, ANeedOfNothingIsNotListed) {
    put_scene("building_buy_tooltip", buy_scene_with_icons(), 160, 120);
    auto hint = make_hint_control(&ui);
    const struct {
        const char* kind;
        std::vector<std::wstring> texts;
        bool peoples, trees;
        float height;
    } cases[] = {
        // The yield opens with its own caption: a bare "+5" beside the needs read as one more need.
        {"mill", {L"4", L"build_gives", L"+10", L"3"}, true, false, 120},
        {"house", {L"1", L"build_gives", L"+5"}, false, true, 120},
        {"tree_palm", {L"build_gives", L"+2"}, false, false, 80},
    };
    for (const auto& c : cases) {
        BuildingBuyTooltipControl tip(std::string(c.kind), previews, game.get(), 0, hint, false);
        tip.refresh();
        EXPECT_EQ(texts_under(tip), c.texts) << c.kind;
        EXPECT_EQ(tip.layers->find("peoples_icon")->is_visible(), c.peoples) << c.kind;
        EXPECT_EQ(tip.layers->find("trees_icon")->is_visible(), c.trees) << c.kind;
        EXPECT_EQ(tip.layers->find("needs_caption")->is_visible(), c.peoples || c.trees)
            << c.kind << ": the caption that tells the counts are needs, not gains";
        const bool peoples_mark =
            tip.layers->find("peoples -yes")->is_visible() || tip.layers->find("peoples -no")->is_visible();
        const bool trees_mark = tip.layers->find("trees -yes")->is_visible() || tip.layers->find("trees -no")->is_visible();
        EXPECT_EQ(peoples_mark, c.peoples) << c.kind;
        EXPECT_EQ(trees_mark, c.trees) << c.kind;
        EXPECT_EQ(tip.size(), Vector2f(160, c.height)) << c.kind;
        EXPECT_EQ(tip.layers->find("back")->size(), Vector2f(160, c.height)) << c.kind;
        EXPECT_EQ(tip.offset, Vector2f(32, -c.height)) << c.kind;
        const float rise = 120 - c.height;
        EXPECT_EQ(control_position(*tip.layers->find("res")), Vector2f(10, 50 - rise)) << c.kind;
        EXPECT_EQ(control_position(*tip.layers->find("gives_caption")), Vector2f(0, 60 - rise)) << c.kind;
        EXPECT_EQ(control_position(*tip.layers->find("b_l")), Vector2f(0, 110 - rise)) << c.kind;
        EXPECT_EQ(control_position(*tip.layers->find("t_l")), Vector2f(0, 0)) << c.kind;
    }
}

// The build menu locks a level for a missing building: its tooltip lists that
// building among the needs, red with a cross until it stands, then green with a tick.
TEST_F(Tooltips, EveryNeededBuildingIsListedWithItsMark) {
    auto hint = make_hint_control(&ui);
    City& town = city();
    BuildingBuyTooltipControl house(std::string("house"), previews, game.get(), 1, hint, false);
    ASSERT_EQ(house.building_rows().size(), 1u);
    const auto& row = house.building_rows().front();
    EXPECT_EQ(row.label->text(), L"well");
    ASSERT_TRUE(row.yes && row.no);
    const auto yield = house.layers->find("res");
    ASSERT_TRUE(yield);
    EXPECT_LE(control_position(*row.label).y + row.label->size().y, control_position(*yield).y)
        << "the row runs into the yield";
    EXPECT_GT(house.size().y, 120.0f) << "the tooltip makes no room for the row";
    const struct {
        bool well;
        bool met;
    } cases[] = {{false, false}, {true, true}};
    for (const auto& c : cases) {
        if (c.well) test::place(town, "well", 0);
        house.refresh();
        EXPECT_EQ(row.yes->is_visible(), c.met) << c.well;
        EXPECT_EQ(row.no->is_visible(), !c.met) << c.well;
        EXPECT_EQ(row.label->colour().r > row.label->colour().g, !c.met) << c.well << ": red until met";
    }
    // Every needed building is listed, not only the first missing one.
    BuildingBuyTooltipControl house3(std::string("house"), previews, game.get(), 2, hint, false);
    house3.refresh();
    ASSERT_EQ(house3.building_rows().size(), 2u);
    EXPECT_TRUE(house3.building_rows()[0].yes->is_visible()) << "the one first-level well each level asks for stands";
    EXPECT_TRUE(house3.building_rows()[1].no->is_visible()) << "no well at level 1";
    // A level without a needed building has no row.
    BuildingBuyTooltipControl mill(std::string("mill"), previews, game.get(), 0, hint, false);
    EXPECT_TRUE(mill.building_rows().empty());
}

// The needs read as one list: every need on a row of its own at one pitch,
// the icons in one column and the counts and names in the next. The counts
// stood side by side and the buildings under them at other left edges.
TEST_F(Tooltips, TheNeedsReadAsOneList) {
    put_scene("building_buy_tooltip", buy_scene_with_icons(), 160, 120);
    auto hint = make_hint_control(&ui);
    const struct {
        const char* kind;
        int32_t level;
        size_t buildings;
    } cases[] = {{"house", 1, 1}, {"house", 2, 2}, {"mill", 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " at level " + std::to_string(c.level));
        BuildingBuyTooltipControl tip(std::string(c.kind), previews, game.get(), c.level, hint, false);
        ASSERT_EQ(tip.building_rows().size(), c.buildings);
        // Each row: its icon (if any), its count or name, its middle.
        struct Row {
            BaseControl* icon;
            BaseControl* text;
        };
        std::vector<Row> rows;
        for (const char* count : {"peoples", "trees"}) {
            const auto icon = tip.layers->find(std::string(count) + "_icon");
            if (icon->is_visible()) rows.push_back({icon.get(), tip.layers->find(std::string(count) + "_count").get()});
        }
        for (const auto& row : tip.building_rows()) {
            BaseControl* bullet = nullptr;
            for (const auto& child : tip.children())
                if (child->is_visible() && control_position(*child).x < control_position(*row.label).x &&
                    std::abs(control_position(*child).y + child->size().y / 2 - control_position(*row.label).y - row.label->size().y / 2) < 1)
                    bullet = child.get();
            rows.push_back({bullet, row.label.get()});
        }
        ASSERT_GE(rows.size(), 1u);
        const auto middle = [](const BaseControl& c) { return control_position(c).y + c.size().y / 2; };
        for (size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE(i);
            if (rows[i].icon) {
                EXPECT_EQ(control_position(*rows[i].icon).x, 0.0f) << "an icon off the list's left edge";
            }
            EXPECT_EQ(control_position(*rows[i].text).x, control_position(*rows[0].text).x)
                << "a count or name off the column of the first";
            if (i == 0) continue;
            EXPECT_NEAR(middle(*rows[i].text) - middle(*rows[i - 1].text), middle(*rows[1].text) - middle(*rows[0].text), 0.5f)
                << "the rows stand at another pitch";
            EXPECT_GE(control_position(*rows[i].text).y, control_position(*rows[i - 1].text).y + rows[i - 1].text->size().y - 8.0f)
                << "the row runs into the one above";
        }
    }
}

TEST_F(Tooltips, RefreshReportsTheFirstMissingThingOnly) {
    auto hint = make_hint_control(&ui);
    City& town = city();
    test::place(town, "well", 0);
    // house level 2 needs two wells at level 1; the city has one well, at level 0.
    BuildingBuyTooltipControl house2(std::string("house"), previews, game.get(), 2, hint, false);
    house2.refresh();
    ASSERT_EQ(hint->children().size(), 1u);
    EXPECT_EQ(texts_under(*hint),
              (std::vector<std::wstring>{L"building_tooltip_dep_upgrade", L"well_ex, build_level 2"}));
    // Same group? house is "homes", well "public": the "_rev" page.
    EXPECT_EQ(control_position(*hint->children().front()), Vector2f(9, 0));

    test::place(town, "well", 1);
    // The statue needs 3 greenery against 4 free: fine; mill needs 4 workers.
    BuildingBuyTooltipControl mill(std::string("mill"), previews, game.get(), 0, hint, false);
    game->hero()->gold = 0;
    game->hero()->silver = 0;
    const int32_t free_peoples = town.free_peoples();
    mill.refresh();
    if (free_peoples >= 4) {
        EXPECT_TRUE(hint->children().empty());
        EXPECT_TRUE(mill.layers->find("peoples -yes")->is_visible());
        EXPECT_FALSE(mill.layers->find("peoples -no")->is_visible());
    }
    BuildingBuyTooltipControl well(std::string("well"), previews, game.get(), 0, hint, false);
    well.refresh();
    ASSERT_EQ(hint->children().size(), 1u);
    EXPECT_EQ(texts_under(*hint), (std::vector<std::wstring>{L"building_tooltip_silver_0", L"building_tooltip_silver_1"}));
    game->hero()->silver = 5;
    well.refresh();
    EXPECT_TRUE(hint->children().empty());
    BuildingBuyTooltipControl house1(std::string("house"), previews, game.get(), 1, hint, false);
    house1.refresh();
    EXPECT_EQ(texts_under(*hint), (std::vector<std::wstring>{L"building_tooltip_gold_0", L"building_tooltip_gold_1"}));
    // 100 + 1 * (1280 - 1024) / 2 = 228 once the window is wider.
    game->set_size(Vector2f(1280, 1024));
    house1.refresh();
    EXPECT_EQ(control_position(*hint->children().front()), Vector2f(228, 114));
}

// Of the missing buildings, the one named first by name may itself wait for
// another (a market waits for a well): its bubble sent the player to a row that
// cannot be had yet. The bubble names one the town can put up now.
TEST_F(Tooltips, TheMissingBuildingNamedIsOneTheTownCanPutUpNow) {
    auto hint = make_hint_control(&ui);
    // The farm's second level needs a mill and a well; the mill waits for a well.
    cells_game::test::CityText text = cells_game::test::rules_city();
    const auto replace = [&](const std::string& from, const std::string& to) {
        const size_t at = text.building_descs.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.building_descs.replace(at, from.size(), to);
    };
    replace("<level_0 workers='4' bonus_value='silver' bonus_step='3' bonus_count='10'/>",
            "<level_0 bonus_value='silver' bonus_step='3' bonus_count='10'><r name='well' level='0' count='1'/></level_0>");
    replace("<level_1/>", "<level_1><r name='mill' level='0' count='1'/><r name='well' level='0' count='1'/></level_1>");
    game->hero()->city = std::shared_ptr<cells_game::City>(cells_game::test::make_city(text));
    ASSERT_FALSE(city().dependencies_met("mill", 0));
    BuildingBuyTooltipControl farm2(std::string("farm"), previews, game.get(), 1, hint, false);
    farm2.refresh();
    ASSERT_EQ(hint->children().size(), 1u);
    const std::vector<std::wstring> texts = texts_under(*hint);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1], L"well_ex") << "the bubble names a building that waits for another";
}

// A needed building above its first level is drawn as that level, taller and windowed: the line names the level,
// as the build menu does, or the page reads as another picture of the house the town already has.
TEST_F(Tooltips, ANeededLevelIsNamedBesideItsPicture) {
    const struct {
        int32_t level;
        std::wstring name;
    } cases[] = {{0, L"house_ex"}, {1, L"house_ex, build_level 2"}, {2, L"house_ex, build_level 3"}};
    for (const auto& c : cases) {
        BuildingTooltipHint page(game.get());
        page.show_more_building(*previews, "house", c.level, false, false);
        EXPECT_EQ(texts_under(page), (std::vector<std::wstring>{L"building_tooltip_dep", c.name})) << c.level;
    }
}

TEST_F(Tooltips, TooFewPeopleGivesThePeoplePageAndTheHousePage) {
    auto hint = make_hint_control(&ui);
    City& town = city();
    for (int i = 0; i < 3; ++i) test::place(town, "mill", 0);
    ASSERT_LT(town.free_peoples(), 4);
    BuildingBuyTooltipControl mill(std::string("mill"), previews, game.get(), 0, hint, false);
    mill.refresh();
    ASSERT_EQ(hint->children().size(), 2u);
    EXPECT_EQ(control_position(*hint->children()[0]), Vector2f(1, 0));
    // "house" always reads the plain lead-in; another group: the "_rev" key, which the file lacks.
    EXPECT_EQ(texts_under(*hint->children()[1]), (std::vector<std::wstring>{L"building_tooltip_dep", L"house_ex"}));
    EXPECT_TRUE(mill.layers->find("peoples -no")->is_visible());
    // A count falling short is red, a met one green beside its tick.
    const auto count_colour = [&](const char* name) {
        const auto& labels = mill.layers->find(name)->children();
        return labels.empty() ? image::Color4f() : labels.front()->colour();
    };
    // (Colours hold blue first: "b" is the red shown.)
    EXPECT_GT(count_colour("peoples_count").b, count_colour("peoples_count").g);
    BuildingBuyTooltipControl house(std::string("house"), previews, game.get(), 0, hint, false);
    house.refresh();
    ASSERT_TRUE(house.layers->find("trees -yes")->is_visible());
    const auto& trees_labels = house.layers->find("trees_count")->children();
    ASSERT_FALSE(trees_labels.empty());
    EXPECT_GT(trees_labels.front()->colour().g, trees_labels.front()->colour().b);
    // The upgrade tooltip takes its level alone and places its pages by the upgrade keys.
    auto upgrade_hint = make_hint_control(&ui);
    BuildingUpgradeTooltipControl upgrade(std::string("mill"), previews, game.get(), 1, upgrade_hint);
    EXPECT_EQ(texts_under(upgrade).front(), L"1");
}

TEST_F(Tooltips, HintPlacementTextGapAndPictureCentring) {
    BuildingTooltipHint panel_item(game.get());
    panel_item.show_more_building(*previews, "well", 0, false, true);
    EXPECT_EQ(control_position(panel_item), Vector2f(303, 604));
    // An odd free width keeps the extra pixel on the right: (81 - 60) / 2 -> 10.
    const auto holder = descendant(panel_item, "building");
    ASSERT_EQ(holder->children().size(), 1u);
    EXPECT_EQ(control_position(*holder->children().front()), Vector2f(10, 10));
    BuildingTooltipHint upgrade(game.get());
    upgrade.show_more_building(*previews, "well", 0, true, true);
    EXPECT_EQ(control_position(upgrade), Vector2f(11, 0));
    BuildingTooltipHint unknown(game.get());
    unknown.show_more_building(*previews, "palace", 0, false, false);
    EXPECT_EQ(control_position(unknown), Vector2f(0, 0));
    EXPECT_TRUE(descendant(unknown, "building")->children().empty());
    // Without a font the line is zero wide, so both parts meet at the holder's middle.
    // The lead-in stays at 75 % over a solid copy of itself, drawn first.
    const auto line = descendant(upgrade, "text");
    EXPECT_EQ(texts_under(*line), (std::vector<std::wstring>{L"building_tooltip_dep", L"well_ex"}));
    ASSERT_EQ(line->children().size(), 3u);
    const Vector2f middle(std::round(line->size().x / 2.0f), 0.0f);
    EXPECT_GT(middle.x, 0.0f);
    const float alphas[] = {1.0f, 0.75f, 1.0f};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(control_position(*line->children()[i]), middle) << i;
        EXPECT_EQ(line->children()[i]->colour().a, alphas[i]) << i;
    }
}

TEST_F(Tooltips, PanelItemKeepsKindAndLevel) {
    BuildPanelItemControl item("mill", owner.get(), 1);
    EXPECT_EQ(item.name(), "mill");
    EXPECT_EQ(item.building_name, "mill");
    EXPECT_EQ(item.level, 1);
    EXPECT_EQ(item.owning_screen(), owner.get());
    EXPECT_NE(item.type_id(), TooltipHolderControl(&ui, "h", nullptr).type_id());
}

} // namespace
} // namespace cells_game
} // namespace kx
