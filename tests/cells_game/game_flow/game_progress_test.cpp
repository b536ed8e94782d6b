/*
 * Checks how the game-flow screen carries a player's progress: phases passed on to the city
 * screen, moves from level to level, new games, the XML form of a saved game, numbered snapshots
 * and player profiles. Most tests set state directly on the game screen, its hero and its levels
 * manager, call one operation and compare the result. Phase handlers are queued, so they reach the
 * shared log after the game screen's next update, while a new game's rebuild is logged at once.
 * Round trips write one game to text and read it into a second; the profile tests go through real
 * files in the fixture's folder.
 */
#include "../player/support/FlowFixture.h"

#include "cells_game/city_model/City.h"
#include "cells_game/screen_kit/KeptCityScreen.h"
#include "cells_game/player/GameConfig.h"
#include "cells_game/game_flow/GameScreen.h"
#include "cells_game/player/Hero.h"
#include "cells_game/player/LevelsManager.h"
#include "kx/base_game/BaseScreenControl.h"
#include "kx/base_game/ProfilesManager.h"
#include "kx/base_game/ProfilesManagerProvider.h"
#include "kx/xml_parser/XMLNode.h"
#include "kx/xml_parser/xml_syntax.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace kx {
namespace cells_game {
namespace {

// Takes the place of the kept city screen and writes a word for each level handler and for the
// rebuild into a log it does not own, so that the order and number of calls can be compared. The
// vector must be alive whenever one of these handlers runs.
class RecordingCityScreen : public base_game::BaseScreenControl, public KeptCityScreen {
public:
    explicit RecordingCityScreen(std::vector<std::string>* log) : BaseScreenControl(nullptr, "city"), log_(log) {}
    void on_level_in() override { log_->push_back("level_in"); }
    void on_level_out() override { log_->push_back("level_out"); }
    void on_level_retry() override { log_->push_back("level_retry"); }
    void rebuild_from_city() override { log_->push_back("rebuild"); }
    mathematics::Vector2f build_panel_item_position(const std::string&) const override { return {}; }

private:
    std::vector<std::string>* log_;
};

// Gives each test a fresh game screen with a fixed clock and a recording city screen. The city is
// held by the fixture too, so a test can take it away from the game and put it back.
class GameScreenTest : public test_support::FlowFixture {
protected:
    void SetUp() override {
        FlowFixture::SetUp();
        game = std::make_shared<GameScreen>(nullptr, 1024.0f, 768.0f);
        // A fixed clock makes the dates in snapshots predictable. std::tm counts years from 1900
        // and months from 0, so tm_mon 0 is January, which a snapshot writes as month 1.
        game->local_time = [] {
            std::tm t{};
            t.tm_year = 2026 - 1900;
            t.tm_mon = 0;
            t.tm_mday = 31;
            t.tm_hour = 23;
            t.tm_min = 5;
            t.tm_sec = 9;
            return t;
        };
        city = std::make_shared<RecordingCityScreen>(&log);
        game->kept_city_screen = city;
    }

    // Runs what is queued on the game-flow screen.
    void next_frame() { game->on_update(0.0f); }

    // Saves the game into a bare element without touching a file. The tests turn it into text,
    // look at its children or hand it straight to load_game_data.
    std::shared_ptr<xml_parser::XMLNode> saved_game() const {
        auto element = std::make_shared<xml_parser::XMLNode>("game");
        game->save_game_data(element);
        return element;
    }

