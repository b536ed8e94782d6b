/*
 * Builds the character dialogs against the fixture's game and reads the finished control tree
 * back: which layers are visible, which texts they carry and where they stand. Tests of appearance
 * construct a dialog and inspect it at once, without showing it. Tests of answers push it as an
 * overlay, let the fade run and send clicks through the screens, so the result comes back through
 * the callback given to the constructor. Expectations sit in tables of cases, and a fresh dialog
 * is built for each case.
 */
#include "support/CityDialogFixture.h"

#include "cells_game/city_dialogs/CharacterDialogs.h"
#include "cells_game/city_model/BuildingLevelCost.h"
#include "cells_game/player/Hero.h"
#include "cells_game/screen_kit/layered_buttons.h"
#include "kx/xml_parser/XMLFile.h"

#include <gtest/gtest.h>

namespace kx {
namespace cells_game {
namespace {

using mathematics::Vector2f;
using test_support::Layer;

class CharacterDialogs : public test_support::CityDialogFixture {
protected:
    // The function keeps a pointer to the fixture, so it may be called only while the test object
    // lives. It looks up the top overlay at the moment of the answer, which is how a dialog that
    // answers before closing is told from one that closes first.
    std::function<void(int)> recorder() {
        return [this](int result) {
            answers.push_back(result);
            // Whether the dialog was still the top, shown overlay when answered.
            const auto top = top_overlay();
            // With no overlay left the left side is already false, so is_shown is not called on a
            // null pointer.
            still_shown.push_back(top && top->is_shown());
        };
    }
    // Presses and releases the left button at the point, through the tree.
    void click_at(float x, float y) {
        // The three messages go to the same point in this fixed order. The casts drop the fraction
        // of the coordinates, so callers should aim inside a control and not at its edge.
        for (int32_t kind : {6, 0, 1}) {
            screens->dispatch_cursor_message(
                user_interface::Message::at(kind, static_cast<int32_t>(x), static_cast<int32_t>(y)), 0);
        }
    }
    // Entry i here belongs to entry i of still_shown: the recorder appends to both in one call. A
    // test that loops over cases has to clear the two together.
    std::vector<int> answers;
    std::vector<bool> still_shown;
};

TEST(FindDialogStep, FirstExactMatchOrNothing) {
    auto document = test::xml_document(
        "<root><s name='a' n='1'/><s name='ab'/><s name='a' n='2'/><s/><s name='default' n='d'/></root>");
    // A null n means that no step may be found. "a" occurs twice and must give n 1, the first; "A"
    // shows that case counts, and "abc" that the shorter "ab" is no match. The empty name does
    // find a step, one whose n reads as empty, as the bare element's does.
    const struct {
        const char* name;
        const char* n;
    } cases[] = {{"a", "1"}, {"default", "d"}, {"A", nullptr}, {"", ""}, {"abc", nullptr}};
    for (const auto& c : cases) {
        const auto step = find_dialog_step(*document, c.name);
        if (!c.n) {
            EXPECT_EQ(step, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(step, nullptr) << c.name;
        EXPECT_EQ(step->attribute_string("n", ""), c.n);
    }
    EXPECT_EQ(find_dialog_step(*test::xml_document("<root/>"), "a"), nullptr);
}

TEST_F(CharacterDialogs, OfferShowsKindFaceNameAndTheFirstStepCentredOnTheWindow) {
    // The size is set before the dialog is built, because the background and the frame's position
    // are checked straight after construction with no layout step between.
    game->set_size(Vector2f(1280, 1024));
    auto dialog = std::make_shared<StartMinigameDialog>(game.get(), "puzzle", "face5", 0, recorder());
    EXPECT_EQ(dialog->name(), "StartMinigameDialog");
    EXPECT_EQ(dialog->children().front()->name(), "background");
    EXPECT_EQ(dialog->children().front()->size(), Vector2f(1280, 1024));
    const auto frame = descendant(*dialog, "frame");
    // Centred on the window.
    EXPECT_EQ(control_position(*frame), Vector2f(228, 228));
    EXPECT_TRUE(descendant(*dialog, "puzzle")->is_visible());
    EXPECT_FALSE(descendant(*dialog, "hog")->is_visible());
    const auto face = descendant(*dialog, "face");
    // An assertion and not an expectation, since front() on an empty child list would be
    // undefined.
    ASSERT_EQ(face->children().size(), 1u);
    EXPECT_EQ(face->children().front()->name(), "face5");
    EXPECT_TRUE(face->children().front()->is_visible());
    EXPECT_EQ(texts_under(*descendant(*dialog, "name")), std::vector<std::wstring>{L"face5"});
    // The first "puzzle_0" wins; its line without "resource" shows the key.
    EXPECT_EQ(texts_under(*descendant(*dialog, "base")), (std::vector<std::wstring>{L"offer", L"puzzle_0"}));
}

// The step's key is the minigame, an underscore and the level, so puzzle at level 3 looks for
// "puzzle_3". Without such a step the default one is used, but its text is still looked up by the
// wanted key. The last case has a step of its own and shows both of its lines.
TEST_F(CharacterDialogs, StepLookupFallsBackToDefaultWithTheKeysTexts) {
    const struct {
        std::string minigame;
        int level;
        std::vector<std::wstring> texts;
    } cases[] = {{"puzzle", 3, {L"puzzle_3"}}, {"memory", 0, {L"memory_0"}}, {"puzzle", 0, {L"offer", L"puzzle_0"}}};
    for (const auto& c : cases) {
        StartMinigameDialog dialog(game.get(), c.minigame, "face2", c.level, nullptr);
        EXPECT_EQ(texts_under(*descendant(dialog, "base")), c.texts) << c.minigame << c.level;
    }
}

// A level with a picture of its own shows it alone; the others show the game's.
TEST_F(CharacterDialogs, OfferShowsTheOfferedLevelsOwnPictureWhenItHasOne) {
    // The level's picture is the layer named after the game and the level: hog at level 1 shows
    // "hog_1" and hides "hog". Levels 0 and 2 fall back to "hog", and there "hog_1" must be
    // hidden, or two pictures would lie over each other.
    const struct {
        int level;
        const char* shown;
        const char* hidden;
    } cases[] = {{0, "hog", "hog_1"}, {1, "hog_1", "hog"}, {2, "hog", "hog_1"}};
    for (const auto& c : cases) {
        StartMinigameDialog dialog(game.get(), "hog", "face2", c.level, nullptr);
        EXPECT_TRUE(descendant(dialog, c.shown)->is_visible()) << "level " << c.level;
        EXPECT_FALSE(descendant(dialog, c.hidden)->is_visible()) << "level " << c.level;
    }
}

// An empty face is a valid argument: the area stays visible but holds no child, the name layer
// gets no text, and the game's picture is shown as usual.
TEST_F(CharacterDialogs, EmptyFaceKeepsTheFaceAreaEmptyWithoutName) {
    StartMinigameDialog dialog(game.get(), "hog", "", 0, nullptr);
    EXPECT_TRUE(descendant(dialog, "face")->children().empty());
    EXPECT_TRUE(descendant(dialog, "face")->is_visible());
    EXPECT_TRUE(texts_under(*descendant(dialog, "name")).empty());
    EXPECT_TRUE(descendant(dialog, "hog")->is_visible());
}

// The name comes from the face's key and not from the gallery, so an unknown face loses its
// picture but keeps its name. The last logged event has to contain the key, so that the missing
// picture can be traced.
TEST_F(CharacterDialogs, AFaceMissingFromTheGalleryIsLoggedAndTheNameStays) {
    StartMinigameDialog dialog(game.get(), "hog", "face9", 0, nullptr);
    EXPECT_TRUE(descendant(dialog, "face")->children().empty());
    EXPECT_EQ(texts_under(*descendant(dialog, "name")), std::vector<std::wstring>{L"face9"});
    ASSERT_FALSE(events.empty());
    EXPECT_NE(events.back().find("face9"), std::string::npos);
}

TEST_F(CharacterDialogs, ButtonsAnswerInTheirOrderAndEscapeIsIgnored) {
    struct Case {
        const char* dialog;
        const char* button;
        int result;
        // False for the architect's dialog alone: by the time its callback runs it is no longer
        // the top, shown overlay. The other three still are, so code in their callbacks can find
        // the dialog on top.
        bool answered_while_shown;
    };
    const Case cases[] = {{"minigame", "play", 1, true},   {"minigame", "close", 0, true},
                          {"architect", "share", 1, false}, {"architect", "close", 0, false},
                          {"available", "build", 1, true},  {"available", "close", 0, true},
                          {"need", "build", 1, true},       {"need", "close", 0, true}};
    for (const Case& c : cases) {
        // One fixture serves all the cases, so the records of the previous dialog must go before
        // the next one is pushed.
        answers.clear();
        still_shown.clear();
        std::shared_ptr<CharacterDialog> dialog;
        const std::string kind = c.dialog;
        if (kind == "minigame") dialog = std::make_shared<StartMinigameDialog>(game.get(), "hog", "face2", 1, recorder());
        if (kind == "architect")
            dialog = std::make_shared<ArchitectDialog>(game.get(), std::vector<ArchitectDialog::BonusIcon>{}, "", recorder());
        if (kind == "available") {
            // The pictures live only inside this block and are gone before the dialog is pushed,
            // so the case also requires that the dialog needs them during construction only.
            base_game::LayeredControls pictures(&ui, nullptr, base_game::get_ui_scene_description("buildings_preview"));
            dialog = std::make_shared<AvailableBuildingDialog>(game.get(), pictures, "mill", recorder());
        }
        if (kind == "need") dialog = std::make_shared<NeedBuildResourcesDialog>(game.get(), "architect_trees", recorder());
        screens->push_overlay(dialog);
        // Clicks and Escape during the fade-in do nothing.
        const auto button = descendant(*dialog, std::string(c.button) + " -n");
        ASSERT_NE(button, nullptr) << c.dialog << c.button;
        // The point lies 5 units in from the button's position on both axes, so the whole-number
        // coordinates of the click still fall on the button.
        const Vector2f at = control_position(*button) + Vector2f(5, 5);
        click_at(at.x, at.y);
        EXPECT_TRUE(answers.empty()) << c.dialog << c.button;
        // The wait carries the dialog past its fade-in. The same click that was ignored above has
        // to answer below, which shows that timing and not a missed button held it back.
        run(0.6f);
        dialog->on_command_message(message(user_interface::kEscape));
        EXPECT_TRUE(answers.empty());
        click_at(at.x, at.y);
        EXPECT_EQ(answers, std::vector<int>{c.result}) << c.dialog << c.button;
        // No time is run between the click and this check, so the recorded flag tells the order
        // within the click itself.
        EXPECT_EQ(still_shown, std::vector<bool>{c.answered_while_shown}) << c.dialog << c.button;
        // The dialog is now fading out or already closed. A second click must not call the
        // callback again, so the count stays at one.
        click_at(at.x, at.y);
        EXPECT_EQ(answers.size(), 1u);
        // Once the fade-out has run the overlay must be gone, which also leaves the next case an
        // empty stack to push onto.
        run(0.6f);
        EXPECT_EQ(top_overlay(), nullptr);
    }
}

// Calling an empty std::function throws, so the dialog has to test the callback before using it
// and still close as it would after an answer.
TEST_F(CharacterDialogs, AnEmptyCallbackOnlyCloses) {
    auto dialog = std::make_shared<StartMinigameDialog>(game.get(), "hog", "face2", 0, nullptr);
    open(dialog);
    dialog->on_accept();
    run(0.6f);
    EXPECT_EQ(top_overlay(), nullptr);
}

TEST_F(CharacterDialogs, ArchitectRewardRowCountsAndRepeatedIcons) {
    using Icons = std::vector<ArchitectDialog::BonusIcon>;
    // A reward is a count, an icon and a name, which gives the row text, icon, text. The plus is
    // written whatever the sign, so 0 reads "+0" and -3 reads "+-3". The same icon given twice
    // stays two rewards and is not summed to "+2".
    const struct {
        Icons icons;
        std::vector<std::wstring> texts;
        std::vector<std::string> row;
        float names = 0.0f; // the gaps before the bonuses' names
    } cases[] = {
        {{}, {}, {}},
        {{{0, "gold"}}, {L"+0", L"bonus_gold"}, {"text", "gold", "text"}, 8.0f},
        // Each reward is named after its icon, coins too (this fixture's dictionary shows the key).
        {{{-3, "gold"}, {2, "paint"}},
         {L"+-3", L"bonus_gold", L"+2", L"bonus_paint"},
         {"text", "gold", "text", "text", "paint", "text"},
         16.0f},
        {{{1, "gold"}, {1, "gold"}}, {L"+1", L"bonus_gold", L"+1", L"bonus_gold"}, {"text", "gold", "text", "text", "gold", "text"}, 16.0f},
    };
    for (const auto& c : cases) {
        ArchitectDialog dialog(game.get(), c.icons, "", nullptr);
        const auto container = descendant(*descendant(dialog, "icons"), "container");
        ASSERT_NE(container, nullptr);
        std::vector<std::string> row;
        for (const auto& child : container->children()) row.push_back(child->name());
        EXPECT_EQ(row, c.row);
        EXPECT_EQ(texts_under(*container), c.texts);
        // No font headless: each text is 0 wide, each icon the scene's width, 50 between rewards.
        const float width = c.icons.empty() ? 0.0f : 40.0f * c.icons.size() + 50.0f * (c.icons.size() - 1) + c.names;
        // Two rewards take 2 * 40 for the icons, 50 between them and 2 * 8 before the names, 146
        // in all. The empty row is set to 0 apart from the formula, because size() - 1 is unsigned
        // and would wrap at zero.
        EXPECT_EQ(container->size(), Vector2f(width, 50));
        // The row is centred in a width of 500 and rounded to a whole unit: 146 gives 177 + 0.5,
        // floored to 177, and a single reward of 48 gives 226.
        EXPECT_EQ(control_position(*container), Vector2f(std::floor((500 - width) / 2 + 0.5f), 5));
        // The architect's face and name, no text for an empty step.
        EXPECT_EQ(texts_under(*descendant(dialog, "name")), std::vector<std::wstring>{L"face2"});
        EXPECT_TRUE(texts_under(*descendant(dialog, "base")).empty());
    }
}

// A sign needs both a token and a matching network: the first case names a network but has no
// token and shows neither sign, the last has a token for a network without a sign. The hero is
// changed before the dialog is built, as the signs are read right after construction.
TEST_F(CharacterDialogs, NetworkSignsFollowTheAccount) {
    const struct {
        const char* token;
        const char* network;
        bool fb, vk;
    } cases[] = {{"", "facebook", false, false},
                 {"t", "facebook", true, false},
                 {"t", "vkontakte", false, true},
                 {"t", "other", false, false}};
    for (const auto& c : cases) {
        game->hero()->access_token = c.token;
        game->hero()->network_id = c.network;
        ArchitectDialog dialog(game.get(), {}, "puzzle_0", nullptr);
        EXPECT_EQ(descendant(dialog, "fb_sign")->is_visible(), c.fb) << c.token << c.network;
        EXPECT_EQ(descendant(dialog, "vk_sign")->is_visible(), c.vk) << c.token << c.network;
    }
}

TEST_F(CharacterDialogs, AvailableBuildingShowsEntryPictureAndYieldLines) {
    base_game::LayeredControls pictures(&ui, nullptr, base_game::get_ui_scene_description("buildings_preview"));
    const struct {
        const char* kind;
        std::vector<std::wstring> name, count, message, text;
        bool icon;
        // Expected in the yield_level layer only where icon is false. With an icon that same layer
        // must read "build_level 1", so it serves two purposes depending on whether the building
        // has a bonus.
        std::vector<std::wstring> growth = {};
    } cases[] = {
        // No attributes: face2, step "available_mill"; silver every 3 levels.
        {"mill", {L"face2"}, {L"+10"}, {L"available_building_pre 3 available_building_post"}, {L"available_mill"}, true},
        // Face and step from the entry; "default" shows the entry's key. Gold at every level.
        {"farm", {L"face5"}, {L"+1"}, {L"available_building_pre"}, {L"farm_text"}, true},
        // No entry: no face, name or text; no bonus: the yield layers keep their scene pictures
        // and the plates under the count and its rhythm stay hidden, not shown empty. The
        // people a house brings stand under its name instead.
        {"house", {}, {}, {}, {}, false, {L"announce_people +5"}},
    };
    for (const auto& c : cases) {
        AvailableBuildingDialog dialog(game.get(), pictures, c.kind, nullptr);
        EXPECT_EQ(texts_under(*descendant(dialog, "name")), c.name) << c.kind;
        EXPECT_EQ(texts_under(*descendant(dialog, "items_count")), c.count) << c.kind;
        EXPECT_EQ(texts_under(*descendant(dialog, "items_msg")), c.message) << c.kind;
        // The yield is the first level's: later levels bring more.
        EXPECT_EQ(texts_under(*descendant(dialog, "yield_level")),
                  c.icon ? std::vector<std::wstring>{L"build_level 1"} : c.growth)
            << c.kind;
        EXPECT_EQ(texts_under(*descendant(dialog, "base")), c.text) << c.kind;
        EXPECT_EQ(texts_under(*descendant(dialog, "building_name")), std::vector<std::wstring>{
                                                                          std::wstring(c.kind, c.kind + strlen(c.kind))});
        EXPECT_EQ(descendant(dialog, "item_icon")->children().size(), c.icon ? 1u : 0u) << c.kind;
        for (const char* plate : {"count_plate", "message_plate"})
            EXPECT_EQ(descendant(dialog, plate)->is_visible(), c.icon) << c.kind << " " << plate;
        // Face and name come together or not at all: a kind without an entry leaves both empty.
        EXPECT_EQ(descendant(dialog, "face")->children().size(), c.name.empty() ? 0u : 1u) << c.kind;
        // The 60 x 40 preview grown to the 101-wide holder, which then hugs it: the room
        // it leaves goes above the name and under the picture alike.
        const auto building = descendant(dialog, "building");
        ASSERT_EQ(building->children().size(), 1u);
        const auto& picture = *building->children().front();
        // The picture keeps its proportions: 60 grows to 101, a factor of about 1.683, so the
        // height of 40 becomes 67.3 and is expected as 67.
        EXPECT_EQ(picture.size(), Vector2f(101, 67)) << c.kind;
        EXPECT_EQ(control_position(picture).x, 0.0f) << c.kind;
        // The centres may differ by one unit and the heights by two, which leaves room for
        // rounding to whole units.
        EXPECT_NEAR(control_position(picture).y + picture.size().y * 0.5f, building->size().y * 0.5f, 1.0f) << c.kind;
        EXPECT_LE(building->size().y - picture.size().y, 2.0f) << c.kind;
        // Without a yield beside them the name and the picture stand in the middle of the 400-wide
        // body; with one, where the scene puts them, 60 right of the body.
        const float body = control_position(*descendant(dialog, "base")).x;
        // Centred, the 101-wide picture starts at (400 - 101) / 2 = 149.5, expected as 150. The
        // name's 50 is what a 300-wide box gives in the same body.
        EXPECT_EQ(control_position(*building).x - body, c.icon ? 60.0f : 150.0f) << c.kind;
        EXPECT_EQ(control_position(*descendant(dialog, "building_name")).x - body, c.icon ? 60.0f : 50.0f) << c.kind;
    }
}

TEST_F(CharacterDialogs, EmptyArgumentsBuildFrameAndButtonsOnly) {
    base_game::LayeredControls pictures(&ui, nullptr, base_game::get_ui_scene_description("buildings_preview"));
    AvailableBuildingDialog available(game.get(), pictures, "", nullptr);
    NeedBuildResourcesDialog need(game.get(), "", nullptr);
    // The casts give both entries one pointer type, which a braced list in a range loop needs, so
    // two unrelated constructions share the same checks.
    for (const base_game::BaseScreenControl* dialog : {static_cast<const base_game::BaseScreenControl*>(&available),
                                                       static_cast<const base_game::BaseScreenControl*>(&need)}) {
        EXPECT_TRUE(texts_under(*dialog).empty()) << dialog->name();
        EXPECT_TRUE(descendant(*dialog, "close -n")->is_enabled());
        EXPECT_TRUE(descendant(*dialog, "build -n")->is_enabled());
    }
}

TEST_F(CharacterDialogs, NeedResourcesPictureFaceAndStep) {
    // Picture, name and text are independent: the workers' case has a picture and a text but no
    // face name. A kind that matches nothing leaves all three empty and shows no text made from
    // its key.
    const struct {
        const char* kind;
        bool trees, workers;
        std::vector<std::wstring> name, text;
    } cases[] = {{"architect_trees", true, false, {L"face2"}, {L"architect_trees"}},
                 {"architect_workers", false, true, {}, {L"architect_workers"}},
                 {"nothing", false, false, {}, {}}};
    for (const auto& c : cases) {
        NeedBuildResourcesDialog dialog(game.get(), c.kind, nullptr);
        EXPECT_EQ(descendant(dialog, "architect_trees")->is_visible(), c.trees) << c.kind;
        EXPECT_EQ(descendant(dialog, "architect_workers")->is_visible(), c.workers) << c.kind;
        EXPECT_EQ(texts_under(*descendant(dialog, "name")), c.name) << c.kind;
        EXPECT_EQ(texts_under(*descendant(dialog, "base")), c.text) << c.kind;
    }
}

// The architect's offer says what "yes" gives the town, as an announcement
// says a kind's trees or people; a run that gives nothing shows no line.
TEST_F(CharacterDialogs, TheArchitectsOfferSaysWhatYesGives) {
    // The kind picks the word and the number follows with a plus, so 5 workers read
    // "announce_people +5". A gain of 0 must hide the layer as well as leave it without text.
    const struct {
        const char* kind;
        int32_t gain;
        std::vector<std::wstring> line;
    } cases[] = {{"architect_trees", 2, {L"announce_trees +2"}},
                 {"architect_workers", 5, {L"announce_people +5"}},
                 {"architect_trees", 0, {}}};
    for (const auto& c : cases) {
        NeedBuildResourcesDialog dialog(game.get(), c.kind, nullptr);
        dialog.show_gain(c.kind, c.gain);
        const auto line = descendant(dialog, "gain");
        ASSERT_TRUE(line) << "the offer has no place for its gain";
        EXPECT_EQ(line->is_visible(), !c.line.empty()) << c.kind << " " << c.gain;
        EXPECT_EQ(texts_under(*line), c.line) << c.kind << " " << c.gain;
    }
}

// Every offer to build shows on its tag what "build" pays: the gold first when
// there is any, the silver beside it on a tag of its own.
TEST_F(CharacterDialogs, EveryBuildOfferShowsItsPrice) {
    // The visible layers are collected in the order of this list, so the expected lists below must
    // keep that order. The "price" layer is not among them; it is checked through its text.
    const std::vector<const char*> tag_layers = {"price_tag",      "price_gold_sign", "price_silver_sign",
                                                 "price_more_tag", "price_more",      "price_more_sign"};
    auto shown = [&](const base_game::BaseScreenControl& dialog) {
        std::vector<std::string> names;
        for (const char* layer : tag_layers)
            if (descendant(dialog, layer)->is_visible()) names.push_back(layer);
        return names;
    };
    base_game::LayeredControls pictures(&ui, nullptr, base_game::get_ui_scene_description("buildings_preview"));
    // This dialog shows its price as soon as it is built. The one for resources, further down,
    // shows none until show_price is called.
    AvailableBuildingDialog well(game.get(), pictures, "well", nullptr);
    EXPECT_EQ(texts_under(*descendant(well, "price")), std::vector<std::wstring>{L"5"});
    EXPECT_EQ(shown(well), (std::vector<std::string>{"price_tag", "price_silver_sign"}));

    // The first tag holds gold if there is any, otherwise silver, with the matching sign. Only
    // when both are above zero does the second tag appear: 3 gold and 120 silver put "3" on the
    // first and "120" on the second.
    const struct {
        int32_t gold, silver;
        std::vector<std::wstring> price, more;
        std::vector<std::string> shown;
    } cases[] = {
        {0, 40, {L"40"}, {}, {"price_tag", "price_silver_sign"}},
        {3, 0, {L"3"}, {}, {"price_tag", "price_gold_sign"}},
        {3, 120, {L"3"}, {L"120"}, {"price_tag", "price_gold_sign", "price_more_tag", "price_more", "price_more_sign"}},
    };
    for (const auto& c : cases) {
        NeedBuildResourcesDialog dialog(game.get(), "architect_trees", nullptr);
        EXPECT_TRUE(shown(dialog).empty()) << "no price before the screen gives it";
        BuildingLevelCost price;
        price.gold = c.gold;
        price.silver = c.silver;
        dialog.show_price(price);
        EXPECT_EQ(texts_under(*descendant(dialog, "price")), c.price) << c.gold << " " << c.silver;
        EXPECT_EQ(texts_under(*descendant(dialog, "price_more")), c.more) << c.gold << " " << c.silver;
        EXPECT_EQ(shown(dialog), c.shown) << c.gold << " " << c.silver;
    }
}

TEST(BonusRhythm, SingularAtOneAndZeroAndTheStepBeyond) {
    // A step of 0 is worded like a step of 1, so no text ever speaks of every 0 levels. From 2 on
    // the number stands between the two halves of the sentence.
    EXPECT_EQ(bonus_rhythm_text(0), L"available_building_pre");
    EXPECT_EQ(bonus_rhythm_text(1), L"available_building_pre");
    EXPECT_EQ(bonus_rhythm_text(2), L"available_building_pre 2 available_building_post");
    // A negative step counts as a large unsigned number, as the game read it.
    EXPECT_NE(bonus_rhythm_text(-1).find(L"4294967295"), std::wstring::npos);
}

} // namespace
} // namespace cells_game
} // namespace kx
