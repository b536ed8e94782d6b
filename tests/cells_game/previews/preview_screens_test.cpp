/*
 * Checks the hero and city previews that are built from a saved game's XML rather than from the
 * live game. The fixture writes small scenes and a level catalogue into memory and builds a fake
 * run over them; each test then parses a snapshot, constructs a screen from it and looks at the
 * screen's public layers and positions. Scenes and dictionary entries have to be in place before
 * the screen is constructed, since the tests find its layers ready straight afterwards.
 */
#include "../player/support/FakeGameRun.h"
#include "../player/support/GameDataFixture.h"
#include "../screen_kit/support/SceneData.h"

#include "cells_game/player/Hero.h"
#include "cells_game/player/LevelsManager.h"
#include "cells_game/screen_kit/layered_buttons.h"
#include "cells_game/previews/CityPreviewScreen.h"
#include "cells_game/previews/HeroPreviewScreen.h"
#include "kx/base_game/Dictionary.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/MoveControlModifier.h"
#include "kx/base_game/ScrollingControl.h"
#include "kx/user_interface/TrueTypeTextControl.h"
#include "kx/xml_parser/XMLFile.h"
#include "kx/xml_parser/xml_syntax.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace kx {
namespace cells_game {
namespace {

using mathematics::Vector2f;
using test_support::Layer;

class PreviewScreens : public test_support::GameDataFixture {
protected:
    PreviewScreens() {
        // Chapters 1, 4 and 0 (a name the game never makes).
        files->put(resource_manager::CommonXml, "levels.xml",
                   "<root><levels start_level='1'><l name='1_1'/><l name='4_2'/><l name='0_1'/></levels></root>");
        scene("male_screenshot", {{"backdrop"}, {"hero -c"}});
        scene("female_screenshot", {{"backdrop"}, {"hero -c"}});
        // Cap and shirt carry a flag that body and face lack; the cases below expect them visible
        // only when the snapshot dresses the figure in them.
        for (const char* figure : {"tarvo", "tarvina"})
            scene(figure, {{"body"}, {"face"}, {"cap", 0, 0, 10, 10, true}, {"shirt", 0, 0, 10, 10, true}});
        // The numbering has gaps on purpose of the cases: an index selects a layer by its name
        // suffix, not by its place, so mouth_index 2 means lips_2 although that is the second lips
        // layer.
        for (const char* face : {"tarvo_face", "tarvina_face"})
            scene(face, {{"noses_0"}, {"noses_1"}, {"lips_0"}, {"lips_2"}, {"eyes_0"}, {"eyes_3"}});
        std::vector<Layer> trophies{{"basic"}};
        for (int i = 1; i <= 10; ++i) trophies.push_back({std::to_string(i), 0, 0, 10, 10, true});
        scene("trophies", trophies);
        // The two trophy scenes differ only in their first layer's name, which lets a test tell
        // which of them was read.
        trophies[0].name = "advanced";
        scene("trophies_adv", trophies);
        scene("hero_preview_buttons", {{"back -n"}, {"wallpaper -n"}});
        // Larger than the 1024 by 768 view, so the ground has 2576 pixels of travel across and
        // 1232 down.
        files->put(resource_manager::UiScene, "city_back", test_support::scene_bytes(3600, 2000, {{"ground"}}));
        auto levels = std::make_shared<LevelsManager>();
        levels->load(xml_parser::common_xml_file("levels.xml"));
        // Comes last because it takes the loaded levels. The UI context belongs to the base
        // fixture, so it outlives the run that points to it.
        run = std::make_unique<test_support::FakeGameRun>(&ui, std::make_shared<Hero>(), levels);
    }
    void scene(const std::string& name, const std::vector<Layer>& layers) {
        files->put(resource_manager::UiScene, name, test_support::scene_bytes(1024, 768, layers));
    }
    // Null layers give an empty set, so a missing scene shows up as a mismatch in the comparison
    // instead of a crash.
    static std::set<std::string> visible(const std::shared_ptr<base_game::LayeredControls>& layers) {
        std::set<std::string> names;
        if (layers)
            for (const auto& layer : layers->controls())
                if (layer->is_visible()) names.insert(layer->name());
        return names;
    }