    std::shared_ptr<GameScreen> game;
    std::shared_ptr<RecordingCityScreen> city;
    std::vector<std::string> log;
};

// The start level has index 1, not 0, and it is in place before any reset or load.
TEST_F(GameScreenTest, ConstructionHoldsTheHeroAndTheStartLevel) {
    ASSERT_NE(game->hero(), nullptr);
    ASSERT_NE(game->levels_manager(), nullptr);
    EXPECT_EQ(game->levels_manager()->current_index, 1);
    EXPECT_EQ(game->progress().phase_name(), "level_in");
}

// Dispatching only queues the handler, so the log must stay empty until next_frame. Phase names
// are matched exactly: level_inn, the empty name and LEVEL_IN lead to no call. These come after
// level_retry in the table, so an empty log also shows that the phase before them was not left in
// force.
TEST_F(GameScreenTest, EachPhaseQueuesItsHandlerForTheNextFrame) {
    struct Case {
        const char* phase;
        std::vector<std::string> calls;
    };
    const Case cases[] = {{"level_in", {"level_in"}}, {"level_out", {"level_out"}}, {"level_retry", {"level_retry"}},
                          {"level_inn", {}},          {"", {}},                     {"LEVEL_IN", {}}};
    for (const Case& c : cases) {
        log.clear();
        game->progress().read_phase(c.phase);
        game->dispatch_game_phase();
        EXPECT_TRUE(log.empty());
        next_frame();
        EXPECT_EQ(log, c.calls) << c.phase;
    }
    // Without a kept city screen nothing is queued; a queued call does not keep the screen.
    game->progress().read_phase("level_in");
    game->kept_city_screen.reset();
    game->dispatch_game_phase();
    game->kept_city_screen = city;
    game->dispatch_game_phase();
    // The call is queued while the city is alive, then both references held here are dropped
    // before the frame runs. The queued call must therefore hold the screen weakly, or the expiry
    // check would fail, and must do nothing when it finds the screen gone.
    std::weak_ptr<RecordingCityScreen> weak = city;
    game->kept_city_screen.reset();
    city.reset();
    EXPECT_TRUE(weak.expired());
    log.clear();
    next_frame();
    EXPECT_TRUE(log.empty());
}

TEST_F(GameScreenTest, AdvanceAfterAWonLevelMovesOnOnce) {
    game->levels_manager()->set_current_index(0);
    game->progress().is_quest_completed = true;
    // Outside level_out the call must change nothing. A frame is run before the checks so that a
    // handler queued by mistake would show up in the log.
    for (const char* phase : {"level_in", "level_retry"}) {
        game->progress().read_phase(phase);
        game->advance_after_level();
        next_frame();
        EXPECT_EQ(game->levels_manager()->current_index, 0);
        EXPECT_EQ(game->progress().phase_name(), phase);
        EXPECT_TRUE(game->progress().is_quest_completed);
        EXPECT_TRUE(log.empty());
    }
    game->progress().read_phase("level_out");
    game->advance_after_level();
    // The second call finds the phase already back at level_in and does nothing. Starting from
    // index 0 the game ends at 1, not 2, and a single level_in is logged.
    game->advance_after_level();
    EXPECT_EQ(game->levels_manager()->current_index, 1);
    EXPECT_FALSE(game->progress().is_quest_completed) << "the next level's quest is open";
    EXPECT_EQ(game->progress().phase_name(), "level_in");
    next_frame();
    EXPECT_EQ(log, (std::vector<std::string>{"level_in"}));
    // At the last level the index stays.
    game->levels_manager()->set_current_index(2);
    // Level 2 is the last one here. The phase still goes back to level_in, so a won last level
    // does not remain in level_out.
    game->progress().read_phase("level_out");
    game->advance_after_level();
    EXPECT_EQ(game->levels_manager()->current_index, 2);
    EXPECT_EQ(game->progress().phase_name(), "level_in");
}

// A record is found by its context and its scenario name together, and case counts. The second
// write for city and intro replaces p1 with p2 in place at index 0, so four calls leave three
// records. A pair that was never set reads as an empty string.
TEST_F(GameScreenTest, ScenarioRecordsAndArchitectPrizes) {
    game->set_scenario_phase("city", "intro", "p1");
    game->set_scenario_phase("shop", "intro", "s1");
    game->set_scenario_phase("City", "intro", "c1");
    game->set_scenario_phase("city", "intro", "p2");
    ASSERT_EQ(game->scenarios.size(), 3u);
    EXPECT_EQ(game->scenarios[0].phase, "p2");
    EXPECT_EQ(game->scenario_phase("city", "intro"), "p2");
    EXPECT_EQ(game->scenario_phase("City", "intro"), "c1");
    EXPECT_EQ(game->scenario_phase("shop", "intro"), "s1");
    EXPECT_EQ(game->scenario_phase("city", "outro"), "");

    // Levels for one building are neither added up nor listed: 2, 1 and 3 leave the single value 3
    // for the mill, and the well has its own entry.
    for (int level : {2, 1, 3}) game->add_architect_prize(level, "mill");
    game->add_architect_prize(1, "well");
    EXPECT_EQ(game->progress().architect_prizes, (std::map<std::string, int32_t>{{"mill", 3}, {"well", 1}}));
}

// The state is first filled with values a new game does not have, so that a field the reset
// forgets is noticed. A new game empties what belongs to the old one, but the profile marks and
// the completed cities belong to the player and stay.
TEST_F(GameScreenTest, ResetGameStartsAfreshButKeepsMarksAndCompletedCities) {
    game->hero()->reset();
    game->hero()->buy_wear("hat");
    game->hero()->progress = true;
    game->progress().read_phase("level_out");
    game->levels_manager()->set_current_index(2);
    game->set_scenario_phase("city", "intro", "p");
    game->progress().minigame_progress["lines"] = MinigameProgress{1, 2};
    game->progress().artifacts = {"vase"};
    game->progress().new_items["city_shop"] = true;
    game->progress().architect_prizes["mill"] = 2;
    game->progress().profile_marks["lines"] = true;
    game->progress().completed_cities = {"p_0.xml"};
    game->progress().levels_since_minigame = 4;
    game->progress().is_quest_completed = true;

    game->reset_game();
    EXPECT_EQ(game->progress().phase_name(), "level_in");
    EXPECT_FALSE(game->hero()->is_wear_bought("hat"));
    EXPECT_EQ(game->hero()->gold, 100);
    EXPECT_FALSE(game->hero()->progress);
    EXPECT_EQ(game->levels_manager()->current_index, 1);
    EXPECT_TRUE(game->scenarios.empty() && game->progress().minigame_progress.empty() && game->progress().artifacts.empty());
    EXPECT_TRUE(game->progress().new_items.empty() && game->progress().architect_prizes.empty());
    EXPECT_EQ(game->progress().levels_since_minigame, 0u);
    EXPECT_FALSE(game->progress().is_quest_completed);
    EXPECT_EQ(game->progress().profile_marks.size(), 1u);
    EXPECT_EQ(game->progress().completed_cities.size(), 1u);
    // The rebuild is called during the reset itself, as no frame has run, and no phase handler
    // comes with it.
    EXPECT_EQ(log, (std::vector<std::string>{"rebuild"}));
}

// A new game's hero holds the configured start stock, capped as a level caps
// it; a loaded game keeps its own stock as saved.
TEST_F(GameScreenTest, ANewGamesHeroHoldsTheStartStockAndALoadedGameKeepsItsOwn) {
    // The starts cover the different cases: paint's 9 ends up as Hero::kBonusStockCap,
    // big_explosion's 2 is taken as it is, and change_two with -1 and destroy_locks without a
    // start get no entry at all, not even a zero.
    GameConfig::set_instance(std::make_shared<GameConfig>(std::make_shared<xml_parser::XMLFile>(xml_parser::read_xml(
        "<root><bonuses><paint time='8' start='9'/><change_two start='-1'/><big_explosion start='2'/>"
        "<destroy_locks time='8'/></bonuses></root>"))));
    // The config is one instance shared by the whole program. Loading it again in a destructor
    // puts the usual one back however the test is left, so later tests do not see these stocks.
    struct Restore {
        ~Restore() { GameConfig::load(); }
    } restore;
    // The config does not know destroy_stones, so its 3 must vanish: a new game replaces the whole
    // stock and does not merge the start values into it.
    game->hero()->bonuses["destroy_stones"] = 3;
    game->reset_game();
    const std::map<std::string, int32_t> start{{"big_explosion", 2}, {"paint", Hero::kBonusStockCap}};
    EXPECT_EQ(game->hero()->bonuses, start);

    // This stock would differ if loading topped it up from the config: paint must stay at 1
    // although a new game gives more, and the zero for change_two must keep its entry.
    game->hero()->bonuses = {{"paint", 1}, {"change_two", 0}};
    std::string text;
    xml_parser::write_xml(text, *saved_game());
    auto other = std::make_shared<GameScreen>(nullptr, 1024.0f, 768.0f);
    other->load_game_data(xml_parser::read_xml(text));
    EXPECT_EQ(other->hero()->bonuses, game->hero()->bonuses);
}

TEST_F(GameScreenTest, AnEmptyGameWritesEveryContainerAndReadsBackEmpty) {
    game->reset_game();
    std::shared_ptr<xml_parser::XMLNode> element = saved_game();
    // Containers are written even when they hold nothing, and in a fixed order. The list pins
    // both, so a new container or a changed order has to be entered here as well.
    std::vector<std::string> children;
    for (const auto& child : element->children()) children.push_back(child->name());
    EXPECT_EQ(children, (std::vector<std::string>{"hero", "levels_manager", "scenarios", "minigames", "artifacts",
                                                  "new_items", "profile_marks", "architect_prizes", "completed_cities"}));
    ASSERT_EQ(element->attributes().size(), 2u);
    EXPECT_EQ(element->attributes()[0]->name(), "game_phase");
    EXPECT_EQ(element->attributes()[1]->name(), "is_quest_completed");

    // The game's own part, written as this text (the hero and the city are theirs).
    element->set_children({element->children().begin() + 1, element->children().end()});
    // The scenario is set after the element was made, so the text below still has an empty
    // scenarios element: saving copies the state of that moment.
    game->set_scenario_phase("city", "intro", "p1");
    std::string text;
    xml_parser::write_xml(text, *element);
    EXPECT_EQ(text, "<game game_phase='level_in' is_quest_completed='false'>\n  <levels_manager level_index='1'/>\n"
                    "  <scenarios/>\n  <minigames/>\n  <artifacts/>\n  <new_items/>\n  <profile_marks/>\n"
                    "  <architect_prizes/>\n  <completed_cities/>\n</game>\n");

    // The game reads its own data back while it still holds the same scenario. One record must be
    // left, not two, so reading replaces the list and does not append to it.
    game->load_game_data(saved_game());
    EXPECT_EQ(game->scenarios.size(), 1u);
    EXPECT_TRUE(game->progress().minigame_progress.empty() && game->progress().artifacts.empty() && game->progress().completed_cities.empty());
}

TEST_F(GameScreenTest, GameDataRoundTripsAndReadsWhatTheReaderAllows) {
    game->reset_game();
    // The values are odd on purpose. Negative gold, a negative minigame level, an artefact listed
    // twice and a new item marked false must all come back as they were, not clamped, merged or
    // dropped.
    game->hero()->gold = -5;
    game->levels_manager()->set_current_index(2);
    game->set_scenario_phase("b", "s", "1");
    game->set_scenario_phase("a", "s", "2");
    game->progress().minigame_progress["lines"] = MinigameProgress{3, -1};
    game->progress().artifacts = {"vase", "urn", "vase"};
    game->progress().new_items = {{"city_shop", true}, {"cabinet", false}};
    game->progress().profile_marks = {{"lines", true}};
    game->progress().architect_prizes = {{"mill", 3}};
    game->progress().completed_cities = {"p_0.xml", "p_1.xml"};
    game->progress().read_phase("level_retry");
    game->progress().is_quest_completed = true;
    std::string text;
    xml_parser::write_xml(text, *saved_game());

    auto other = std::make_shared<GameScreen>(nullptr, 1024.0f, 768.0f);
    // Marks that were read are added to those the game already has, so removeem stays beside
    // lines. The count of levels since a minigame is not in the saved text, so the 7 set here must
    // also stay.
    other->progress().profile_marks = {{"removeem", true}};
    other->progress().levels_since_minigame = 7;
    other->load_game_data(xml_parser::read_xml(text));
    EXPECT_EQ(other->hero()->gold, -5);
    EXPECT_EQ(other->levels_manager()->current_index, 2);
    ASSERT_EQ(other->scenarios.size(), 2u);
    // Scenarios come back in the order they were set, b before a, and are not sorted by context.
    EXPECT_EQ(other->scenarios[0].context, "b");
    EXPECT_EQ(other->progress().minigame_progress["lines"].level, -1);
    EXPECT_EQ(other->progress().artifacts, game->progress().artifacts);
    EXPECT_EQ(other->progress().new_items, game->progress().new_items);
    EXPECT_EQ(other->progress().profile_marks, (std::map<std::string, bool>{{"lines", true}, {"removeem", true}}));
    EXPECT_EQ(other->progress().architect_prizes, game->progress().architect_prizes);
    EXPECT_EQ(other->progress().completed_cities, game->progress().completed_cities);
    EXPECT_EQ(other->progress().phase_name(), "level_retry");
    EXPECT_TRUE(other->progress().is_quest_completed);
    EXPECT_EQ(other->progress().levels_since_minigame, 7u);

    // Defaults of the reader, later entries of a name, and a game without its hero.
    game->load_game_data(xml_parser::read_xml(
        "<game><minigames><m name='x' step='1'/><m name='x' level='4'/></minigames><new_items><n context='c'/></new_items>"
        "<profile_marks><p context='q'/></profile_marks><architect_prizes><a building='b'/></architect_prizes>"
        "<artifacts><a/></artifacts><completed_cities><c/></completed_cities><scenarios><s/></scenarios></game>"));
    // The second entry for x replaces the first as a whole. Its missing step becomes 0, although
    // the first entry had 1, and its level is 4.
    EXPECT_EQ(game->progress().minigame_progress["x"].step, 0);
    EXPECT_EQ(game->progress().minigame_progress["x"].level, 4);
    // Where the value is missing, being listed is enough: a new item and a mark read as true, and
    // an architect prize reads as level 1.
    EXPECT_TRUE(game->progress().new_items["c"]);
    EXPECT_TRUE(game->progress().profile_marks["q"]);
    EXPECT_EQ(game->progress().architect_prizes["b"], 1);
    // An entry without its attribute is not skipped. It is kept as one empty string, in place of
    // the artefacts and cities the game held before.
    EXPECT_EQ(game->progress().artifacts, (std::vector<std::string>{""}));
    EXPECT_EQ(game->progress().completed_cities, (std::vector<std::string>{""}));
    EXPECT_EQ(game->scenarios.size(), 1u);
    // The root has no attributes, so the phase and the quest flag fall back to level_in and false,
    // although the game was in level_retry with its quest completed.
    EXPECT_EQ(game->progress().phase_name(), "level_in");
    EXPECT_FALSE(game->progress().is_quest_completed);
    // Missing parts are not treated alike. Without a levels_manager element the index keeps its 2,
    // but without a hero element the hero is reset, which takes the gold from -5 to 100.
    EXPECT_EQ(game->levels_manager()->current_index, 2);
    EXPECT_EQ(game->hero()->gold, 100); // a reset hero
    EXPECT_EQ(game->hero()->bought_wears.size(), 2u);
}

TEST_F(GameScreenTest, SnapshotsAreNumberedAndDated) {
    game->reset_game();
    game->hero()->account_id = "p";
    game->progress().completed_cities = {"a", "b", "c"};
    xml_parser::XMLNode data("game_data");
    game->write_snapshot_data(data);
    ASSERT_GE(data.attributes().size(), 13u);
    EXPECT_EQ(data.attributes()[0]->name(), "level_index");
    EXPECT_EQ(data.attributes()[1]->name(), "is_male");
    const std::pair<const char*, const char*> date[] = {{"year", "2026"}, {"month", "1"}, {"day", "31"},
                                                        {"hour", "23"},   {"min", "5"},    {"sec", "9"}};
    for (const auto& d : date) EXPECT_EQ(data.attribute_string(d.first, ""), d.second) << d.first;
    // The six date attributes close the list, so the year lies six from the end however many
    // attributes the game writes before it.
    EXPECT_EQ(data.attributes()[data.attributes().size() - 6]->name(), "year");

    // A snapshot is named after the account id and the number of completed cities so far: with a,
    // b and c in the list this one is p_3.xml. Its name is then added to the list, which moves the
    // next number on.
    game->save_snapshot();
    EXPECT_EQ(game->progress().completed_cities.back(), "p_3.xml");
    EXPECT_TRUE(folder_.exists("net/p_3.xml"));
    std::shared_ptr<xml_parser::XMLFile> snapshot = get_game_snapshot("p_3.xml");
    ASSERT_NE(snapshot, nullptr);
    EXPECT_EQ(snapshot->root()->name(), "game_data");
    EXPECT_EQ(snapshot->root()->attribute_string("month", ""), "1");

    // A new game keeps counting.
    game->reset_game();
    // The reset keeps the account id and the list, now four entries long, so the next file is
    // p_4.xml. Counting from 0 again would reuse the names of earlier snapshots.
    game->save_snapshot();
    EXPECT_EQ(game->progress().completed_cities.back(), "p_4.xml");

    // Nothing is written or recorded for an id that cannot name a file or a folder that takes no file.
    game->hero()->account_id = "../p";
    game->save_snapshot();
    // The list still holds a, b, c, p_3.xml and p_4.xml. A name added without its file would be an
    // entry that get_game_snapshot has nothing to read for.
    EXPECT_EQ(game->progress().completed_cities.size(), 5u);
    game->hero()->account_id = "p";
    std::filesystem::remove_all(folder_.native("net"));
    game->save_snapshot();
    EXPECT_EQ(game->progress().completed_cities.size(), 5u);
}

TEST_F(GameScreenTest, ProfilesGetTheirOwnAccountAndADamagedProfileIsWrittenAgainAfterANewGame) {
    auto provider = base_game::ProfilesManagerProvider::create(game.get());
    base_game::ProfilesManager& profiles = *provider->manager();
    profiles.set_save_enabled(true);
    profiles.add_profile(L"Ann");
    // Keys count from 1 and file names from 0: the first player has the key profile_1 and the file
    // profile_0.profile.
    EXPECT_EQ(game->hero()->account_id, "profile_1");
    game->reset_game();
    game->hero()->gold = -5;
    // The name ends in a character written as two UTF-16 units. Both units must come back
    // unchanged after the trip through the file.
    game->hero()->name = L"Ann \xd83d\xde00";
    provider->save();
    ASSERT_TRUE(folder_.exists("user/profile_0.profile"));

    // Read back through the real file.
    game->hero()->gold = 0;
    // The gold in memory was set to 0 just before, so the -5 expected next can only come from the
    // file.
    profiles.select_profile(0);
    EXPECT_EQ(game->hero()->gold, -5);
    EXPECT_EQ(game->hero()->name, L"Ann \xd83d\xde00");
    EXPECT_EQ(game->hero()->account_id, "profile_1");

    folder_.write("user/profile_0.profile", "damaged");
    profiles.select_profile(0);
    EXPECT_FALSE(profiles.current_profile()->game_data_valid());
    // Starting a new game after the failed read makes the state whole again, and the save may then
    // replace the damaged file. Without this call the damaged text is left alone, as the last test
    // of the file shows.
    game->reset_game();
    game->hero()->gold = 1234;
    provider->save();
    game->hero()->gold = 0;
    profiles.select_profile(0);
    EXPECT_EQ(game->hero()->gold, 1234);

    // A saved hero without an account id gets the profile's key.
    game->hero()->account_id.clear();
    provider->save();
    // A different id is put in memory first, so that profile_1 below must come from the profile
    // and not from a value left over.
    game->hero()->account_id = "other";
    profiles.select_profile(0);
    EXPECT_EQ(game->hero()->account_id, "profile_1");

    // A name that already had a file keeps the key its file was made with.
    game->hero()->account_id.clear();
    profiles.add_profile(L"Ann");
    EXPECT_EQ(game->hero()->account_id, "profile_1");
}

// Saving is held off while a story's phase runs; a game that is whole again
// (new or read) switches it back on, so the menus' changes are kept.
TEST_F(GameScreenTest, ANewOrReadGameSwitchesSavingBackOn) {
    auto provider = base_game::ProfilesManagerProvider::create(game.get());
    base_game::ProfilesManager& profiles = *provider->manager();
    profiles.set_save_enabled(true);
    profiles.add_profile(L"Ann");
    game->reset_game();
    provider->save();
    // The file has to exist for the second half of the test: selecting the profile must read a
    // game, not start a new one.
    ASSERT_TRUE(folder_.exists("user/profile_0.profile"));

    profiles.set_save_enabled(false);
    game->reset_game();
    EXPECT_TRUE(profiles.save_enabled()) << "after a new game";
    // Saving is switched off again because the new game has just turned it on. Reading a game must
    // do the same by itself.
    profiles.set_save_enabled(false);
    profiles.select_profile(0);
    EXPECT_TRUE(profiles.save_enabled()) << "after a read game";
}

// Another player's missing or damaged file never shows or saves the previous
// player's game under the new name.
TEST_F(GameScreenTest, APlayerWithoutAReadableGameGetsANewGameOfTheirOwn) {
    auto provider = base_game::ProfilesManagerProvider::create(game.get());
    base_game::ProfilesManager& profiles = *provider->manager();
    profiles.set_save_enabled(true);
    profiles.add_profile(L"Bob");
    game->reset_game();
    provider->save();
    // Ann comes second, so her key is profile_2 and her file profile_1.profile, while Bob has
    // profile_1 and profile_0.profile.
    profiles.add_profile(L"Ann");
    game->reset_game();
    // The start values are taken from a fresh game and not written as numbers, so the checks hold
    // whatever stock and level a new game is given.
    const int32_t start_gold = game->hero()->gold;
    const int32_t start_index = game->levels_manager()->current_index;
    game->hero()->gold = start_gold + 777;
    game->hero()->progress = true;
    game->levels_manager()->current_index = start_index + 3;
    game->progress().completed_cities.push_back("profile_2_0.xml");
    game->set_scenario_phase("city", "level_in_1_4", "welcome");
    // These fields are set to values a new hero does not have, so that any of them carried over
    // into Bob's game is caught.
    Hero& ann = *game->hero();
    ann.name = L"Ann";
    ann.is_male = false;
    ann.nose_index = 2;
    ann.mouth_index = 3;
    ann.eyes_index = 4;
    ann.network_id = "vkontakte";
    ann.access_token = "token";
    ann.session_id = "session";
    ann.album_id = "album";
    ann.photo_url = "photo";
    provider->save();
    // Both files are kept as text. Comparing Ann's later shows a save that went to the wrong
    // player, and Bob's is the source of the damaged copy.
    const std::string ann_file = folder_.read("user/profile_1.profile");
    const std::string bob_file = folder_.read("user/profile_0.profile");
    ASSERT_FALSE(ann_file.empty());
    ASSERT_FALSE(bob_file.empty());

    // Describes the game Bob must get when his own cannot be read. It runs for the missing and for
    // the damaged file, and the trace tells which of them failed.
    const auto expect_new_game = [&](const char* what) {
        SCOPED_TRACE(what);
        EXPECT_EQ(profiles.names().front(), L"Bob");
        EXPECT_EQ(game->hero()->gold, start_gold);
        EXPECT_FALSE(game->hero()->progress);
        EXPECT_EQ(game->levels_manager()->current_index, start_index);
        EXPECT_TRUE(game->progress().completed_cities.empty());
        EXPECT_TRUE(game->scenarios.empty());
        EXPECT_NE(game->hero()->account_id, "profile_2") << "Ann's account";
        // Bob's own name and a new hero's look, none of Ann's network ids.
        const Hero& hero = *game->hero();
        EXPECT_EQ(hero.name, L"Bob");
        EXPECT_TRUE(hero.is_male);
        EXPECT_EQ(std::vector<int32_t>({hero.nose_index, hero.mouth_index, hero.eyes_index}),
                  std::vector<int32_t>({0, 0, 0}));
        // The five strings are joined to check them at once: the result is empty only if each of
        // them is.
        EXPECT_EQ(hero.network_id + hero.access_token + hero.session_id + hero.album_id + hero.photo_url, "");
    };
    // Finds the player by name on each call, so the test does not depend on the order of the list.
    // The name must be in it, or the index would lie one past the end.
    const auto select = [&](const std::wstring& name) {
        const auto& names = profiles.names();
        profiles.select_profile(static_cast<size_t>(std::find(names.begin(), names.end(), name) - names.begin()));
    };

    // Bob's file removed: a new game, saved as Bob's own.
    std::filesystem::remove(folder_.native("user/profile_0.profile"));
    // Ann's game is still in memory here, so this is the moment when her gold, look or network ids
    // could slip into Bob's.
    select(L"Bob");
    expect_new_game("missing file");
    provider->save();
    EXPECT_EQ(folder_.read("user/profile_1.profile"), ann_file);
    select(L"Ann");
    EXPECT_EQ(game->hero()->gold, start_gold + 777);
    EXPECT_EQ(game->hero()->name, L"Ann");
    // Going to Ann and back makes Bob's game come from his newly written file and not from memory.
    select(L"Bob");
    EXPECT_EQ(game->hero()->account_id, "profile_1") << "the key Bob's file was made with";
    EXPECT_EQ(game->hero()->name, L"Bob") << "Bob's new file";
    EXPECT_TRUE(game->hero()->is_male);

    // Bob's file cut in half: a new game, and the damaged file is not written over.
    select(L"Ann");
    const std::string half = bob_file.substr(0, bob_file.size() / 2);
    folder_.write("user/profile_0.profile", half);
    select(L"Bob");
    expect_new_game("damaged file");
    // The new game came from selecting the profile, not from a call to reset_game, so this save
    // must leave the damaged text as it is. With the file missing, the same save wrote a new one.
    provider->save();
    EXPECT_EQ(folder_.read("user/profile_0.profile"), half);
    EXPECT_EQ(folder_.read("user/profile_1.profile"), ann_file);
}

} // namespace
} // namespace cells_game
} // namespace kx
