// The campaign's levels as their recipes make them: what the shipped boards
// hold against what their names say, the recipe reader's refusals, the greedy
// player on the real rules, and the faults of a difficulty curve.
#include "cells_game/player/LevelsManager.h"
#include "greedy_player.h"
#include "level_check.h"
#include "level_recipes.h"
#include "kx/xml_parser/XMLFile.h"
#include "kx/xml_parser/xml_syntax.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace kx {
namespace cells_game {
namespace {

namespace ct = cell_type;

// Made on first use and kept for the whole run, which is why a reference can be returned.
const std::string& sources() {
    static const std::string path = std::string(KX_TEST_SOURCE_DIR) + "/../data_src";
    return path;
}

// The recipes are read once and all tests share the result. It is const, so a test that wants a
// changed level takes a copy, as the hopeless level below does.
const Campaign& shipped() {
    static const Campaign campaign = read_campaign(sources() + "/levels");
    return campaign;
}

// The name test.txt is what the reader quotes in its messages, and the refusal tests look for it
// with a line number. A RecipeError passes through to the caller.
Campaign campaign_of(const std::string& text) {
    Campaign c;
    read_chapter_recipe(text, "test.txt", c);
    return c;
}

// A negative colour matches any. For stones the colour tells single from double: 0 is a plain
// stone and 1 a double one.
int32_t count_of(const BuiltLevel& l, int32_t type, int32_t colour = -1) {
    return static_cast<int32_t>(std::count_if(l.board.cells.begin(), l.board.cells.end(), [&](const auto& c) {
        return c.type == type && (colour < 0 || c.colour == colour);
    }));
}

TEST(CampaignData, TenChaptersOfTenLevelsWhoseNamesSayWhatTheBoardsHold) {
    const Campaign& campaign = shipped();
    // Fatal, because back() below needs a level to stand on.
    ASSERT_EQ(campaign.levels.size(), 100u);
    EXPECT_EQ(campaign.chapter_titles.size(), 10u);
    // One letter for each of a chapter's ten boards.
    for (const std::string& word : campaign.chapter_words) EXPECT_EQ(word.size(), 10u) << word;
    EXPECT_EQ(campaign.levels.back().name, "10_10");
    const std::vector<std::string> faults = content_faults(campaign);
    // Each fault becomes a failure of its own, so one run lists everything that is wrong with the
    // campaign.
    for (const std::string& f : faults) ADD_FAILURE() << f;

    // Every element the game knows reaches the board somewhere.
    std::set<std::string> held;
    // The union over all levels: an element held by a single level is enough.
    for (const BuiltLevel& l : campaign.levels) {
        const std::set<std::string> e = elements_of(l);
        held.insert(e.begin(), e.end());
    }
    // The list is written out by hand, so a new element is demanded of the campaign only after its
    // name is added here.
    for (const char* e : {"stones", "double_stones", "locks", "silver_coins", "gold_coins", "gates", "nervous", "holes",
                          "fields", "hidden_pickups", "white", "black", "chains", "temple_red", "temple_green",
                          "temple_blue", "temple_yellow", "temple_orange", "temple_magenta", "temple_white",
                          "temple_black", "temple_black_white", "temple_chameleon", "temple_all_cells", "temple_stone",
                          "temple_double_stone", "temple_silver", "temple_gold"})
        EXPECT_TRUE(held.count(e)) << e;

    // The shipped catalogue is the one the recipes make, and the game reads it.
    std::ifstream in(sources() + "/xml/common/levels.xml", std::ios::binary);
    // Opened as binary and compared byte for byte with what the recipes give. After a change to a
    // recipe or to the writer, levels.xml has to be made anew or this fails.
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(text, write_levels_xml(campaign));
    LevelsManager levels;
    levels.load(std::make_shared<xml_parser::XMLFile>(xml_parser::read_xml(text)));
    ASSERT_EQ(levels.level_count(), 100);
    // The last level is 10_10, so this also checks a chapter number of two digits.
    EXPECT_EQ(LevelsManager::chapter_of(levels.levels.back().name), 10);
}

TEST(CampaignData, ContentFaultsNameTheLevelAndWhatIsWrong) {
    // A first level that is in order itself, so the single fault each case expects can come only
    // from the level added after it.
    const std::string head = "chapter 1 Test\nlevel 1_1\n name Open\n colours red blue\n goals red 6\n";
    const struct {
        const char* level;
        const char* fault;
    } cases[] = {
        // A name that promises locks on a board of coins.
        {"level 1_2\n name Frozen cells\n introduces silver_coins\n colours red\n goals red 6\n place 2 silver\n",
         "names frozen"},
        // Stones arrive before any level brought them.
        {"level 1_2\n name Plain\n colours red\n goals red 6\n place 2 stone\n", "holds stones before"},
        // A level that claims an element its board lacks.
        {"level 1_2\n name Plain\n introduces gates\n colours red\n goals red 6\n", "brings gates but"},
        // A name that promises many locks on a board of one.
        {"level 1_2\n name Locks everywhere\n introduces locks\n colours red\n goals red 6\n at 3,3 lock:red\n",
         "\"Locks everywhere\" names locks, the board holds 1"},
        // A coin placed after its gate stands open among the barred cells.
        {"level 1_2\n name Plain\n introduces gates silver_coins holes\n colours red\n goals red 6\n"
         " gate 1 cols 10-12 4,6\n at 11,2 silver\n at 12,12 hole\n",
         "cell 11,2 inside gate 1 stands open"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        const std::vector<std::string> faults = content_faults(campaign_of(head + c.level));
        // Exactly one: a second fault would mean that the case breaks another rule besides the one
        // it is about. The check also guards front().
        ASSERT_EQ(faults.size(), 1u);
        EXPECT_NE(faults.front().find(c.fault), std::string::npos) << faults.front();
        // The first four characters must be the level's name and a colon, which puts the blame on
        // 1_2 and not on the head.
        EXPECT_EQ(faults.front().compare(0, 4, "1_2:"), 0);
    }
    // A second level bringing the same element again.
    const std::string twice = head + "level 1_2\n name A\n introduces stones\n colours red\n goals red 6\n place 1 stone\n"
                                     "level 1_3\n name B\n introduces stones\n colours red\n goals red 6\n place 1 stone\n";
    // Level 1_2 may bring the stones, as nothing held them before. Only 1_3, which claims them as
    // new again, is at fault.
    const std::vector<std::string> faults = content_faults(campaign_of(twice));
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_NE(faults.front().find("1_3: brings stones, held before"), std::string::npos);

    // A chapter word needs one letter for each board; a chapter without one is left alone.
    const std::string two = "level 1_2\n name Plain\n colours red\n goals red 6\n";
    EXPECT_TRUE(content_faults(campaign_of(head + two)).empty());
    // The chapter line with its line break is 15 characters long. Cutting it from the head lets a
    // word line stand between the chapter and its first level.
    EXPECT_TRUE(content_faults(campaign_of("chapter 1 Test\nword AB\n" + head.substr(15) + two)).empty());
    const std::vector<std::string> word = content_faults(campaign_of("chapter 1 Test\nword ABC\n" + head.substr(15) + two));
    ASSERT_EQ(word.size(), 1u);
    EXPECT_EQ(word.front(), "chapter 1: the word ABC has 3 letters for 2 boards");
}

TEST(CampaignRecipes, BuildTheBoardTheyDescribe) {
    const std::string text = "chapter 1 Test\nword TESTWORD\nlevel 1_1\n name Gate\n colours red blue*3 black\n"
                             " start 12\n new 4\n nervous 15\n shape corners\n goals stones, red 12, ch_blue 7\n"
                             " at 6,6 7,7 lock:red\n at 5,5 temple:gold\n place 3 stone\n place 2 double_stone\n"
                             " gate 2 cols 11-12 3,6\n hidden_wear felt_cap lace_cap\n item paint 2\n reward 5 7\n"
                             " quest 1 2\n quest_item gold 1\n tutorial Line one.\n";
    const Campaign campaign = campaign_of(text);
    ASSERT_EQ(campaign.levels.size(), 1u);
    const BuiltLevel& l = campaign.levels.front();
    const CellsLevelDescription& d = l.board;
    // One weight for each colour, 0 for a colour the recipe leaves out. Red and black have no
    // number and get 1, blue*3 gets 3.
    EXPECT_EQ(d.colour_weights, (std::vector<int32_t>{1, 0, 3, 0, 0, 0, 0, 1}));
    EXPECT_EQ(d.initial_cells, 12);
    EXPECT_EQ(d.max_new_cells, 4);
    EXPECT_EQ(d.nervous_percent, 15);
    // "stones" without a value counts the board's stones, double ones too.
    EXPECT_EQ(d.goals, (std::vector<std::string>{"stones 5", "red 12", "ch_blue 7"}));
    EXPECT_EQ(d.cell(6, 6).type, ct::frozen);
    EXPECT_EQ(d.cell(5, 5).type, ct::temple);
    EXPECT_EQ(d.cell(5, 5).colour, 14);
    EXPECT_EQ(d.cell(3, 6).colour, 16) << "the gate temple of group 2";
    // Three plain and two double stones, which together are the 5 in the goal above.
    EXPECT_EQ(count_of(l, ct::stone, 0), 3);
    EXPECT_EQ(count_of(l, ct::stone, 1), 2);
    // The shape takes away the corner but leaves the middle of the top edge, so both sides of the
    // cut are checked.
    EXPECT_EQ(d.cell(0, 0).type, ct::no_cell);
    EXPECT_EQ(d.cell(6, 0).type, ct::empty);
    for (int32_t y = 0; y < 13; ++y) {
        // Barred cells carry the number of their gate group, here 2. Column 11 is inside the gate
        // and column 10 just outside it, and cells the shape removed stay at 0 even within the
        // gate's columns.
        EXPECT_EQ(d.cell(11, y).blocked, d.cell(11, y).type == ct::no_cell ? 0 : 2);
        EXPECT_EQ(d.cell(10, y).blocked, 0);
    }
    // The line names two wears but makes one hidden pickup.
    ASSERT_EQ(l.wears.size(), 1u);
    EXPECT_EQ(d.cell(l.wears[0].x, l.wears[0].y).type, ct::stone) << "hidden under a stone";
    ASSERT_EQ(l.items.size(), 1u);
    // An item that is not hidden lies on an empty cell, unlike the wear under its stone.
    EXPECT_EQ(d.cell(l.items[0].x, l.items[0].y).type, ct::empty);
    EXPECT_EQ(l.items[0].count, 2);
    EXPECT_EQ(l.tutorial, std::vector<std::string>{"Line one."});
    // The same recipe makes the same board: the placements are seeded by the name.
    EXPECT_EQ(campaign_of(text).levels.front().board.cells, d.cells);
    const std::set<std::string> e = elements_of(l);
    for (const char* name : {"locks", "temple_gold", "gates", "stones", "double_stones", "holes", "hidden_pickups",
                             "pickups", "nervous", "black", "chains", "colours_3"})
        EXPECT_TRUE(e.count(name)) << name;

    const std::string xml = write_levels_xml(campaign);
    // The reward line gives gold first and then silver, and the quest line below keeps the same
    // order.
    EXPECT_NE(xml.find("<level name='1_1' gold='5' silver='7' collection=''>"), std::string::npos);
    EXPECT_NE(xml.find("<quest gold='1' silver='2'>"), std::string::npos);
    const std::string names = write_levels_dictionary(campaign);
    // The keys count differently: the name of chapter 1 is filed under 0, its word under 1. Level
    // names use the level's own number.
    EXPECT_NE(names.find("[chapter_name_0]\nTest\n"), std::string::npos);
    EXPECT_NE(names.find("<chapter_word_1>\nTESTWORD\nTESTWORD\n"), std::string::npos);
    EXPECT_NE(names.find("[level_name_1_1]\nGate\n"), std::string::npos);
    EXPECT_NE(names.find("[level_name_0]\nQuest 1\n"), std::string::npos);
}

// Placements follow the name; a renamed level that keeps its old name as its
// seed keeps its board, stone for stone.
TEST(CampaignRecipes, ARenamedLevelKeepsItsBoardByItsSeed) {
    // Only the naming lines differ between the boards, so any difference in the placements comes
    // from the name or the seed.
    const auto board = [](const std::string& naming) {
        const Campaign campaign = campaign_of("chapter 1 Test\nlevel 1_1\n" + naming +
                                              " colours red blue\n place 6 stone\n item paint 1\n goals red 6\n");
        return campaign.levels.front();
    };
    const BuiltLevel before = board(" name Hill of locks\n");
    const BuiltLevel renamed = board(" name The hill path\n seed Hill of locks\n");
    // The new name is what the player reads. The seed takes over only its part in the placements.
    EXPECT_EQ(renamed.title, "The hill path");
    for (int32_t y = 0; y < before.board.height; ++y)
        for (int32_t x = 0; x < before.board.width; ++x)
            EXPECT_EQ(renamed.board.cell(x, y).type, before.board.cell(x, y).type) << x << "," << y;
    // The whole catalogue is compared here, so the place of the item counts too. Equal texts also
    // show that neither the title nor the seed is written into it.
    EXPECT_EQ(write_levels_xml(campaign_of("chapter 1 Test\nlevel 1_1\n name The hill path\n seed Hill of locks\n"
                                           " colours red\n item paint 1\n goals red 6\n")),
              write_levels_xml(campaign_of("chapter 1 Test\nlevel 1_1\n name Hill of locks\n colours red\n"
                                           " item paint 1\n goals red 6\n")));
}

TEST(CampaignRecipes, RefuseWhatTheyCannotBuild) {
    const std::string head = "chapter 1 Test\nlevel 1_1\n name A\n colours red\n goals red 6\n";
    const struct {
        // The message is only a part of the expected error, enough to tell one refusal from
        // another. Placing 200 stones must fail on room alone: columns and rows 0 to 12 give 169
        // cells at most.
        std::string text;
        const char* message;
    } cases[] = {
        {head + " colour red\n", "test.txt:6: unknown \"colour\""},
        {head + " at 13,2 red\n", "off the board"},
        {head + " at 2 red\n", "no cell x,y"},
        {head + " at 2,2 purple\n", "no colour \"purple\""},
        {head + " at 2,2 temple:moon\n", "no temple kind"},
        {head + " place x stone\n", "\"x\" is no number"},
        {head + " place 200 stone\n", "no room left"},
        {head + " hidden_item paint 1\n", "no stone left"},
        {head + " gate 5 cols 1-2\n", "gate groups are 1 to 4"},
        {head + " shape moon\n", "no shape"},
        {head + "level 1_3\n name B\n colours red\n goals red 6\n", "out of order"},
        {"chapter 1 Test\nlevel 1_1\n name A\n colours red\n goals red\n", "a name and a value"},
        // A goal of nothing vanishes as the level opens; the goals' own line is named.
        {"chapter 1 Test\nlevel 1_1\n name A\n colours red\n goals stones, red 6\n place 1 lock\n",
         "test.txt:5: the goal \"stones\" counts no stones"},
        {head + " goals red 0\n", "test.txt:6: the goal \"red 0\" asks for nothing"},
        {"chapter 1 Test\nlevel 1_1\n colours red\n goals red 6\n", "has no name"},
        {"chapter 1 Test\nlevel 1_1\n name A\n goals red 6\n", "has no colour"},
        {"chapter 2 Test\n", "chapters out of order"},
        {" name A\n", "\"name\" before the first level"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            campaign_of(c.text);
            // Reached only when nothing was thrown. The failure is not fatal, so the remaining
            // cases still run.
            ADD_FAILURE() << "accepted";
        } catch (const RecipeError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(GreedyPlayer, WinsTheFirstLevelAndNotAHopelessOne) {
    const BuiltLevel& first = shipped().levels.front();
    // The number given to play() limits the game. Winning within 20 is a stricter demand than the
    // 150 the hopeless level gets below.
    EXPECT_TRUE(GreedyPlayer(setup_of(first), 1).play(20));

    // A goal colour that never appears cannot be won, however long it plays.
    BuiltLevel hopeless = first;
    // Changed on the copy, so the shared campaign keeps its own goals.
    hopeless.board.goals = {"black 6"};
    GreedyPlayer player(setup_of(hopeless), 1);
    EXPECT_FALSE(player.play(150));
    // All six are still open: the count has not moved, so the loss is not a near win.
    EXPECT_EQ(player.goals_left().compare(0, 7, "black 6"), 0);
}

TEST(CampaignSearch, WinsWhatTheGreedyPlayerLosesAndFailsAnUnwinnableLevel) {
    // One level for each outcome: lost by the greedy player but won by the search, and won by
    // neither. In the second, black weighs 6 against 6 for the other colours together, so about
    // half the cells drawn are black.
    const Campaign campaign = campaign_of(
        "chapter 1 Test\n"
        // Too long for the greedy player's patience: only the longer wandering games win it.
        "level 1_1\n name Long\n colours red blue green\n start 10\n new 3\n goals red 60\n"
        // Black cells never clear: the board fills, and no black goal can be met.
        "level 1_2\n name Crowded\n colours red green blue yellow orange magenta black*6\n start 100\n new 10\n"
        " goals red 6, black 6\n");
    // Five games are played for each level, which is why every game lost reads as 5 losses and as
    // 0/5 in the table.
    const std::vector<LevelFigures> f = measure_campaign(campaign, 5, 2);
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(f[0].name, "1_1");
    EXPECT_EQ(f[0].greedy_wins, 0);
    // The search steps in where the greedy player has not won. A level it can win stops being a
    // fault even with no greedy win at all.
    EXPECT_GT(f[0].search_tries, 0);
    EXPECT_TRUE(f[0].winnable);
    EXPECT_EQ(f[0].full_board_losses, 0);

    EXPECT_EQ(f[1].greedy_wins, 0);
    EXPECT_EQ(f[1].full_board_losses, 5);
    EXPECT_FALSE(f[1].winnable);
    EXPECT_EQ(f[1].search_tries, 100) << "the whole search played";
    // The whole list is compared, so the first level must bring no fault although its greedy wins
    // are 0 as well.
    EXPECT_EQ(curve_faults(campaign, f), std::vector<std::string>{"1_2: not won by any game of the search"});
    const std::string table = figures_table(f);
    // The spacing is part of the check, so a change to the table's column widths has to be made
    // here too.
    EXPECT_NE(table.find("1_2    0/5          0%     100%        NOT WON"), std::string::npos) << table;
}

TEST(CampaignCurve, FaultsOfTheDifficultyCurve) {
    Campaign campaign;
    for (const char* name : {"1_1", "1_2", "1_3", "2_1", "2_2"}) {
        BuiltLevel l;
        l.name = name;
        // Taken from single characters, which holds only for names with one digit on each side.
        l.chapter = name[0] - '0';
        l.number = name[2] - '0';
        campaign.levels.push_back(l);
    }
    // Level 1_3 alone brings something new, so the cases can show that such a level is held to the
    // same limit.
    campaign.levels[2].introduces = {"stones"};
    // The figures stand in the order of the levels: three for chapter 1, then two for chapter 2.
    // Within a chapter a fall of 20, from 100 to 80, passes and one of 21 does not, while a rise
    // of 11, from 85 to 96, is a fault.
    const struct {
        std::vector<int32_t> wins;
        std::vector<int32_t> lost; // with a full board
        std::vector<std::string> faults;
    } cases[] = {
        {{100, 90, 80, 85, 70}, {0, 0, 0, 0, 5}, {}},
        {{100, 80, 60, 60, 40}, {0, 10, 20, 10, 20}, {}},
        {{100, 85, 75, 95, 90}, {}, {"chapter 2: hardest level at 90%, easier than chapter 1's 75%"}},
        {{85, 100, 80, 80, 70}, {}, {"1_2: 100% after 85%"}},
        // A level that brings something new rises no more than ten points either.
        {{100, 85, 96, 96, 80}, {}, {"1_3: 96% after 85%"}},
        {{100, 79, 60, 60, 55}, {}, {"1_2: falls to 79% after 100%"}},
        {{100, 90, 80, 75, 70}, {}, {"2_1: opens its chapter at 75%, below the last level's 80%"}},
        // The chance of losing rises over the chapters.
        {{100, 90, 80, 85, 70}, {0, 20, 40, 10, 10},
         {"chapter 2: 10% of games lost with a full board, fewer than chapter 1's 20%"}},
    };
    // Losses are compared as chapter averages: 0, 20 and 40 give chapter 1 its 20%, against 10%
    // for chapter 2. The second case passes, with 10% and then 15%.
    for (const auto& c : cases) {
        std::vector<LevelFigures> f(c.wins.size());
        for (size_t i = 0; i < f.size(); ++i) {
            f[i].name = campaign.levels[i].name;
            // With 100 games a count of wins is its own percentage, so the tables above can be
            // read as percent.
            f[i].seeds = 100;
            f[i].greedy_wins = c.wins[i];
            // An empty list means no game was lost with a full board, which keeps that rule out of
            // the cases about wins.
            f[i].full_board_losses = c.lost.empty() ? 0 : c.lost[i];
            // Otherwise each level would add the fault of not being won by the search.
            f[i].winnable = true;
        }
        EXPECT_EQ(curve_faults(campaign, f), c.faults);
    }
}

} // namespace
} // namespace cells_game
} // namespace kx