    // The previews ask the run for the hero, the levels and the window only.
    std::unique_ptr<test_support::FakeGameRun> run;
};

TEST_F(PreviewScreens, HeroPortraitFollowsTheSnapshot) {
    using Names = std::set<std::string>;
    // The trophy count is the number of chapters before the current one: level_index 1 picks
    // "4_2", chapter 4, hence 3. Chapter 0 and indices outside the catalogue give 0. Clothes go by
    // the name attribute whatever the element is called, and "cane", which has no layer, is
    // ignored. A nose index without a layer leaves no nose but does not disturb lips and eyes.
    const struct {
        const char* snapshot;
        Names face, figure;
        int trophies;
    } cases[] = {
        {"<g/>", {"noses_0", "lips_0", "eyes_0"}, {"body", "face"}, 0},
        {"<g is_male='true' nose_index='1' mouth_index='2' eyes_index='3' level_index='1'>"
         "<dressed_wears><wear name='cap'/><other name='shirt'/><x name='cane'/></dressed_wears></g>",
         {"noses_1", "lips_2", "eyes_3"}, {"body", "face", "cap", "shirt"}, 3},
        {"<g nose_index='9' level_index='0'/>", {"lips_0", "eyes_0"}, {"body", "face"}, 0},
        {"<g level_index='2'/>", {"noses_0", "lips_0", "eyes_0"}, {"body", "face"}, 0},  // chapter 0
        {"<g level_index='3'/>", {"noses_0", "lips_0", "eyes_0"}, {"body", "face"}, 0},  // past the catalogue
        {"<g level_index='-1'/>", {"noses_0", "lips_0", "eyes_0"}, {"body", "face"}, 0},
    };
    for (const auto& c : cases) {
        const auto saved = xml_parser::read_xml(c.snapshot);
        HeroPreviewScreen preview(run.get(), saved);
        EXPECT_EQ(visible(preview.face_layers), c.face) << c.snapshot;
        EXPECT_EQ(visible(preview.hero_layers), c.figure) << c.snapshot;
        ASSERT_FALSE(preview.background->children().empty());
        EXPECT_EQ(preview.background->children()[0]->name(), "basic") << "no live palace";
        int shown = 0;
        // Trophy layers are the ones named with digits alone, so "basic" is not counted.
        for (const auto& child : preview.background->children())
            if (child->is_visible() && child->name().find_first_not_of("0123456789") == std::string::npos) ++shown;
        EXPECT_EQ(shown, c.trophies) << c.snapshot;
        // The wallpaper control is fed the same snapshot. It is 824 wide with its background moved
        // 100 to the left, which cuts 100 columns from each side of the 1024 scene.
        HeroScreenShotControl twin(run.get(), saved);
        EXPECT_EQ(twin.size(), Vector2f(824, 768));
        EXPECT_EQ(control_position(*twin.background), Vector2f(-100, 0));
        EXPECT_EQ(twin.background->children()[0]->name(), "advanced");
        EXPECT_EQ(visible(twin.face_layers), c.face);
    }
}

TEST_F(PreviewScreens, HeroScenesFollowTheGender) {
    const auto heroine = std::make_shared<HeroPreviewScreen>(run.get(), xml_parser::read_xml("<g/>"));
    // Both genders' test scenes have the same layers: the gender shows in which scene was read.
    EXPECT_TRUE(heroine->portrait_layers && heroine->hero_layers && heroine->face_layers);
    // Replaced before the hero is constructed. A snapshot without is_male counts as a heroine, so
    // only the second screen meets the scene that lacks its figure layer.
    files->put(resource_manager::UiScene, "male_screenshot", test_support::scene_bytes(1024, 768, {{"backdrop"}}));
    const auto hero = std::make_shared<HeroPreviewScreen>(run.get(), xml_parser::read_xml("<g is_male='true'/>"));
    EXPECT_FALSE(hero->hero_layers) << "no \"hero -c\": no figure, no face";
    EXPECT_FALSE(hero->face_layers);
}

TEST_F(PreviewScreens, CityPreviewDragsInWholePixelsAndOpensOnItsPoint) {
    CityPreviewScreen preview(run.get(), xml_parser::read_xml("<g/>"));
    EXPECT_EQ(preview.ground->size(), Vector2f(3600, 2000));
    EXPECT_EQ(control_position(*preview.ground), Vector2f(0, 0));
    // The opening scroll is already queued but has not moved the ground, because no update has run
    // yet; the drags below therefore start from (0, 0).
    ASSERT_EQ(preview.movers.size(), 1u);
    // Fractions add up between drags and the sum is cut toward zero: -0.4 and -0.8 still show 0,
    // and -1.2 shows -1. Cutting each drag separately would never move the ground.
    const Vector2f steps[] = {{0, 0}, {0, 0}, {-1, 0}};
    for (const Vector2f& expected : steps) {
        preview.drag_ground(Vector2f(-0.4f, 0.0f));
        EXPECT_EQ(control_position(*preview.ground), expected);
    }
    preview.drag_ground(Vector2f(500.0f, 0.0f));
    EXPECT_EQ(control_position(*preview.ground).x, 0.0f);
    // Far past the opposite corner: the ground stops where its right and bottom edges meet the
    // view's, at (-2576, -1232).
    preview.drag_ground(Vector2f(-9000.0f, -9000.0f));
    EXPECT_EQ(control_position(*preview.ground), Vector2f(1024 - 3600, 768 - 2000));
    // The opening scroll ends on the ground point (2000, 1000) in the middle.
    for (int i = 0; i < 25; ++i) preview.on_update(0.1f);
    // The 25 updates cover 2.5 seconds. The scroll reaches (-1488, -616) even though the drags had
    // left the ground in the far corner, and the finished mover is removed.
    EXPECT_EQ(control_position(*preview.ground), Vector2f(512 - 2000, 384 - 1000));
    EXPECT_TRUE(preview.movers.empty());
}

// A stored town looks like the live one: only its title tells the player it is a preview.
TEST_F(PreviewScreens, CityPreviewShowsItsTitleFromTheDictionary) {
    scene("city_preview_buttons", {{"title", 342, 44, 340, 52}, {"back -n"}, {"hero -n"}, {"wallpaper -n"}});
    base_game::DictionaryEntry entry;
    entry.form1 = L"Town of old";
    base_game::global_dictionary().store("city_preview_title", entry);
    CityPreviewScreen preview(run.get(), xml_parser::read_xml("<g/>"));
    // The dictionary is global, so it is emptied before any assertion can end the test early. The
    // title must already hold its text by then.
    base_game::global_dictionary().clear();
    ASSERT_TRUE(preview.buttons);
    const auto title = preview.buttons->find("title");
    ASSERT_TRUE(title);
    EXPECT_TRUE(title->is_visible());
    // Joins the text of every visible text child, so a title shown twice would fail as well as a
    // missing one.
    std::wstring shown;
    for (const auto& child : title->children())
        if (const auto* text = dynamic_cast<const user_interface::TrueTypeTextControl*>(child.get()))
            if (child->is_visible()) shown += text->text();
    EXPECT_EQ(shown, L"Town of old");
}

} // namespace
} // namespace cells_game
} // namespace kx
